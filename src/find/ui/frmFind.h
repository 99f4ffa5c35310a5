#pragma once
// The find window: moves a product table to the next row whose ID number, product code or product
// name contains a text ("&Find Now", then "&Find Again"), with the alternative names as the
// fallback of a name search. It works on whichever table its caller hands it and changes no data;
// the search itself is ProductFinder's.
#include "find/FindRestrict.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kor {

class KorTableView;

// Shows a source row that the table does not show (lifting what hides it); returns a sentence
// saying what was lifted, empty when nothing was. Handed over by the window that owns the table.
using RevealRow = std::function<QString(int row)>;

class frmFind : public QDialog {
    Q_OBJECT
public:
    // `grid` is the table to work on (it must outlive the window); `iFindType` the column searched.
    // `reveal`, when given, shows a found row that the table hides.
    frmFind(KorTableView &grid, FindType iFindType, QWidget *parent = nullptr, RevealRow reveal = {});

    QLineEdit *searchBox() const { return txtFind; }
    QPushButton *findButton() const { return cmdFind; }
    QPushButton *closeButton() const { return cmdClose; }
    QPushButton *alternativeNamesButton() const { return cmdAlternativeNames; }
    QLabel *messageLabel() const { return lblMessage; }
    // Whether a search of this window found a row (the table's current row is the last found).
    bool foundARow() const { return found_; }

public slots:
    void FindNow();
    void OpenAlternativeNames();

private:
    // The column made current beside a found row.
    int currentColumnForHit() const;
    // Shows `text` under the box, the window growing to hold all of it.
    void showMessage(const QString &text);

    KorTableView &grid_;
    ProductFinder finder_;
    RevealRow reveal_;
    QLineEdit *txtFind = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdAlternativeNames = nullptr;
    QLabel *lblMessage = nullptr;
    bool settingText_ = false;
    bool found_ = false;
};

// The find window on `grid`, modal. After a find the table has the focus, on the found row's
// quantity cell where it has one, so digits typed next order the found item.
void ShowFind(KorTableView &grid, FindType type, QWidget *parent, RevealRow reveal = {});

}  // namespace kor
