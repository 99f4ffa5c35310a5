#pragma once
// What the order details window holds for one order: the header inputs every output of the order
// (the printed form, the PDF, the order file, the e-mail) is built from. Plain values, no windows.
#include "company/Company.h"

#include <QDate>
#include <QString>
#include <optional>

namespace kor {

// One sales office or agent (a row of KorvoOffice).
struct KorvoOfficeRecord {
    QString Office;
    QString Address;
    QString Telephone;
    QString Fax;
    QString Email;
};

struct OrderDetailsInputs {
    // Stored in OrderDetails between orders.
    QString InvoiceTo;    // lines separated by "\r\n"
    QString DeliverTo;    // lines separated by "\r\n"
    QString DelTel;
    QString DelFax;
    QString DelPostCode;
    QString OrderedBy;
    QString Company;      // the "Company:" input, not the company record
    QString Telephone;
    QString NearestOffice;
    int MarginTop = 15;   // millimetres, at least 10
    int MarginLeft = 15;  // millimetres, at least 10
    bool CompanyDetails = true;
    bool CompanyLogo = false;
    bool ShowPrices = true;
    bool ShowDiscounts = false;

    // Typed for this order only.
    QString OrderNo;
    QString DeliveryInstructions;  // lines separated by "\r\n"
    std::optional<QDate> DeliverBy;

    // The office chosen in the list; empty when none is selected. officeTableHasRows tells whether
    // the office table had any row at all.
    std::optional<KorvoOfficeRecord> office;
    bool officeTableHasRows = true;
};

}  // namespace kor
