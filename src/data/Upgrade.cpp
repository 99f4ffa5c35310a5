/*
 * Upgrades a price-list database file step by step and applies product and sales-office data
 * corrections along the way. UpgradeDatabase reads the stored version through storedSchemaVersion,
 * runs in ascending order every numbered step whose number is at least that version, and writes
 * kSchemaVersion into DBInfo last. The steps add columns with ALTER TABLE, rewrite the office rows
 * from the kOffices tables, and call FixProductData for the item corrections. Statements go
 * through run, whose result no caller checks. The upgrade_values functions build their lists from
 * the same tables the steps write.
 */
#include "data/Upgrade.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/Rounding.h"
#include "data/Scramble.h"

#include <QLoggingCategory>
#include <QCoreApplication>
#include <QStringList>


// Category for the warnings this file logs when a read or a group of statements is skipped.
Q_LOGGING_CATEGORY(korUpgrade, "kor.upgrade")

namespace kor {

using namespace upgrade_values;

namespace {

// One row of the office table: office is the value the UPDATE matches on, and line1 and rest
// become the two lines of the stored address.
struct Office {
    const char *office;
    const char *line1;
    const char *rest;
    const char *telephone;
    const char *fax;
    const char *email;
};

// Contact details of the sales offices, as corrected by the three last steps (the last one wins).
const Office kOffices22[] = {
    {"Brisbane", "14 Kingston Court", "Eagle Farm QLD 4009", "(07) 3260 7700", "(07) 3260 7711", "brisbane@korvo.com.au"},
    {"Melbourne", "88 Dandenong Road", "Clayton VIC 3168", "(03) 9544 2100", "(03) 9544 2111", "melbourne@korvo.com.au"},
    {"Perth", "88 Dandenong Road", "Clayton VIC 3168", "(03) 9544 2100", "(03) 9544 2111", "melbourne@korvo.com.au"},
    {"Sydney", "Unit 4, 12 Foundry Road", "Seven Hills NSW 2147", "(02) 9620 4400", "(02) 9620 4411", "sydney@korvo.com.au"},
};
// Step 23's values; they differ from step 22's only in the Melbourne and Perth rows (address line,
// telephone, fax and e-mail).
const Office kOffices23[] = {
    {"Brisbane", "14 Kingston Court", "Eagle Farm QLD 4009", "(07) 3260 7700", "(07) 3260 7711", "brisbane@korvo.com.au"},
    {"Melbourne", "Level 2, 88 Dandenong Road", "Clayton VIC 3168", "1300 567 886", "1300 567 887", "vic.sales@korvo.com.au"},
    {"Perth", "Level 2, 88 Dandenong Road", "Clayton VIC 3168", "1300 567 886", "1300 567 887", "vic.sales@korvo.com.au"},
    {"Sydney", "Unit 4, 12 Foundry Road", "Seven Hills NSW 2147", "(02) 9620 4400", "(02) 9620 4411", "sydney@korvo.com.au"},
};
// Step 24's values, which differ from step 23's only in the Melbourne and Perth e-mail.
// currentOfficeContacts reads this table because it is the one that stays in place.
const Office kOffices24[] = {
    {"Brisbane", "14 Kingston Court", "Eagle Farm QLD 4009", "(07) 3260 7700", "(07) 3260 7711", "brisbane@korvo.com.au"},
    {"Melbourne", "Level 2, 88 Dandenong Road", "Clayton VIC 3168", "1300 567 886", "1300 567 887", "sales@korvo.com.au"},
    {"Perth", "Level 2, 88 Dandenong Road", "Clayton VIC 3168", "1300 567 886", "1300 567 887", "sales@korvo.com.au"},
    {"Sydney", "Unit 4, 12 Foundry Road", "Seven Hills NSW 2147", "(02) 9620 4400", "(02) 9620 4411", "sydney@korvo.com.au"},
};

// Stainless-steel nail plates re-priced by the product data correction.
struct Reprice {
    // The ProductCode the UPDATE matches; a code with no Item row makes FixProductData throw.
    const char *code;
    // The new list price. FixProductData derives CostPrice from it with the row's CostPercent.
    double price;
};
// Twelve plates. Each one is re-priced and then read back so that its cost price can be
// recomputed.
const Reprice kStainlessPrices[] = {
    {"SSNP0410", 1.95}, {"SSNP0415", 2.45}, {"SSNP0420", 2.95}, {"SSNP0610", 2.85},
    {"SSNP0615", 3.55}, {"SSNP0620", 4.25}, {"SSNP0810", 3.75}, {"SSNP0815", 4.65},
    {"SSNP0820", 5.55}, {"SSNP1015", 5.95}, {"SSNP1020", 7.15}, {"SSNP1025", 8.35},
};

// An item row that FixProductData inserts under product kStep14ProductID, which step 14 creates.
struct NewItem {
    const char *article;
    const char *code;
    int packed;
    const char *form;
    double price;
};
// Each price here also fills CostPrice and all five retail prices, and every percent column is set
// to 0.
const NewItem kAddedItems[] = {
    {"Stainless Truss Boot 100 mm", "TBS100", 10, "Carton", 14.60},
    {"Stainless Truss Boot 150 mm", "TBS150", 10, "Carton", 18.90},
    {"Stainless Truss Boot 200 mm", "TBS200", 10, "Carton", 23.40},
};

// Thin wrapper over ExecuteSQL for this connection; every caller in this file ignores the bool it
// returns.
bool run(db::Connection &c, const QString &sql, const db::Params &params = {}) { return ExecuteSQL(sql, params, &c); }

// Takes an array of exactly four offices by reference, so a table of any other size does not
// compile. Each office gets one UPDATE that sets address, telephone, fax and e-mail together.
void setOffices(db::Connection &c, const Office (&offices)[4])
{
    // The address is stored as two lines joined by CR LF, the same form currentOfficeContacts
    // returns.
    for (const Office &o : offices)
        run(c,
            QStringLiteral("UPDATE KorvoOffice SET [Address]=?1, Telephone=?2, Fax=?3, email=?4 WHERE Office=?5"),
            {QString::fromUtf8(o.line1) + QStringLiteral("\r\n") + QString::fromUtf8(o.rest), o.telephone, o.fax,
             o.email, o.office});
}

// Uses three separate UPDATEs, so the result of one statement has no bearing on whether the next
// is run.
void setOfficeContact(db::Connection &c, const char *office, const QString &address, const char *tel, const char *fax)
{
    run(c, QStringLiteral("UPDATE KorvoOffice SET Address=?1 WHERE Office=?2"), {address, office});
    run(c, QStringLiteral("UPDATE KorvoOffice SET Telephone=?1 WHERE Office=?2"), {tel, office});
    run(c, QStringLiteral("UPDATE KorvoOffice SET Fax=?1 WHERE Office=?2"), {fax, office});
}

// Product data corrections; the first failure ends them.
void FixProductData(db::Connection &c)
{
    // One try block spans every correction. A DbError from any statement, or the one thrown below
    // for a missing row, jumps to the catch, so every later price and every added item is skipped
    // while UpgradeDatabase goes on with step 17.
    try {
        c.exec(QStringLiteral("UPDATE Item SET PackedNumber=?1 WHERE ProductCode=?2"), {kPackCorrectionNumber, kPackCorrectionCode});
        c.exec(QStringLiteral("UPDATE Item SET [Article&Size]=?1 WHERE ProductCode=?2"),
               {kArticleCorrection, kArticleCorrectionCode});
        for (const Reprice &r : kStainlessPrices) {
            c.exec(QStringLiteral("UPDATE Item SET Price=?1 WHERE ProductCode=?2"), {r.price, r.code});
            // Reads the row back because the cost price depends on that row's own CostPercent.
            const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM Item WHERE ProductCode=?1"), {r.code});
            // An empty result means the code has no row. Throwing here sends control to the catch
            // before the cost UPDATE and all later corrections run.
            if (rs.isEmpty())
                throw db::DbError(3021, 3021, QStringLiteral("No current record."));
            const double percent = rs.at(0, QStringLiteral("CostPercent")).toDouble();
            // Cost is the list price less CostPercent, rounded half-even to cents. For example,
            // percent 25 and price 2.45 give 75 × 2.45 / 100 = 1.8375, which is stored as 1.84.
            const double cost = roundHalfEven((100.0 - percent) * r.price / 100.0, 2);
            c.exec(QStringLiteral("UPDATE Item SET CostPrice=?1 WHERE ProductCode=?2"), {cost, r.code});
        }
        // Runs only after every re-pricing has succeeded. Parameter ?6, the price, is bound once
        // and repeated for the cost and the five retail prices.
        for (const NewItem &n : kAddedItems)
            c.exec(QStringLiteral("INSERT INTO Item (ProductID, [Article&Size], ProductCode, PackedNumber, PackedForm, "
                                  "Price, CostPrice, Retail1Price, Retail2Price, Retail3Price, Retail4Price, "
                                  "Retail5Price, CostPercent, Retail1Percent, Retail2Percent, Retail3Percent, "
                                  "Retail4Percent, Retail5Percent) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?6, ?6, ?6, ?6, ?6, 0, 0, 0, 0, 0, 0)"),
                   {kStep14ProductID, n.article, n.code, n.packed, n.form, n.price});
    } catch (const db::DbError &e) {
        // The message is logged and not rethrown, so the caller carries on with the next step.
        qCWarning(korUpgrade) << "upgrade statement skipped:" << e.message();
    }
}

}  // namespace

namespace upgrade_values {

// Builds the list from kOffices24, the last office step, joining the address lines with CR LF
// exactly as setOffices stores them.
QVector<OfficeContact> currentOfficeContacts()
{
    QVector<OfficeContact> out;
    for (const Office &o : kOffices24)
        out.append({QString::fromUtf8(o.office), QString::fromUtf8(o.line1) + QStringLiteral("\r\n") + QString::fromUtf8(o.rest),
                    QString::fromUtf8(o.telephone), QString::fromUtf8(o.fax), QString::fromUtf8(o.email)});
    return out;
}

// Returns the same code and price pairs that FixProductData writes, in the same order.
QVector<QPair<QString, double>> correctedStainlessPrices()
{
    QVector<QPair<QString, double>> out;
    for (const Reprice &r : kStainlessPrices)
        out.append({QString::fromLatin1(r.code), r.price});
    return out;
}

// Returns the same rows that FixProductData inserts, with the pack count and price carried over
// unchanged.
QVector<CorrectionItem> correctionAddedItems()
{
    QVector<CorrectionItem> out;
    for (const NewItem &n : kAddedItems)
        out.append({QString::fromUtf8(n.article), QString::fromLatin1(n.code), n.packed, QString::fromUtf8(n.form), n.price});
    return out;
}

}  // namespace upgrade_values

// Gives nothing when the DbInfo table does not exist or has no row. Only the first row's Version
// is read. Errors from tableExists or query reach the caller.
std::optional<int> storedSchemaVersion(db::Connection &c)
{
    if (!c.tableExists(QStringLiteral("DbInfo")))
        return std::nullopt;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT * FROM DbInfo"));
    if (rs.isEmpty())
        return std::nullopt;
    // Read as a 16-bit whole number, as it always was.
    return static_cast<qint16>(rs.at(0, QStringLiteral("Version")).toInt());
}

void UpgradeDatabase(db::Connection &c)
{
    // A failure to read the version leaves stored empty. That is treated like a file without a
    // version row: every step runs and DBInfo is created at the end.
    std::optional<int> stored;
    try {
        stored = storedSchemaVersion(c);
    } catch (const db::DbError &e) {
        qCWarning(korUpgrade) << "no schema version, every step runs:" << e.message();
    }
    const bool haveRow = stored.has_value();
    const int version = stored.value_or(0);
    // Returns only when a version row exists and already matches. A file without a row reads as
    // version 0 and is upgraded.
    if (haveRow && version == kSchemaVersion)
        return;
    if (version > kSchemaVersion) {
        qCWarning(korUpgrade) << "schema version" << version << "is newer than this program's" << kSchemaVersion
                              << "; the file is left as it is";
        return;
    }

    // Handles pending events other than user input once before the steps begin; processEvents is
    // skipped when no application object exists.
    BusyPointer busy;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // A step runs when its number is at least the stored version. A file marked 15 therefore gets
    // step 15 and every later one, while a file without a row (version 0) gets them all.
    auto due = [version](int step) { return version <= step; };

    if (due(1)) {
        // The new column starts as NULL in existing rows, so the next UPDATE gives every row the
        // value 1.
        run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN SortBy INTEGER"));
        run(c, QStringLiteral("UPDATE Settings SET SortBy=1"));
        run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN SenderName TEXT"));
        run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN SalesEmail TEXT"));
        // Existing Settings rows receive kSalesEmail as their sales address.
        run(c, QStringLiteral("UPDATE Settings SET SalesEmail=?1"), {kSalesEmail});
    }
    if (due(2))
        run(c, QStringLiteral("ALTER TABLE OrderDetails ADD COLUMN ShowPrices INTEGER DEFAULT 0"));
    if (due(3))
        run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN ShowStartupPrices INTEGER DEFAULT 0"));
    if (due(4)) {
        run(c, QStringLiteral("ALTER TABLE Item ADD COLUMN UserDefined INTEGER DEFAULT 0"));
        run(c, QStringLiteral("ALTER TABLE OrderDetails ADD COLUMN ShowDiscounts INTEGER DEFAULT 0"));
    }
    if (due(5)) {
        run(c, QStringLiteral("ALTER TABLE Item ADD COLUMN StockOnHand INTEGER"));
        run(c, QStringLiteral("ALTER TABLE Item ADD COLUMN MinimumStock INTEGER"));
        // The two stock columns have no default, so existing items are set to 0 explicitly.
        run(c, QStringLiteral("UPDATE Item SET StockOnHand=0, MinimumStock=0"));
        // Ten display flags are added with default 0. The UPDATE below turns on the six product
        // columns, leaving the four stock columns off.
        for (const char *col : {"ShowStockOnHand", "ShowMinStock", "ShowStockDiff", "ShowStockWarnings",
                                "ShowProductCategory", "ShowProductName", "ShowProductArticleAndSize",
                                "ShowProductCode", "ShowProductPackedNumber", "ShowProductPackedForm"})
            run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN %1 INTEGER DEFAULT 0").arg(QLatin1String(col)));
        run(c, QStringLiteral("UPDATE Settings SET ShowProductCategory=1, ShowProductName=1, "
                              "ShowProductArticleAndSize=1, ShowProductCode=1, ShowProductPackedNumber=1, "
                              "ShowProductPackedForm=1"));
    }
    if (due(6)) {
        run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN sSMTPUser TEXT"));
        run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN sSMTPPassword TEXT"));
        // The new password column receives the scrambled form of an empty password.
        run(c, QStringLiteral("UPDATE Settings SET sSMTPPassword=?1"), {ScrambleTextWithoutApostrophe(QString())});
    }
    if (due(7))
        run(c, QStringLiteral("DELETE FROM KorvoOffice WHERE Office=?1"), {"Adelaide"});
    if (due(8))
        run(c, QStringLiteral("UPDATE KorvoOffice SET Address=?1 WHERE Office=?2"),
            {"Korvo Timber Connectors\r\n31 Station Street\r\nBlacktown NSW 2148", "Sydney"});
    if (due(9))
        setOfficeContact(c, "Sydney", QStringLiteral("Unit 4, 12 Foundry Road\r\nSeven Hills NSW 2147"),
                         "(02) 9620 4400", "(02) 9620 4411");
    if (due(10))
        run(c, QStringLiteral("UPDATE KorvoOffice SET Email=?1 WHERE Office=?2"), {"brisbane@korvo.com.au", "Brisbane"});
    if (due(11))
        run(c, QStringLiteral("ALTER TABLE Settings ADD COLUMN bESMTPType INTEGER DEFAULT 0"));
    if (due(12))
        setOfficeContact(c, "Brisbane", QStringLiteral("14 Kingston Court\r\nEagle Farm QLD 4009"), "(07) 3260 7700",
                         "(07) 3260 7711");
    if (due(13))
        run(c, QStringLiteral("ALTER TABLE Company ADD COLUMN ABN TEXT"));
    // Creates the product that step 15's added items belong to, so step 14 has to run before step
    // 15.
    if (due(14))
        run(c, QStringLiteral("INSERT INTO Product (ProductID, CategoryID, ProductName) VALUES (?1, ?2, ?3)"),
            {kStep14ProductID, kStep14CategoryID, kStep14ProductName});
    if (due(15))
        FixProductData(c);
    // No step carries the number 16, so a file marked 16 starts at step 17.
    if (due(17))
        run(c, QStringLiteral("UPDATE Category SET Category=?1 WHERE CategoryID=?2"),
            {kStep17CategoryName, kStep17CategoryID});
    if (due(18)) {
        run(c, QStringLiteral("ALTER TABLE Item ADD COLUMN ShowPrice INTEGER DEFAULT 1"));
        // Every existing item is set to 1 first; the two UPDATEs after it then hide prices only
        // for the matched codes.
        run(c, QStringLiteral("UPDATE Item SET ShowPrice=1"));
        // substr with −5 takes the last five characters of the code. For example, "AB-SPEC" yields
        // "-SPEC", which matches the five-character kPoaSuffix.
        run(c, QStringLiteral("UPDATE Item SET ShowPrice=0 WHERE substr(ProductCode, -5) = ?1"), {kPoaSuffix});
        run(c, QStringLiteral("UPDATE Item SET ShowPrice=0 WHERE ProductCode = ?1"), {kPoaCode});
    }
    if (due(19))
        run(c, QStringLiteral("UPDATE Item SET ShowPrice=1 WHERE ProductCode = ?1"), {kReshownCode});
    if (due(20)) {
        // New items are shown with prices unless said otherwise. The column is added with that
        // default; a column that came without it gets the same effect from a trigger.
        bool hasDefault = false;
        try {
            // In table_info rows, column 1 is the column name and column 4 is its default value as
            // SQL text, so the default reads as "1" or "-1" when it was declared.
            db::Statement st(c, QStringLiteral("PRAGMA table_info(Item)"));
            while (st.step())
                if (st.text(1).compare(QLatin1String("ShowPrice"), Qt::CaseInsensitive) == 0)
                    hasDefault = st.text(4).trimmed() == QLatin1String("1") || st.text(4).trimmed() == QLatin1String("-1");
        } catch (const db::DbError &e) {
            // An unreadable table leaves hasDefault false, so the trigger is created.
            qCWarning(korUpgrade) << "column default unreadable:" << e.message();
        }
        // The trigger fires only for inserts that leave ShowPrice NULL and sets it to 1 by ItemID.
        // IF NOT EXISTS lets the step be run again without an error.
        if (!hasDefault)
            run(c, QStringLiteral("CREATE TRIGGER IF NOT EXISTS ItemShowPriceDefault AFTER INSERT ON Item "
                                  "WHEN new.ShowPrice IS NULL BEGIN "
                                  "UPDATE Item SET ShowPrice=1 WHERE ItemID=new.ItemID; END"));
    }
    if (due(21)) {
        // kBrandPrefix is six characters long, so substr from position 7 keeps exactly what
        // follows the prefix in each matched name.
        const QString pattern = QString::fromLatin1(kBrandPrefix) + QLatin1Char('%');
        run(c, QStringLiteral("UPDATE Product SET ProductName = substr(ProductName, 7) WHERE ProductName LIKE ?1"),
            {pattern});
        run(c, QStringLiteral("UPDATE Item SET [Article&Size] = substr([Article&Size], 7) WHERE [Article&Size] LIKE ?1"),
            {pattern});
    }
    // Steps 22 to 24 each overwrite the same four rows, so when several of them run, the values of
    // the highest one remain.
    if (due(22))
        setOffices(c, kOffices22);
    if (due(23))
        setOffices(c, kOffices23);
    if (due(24))
        setOffices(c, kOffices24);

    // No row can mean either no table or an empty one. When the table exists, CREATE fails and the
    // INSERT still adds the row that the final UPDATE needs.
    if (!haveRow) {
        run(c, QStringLiteral("CREATE TABLE DBInfo (Version INTEGER)"));
        run(c, QStringLiteral("INSERT INTO DBInfo (Version) VALUES (0)"));
    }
    // Written last, so the version marks the file as upgraded only after every due step has been
    // attempted.
    run(c, QStringLiteral("UPDATE DBInfo SET Version = ?1"), {kSchemaVersion});
}

}  // namespace kor
