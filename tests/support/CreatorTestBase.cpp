/*
 * Sets up and tears down the order creator tests. SetUp points the program folder at a per-test
 * temporary folder and puts message boxes in test mode before creating the shared database there.
 * TearDown closes every window and then undoes those steps. openCreator and openCreatorReading
 * cache the product view and model in table and model, which the cell and typing helpers use
 * afterwards.
 */
#include "CreatorTestBase.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"
#include "orders/CurrentOrder.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

using namespace kor;

namespace kortest {

void CreatorTestBase::SetUp()
{
    setProgramFolder(dir.path());
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    dbPath = useNewSharedDatabase(dir.path());
}

void CreatorTestBase::TearDown()
{
    // Visible dialogs are rejected first, so no modal dialog is still open when the creator
    // closes.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            d->reject();
    if (creator) {
        MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
    }
    // Runs pending deleteLater deletions now, so deleted windows are gone before the database is
    // closed below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrintDialog::setPrintToPdfFile(QString());
    CloseDatabase();
    setProgramFolder(QString());
    Clock::reset();
    MessageBox::clearShown();
}

void CreatorTestBase::sql(const QString &statement, const db::Params &params)
{
    sharedConnection().exec(statement, params);
}

void CreatorTestBase::loadSettings(const std::optional<CreatorOptions> &o)
{
    if (o)
        sql(QStringLiteral("UPDATE Settings SET TradePrices = ?1, RetailPrices = ?2, ShowStartupPrices = 1, "
                           "SortBy = ?3, PricesBasis = ?4, ListBoxVisible = ?5"),
            {o->tradePrices, o->retailPrices, o->sortBy, o->pricesBasis, o->listBoxVisible});
    settings() = defaultSettings();
    const WorkArea wa{0, 0, 19200, 14400};
    LoadSettings(sharedConnection(), settings(), wa, wa);
}

void CreatorTestBase::openCreatorReading(int rowsPerStep, const std::optional<CreatorOptions> &o)
{
    loadSettings(o);
    creator = new frmOrderCreator(nullptr, endProgram);
    // The step size is set before open(), so the method returns with only the first step's rows
    // loaded.
    creator->session().products().setRowsPerStep(rowsPerStep);
    ASSERT_TRUE(creator->open(o && o->bringBackOrder));
    creator->show();
    table = creator->productTable();
    model = creator->productModel();
}

void CreatorTestBase::readTheRest()
{
    // Allows at most 10000 event passes and also stops once creator, a QPointer, becomes null,
    // since reading() would then dereference it.
    for (int i = 0; i < 10000 && creator && reading(); ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(creator);
    ASSERT_FALSE(reading()) << "the product table was not read to its end";
}

void CreatorTestBase::openCreator(const std::optional<CreatorOptions> &o)
{
    loadSettings(o);
    creator = new frmOrderCreator(nullptr, endProgram);
    ASSERT_TRUE(creator->open(o && o->bringBackOrder));
    creator->show();
    creator->ArrangeWindows();
    // Window shortcuts (Esc, Ctrl+S) work only once the window is really active.
    creator->activateWindow();
    QApplication::setActiveWindow(creator);
    if (!QTest::qWaitForWindowActive(creator, 2000))
        ADD_FAILURE() << "the creator did not become the active window";
    pumpEvents();
    table = creator->productTable();
    model = creator->productModel();
}

int CreatorTestBase::rowOfItem(int itemId) const { return model->findRow(col("ItemID"), double(itemId)); }

double CreatorTestBase::stored(const char *field, int itemId)
{
    // The column name is pasted into the statement text because a placeholder cannot stand for a
    // column; only the item id is bound as ?1.
    return sharedConnection()
        .scalar(QStringLiteral("SELECT %1 FROM Item WHERE ItemID = ?1").arg(QString::fromLatin1(field)), {itemId})
        .toDouble();
}

QString CreatorTestBase::storedText(const char *field, int itemId)
{
    return sharedConnection()
        .scalar(QStringLiteral("SELECT %1 FROM Item WHERE ItemID = ?1").arg(QString::fromLatin1(field)), {itemId})
        .toString();
}

QString CreatorTestBase::shown(int itemId, const char *key) const { return model->cellText(rowOfItem(itemId), col(key)); }

double CreatorTestBase::number(int itemId, const char *key) const { return model->number(rowOfItem(itemId), col(key)); }

bool CreatorTestBase::available(const char *actionName) const { return actionEnabled(creator, actionName); }

bool CreatorTestBase::typeHere(const QString &text)
{
    // text must hold at least one character; the first goes to the table itself as a key press,
    // which opens the cell editor the way a typed key does.
    QTest::keyClick(table, text.at(0).toLatin1());
    QLineEdit *e = table->editor();
    if (!e)
        return false;
    QTest::keyClicks(e, text.mid(1));
    QTest::keyClick(e, Qt::Key_Return);
    // Processes the deferred deletion of the closed editor before a later edit looks for
    // table->editor().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents(1);
    return true;
}

bool CreatorTestBase::typeInto(int itemId, const char *key, const QString &text)
{
    if (!table->setCurrentCell(rowOfItem(itemId), col(key)))
        return false;
    return typeHere(text);
}

}  // namespace kortest
