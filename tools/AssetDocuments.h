#pragma once
// The documents opened from the launcher and the order creator, written as PDF at build time:
// the product guide, the trade price list and the office contacts (both read from the demo
// price-list database) and the order creator's help.
#include <QString>

namespace korassets {

bool writeProductGuide(const QString &templatePath, const QString &databasePath, const QString &outPdf,
                       QString *error);
bool writeTradePriceList(const QString &databasePath, const QString &outPdf, QString *error);
bool writeOfficeContacts(const QString &databasePath, const QString &outPdf, QString *error);
bool writeCreatorHelp(const QString &templatePath, const QString &outPdf, QString *error);

}  // namespace korassets
