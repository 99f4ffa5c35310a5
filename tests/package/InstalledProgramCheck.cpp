// The price list program as a user runs it from the installed package: package_test.sh unpacks
// the package into a temporary root and runs this check as a user who may not write there, with a
// home of its own (KOR_PACKAGE_ROOT names the root). The check runs the program's start-up with
// the unpacked usr/bin as its program folder, saves an order with its PDF and order file through
// the same commands the order details window uses, and starts again.
#include "catalogsync/CatalogSync.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "gui/Dialogs.h"
#include "launcher/ui/Startup.h"
#include "launcher/ui/Vizo.h"
#include "orderoutput/OrderOutputCommands.h"
#include "orders/CurrentOrder.h"
#include "OutputTestSupport.h"
#include "savedorders/SavedOrders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace kor;

namespace {

// The order details window's questions, answered as a user who takes what is proposed.
class ProposedPathUi : public OrderOutputUi {
public:
    void showMessage(Icon, const QString &caption, const QString &text) override { messages << caption + ": " + text; }
    QString askPdfFileName(const QString &, const QString &proposed, const QString &) override
    {
        proposedPath = proposed;
        return proposed;
    }
    bool askPrinter(QPrinter &) override { return false; }
    void companyDetailsIncomplete() override { messages << QStringLiteral("company details incomplete"); }
    qint32 saveOrder(const QString &orderNo) override
    {
        SaveOrderRequest req;
        req.orderId = savedOrderId;
        req.orderNo = orderNo;
        req.lines = {{1, 12}, {4, 3}};
        const qint32 id = writeSavedOrder(req);
        savedOrderId = id;
        return id;
    }
    void setBusy(bool) override {}

    // The id the order was last saved under (0: not saved yet).
    qint32 savedOrderId = 0;

    QStringList messages;
    QString proposedPath;
};

QString firstLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(f.readLine());
}

}  // namespace

TEST(InstalledProgramCheck, FirstStartCopiesThePriceListAndTheUsersFilesStayInTheirFolders)
{
    const QString root = qEnvironmentVariable("KOR_PACKAGE_ROOT");
    ASSERT_FALSE(root.isEmpty()) << "run by package_test.sh with KOR_PACKAGE_ROOT set";
    ASSERT_NE(::geteuid(), 0u) << "the check runs as a user who is not root";
    QCoreApplication::setOrganizationName(QStringLiteral("Korvo"));
    QCoreApplication::setApplicationName(QStringLiteral("korlist"));
    setProgramFolder(root + QStringLiteral("/usr/bin"));
    MessageBox::setTestMode(true);
    MessageBox::clearShown();

    const QString home = QDir::homePath();
    const QString own = home + QStringLiteral("/.local/share/Korvo/korlist");
    const QString copy = own + QStringLiteral("/KorList.db");
    const QString shipped = root + QStringLiteral("/usr/share/korlist/KorList.db");
    EXPECT_TRUE(runsInstalled());
    EXPECT_FALSE(writesBesideProgram());
    EXPECT_EQ(dataFolder(), root + QStringLiteral("/usr/share/korlist"));
    EXPECT_EQ(korlistDataFolder(), own);
    ASSERT_FALSE(QFileInfo::exists(copy));

    // First start: the shipped price list is copied, recorded and opened, and the user is told once.
    std::unique_ptr<Vizo> launcher = runStartProcedure();
    ASSERT_TRUE(launcher);
    EXPECT_TRUE(launcher->isVisible());
    EXPECT_EQ(databasePath(), copy);
    EXPECT_TRUE(QFileInfo(copy).isFile());
    EXPECT_EQ(firstLine(own + QStringLiteral("/db_location.txt")), copy + QStringLiteral("\r\n"));
    const QList<ShownMessage> shown = MessageBox::shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Your price list is kept in:\n\"") + copy + QLatin1Char('"')))
        << shown[0].text.toStdString();
    EXPECT_FALSE(shown[0].text.contains(QStringLiteral("cannot be written")));

    // An order saved with its PDF and order file: the file names proposed are in the user's documents.
    Clock::setNow(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    OrderOutputData data;
    data.inputs = kortest::sampleInputs();
    data.company = kortest::sampleCompany();
    data.lines = {kortest::pricedLine(QStringLiteral("NP0410"), QStringLiteral("12"), QStringLiteral("0.5"),
                                      QStringLiteral("6"))};
    data.options.now = Clock::now();
    data.options.orderTotalCents = 600;
    ProposedPathUi ui;
    const SaveOrderResult r = SaveOrderToPdf(data, ui);
    Clock::reset();
    EXPECT_EQ(r.outcome, OutputOutcome::Done) << ui.messages.join(QLatin1Char('\n')).toStdString();
    const QString documents = home + QStringLiteral("/Documents/");
    EXPECT_TRUE(ui.proposedPath.startsWith(documents)) << ui.proposedPath.toStdString();
    EXPECT_TRUE(r.pdfPath.startsWith(documents)) << r.pdfPath.toStdString();
    EXPECT_TRUE(QFileInfo(r.pdfPath).size() > 0);
    EXPECT_TRUE(r.orderFilePath.startsWith(documents)) << r.orderFilePath.toStdString();
    EXPECT_TRUE(QFileInfo(r.orderFilePath).size() > 0);
    const auto order = loadSavedOrder(r.savedOrderId);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->OrderNo, data.inputs.OrderNo);
    EXPECT_TRUE(order->ToPDF);

    // The product data update works on the same copy and reads the shipped catalogue where it lies.
    EXPECT_EQ(sync::CatalogSync::defaultPriceListPath(), copy);
    EXPECT_EQ(sync::CatalogSync::defaultUpdateDatabasePath(), root + QStringLiteral("/usr/share/korlist/KorProducts.db"));

    // A later start opens the recorded copy without a word; the shipped file is as it came.
    launcher.reset();
    CloseDatabase();
    MessageBox::clearShown();
    launcher = runStartProcedure();
    ASSERT_TRUE(launcher);
    EXPECT_EQ(databasePath(), copy);
    EXPECT_TRUE(MessageBox::shown().isEmpty());
    EXPECT_TRUE(loadSavedOrder(r.savedOrderId).has_value());
    EXPECT_FALSE(QFileInfo::exists(shipped + QStringLiteral("-wal")));
    launcher.reset();
    CloseDatabase();
}
