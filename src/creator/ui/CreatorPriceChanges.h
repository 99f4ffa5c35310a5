#pragma once
// The sales order creator's change scope as the user handles it: opened with the creator (every
// opening starts with an empty order), "Save Price Changes" keeps the changes, "Undo Price
// Changes" discards them, and closing keeps them without a question. The session does the work;
// this says what failed, and after a save or an undo the table shows what the file holds.
#include <QString>

namespace kor {

class CreatorSession;
class ProductViews;
struct CreatorParts;

class CreatorPriceChanges {
public:
    CreatorPriceChanges(CreatorSession &session, CreatorParts &parts, ProductViews &views)
        : session_(session), parts_(parts), views_(views)
    {
    }

    // Opens the session (see CreatorSession::open); false when the database could not be opened
    // or written (the user was told).
    bool open(bool keepQuantities = false);
    void SavePriceChanges();
    void UndoPriceChanges();
    // Keeps every level of changes before the creator closes. False when that failed: the user
    // was told, and the creator stays open with the changes pending.
    bool keepOnClose();

private:
    CreatorSession &session_;
    CreatorParts &parts_;
    ProductViews &views_;
};

}  // namespace kor
