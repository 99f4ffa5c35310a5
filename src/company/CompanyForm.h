#pragma once
// The rows of the company details window and its warehouse pick list: which label shows which
// column of Company, whether an order needs it, and the codes the warehouse row stores. No windows.
#include <QString>
#include <vector>

namespace kor {

struct CompanyFormRow {
    const char *label;   // column 0
    const char *column;  // the Company column the value cell holds
    bool required;       // "Yes" / "No" in the Reqd. column
    int heightTwips;     // 0: the table's normal row height
};

// In window order, rows 1 to 9 under the heading.
const std::vector<CompanyFormRow> &companyFormRows();

struct WarehouseEntry {
    const char *state;  // shown
    const char *code;   // stored
};
const std::vector<WarehouseEntry> &warehouseEntries();
// The state a stored warehouse code stands for; empty for a code that is not in the list.
QString warehouseStateOf(const QString &code);

}  // namespace kor
