#pragma once
// Brings an older price-list database up to the current schema version and applies the
// manufacturer's data corrections that came with later releases. Steps are gated by the stored
// version, every statement's failure is ignored, and the version is written last.
#include "Sqlite.h"

namespace kor {

constexpr int kSchemaVersion = 25;

void UpgradeDatabase(db::Connection &conn);

// The fixed values of the upgrade steps that tests and the demo data refer to.
namespace upgrade_values {
constexpr const char *kSalesEmail = "sales@korvo.com.au";
constexpr int kStep14ProductID = 9001;
constexpr int kStep14CategoryID = 1;
constexpr const char *kStep14ProductName = "Truss Boots - Stainless";
constexpr int kStep17CategoryID = 5;
constexpr const char *kStep17CategoryName = "Tie-Downs & Straps";
constexpr const char *kPoaSuffix = "-SPEC";        // step 18: items quoted on application
constexpr const char *kPoaCode = "CT-CUSTOM";      // step 18
constexpr const char *kReshownCode = "BR-SPEC";    // step 19
constexpr const char *kBrandPrefix = "Korvo ";     // step 21
}  // namespace upgrade_values

}  // namespace kor
