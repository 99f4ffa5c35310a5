#pragma once
// Brings an older price-list database up to the current schema version and applies the
// manufacturer's data corrections that came with later releases. Steps are gated by the stored
// version, every statement's failure is ignored, and the version is written last.
#include "data/Sqlite.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <optional>

namespace kor {

constexpr int kSchemaVersion = 25;

// The schema version the file says it has; nothing when it says none (a file from before
// versions were kept). Errors other than a missing table pass to the caller.
std::optional<int> storedSchemaVersion(db::Connection &conn);
// A file of a newer version than this program's is left as it is: the program cannot know what
// that version changed, so it neither upgrades nor marks it.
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
constexpr const char *kPackCorrectionCode = "TB150";               // product data correction
constexpr int kPackCorrectionNumber = 25;
constexpr const char *kArticleCorrectionCode = "JH4590";           // product data correction
constexpr const char *kArticleCorrection = "Joist Hanger 45 x 90 mm";

// The sales offices' contact details as the last correction step leaves them, in the step's
// order (Brisbane, Melbourne, Perth, Sydney); address lines are joined by CR LF.
struct OfficeContact {
    QString office;
    QString address;
    QString telephone;
    QString fax;
    QString email;
};
QVector<OfficeContact> currentOfficeContacts();
// The stainless nail plates the product data correction re-prices: code and new list price.
QVector<QPair<QString, double>> correctedStainlessPrices();
// The items the product data correction adds (to product kStep14ProductID).
struct CorrectionItem {
    QString article;
    QString code;
    int packedNumber = 0;
    QString packedForm;
    double price = 0;
};
QVector<CorrectionItem> correctionAddedItems();
}  // namespace upgrade_values

}  // namespace kor
