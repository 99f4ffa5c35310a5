#pragma once
// One base for every test that drives the sales order creator: a fresh copy of the small price
// list per test as the shared database, the creator opened as a user would open it, and a
// symmetric close that answers the closing prompt, so no test leaves a window, a hook or the
// database behind for the next one.
//
// The small price list (tests/data/DbFixture):
//   1 NP0410   Korvo Nail Plate      list 0.50
//   2 NP0615   Korvo Nail Plate      list 1.00
//   3 SSNP0410 Stainless Nail Plate  list 1.50
//   4 JH4590   Joist Hanger          list 2.00
//   5 JH45140  Joist Hanger          list 2.50
//   6 JH-SPEC  Joist Hanger          list 9.00
#include "creator/ui/frmOrderCreator.h"
#include "data/Sqlite.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace kortest {

struct CreatorOptions {
    int tradePrices = 1;
    int retailPrices = 1;
    int sortBy = 1;
    int pricesBasis = 0;
    int listBoxVisible = 0;
    // The start kept an order a creator that died was making (as the launcher passes it on).
    bool bringBackOrder = false;
};

class CreatorTestBase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the shared connection (before the creator opens, or at any time).
    void sql(const QString &statement, const kor::db::Params &params = {});
    // Writes `options` to the settings row (when given), loads the settings record and opens the
    // creator: shown, its windows arranged, an empty current order.
    void openCreator(const std::optional<CreatorOptions> &options = std::nullopt);
    // The same, reading the product table `rowsPerStep` rows at a time, and returning with the
    // first step's rows shown and the rest still to come: no event is processed, so the test
    // acts while the table is being read. readTheRest() processes events until every row is in.
    void openCreatorReading(int rowsPerStep, const std::optional<CreatorOptions> &options = std::nullopt);
    void readTheRest();
    bool reading() const { return creator->session().loading(); }

    int col(const char *key) const { return creator->col(QString::fromLatin1(key)); }
    int rowOfItem(int itemId) const;
    // An item's field as the file holds it.
    double stored(const char *field, int itemId);
    QString storedText(const char *field, int itemId);
    // A cell as the table shows it, and its number.
    QString shown(int itemId, const char *key) const;
    double number(int itemId, const char *key) const;
    // The open creator's current order.
    kor::Order &order() const { return creator->order(); }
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

    // Writes `options` to the settings row (when given) and loads the settings record.
    void loadSettings(const std::optional<CreatorOptions> &options);

    // What "E&xit ... to system" runs in the creators the test opens (they have no launcher).
    std::function<void()> endProgram = [] {};

    TempFolder dir;
    QString dbPath;
    QPointer<kor::frmOrderCreator> creator;
    kor::KorTableView *table = nullptr;
    kor::KorTableModel *model = nullptr;
};

}  // namespace kortest
