#pragma once
// The sales order creator's favourites commands (add, delete, clear) and the two lists at the
// side of the product table they pick from: the product names list and the favourites list.
// A pick in either list, or its prices update button, opens the prices update dialog.
#include "creator/Favourites.h"

class QWidget;

namespace kor {

class CreatorSession;
class CreatorWindowCommands;
class ProductViews;
class SidePanel;
struct CreatorParts;

class CreatorFavourites {
public:
    CreatorFavourites(CreatorSession &session, CreatorParts &parts, ProductViews &views,
                      CreatorWindowCommands &commands, FavouritesLists &lists)
        : session_(session), parts_(parts), views_(views), commands_(commands), lists_(lists)
    {
    }

    // The two lists over `central` (hidden until shown).
    void buildPanels(QWidget *central);
    SidePanel *productNamesPanel() const { return productNamesPanel_; }
    SidePanel *favouritesPanel() const { return favouritesPanel_; }

    // The favourites read again from the file into the lists and the favourites list.
    void reread();

    // Shows the product names list, read from the file the first time (the creator opens without
    // waiting for it); a list that cannot be read stays empty.
    void ShowProductNamesList();
    void ShowFavouritesList();
    // Both lists and the slider panels hidden.
    void HidePanels();
    // The last shown row of the product picked in the product names list becomes current.
    void ShowProductPicture();
    // The lists follow the table's place.
    void placePanels();

    void AddToFavourites();
    void DeleteFromFavourites();
    void ClearFavouritesList();

private:
    void readProductNames();

    CreatorSession &session_;
    CreatorParts &parts_;
    ProductViews &views_;
    CreatorWindowCommands &commands_;
    FavouritesLists &lists_;
    SidePanel *productNamesPanel_ = nullptr;
    SidePanel *favouritesPanel_ = nullptr;
    bool namesRead_ = false;
};

}  // namespace kor
