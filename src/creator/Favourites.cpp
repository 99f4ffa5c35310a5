/*
 * Keeps two in-memory lists read from the Favourites table: product names with their IDs, and
 * favourite item IDs. It answers membership questions from those lists. Each add or delete runs
 * its SQL on the shared connection inside one transaction and reports any failure as user text.
 * The remaining functions build the confirmation and notice texts for these commands.
 */
#include "creator/Favourites.h"

#include "data/Database.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(korFavourites, "kor.favourites")

namespace kor {

void FavouritesLists::clear()
{
    names_.clear();
    itemIds_.clear();
}

void FavouritesLists::reread()
{
    // Clearing first means a failed read leaves no list from an earlier read.
    clear();
    try {
        // DISTINCT on name and ID gives one row per product, however many of its items are
        // favourites. Two products that share a name give two rows.
        const db::ResultSet names = OpenRecordset(
            QStringLiteral("SELECT DISTINCT Product.ProductName, Product.ProductID "
                           "FROM Product INNER JOIN Favourites ON Product.ProductID = Favourites.ProductID "
                           "ORDER BY Product.ProductName;"));
        names_.reserve(names.rowCount());
        for (int r = 0; r < names.rowCount(); ++r)
            names_.push_back({names.at(r, 0).toString(), names.at(r, 1).toLongLong()});
        // The join with Item leaves out favourite rows whose item is no longer in Item.
        const db::ResultSet items = OpenRecordset(
            QStringLiteral("SELECT Favourites.ItemID "
                           "FROM (Product INNER JOIN Favourites ON Product.ProductID = Favourites.ProductID) "
                           "INNER JOIN Item ON Favourites.ItemID = Item.ItemID "
                           "ORDER BY Product.ProductName, Item.ItemID;"));
        itemIds_.reserve(items.rowCount());
        for (int r = 0; r < items.rowCount(); ++r)
            itemIds_.push_back(items.at(r, 0).toLongLong());
    } catch (const db::DbError &e) {
        qCWarning(korFavourites) << "favourites unreadable:" << e.message();
        // Also drops the names when only the items query failed, so the two lists never disagree.
        clear();
    }
}

// A linear scan with QString's case-sensitive equality.
bool FavouritesLists::hasName(const QString &productName) const
{
    for (const FavouriteName &n : names_)
        if (n.productName == productName)
            return true;
    return false;
}

bool FavouritesLists::hasItem(qint64 itemId) const { return itemIds_.contains(itemId); }

namespace {

// Runs `sql` once for each parameter row in one transaction: all rows or none.
bool writeFavourites(const QString &sql, const QVector<db::Params> &rows, QString *failure)
{
    // This is the shared connection, not a creator session's connection with its change scope.
    db::Connection &conn = sharedConnection();
    try {
        db::Transaction transaction(conn);
        // An exception from any row skips commit(), and the catch then returns false.
        for (const db::Params &params : rows)
            conn.exec(sql, params);
        transaction.commit();
        return true;
    } catch (const db::DbError &e) {
        qCWarning(korFavourites) << "favourites not changed:" << e.code() << e.message();
        // The failure text is optional, and a null pointer only skips it.
        if (failure)
            *failure = writeFailureText(e);
        return false;
    }
}

}  // namespace

bool AddProductToFavourites(qint64 productId, QString *failure)
{
    // INSERT ... SELECT adds one row per item of the product; a product with three items adds
    // three rows, and one with none adds nothing but still returns true.
    return writeFavourites(
        QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) SELECT ProductID, ItemID FROM Item WHERE ProductID = ?1"),
        QVector<db::Params>{db::Params{productId}}, failure);
}

bool AddItemsToFavourites(const QVector<FavouriteItem> &items, QString *failure)
{
    QVector<db::Params> rows;
    rows.reserve(items.size());
    // One parameter row per item, in order. An empty vector runs no statement and commits an empty
    // transaction.
    for (const FavouriteItem &item : items)
        rows.push_back({item.productId, item.itemId});
    return writeFavourites(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (?1, ?2)"), rows, failure);
}

bool DeleteProductFromFavourites(qint64 productId, QString *failure)
{
    return writeFavourites(QStringLiteral("DELETE FROM Favourites WHERE ProductID = ?1"), QVector<db::Params>{db::Params{productId}}, failure);
}

bool DeleteItemsFromFavourites(const QVector<qint64> &itemIds, QString *failure)
{
    QVector<db::Params> rows;
    rows.reserve(itemIds.size());
    for (qint64 itemId : itemIds)
        rows.push_back({itemId});
    // One DELETE per item ID, all in the same transaction.
    return writeFavourites(QStringLiteral("DELETE FROM Favourites WHERE ItemID = ?1"), rows, failure);
}

// A single empty parameter row makes the loop run the statement exactly once.
bool ClearFavourites(QString *failure) { return writeFavourites(QStringLiteral("DELETE FROM Favourites"), QVector<db::Params>{db::Params{}}, failure); }

QString favouriteAlreadyExistsText(const QString &productName)
{
    return QStringLiteral("'") + productName + QStringLiteral("' already exist in the favourites list.");
}

QString addProductToFavouritesText(const QString &productName)
{
    return QStringLiteral("Add all products with the product name '") + productName +
           QStringLiteral("' to Favourites list?");
}

QString addRowsToFavouritesText(int rowCount)
{
    // %1 becomes the row count, so 3 gives "(3)".
    return QStringLiteral("Add the selected products (%1) to Favourites list?").arg(rowCount);
}

QString deleteProductFromFavouritesText(const QString &productName)
{
    return QStringLiteral("Delete all products with the product name '") + productName +
           QStringLiteral("' from the Favourites list?");
}

QString deleteRowsFromFavouritesText(int rowCount)
{
    return QStringLiteral("Delete the selected products (%1) from the Favourites list?").arg(rowCount);
}

}  // namespace kor
