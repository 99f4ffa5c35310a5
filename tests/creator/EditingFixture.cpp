#include "EditingFixture.h"

#include "CurrentOrder.h"
#include "Database.h"
#include "DbFixture.h"
#include "Dialogs.h"
#include "Settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

using namespace kor;

namespace kortest {

void EditingFixture::SetUp()
{
    setProgramFolder(dir.path());
    MessageBox::setTestMode(true);
    MessageBox::clearShown();
    dbPath = useNewSharedDatabase(dir.path());
    sql(QStringLiteral("UPDATE Item SET ProductCode = 'NP0410', Repeated = 1 WHERE ItemID IN (1, 2)"));
    sql(QStringLiteral("UPDATE Item SET ShowPrice = 0 WHERE ItemID = 6"));
    sql(QStringLiteral("UPDATE Item SET Retail1Price = CostPrice, Retail1Percent = 0, Retail2Price = CostPrice, "
                       "Retail2Percent = 0, Retail3Price = CostPrice, Retail3Percent = 0, Retail4Price = CostPrice, "
                       "Retail4Percent = 0, Retail5Price = CostPrice, Retail5Percent = 0"));
    sql(QStringLiteral("UPDATE Settings SET Heading1 = 'List', Heading2 = 'Nett', Heading3 = 'Retail 1', "
                       "Heading4 = 'Retail 2', Heading5 = 'Retail 3', Heading6 = 'Retail 4', Heading7 = 'Retail 5', "
                       "Password = ''"));
    frmOrderCreator::setExitHook([] {});
}

void EditingFixture::TearDown()
{
    if (creator) {
        MessageBox::setNextAnswer(QMessageBox::No);
        creator->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frmOrderCreator::setExitHook(nullptr);
    PrintDialog::setPrintToPdfFile(QString());
    sharedConnection().close();
    setProgramFolder(QString());
    MessageBox::clearShown();
}

void EditingFixture::sql(const QString &statement) { sharedConnection().exec(statement); }

void EditingFixture::open(const CreatorOptions &o)
{
    sharedConnection().exec(QStringLiteral("UPDATE Settings SET TradePrices = ?1, RetailPrices = ?2, ShowStartupPrices = 1, "
                                           "SortBy = ?3, PricesBasis = ?4, ListBoxVisible = ?5"),
                            {o.tradePrices, o.retailPrices, o.sortBy, o.pricesBasis, o.listBoxVisible});
    settings() = defaultSettings();
    const WorkArea wa{0, 0, 19200, 14400};
    LoadSettings(sharedConnection(), settings(), wa, wa);
    currentOrder() = CurrentOrderState{};
    creator = new frmOrderCreator(nullptr);
    ASSERT_TRUE(creator->open());
    creator->show();
    creator->ArrangeWindows();
    QApplication::setActiveWindow(creator);
    pumpEvents();
    table = creator->productTable();
    model = creator->productModel();
}

int EditingFixture::rowOfItem(int itemId) const { return model->findRow(col("ItemID"), double(itemId)); }

double EditingFixture::stored(const char *field, int itemId)
{
    return sharedConnection()
        .scalar(QStringLiteral("SELECT %1 FROM Item WHERE ItemID = ?1").arg(QString::fromLatin1(field)), {itemId})
        .toDouble();
}

QString EditingFixture::storedText(const char *field, int itemId)
{
    return sharedConnection()
        .scalar(QStringLiteral("SELECT %1 FROM Item WHERE ItemID = ?1").arg(QString::fromLatin1(field)), {itemId})
        .toString();
}

QString EditingFixture::shown(int itemId, const char *key) const { return model->cellText(rowOfItem(itemId), col(key)); }

double EditingFixture::number(int itemId, const char *key) const { return model->number(rowOfItem(itemId), col(key)); }

bool EditingFixture::available(const char *actionName) const { return actionEnabled(creator, actionName); }

bool EditingFixture::typeHere(const QString &text)
{
    QTest::keyClick(table, text.at(0).toLatin1());
    QLineEdit *e = table->editor();
    if (!e)
        return false;
    QTest::keyClicks(e, text.mid(1));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents(1);
    return true;
}

bool EditingFixture::typeInto(int itemId, const char *key, const QString &text)
{
    if (!table->setCurrentCell(rowOfItem(itemId), col(key)))
        return false;
    return typeHere(text);
}

QString pdfText(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace kortest
