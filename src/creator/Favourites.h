#pragma once
// Favourites: items the customer picks out of the price list, kept in the Favourites table as
// pairs of a product and an item. The creator keeps two lists of them (the product names for the
// Favourites panel and the item IDs for the favourites view) and re-reads both after every add,
// delete or clear. Every statement runs on the shared connection and takes effect at once: the
// favourites are not part of the creator's price-change scope.
#include <QString>
#include <QVector>

namespace kor {

struct FavouriteName {
    QString productName;
    qint64 productId = 0;
};

class FavouritesLists {
public:
    // Reads both lists again from the shared connection; a failed read leaves them empty.
    void reread();
    void clear();

    // Product names with at least one favourite item, by name.
    const QVector<FavouriteName> &names() const { return names_; }
    // Favourite item IDs, by product name and item.
    const QVector<qint64> &itemIds() const { return itemIds_; }

    bool hasName(const QString &productName) const;
    bool hasItem(qint64 itemId) const;

private:
    QVector<FavouriteName> names_;
    QVector<qint64> itemIds_;
};

// The statements, on the shared connection. Each returns whether it changed the table; a list
// is written whole or not at all. On failure nothing changed, the reason is logged and `failure`
// (when given) receives what the user is to be told.
[[nodiscard]] bool AddProductToFavourites(qint64 productId, QString *failure = nullptr);  // every item of the product
struct FavouriteItem {
    qint64 productId = 0;
    qint64 itemId = 0;
};
[[nodiscard]] bool AddItemsToFavourites(const QVector<FavouriteItem> &items, QString *failure = nullptr);
[[nodiscard]] bool DeleteProductFromFavourites(qint64 productId, QString *failure = nullptr);  // every favourite of it
[[nodiscard]] bool DeleteItemsFromFavourites(const QVector<qint64> &itemIds, QString *failure = nullptr);
[[nodiscard]] bool ClearFavourites(QString *failure = nullptr);  // all of them

// Questions and messages.
QString favouriteAlreadyExistsText(const QString &productName);
QString addProductToFavouritesText(const QString &productName);
QString addRowsToFavouritesText(int rowCount);
QString deleteProductFromFavouritesText(const QString &productName);
QString deleteRowsFromFavouritesText(int rowCount);
inline const char *const kFavouriteExistsCaption = "Already Exist!";
inline const char *const kAddFavouritesCaption = "Add to favourites";
inline const char *const kDeleteFavouritesCaption = "Delete favourite item";
inline const char *const kClearFavouritesCaption = "Clear Favourites list?";
inline const char *const kClearFavouritesText = "Clear all entries from Favourites list?";

}  // namespace kor
