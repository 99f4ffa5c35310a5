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
    clear();
    try {
        const db::ResultSet names = OpenRecordset(
            QStringLiteral("SELECT DISTINCT Product.ProductName, Product.ProductID "
                           "FROM Product INNER JOIN Favourites ON Product.ProductID = Favourites.ProductID "
                           "ORDER BY Product.ProductName;"));
        names_.reserve(names.rowCount());
        for (int r = 0; r < names.rowCount(); ++r)
            names_.push_back({names.at(r, 0).toString(), names.at(r, 1).toLongLong()});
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
        clear();
    }
}

bool FavouritesLists::hasName(const QString &productName) const
{
    for (const FavouriteName &n : names_)
        if (n.productName == productName)
            return true;
    return false;
}

bool FavouritesLists::hasItem(qint64 itemId) const { return itemIds_.contains(itemId); }

bool AddProductToFavourites(qint64 productId)
{
    return ExecuteSQL(
        QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) SELECT ProductID, ItemID FROM Item WHERE ProductID = ?1"),
        {productId});
}

bool AddItemToFavourites(qint64 productId, qint64 itemId)
{
    return ExecuteSQL(QStringLiteral("INSERT INTO Favourites (ProductID, ItemID) VALUES (?1, ?2)"), {productId, itemId});
}

bool DeleteProductFromFavourites(qint64 productId)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM Favourites WHERE ProductID = ?1"), {productId});
}

bool DeleteItemFromFavourites(qint64 itemId)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM Favourites WHERE ItemID = ?1"), {itemId});
}

bool ClearFavourites() { return ExecuteSQL(QStringLiteral("DELETE FROM Favourites")); }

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
