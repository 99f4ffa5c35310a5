/*
 * Moves the single Settings row between the database and a SettingsRecord. settings() hands out
 * one record shared by the whole process. LoadSettings first sets the work area, then overlays
 * each column the query returned; a field keeps its prior value when its column is missing or the
 * query fails. SaveSettings builds one UPDATE over every row, appending each placeholder and its
 * value in the same order. defaultSettings gives the values for a record that has not been loaded.
 */
#include "data/Settings.h"

#include "data/Database.h"
#include "data/Scramble.h"

#include <QLoggingCategory>
#include <QDateTime>
#include <QLocale>


Q_LOGGING_CATEGORY(korSettings, "kor.settings")

namespace kor {

SettingsRecord &settings()
{
    // A function-local static, built on the first call; every caller gets the same record.
    static SettingsRecord record;
    return record;
}

namespace {

class RowReader {
public:
    // Only a reference is kept, so the ResultSet must outlive the reader, as the local rs does in
    // LoadSettings.
    RowReader(const db::ResultSet &rs) : rs_(rs) {}
    bool has(const char *column, QVariant &out) const
    {
        // Only the first row is read. An empty result, from an empty table or a failed query,
        // leaves every field untouched.
        if (rs_.isEmpty())
            return false;
        const int c = rs_.columnIndex(QLatin1String(column));
        if (c < 0)
            return false;
        out = rs_.at(0, c);
        return true;
    }
    void read(const char *column, int &field) const
    {
        QVariant v;
        if (has(column, v) && !v.isNull())
            field = v.toInt();
    }
    void read(const char *column, bool &field) const
    {
        QVariant v;
        // Any nonzero stored integer counts as true.
        if (has(column, v) && !v.isNull())
            field = v.toLongLong() != 0;
    }
    void read(const char *column, QString &field) const
    {
        QVariant v;
        // Unlike the numeric reads, a NULL column clears a string field instead of leaving it as
        // it was.
        if (has(column, v))
            field = v.isNull() ? QString() : v.toString();
    }
    void read(const char *column, quint32 &field) const
    {
        QVariant v;
        // Read as 64 bits and cast to the low 32, so stored values up to 4294967295 come back
        // whole.
        if (has(column, v) && !v.isNull())
            field = static_cast<quint32>(v.toLongLong());
    }

private:
    const db::ResultSet &rs_;
};

QString formatPriceDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    // The stored text is tried as "yyyy-MM-dd HH:mm:ss" first, then as ISO. Text that fits neither
    // gives an empty date.
    QDateTime dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid())
        return {};
    // The month is written as the current locale's abbreviation.
    return QLocale().toString(dt.date(), QStringLiteral("dd-MMM-yyyy"));
}

}  // namespace

void LoadSettings(db::Connection &conn, SettingsRecord &r, const WorkArea &workArea, const WorkArea &screen)
{
    r.workArea = workArea;
    // A width of 0 means no work area was given, so the screen's is used.
    if (r.workArea.width == 0)
        r.workArea = screen;

    db::ResultSet rs;
    try {
        rs = conn.query(QStringLiteral("SELECT * FROM Settings"));
    } catch (const db::DbError &e) {
        // rs stays empty, so every read below keeps the record's current values.
        qCWarning(korSettings) << "settings unreadable, defaults kept:" << e.message();
    }
    const RowReader row(rs);
    row.read("IDVisible", r.IDVisible);
    row.read("ListBoxVisible", r.ListBoxVisible);
    row.read("PricesBasis", r.PricesBasis);
    row.read("Password", r.Password);
    row.read("TradePrices", r.TradePrices);
    row.read("RetailPrices", r.RetailPrices);
    QVariant date;
    if (row.has("PricesUpdatedOn", date))
        r.PricesUpdatedOn = formatPriceDate(date);
    row.read("RowHeightSmall", r.RowHeightSmall);
    row.read("SMTPServer", r.SMTPServer);
    row.read("sSMTPUser", r.sSMTPUser);
    row.read("bESMTPType", r.bESMTPType);
    row.read("sSMTPPassword", r.sSMTPPassword);
    row.read("Sender", r.Sender);
    row.read("SenderName", r.SenderName);
    row.read("SortBy", r.SortBy);
    row.read("ShowStartupPrices", r.ShowStartupPrices);
    row.read("ShowStockOnHand", r.ShowStockOnHand);
    row.read("ShowMinStock", r.ShowMinStock);
    row.read("ShowStockDiff", r.ShowStockDiff);
    row.read("ShowStockWarnings", r.ShowStockWarnings);
    row.read("ShowProductCategory", r.ShowProductCategory);
    row.read("ShowProductName", r.ShowProductName);
    row.read("ShowProductArticleAndSize", r.ShowProductArticleAndSize);
    row.read("ShowProductCode", r.ShowProductCode);
    row.read("ShowProductPackedNumber", r.ShowProductPackedNumber);
    row.read("ShowProductPackedForm", r.ShowProductPackedForm);
    for (int i = 0; i < 7; ++i)
        row.read(QStringLiteral("Heading%1").arg(i + 1).toLatin1().constData(), r.Heading[i]);
    row.read("TableFont", r.TableFont);
    row.read("HeaderFont", r.HeaderFont);
    // The colour columns are numbered from 0, unlike the headings.
    for (int i = 0; i < 10; ++i)
        row.read(QStringLiteral("GridColor%1").arg(i).toLatin1().constData(), r.GridColor[i]);

    // An empty SMTP password becomes the 20-character scrambled form of an empty text, with no
    // apostrophe in it.
    if (r.sSMTPPassword.isEmpty())
        r.sSMTPPassword = ScrambleTextWithoutApostrophe(QString());
}

