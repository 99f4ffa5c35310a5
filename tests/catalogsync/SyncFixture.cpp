#include "SyncFixture.h"

#include "data/Database.h"

#include <QFile>

namespace synctest {

using kor::db::Connection;
using kor::db::OpenMode;

namespace {

// Empty text is bound as SQL NULL, so a default-constructed QString field in ItemSpec or UpdateRow
// leaves that column NULL rather than ''.
QVariant textOrNull(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

std::unique_ptr<Connection> openFile(const QString &path)
{
    auto c = std::make_unique<Connection>();
    c->open(path, kor::databasePassword(), OpenMode::ReadWrite);
    return c;
}

}  // namespace

void createDatabase(const QString &path, const char *schemaFile)
{
    // The script path is built at compile time from KOR_SOURCE_DIR, so the schema is read from the
    // source tree, not from the test's working folder.
    QFile script(QStringLiteral(KOR_SOURCE_DIR "/db/") + QString::fromLatin1(schemaFile));
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema script not found");
    Connection c;
    // ReadWriteCreate is used only here; every other open in this file expects the file to exist
    // already.
    c.open(path, kor::databasePassword(), OpenMode::ReadWriteCreate);
    c.execScript(QString::fromUtf8(script.readAll()));
    // WAL is set after the schema script, so the journal mode applies to the finished file that
    // the tests later open again.
    c.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
}

QString dump(const QString &path)
{
    Connection c;
    c.open(path, kor::databasePassword(), OpenMode::ReadOnly);
    QString out;
    const auto tables =
        c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name COLLATE NOCASE"));
    for (int t = 0; t < tables.rowCount(); ++t) {
        const QString name = tables.at(t, 0).toString();
        // SQLite's own bookkeeping tables, such as sqlite_sequence, are skipped so that internal
        // counters do not make otherwise equal dumps differ.
        if (name.startsWith(QLatin1String("sqlite_")))
            continue;
        out += QStringLiteral("[%1]\n").arg(name);
        const auto rows = c.query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells;
            for (const QVariant &v : rows.row(r))
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

QString integrity(const QString &path)
{
    // A file that cannot be opened or checked yields the error text instead of an exception, so a
    // test can compare the result to "ok" and see the failure in the report.
    try {
        Connection c;
        c.open(path, kor::databasePassword(), OpenMode::ReadWrite);
        return c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    } catch (const kor::db::DbError &e) {
        return e.message();
    }
}

// ---------------------------------------------------------------- Catalogue

Catalogue::Catalogue(const QString &listName, const QString &updateName)
{
    listPath = dir_.file(listName);
    updatePath = dir_.file(updateName);
    // Both files must be created before they are opened below, because openFile uses ReadWrite and
    // does not create a missing file.
    createDatabase(listPath, "schema.sql");
    createDatabase(updatePath, "products_schema.sql");
    list_ = openFile(listPath);
    update_ = openFile(updatePath);

    list_->exec(QStringLiteral("INSERT INTO Settings (PricesUpdatedOn) VALUES (?1)"), {"2024-01-10 00:00:00"});
    list_->exec(QStringLiteral("INSERT INTO DbInfo (Version) VALUES (25)"));
    for (const char *office : {"Brisbane", "Melbourne", "Perth", "Sydney"})
        list_->exec(QStringLiteral("INSERT INTO KorvoOffice (Office, Address, Telephone, Fax, Email) "
                                   "VALUES (?1, 'old address', 'old phone', 'old fax', 'old@example.com')"),
                    {office});
    update_->exec(QStringLiteral("INSERT INTO Settings (PricesUpdatedOn) VALUES (?1)"), {"2024-06-01 00:00:00"});
}

Catalogue::~Catalogue()
{
    list_.reset();
    update_.reset();
}

qint64 Catalogue::category(const QString &name)
{
    // The new key comes from lastInsertRowId on the same list connection, so it belongs to the
    // insert just made.
    list_->exec(QStringLiteral("INSERT INTO Category (Category) VALUES (?1)"), {name});
    return list_->lastInsertRowId();
}

qint64 Catalogue::product(qint64 categoryId, const QString &name)
{
    list_->exec(QStringLiteral("INSERT INTO Product (CategoryID, ProductName) VALUES (?1, ?2)"), {categoryId, name});
    return list_->lastInsertRowId();
}

qint64 Catalogue::item(const ItemSpec &s)
{
    // Only the fields of ItemSpec vary; the pack size, pack form and every stored price other than
    // Price are fixed at 1, 'Each' and 99. ?6 is bound five times, so retailPercent fills all five
    // retail percent columns.
    list_->exec(QStringLiteral("INSERT INTO Item (ProductID, [Article&Size], ProductCode, PackedNumber, PackedForm, "
                               "Price, CostPrice, Retail1Price, Retail2Price, Retail3Price, Retail4Price, "
                               "Retail5Price, CostPercent, Retail1Percent, Retail2Percent, Retail3Percent, "
                               "Retail4Percent, Retail5Percent, UserDefined, ProductGroup, ProntoCode) "
                               "VALUES (?1, ?2, ?3, 1, 'Each', ?4, 99, 99, 99, 99, 99, 99, ?5, ?6, ?6, ?6, ?6, ?6, ?7, "
                               "?8, ?9)"),
                {s.productId, s.article, textOrNull(s.code), s.price, s.costPercent, s.retailPercent,
                 s.userDefined ? 1 : 0, textOrNull(s.group), textOrNull(s.prontoCode)});
    return list_->lastInsertRowId();
}

void Catalogue::orderLine(qint64 orderId, qint64 itemId, int quantity)
{
    list_->exec(QStringLiteral("INSERT INTO OrderRecord (OrderID, ItemID, NoReq) VALUES (?1, ?2, ?3)"),
                {orderId, itemId, quantity});
}

void Catalogue::favourite(qint64 productId, qint64 itemId)
{
    list_->exec(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (?1, ?2)"), {productId, itemId});
}

void Catalogue::updateRow(const UpdateRow &r)
{
    // The update database stores category and product name as text on each item row instead of as
    // keys, so these rows need no prior category or product.
    update_->exec(QStringLiteral("INSERT INTO Item (ProductCode, Price, PackedNumber, [Article&Size], PRONTOCode, "
                                 "PRONTOGroup, SortOrder, ProductName, Category, PackedForm) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
                  {textOrNull(r.code), r.price, r.packedNumber, r.article, textOrNull(r.prontoCode),
                   textOrNull(r.group), r.sortOrder, textOrNull(r.productName), textOrNull(r.category),
                   r.packedForm});
}

void Catalogue::updateProduct(const QString &category, const QString &name)
{
    update_->exec(QStringLiteral("INSERT INTO Product (ProductName, Category) VALUES (?1, ?2)"), {name, category});
}

QVariant Catalogue::listValue(const QString &sql, const Params &params) { return list_->scalar(sql, params); }

void Catalogue::setListDate(const QVariant &date)
{
    // This has no WHERE clause, so it sets the date on every Settings row; the constructor inserts
    // exactly one.
    list_->exec(QStringLiteral("UPDATE Settings SET PricesUpdatedOn=?1"), {date});
}

void Catalogue::setUpdateDate(const QVariant &date)
{
    update_->exec(QStringLiteral("UPDATE Settings SET PricesUpdatedOn=?1"), {date});
}

// ---------------------------------------------------------------- RecordingUi

void RecordingUi::setStatus(const QString &text)
{
    statuses.append(text);
    // The hook runs after the text has been recorded, so a hook that sets `cancel` already finds
    // its own status line in `statuses`.
    if (onStatus)
        onStatus(text);
}

bool RecordingUi::askYesNo(const QString &caption, const QString &text)
{
    questions.append({caption, text});
    if (onQuestion)
        onQuestion();
    // Answers are taken from the front of the queue in order. Once the queue is empty, every
    // further question gets No (false).
    return answers.isEmpty() ? false : answers.takeFirst();
}

}  // namespace synctest
