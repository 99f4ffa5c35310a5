#pragma once
// The order details window's storage and rules, apart from the window: the inputs remembered in
// OrderDetails, the delivery addresses, the sales offices, the margin rule, the deliver-by phrase,
// which outputs are available, and the inputs filled from the company record. No windows here.
#include "company/Company.h"
#include "orderdetails/OrderDetailsInputs.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace kor {

namespace db {
class Connection;
}

// ---- Remembered inputs ----------------------------------------------------------------------

// Reads the remembered inputs (the row of OrderDetails) into the stored fields of `inputs`; with no
// row they keep their defaults. Database errors pass to the caller.
void loadOrderDetails(OrderDetailsInputs &inputs, db::Connection *conn = nullptr);
// Writes the stored fields of `inputs` in one transaction, every value bound; a missing row is
// created. Database errors pass to the caller and leave the row as it was.
void saveOrderDetails(const OrderDetailsInputs &inputs, db::Connection *conn = nullptr);

// A new installation: the inputs nobody has filled in yet come from the company record. An empty
// invoice address takes the company's address; when the delivery address is empty as well, it
// takes the address too, with the company's telephone and fax and no post code. An empty
// "Company:" takes the company's name and an empty "Telephone:" its telephone.
void fillFromCompany(OrderDetailsInputs &inputs, const CompanyRecord &company);

// ---- Sales offices --------------------------------------------------------------------------

QVector<KorvoOfficeRecord> loadOffices(db::Connection *conn = nullptr);
// The position of the office of that name; -1 when the list has none (it was removed since).
int officeIndex(const QVector<KorvoOfficeRecord> &offices, const QString &name);

// ---- What the boxes hold ---------------------------------------------------------------------

// The address boxes hold four lines, each as long as the printed form's address cell shows.
constexpr int kAddressLines = 4;
constexpr int kAddressLineLength = 30;
// The instructions are printed on two lines beside "Delivery" and "Instructions:", each as wide as
// the form.
constexpr int kInstructionLines = 2;
constexpr int kInstructionLineLength = 70;
constexpr int kDelPostCodeLength = 4;
constexpr int kDelPhoneLength = 20;  // delivery telephone and fax, as long as "Telephone:"
constexpr int kOrderedByLength = 30;
constexpr int kCompanyInputLength = 50;
constexpr int kTelephoneLength = 20;

// A box's text ("\n" between lines) cut to its first `maxLines` lines, each cut to `maxLength`
// characters.
QString boundedLines(const QString &text, int maxLines, int maxLength);

// ---- Rules ----------------------------------------------------------------------------------

constexpr int kMinimumMargin = 10;  // millimetres
// The text of a margin box after it lost the focus: a number below 10 becomes "10".
QString marginAfterLeaving(const QString &text);
// The margin a box's text gives, in whole millimetres (halves to even), at least 10.
int marginMillimetres(const QString &text);

// " Deliver goods by 25-Dec-2024." for that date.
QString deliverByPhrase(const QDate &date);
// The instructions after the deliver-by date changed: the old phrase (with the 12 characters of
// its date and full stop) is taken out, and the phrase of the new date, if any, is added at the
// end. Changing the date again replaces the phrase; it is never repeated.
QString withDeliverBy(const QString &instructions, const std::optional<QDate> &date);

// Which outputs the window offers: printing and PDF need an order number, e-mail an order number
// and a chosen office with an e-mail address.
struct OutputAvailability {
    bool printOrder = false;
    bool saveOrder = false;
    bool emailOrder = false;
};
OutputAvailability outputAvailability(const QString &orderNo, const KorvoOfficeRecord *office);

// ---- Delivery addresses ---------------------------------------------------------------------

struct DeliveryAddress {
    qint64 ID = 0;          // 0 for an address not stored yet
    QString DeliveryAddr;   // lines separated by "\r\n"
    QString Telephone;
    QString Fax;
    QString PostCode;
};
QVector<DeliveryAddress> loadDeliveryAddresses(db::Connection *conn = nullptr);

// Stores what changed between the list as it was loaded (`before`) and as it is now (`after`):
// addresses no longer listed are deleted, changed ones updated and new ones (ID 0) added, all in
// one transaction with bound values. An address with an empty address text is not kept. Returns
// the number of statements that changed something; database errors pass to the caller and leave
// the stored list as it was.
int writeDeliveryAddresses(const QVector<DeliveryAddress> &before, const QVector<DeliveryAddress> &after,
                           db::Connection *conn = nullptr);

}  // namespace kor
