#pragma once
// The user's own company record (the single row of Company) and the completeness rule the order
// windows apply before an order goes out. No windows here.
#include <QString>
#include <QStringList>

namespace kor {

namespace db {
class Connection;
}

struct CompanyRecord {
    QString Name;
    QString Code;
    QString WarehouseCode;
    QString Address;
    QString Telephone;
    QString Fax;
    QString Email;
    QString Logo;
    QString ABN;

    // The value of a column by its name in Company ("Name", "Code", ...); empty for another name.
    QString value(const QString &column) const;
};

// Reads the company row from `conn` (or the shared connection). Missing values and a missing row
// read as empty. Database errors pass to the caller.
CompanyRecord readCompany(db::Connection *conn = nullptr);

// Stores one column of the company row exactly as given (a bound value, so an apostrophe is kept).
// `column` must be one of the nine Company columns. Errors pass to the caller.
void writeCompanyValue(const QString &column, const QString &value, db::Connection *conn = nullptr);

// The required items, in the order each window tests them.
const QStringList &orderDetailsRequiredItems();  // Name, Code, WarehouseCode, Address, Telephone, Fax
const QStringList &orderPrintRequiredItems();    // Name, ABN, Code, WarehouseCode, Address, Telephone, Fax

// An item counts as missing when it is empty or begins with "Korvo" (case counting): the
// placeholder of a record nobody has filled in yet.
bool companyItemMissing(const QString &value);
// The first missing item of `required`, or an empty text when every item is present.
QString firstMissingCompanyItem(const CompanyRecord &company, const QStringList &required);

QString companyIncompleteText();
constexpr const char *kCompanyIncompleteCaption = "Company Details Incomplete";

}  // namespace kor
