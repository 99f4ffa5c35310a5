#pragma once
// The sales order creator's change scope as the user handles it: opened with the creator (every
// opening starts with an empty order), "Save Price Changes" keeps the changes, "Undo Price
// Changes" discards them, and closing keeps them without a question. After a save or an undo
// the table shows what the file holds.
#include <QString>

namespace kor {

class ProductViews;
struct CreatorParts;

class CreatorPriceChanges {
public:
    CreatorPriceChanges(CreatorParts &parts, ProductViews &views) : parts_(parts), views_(views) {}

    // Opens the connection and its change scope and clears the stored quantities (unless
    // `keepQuantities`: they are an order to bring back); false when the database could not be
    // opened or read (the user was told).
    bool open(bool keepQuantities = false);
    void SavePriceChanges();
    void UndoPriceChanges();
    // Keeps every level of changes before the creator closes. False when that failed: the user
    // was told, and the creator stays open with the changes pending.
    bool keepOnClose();

private:
    // Saved or undone: the next changes start a new level, and the table shows what the file holds.
    void priceChangesEnded();

    CreatorParts &parts_;
    ProductViews &views_;
};

}  // namespace kor
