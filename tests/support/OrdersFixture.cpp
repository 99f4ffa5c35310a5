/*
 * Adds order-test helpers on top of CreatorTestBase. SetUp fixes the settings row and the clock,
 * and the rest read or drive the creator's product table, the order window's line model and the
 * saved OrderRecord rows.
 */
#include "OrdersFixture.h"

#include "data/Clock.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "gui/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace kor;

namespace kortest {

void OrdersTest::SetUp()
{
    CreatorTestBase::SetUp();
    // Runs after the base SetUp has created the database, and also sets IDVisible to 0.
    sql(QStringLiteral("UPDATE Settings SET TradePrices = 1, RetailPrices = 1, ShowStartupPrices = 1, SortBy = 1, "
                       "PricesBasis = 0, IDVisible = 0"));
    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 30, 0)));
}

QString OrdersTest::shownQuantity(int itemId) const
{
    return model->cellText(rowOfItem(itemId), creator->col(QStringLiteral("NoReqd")));
}

void OrdersTest::typeQuantity(int itemId, const QString &text)
{
    // A fatal failure ends only this helper, so nothing is typed when the quantity cell cannot be
    // made current.
    ASSERT_TRUE(table->setCurrentCell(rowOfItem(itemId), creator->col(QStringLiteral("NoReqd"))));
    typeIntoTable(table, text);
}

void typeIntoTable(KorTableView *table, const QString &text)
{
    QTest::keyClick(table, text.at(0).toLatin1());
    QLineEdit *e = table->editor();
    // Asserts instead of returning false as CreatorTestBase::typeHere does, and pumps three event
    // passes after Enter rather than one.
    ASSERT_NE(e, nullptr) << "no editor opened";
    QTest::keyClicks(e, text.mid(1));
    QTest::keyClick(e, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents(3);
}

QString OrdersTest::line(int row, const char *key) const
{
    return lines().rawText(row, lines().colIndex(QString::fromLatin1(key)));
}

qint64 OrdersTest::scalar(const QString &sql, const db::Params &params)
{
    return sharedConnection().scalar(sql, params).toLongLong();
}

QString OrdersTest::text(const QString &sql, const db::Params &params)
{
    return sharedConnection().scalar(sql, params).toString();
}

QStringList OrdersTest::savedLines(qint64 orderId)
{
    QStringList out;
    const db::ResultSet rs = sharedConnection().query(
        QStringLiteral("SELECT ItemID, NoReq FROM OrderRecord WHERE OrderID = ?1 ORDER BY rowid"), {orderId});
    for (int r = 0; r < rs.rowCount(); ++r)
        out << QStringLiteral("%1:%2").arg(rs.at(r, 0).toLongLong()).arg(rs.at(r, 1).toString());
    return out;
}

}  // namespace kortest