bool SaveSettings(db::Connection &conn, const SettingsRecord &r, QString *failure)
{
    // Each placeholder pairs by position with the value appended to p, so a new column must go
    // into both lists at the same place.
    QString sql = QStringLiteral("UPDATE Settings SET IDVisible = ?, ListBoxVisible = ?, PricesBasis = ?, "
                                 "TradePrices = ?, RetailPrices = ?, RowHeightSmall = ?, [SortBy] = ?");
    db::Params p{r.IDVisible, r.ListBoxVisible, r.PricesBasis, r.TradePrices, r.RetailPrices, r.RowHeightSmall, r.SortBy};
    for (int i = 0; i < 7; ++i) {
        sql += QStringLiteral(", Heading%1 = ?").arg(i + 1);
        p << r.Heading[i];
    }
    for (int i = 0; i < 10; ++i) {
        sql += QStringLiteral(", GridColor%1 = ?").arg(i);
        // Widened to 64 bits so a colour above the signed 32-bit range is bound without turning
        // negative.
        p << static_cast<qlonglong>(r.GridColor[i]);
    }
    sql += QStringLiteral(", [Password] = ?, [SMTPServer] = ?, [sSMTPUser] = ?, [bESMTPType] = ?, "
                          "[sSMTPPassword] = ?, [Sender] = ?, [SenderName] = ?, [ShowStartupPrices] = ?, "
                          "HeaderFont = ?, TableFont = ?, ShowStockOnHand=?, ShowMinStock=?, ShowStockDiff=?, "
                          "ShowStockWarnings=?, ShowProductCategory=?, ShowProductName=?, "
                          "ShowProductArticleAndSize=?, ShowProductCode=?, ShowProductPackedNumber=?, "
                          "ShowProductPackedForm=?");
    p << r.Password << r.SMTPServer << r.sSMTPUser << r.bESMTPType << r.sSMTPPassword << r.Sender << r.SenderName
      << r.ShowStartupPrices << r.HeaderFont << r.TableFont << r.ShowStockOnHand << r.ShowMinStock << r.ShowStockDiff
      << r.ShowStockWarnings << r.ShowProductCategory << r.ShowProductName << r.ShowProductArticleAndSize
      << r.ShowProductCode << r.ShowProductPackedNumber << r.ShowProductPackedForm;
    // What counts as success, and what goes into failure, are up to ExecuteSQL.
    return ExecuteSQL(sql, p, &conn, failure);
}

SettingsRecord defaultSettings()
{
    SettingsRecord r;
    r.IDVisible = 0;
    r.ListBoxVisible = 0;
    r.PricesBasis = 0;
    r.TradePrices = 1;
    r.RetailPrices = 1;
    r.RowHeightSmall = false;
    r.SortBy = 1;
    r.ShowStartupPrices = true;
    r.ShowProductCategory = r.ShowProductName = r.ShowProductArticleAndSize = true;
    r.ShowProductCode = r.ShowProductPackedNumber = r.ShowProductPackedForm = true;
    r.Heading = {QStringLiteral("Korvo List"), QStringLiteral("Nett"),     QStringLiteral("Retail 1"),
                 QStringLiteral("Retail 2"),   QStringLiteral("Retail 3"), QStringLiteral("Retail 4"),
                 QStringLiteral("Retail 5")};
    // The colour slots are not set here.
    r.TableFont = QStringLiteral("MS Sans Serif; 8 cp;");
    r.HeaderFont = QStringLiteral("MS Sans Serif; 8 cp; Bold;");
    // The colour slots start at their defaults (the record's own).
    return r;
}

}  // namespace kor
