/*
 * Reads and writes the single remembered OrderDetails row, the sales offices and the delivery
 * addresses, and holds the small rules the order details window applies to its inputs. Margins
 * become whole millimetres, clamped between kMinimumMargin and kMaximumMargin. The deliver-by
 * phrase is found in instruction text by its fixed lead plus a fixed date length. Each save runs
 * in one transaction, on the given connection or on the shared one when none is given.
 */
#include "orderdetails/OrderDetails.h"

#include "data/Database.h"
#include "data/NumericValue.h"
#include "data/Sqlite.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace kor {

namespace {

// Far beyond any page; it keeps a mistyped number from overflowing.
constexpr double kMaximumMargin = 1000;

// NaN or infinity gives kMinimumMargin. Otherwise the value is rounded in the current rounding
// mode (by default 12.6 gives 13 and 12.5 gives 12) and clamped, so 1e9 gives 1000 and the int
// cast cannot overflow.
int wholeMargin(double millimetres)
{
    if (!std::isfinite(millimetres))
        return kMinimumMargin;
    const double clamped = std::clamp(std::nearbyint(millimetres), double(kMinimumMargin), kMaximumMargin);
    return int(clamped);
}

const QString &deliverByLead()
{
    // Built once, on first use, and shared by deliverByPhrase and withDeliverBy, so the text that
    // is added and the text that is stripped always match.
    static const QString lead = QStringLiteral(" Deliver goods by ");
    return lead;
}
// The date as dd-MMM-yyyy and the full stop after it.
constexpr int kDeliverByDateLength = 12;

// Compares only the four editable fields, never ID. It lets unchanged stored rows skip their
// UPDATE.
bool sameAddress(const DeliveryAddress &a, const DeliveryAddress &b)
{
    return a.DeliveryAddr == b.DeliveryAddr && a.Telephone == b.Telephone && a.Fax == b.Fax && a.PostCode == b.PostCode;
}

}  // namespace

// ---- Remembered inputs ----------------------------------------------------------------------

void loadOrderDetails(OrderDetailsInputs &inputs, db::Connection *conn)
{
    const db::ResultSet rs = OpenRecordset(
        QStringLiteral("SELECT InvoiceTo, DeliverTo, DelTel, DelFax, DelPostCode, OrderedBy, Company, Telephone, "
                       "NearestOffice, MarginTop, MarginLeft, CompanyDetails, CompanyLogo, ShowPrices, ShowDiscounts "
                       "FROM OrderDetails LIMIT 1"),
        {}, conn);
    // With no row yet, the inputs keep whatever values the caller gave them.
    if (rs.isEmpty())
        return;
    auto text = [&](const char *column) { return rs.at(0, QString::fromLatin1(column)).toString(); };
    // Any nonzero integer counts as set. A null or non-numeric value converts to 0 and reads as
    // false.
    auto yes = [&](const char *column) { return rs.at(0, QString::fromLatin1(column)).toLongLong() != 0; };
    inputs.InvoiceTo = text("InvoiceTo");
    inputs.DeliverTo = text("DeliverTo");
    inputs.DelTel = text("DelTel");
    inputs.DelFax = text("DelFax");
    inputs.DelPostCode = text("DelPostCode");
    inputs.OrderedBy = text("OrderedBy");
    inputs.Company = text("Company");
    inputs.Telephone = text("Telephone");
    inputs.NearestOffice = text("NearestOffice");
    inputs.MarginTop = wholeMargin(rs.at(0, QStringLiteral("MarginTop")).toDouble());
    inputs.MarginLeft = wholeMargin(rs.at(0, QStringLiteral("MarginLeft")).toDouble());
    inputs.CompanyDetails = yes("CompanyDetails");
    inputs.CompanyLogo = yes("CompanyLogo");
    inputs.ShowPrices = yes("ShowPrices");
    inputs.ShowDiscounts = yes("ShowDiscounts");
}

