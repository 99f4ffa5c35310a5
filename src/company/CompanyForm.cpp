/*
 * Fixed tables for the company details window: each row ties a label to a Company column, and the
 * warehouse list pairs each shown state with its stored code. warehouseStateOf searches that list
 * for an exact match, so "03" gives "VIC" and "3" gives an empty text.
 */
#include "company/CompanyForm.h"

namespace kor {

const std::vector<CompanyFormRow> &companyFormRows()
{
    static const std::vector<CompanyFormRow> rows = {
        {"Company name", "Name", true, 0},
        {"Company code", "Code", true, 0},
        {"Warehouse code", "WarehouseCode", true, 0},
        {"Address", "Address", true, 750},
        {"Telephone no.", "Telephone", true, 0},
        {"Fax no.", "Fax", true, 0},
        {"Email address", "Email", false, 0},
        {"Company logo", "Logo", false, 320},
        {"Company ABN", "ABN", true, 0},
    };
    return rows;
}

const std::vector<WarehouseEntry> &warehouseEntries()
{
    static const std::vector<WarehouseEntry> entries = {
        {"NSW", "02"},
        {"VIC", "03"},
        {"QLD", "04"},
        {"WA", "06"},
    };
    return entries;
}

QString warehouseStateOf(const QString &code)
{
    for (const WarehouseEntry &e : warehouseEntries())
        if (code == QLatin1String(e.code))
            return QString::fromLatin1(e.state);
    return {};
}

}  // namespace kor
