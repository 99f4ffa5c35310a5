#pragma once
// A creator on a small price list, opened as a user would open it, for the editing, prices
// update and favourites tests. The catalogue (Part of the shared test database):
//   1 NP0410   Korvo Nail Plate      list 0.50  (shares its code with item 2, both Repeated)
//   2 NP0410   Korvo Nail Plate      list 1.00
//   3 SSNP0410 Stainless Nail Plate  list 1.50
//   4 JH4590   Joist Hanger          list 2.00
//   5 JH45140  Joist Hanger          list 2.50
//   6 JH-SPEC  Joist Hanger          list 9.00  price on application
#include "KorTableModel.h"
#include "KorTableView.h"
#include "TestSupport.h"
#include "frmOrderCreator.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace kortest {

struct CreatorOptions {
    int tradePrices = 2;
    int retailPrices = 2;
    int sortBy = 1;
    int pricesBasis = 1;
    int listBoxVisible = 0;
};

class EditingFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the shared connection before the creator opens (or at any time).
    void sql(const QString &statement);
    void open(const CreatorOptions &o = {});

    int col(const char *key) const { return creator->col(QString::fromLatin1(key)); }
    int rowOfItem(int itemId) const;
    double stored(const char *field, int itemId);
    QString storedText(const char *field, int itemId);
    QString shown(int itemId, const char *key) const;
    double number(int itemId, const char *key) const;
    // Whether the creator's action of that object name is enabled.
    bool available(const char *actionName) const;

    // Makes the cell current and types `text` into it: the first character starts the edit (as
    // a user's first key does), the rest goes to the editor, then Enter. False when no editor
    // opened.
    bool typeInto(int itemId, const char *key, const QString &text);
    // Types `text` into the table at its current cell and presses Enter (same rules).
    bool typeHere(const QString &text);

    // Runs `f` on the first visible top-level widget of type T once it shows (a modal window
    // opened by the next command), from inside its event loop.
    template <class T>
    static void whenShown(std::function<void(T *)> f, int tries = 2000)
    {
        QTimer::singleShot(0, [f, tries] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                    f(t);
                    return;
                }
            if (tries > 0)
                whenShown<T>(f, tries - 1);
        });
    }

    TempFolder dir;
    QString dbPath;
    QPointer<kor::frmOrderCreator> creator;
    kor::KorTableView *table = nullptr;
    kor::KorTableModel *model = nullptr;
};

// Text of a PDF file through pdftotext (-layout off); empty when it cannot be read.
QString pdfText(const QString &pdfPath);

}  // namespace kortest