void saveOrderDetails(const OrderDetailsInputs &in, db::Connection *conn)
{
    db::Connection &c = conn ? *conn : sharedConnection();
    const db::Params values{in.InvoiceTo, in.DeliverTo, in.DelTel,        in.DelFax,        in.DelPostCode,
                            in.OrderedBy, in.Company,   in.Telephone,     in.NearestOffice, in.MarginTop,
                            in.MarginLeft, in.CompanyDetails ? 1 : 0, in.CompanyLogo ? 1 : 0, in.ShowPrices ? 1 : 0,
                            in.ShowDiscounts ? 1 : 0};
    db::Transaction tx(c);
    const int updated =
        c.exec(QStringLiteral("UPDATE OrderDetails SET InvoiceTo = ?, DeliverTo = ?, DelTel = ?, DelFax = ?, "
                              "DelPostCode = ?, OrderedBy = ?, Company = ?, Telephone = ?, NearestOffice = ?, "
                              "MarginTop = ?, MarginLeft = ?, CompanyDetails = ?, CompanyLogo = ?, ShowPrices = ?, "
                              "ShowDiscounts = ?"),
               values);
    // The UPDATE has no WHERE and rewrites every row. Only when it touched none is a row inserted,
    // so the first save creates the row and later saves overwrite it.
    if (updated == 0)
        c.exec(QStringLiteral("INSERT INTO OrderDetails (InvoiceTo, DeliverTo, DelTel, DelFax, DelPostCode, OrderedBy, "
                              "Company, Telephone, NearestOffice, MarginTop, MarginLeft, CompanyDetails, CompanyLogo, "
                              "ShowPrices, ShowDiscounts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
    tx.commit();
}

void fillFromCompany(OrderDetailsInputs &inputs, const CompanyRecord &company)
{
    // The company address fills InvoiceTo only when it is empty. The delivery fields are filled
    // too only if DeliverTo is also empty, and then the post code is cleared rather than kept.
    if (inputs.InvoiceTo.isEmpty()) {
        inputs.InvoiceTo = company.Address;
        if (inputs.DeliverTo.isEmpty()) {
            inputs.DeliverTo = company.Address;
            inputs.DelTel = company.Telephone;
            inputs.DelFax = company.Fax;
            inputs.DelPostCode.clear();
        }
    }
    // Company and Telephone are filled on their own terms, each only when empty.
    if (inputs.Company.isEmpty())
        inputs.Company = company.Name;
    if (inputs.Telephone.isEmpty())
        inputs.Telephone = company.Telephone;
}

// ---- Sales offices --------------------------------------------------------------------------

QVector<KorvoOfficeRecord> loadOffices(db::Connection *conn)
{
    const db::ResultSet rs =
        OpenRecordset(QStringLiteral("SELECT Office, Address, Telephone, Fax, Email FROM KorvoOffice ORDER BY rowid"), {},
                      conn);
    QVector<KorvoOfficeRecord> offices;
    offices.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        offices.push_back({rs.at(r, 0).toString(), rs.at(r, 1).toString(), rs.at(r, 2).toString(),
                           rs.at(r, 3).toString(), rs.at(r, 4).toString()});
    return offices;
}

// Office names match case-insensitively. An empty name or no match gives -1, and among duplicate
// names the first wins.
int officeIndex(const QVector<KorvoOfficeRecord> &offices, const QString &name)
{
    if (name.isEmpty())
        return -1;
    for (int i = 0; i < offices.size(); ++i)
        if (offices[i].Office.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// ---- Rules ----------------------------------------------------------------------------------

QString marginAfterLeaving(const QString &text)
{
    // Only a value below the minimum is replaced, by the minimum as text. Anything else, decimals
    // or values above kMaximumMargin included, is returned as typed for marginMillimetres to round
    // and clamp.
    return numericValue(text) < kMinimumMargin ? QString::number(kMinimumMargin) : text;
}

int marginMillimetres(const QString &text) { return wholeMargin(numericValue(text)); }

QString deliverByPhrase(const QDate &date)
{
    // QLocale::c() keeps month abbreviations independent of the user's locale. For four-digit
    // years, the date and full stop take exactly kDeliverByDateLength characters after the lead.
    return deliverByLead() + QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy")) + QLatin1Char('.');
}

QString withDeliverBy(const QString &instructions, const std::optional<QDate> &date)
{
    QString text = instructions;
    // Every earlier phrase is removed as the lead plus 12 characters, searching again from the
    // start after each removal, so repeated phrases all go. A lead followed by fewer than 12
    // characters is cut to the end of the text.
    for (qsizetype at = text.indexOf(deliverByLead()); at >= 0; at = text.indexOf(deliverByLead()))
        text.remove(at, deliverByLead().size() + kDeliverByDateLength);
    // An empty optional or an invalid date leaves just the stripped text, which is how a
    // deliver-by date is taken away.
    if (date && date->isValid())
        text += deliverByPhrase(*date);
    return text;
}

// Without an order number nothing is offered. With one, printing and saving are, and e-mailing
// also needs an office that has an e-mail address.
OutputAvailability outputAvailability(const QString &orderNo, const KorvoOfficeRecord *office)
{
    OutputAvailability a;
    if (orderNo.isEmpty())
        return a;
    a.printOrder = true;
    a.saveOrder = true;
    a.emailOrder = office && !office->Email.isEmpty();
    return a;
}

// ---- Delivery addresses ---------------------------------------------------------------------

QVector<DeliveryAddress> loadDeliveryAddresses(db::Connection *conn)
{
    const db::ResultSet rs = OpenRecordset(
        QStringLiteral("SELECT DeliveryAddr, Telephone, Fax, PostCode, ID FROM DeliveryAddresses ORDER BY ID"), {}, conn);
    QVector<DeliveryAddress> list;
    list.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        list.push_back({rs.at(r, 4).toLongLong(), rs.at(r, 0).toString(), rs.at(r, 1).toString(),
                        rs.at(r, 2).toString(), rs.at(r, 3).toString()});
    return list;
}

int writeDeliveryAddresses(const QVector<DeliveryAddress> &before, const QVector<DeliveryAddress> &after,
                           db::Connection *conn)
{
    struct Change {
        QString sql;
        db::Params params;
    };
    // An after-row whose ID is positive and found here is an existing address. Every other
    // after-row counts as new.
    QHash<qint64, DeliveryAddress> stored;
    for (const DeliveryAddress &b : before)
        stored.insert(b.ID, b);
    QVector<Change> changes;
    QSet<qint64> kept;
    for (const DeliveryAddress &a : after) {
        const bool empty = a.DeliveryAddr.trimmed().isEmpty();
        const auto old = stored.constFind(a.ID);
        if (a.ID > 0 && old != stored.cend()) {
            // An existing row emptied of its address text stays out of kept, so the loop over
            // before deletes it.
            if (empty)
                continue;  // taken out below
            kept.insert(a.ID);
            if (!sameAddress(a, *old))
                changes.push_back({QStringLiteral("UPDATE DeliveryAddresses SET DeliveryAddr = ?, Telephone = ?, "
                                                  "Fax = ?, PostCode = ? WHERE ID = ?"),
                                   {a.DeliveryAddr, a.Telephone, a.Fax, a.PostCode, a.ID}});
        } else if (!empty) {
            // A new row with address text is inserted without an ID, so the database assigns one.
            // A new empty row is dropped.
            changes.push_back({QStringLiteral("INSERT INTO DeliveryAddresses (DeliveryAddr, Telephone, Fax, PostCode) "
                                              "VALUES (?, ?, ?, ?)"),
                               {a.DeliveryAddr, a.Telephone, a.Fax, a.PostCode}});
        }
    }
    // Each stored ID not kept is deleted: rows taken out and rows emptied. For example, before
    // {1,2} and after {1 edited, new row} gives UPDATE 1, INSERT and DELETE 2.
    for (const DeliveryAddress &b : before)
        if (!kept.contains(b.ID))
            changes.push_back({QStringLiteral("DELETE FROM DeliveryAddresses WHERE ID = ?"), {b.ID}});
    // When nothing changed, no connection is used and no transaction is opened.
    if (changes.isEmpty())
        return 0;

    db::Connection &c = conn ? *conn : sharedConnection();
    int changed = 0;
    db::Transaction tx(c);
    for (const Change &change : changes)
        changed += c.exec(change.sql, change.params);
    tx.commit();
    return changed;
}

// Keeps at most maxLines lines, each cut to maxLength characters and joined by newlines. For
// example, "abcdef\ngh\nij" with 2 and 3 gives "abc\ngh". Empty text gives an empty string.
QString boundedLines(const QString &text, int maxLines, int maxLength)
{
    QStringList lines;
    qsizetype start = 0;
    while (lines.size() < maxLines) {
        // A trailing newline yields a final empty line when maxLines allows it, so "a\n" stays
        // "a\n".
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        lines << text.mid(start, std::min<qsizetype>((end < 0 ? text.size() : end) - start, maxLength));
        if (end < 0)
            break;
        start = end + 1;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kor
