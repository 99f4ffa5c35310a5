/*
 * A single list of column names drives both the SELECT and the check on writes. field maps a name
 * to its member, or to null for any other name, and both value and readCompany use it. The
 * completeness helpers go through a required list in order and apply companyItemMissing to each
 * value.
 */
#include "company/Company.h"

#include "data/Database.h"
#include "data/Sqlite.h"

#include <stdexcept>

namespace kor {

namespace {

const QStringList &companyColumns()
{
    static const QStringList columns{"Name", "Code", "WarehouseCode", "Address", "Telephone",
                                     "Fax",  "Email", "Logo",         "ABN"};
    return columns;
}

// As a template, field serves both const and non-const records; for a const record it returns a
// const pointer.
template <typename Record>
auto field(Record &record, const QString &column) -> decltype(&record.Name)
{
    if (column == "Name") return &record.Name;
    if (column == "Code") return &record.Code;
    if (column == "WarehouseCode") return &record.WarehouseCode;
    if (column == "Address") return &record.Address;
    if (column == "Telephone") return &record.Telephone;
    if (column == "Fax") return &record.Fax;
    if (column == "Email") return &record.Email;
    if (column == "Logo") return &record.Logo;
    if (column == "ABN") return &record.ABN;
    return nullptr;
}

}  // namespace

QString CompanyRecord::value(const QString &column) const
{
    const QString *f = field(*this, column);
    return f ? *f : QString();
}

CompanyRecord readCompany(db::Connection *conn)
{
    const db::ResultSet rs = OpenRecordset("SELECT " + companyColumns().join(", ") + " FROM Company", {}, conn);
    CompanyRecord record;
    // Only the first row is read; with no row, every item stays empty.
    if (rs.rowCount() == 0)
        return record;
    for (const QString &column : companyColumns())
        *field(record, column) = rs.at(0, column).toString();
    return record;
}

void writeCompanyValue(const QString &column, const QString &value, db::Connection *conn)
{
    // The column name is never outside input: it comes from the fixed list above.
    if (!companyColumns().contains(column))
        throw std::invalid_argument("no such company item: " + column.toStdString());
    db::Connection &c = conn ? *conn : sharedConnection();
    // The UPDATE has no WHERE, so it sets the column in every row. A result of zero means the
    // table has no row yet, and the INSERT then creates one that holds only this column.
    if (c.exec("UPDATE Company SET " + column + " = ?", {value}) == 0)
        c.exec("INSERT INTO Company (" + column + ") VALUES (?)", {value});
}

const QStringList &orderDetailsRequiredItems()
{
    static const QStringList items{"Name", "Code", "WarehouseCode", "Address", "Telephone", "Fax"};
    return items;
}

const QStringList &orderPrintRequiredItems()
{
    static const QStringList items{"Name", "ABN", "Code", "WarehouseCode", "Address", "Telephone", "Fax"};
    return items;
}

bool companyItemMissing(const QString &value)
{
    // For example, "Korvo Pty" counts as missing, but "korvo" does not, because the case must
    // match.
    return value.isEmpty() || value.startsWith(QLatin1String("Korvo"), Qt::CaseSensitive);
}

QString firstMissingCompanyItem(const CompanyRecord &company, const QStringList &required)
{
    // For the print list, a filled Name and an empty ABN return "ABN", whatever the later items
    // hold.
    for (const QString &item : required) {
        if (companyItemMissing(company.value(item)))
            return item;
    }
    return {};
}

QString companyIncompleteText()
{
    return QStringLiteral("At least one required item of Company data has not been entered\n\nEnter this item(s) now");
}

}  // namespace kor
