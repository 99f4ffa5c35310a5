// The e-mail window, its setup window and "&E-mail Order", offscreen, sending to a real SMTP
// server on the loopback interface.
#include "AccessibilityWalk.h"
#include "company/Company.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/Scramble.h"
#include "data/Settings.h"
#include "DbFixture.h"
#include "email/EmailOrder.h"
#include "email/ui/frmEmail.h"
#include "email/ui/frmSetupEmail.h"
#include "gui/Dialogs.h"
#include "KeyboardWalk.h"
#include "orderdetails/OrderDetailsInputs.h"
#include "SmtpTestServer.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace kor;
using kortest::SmtpServerOptions;
using kortest::SmtpTestServer;

namespace {

// Login accepted by the test servers that are built with a user; the failure and setup tests check
// that the password never shows in a message or in the trace.
const QString kUser = QStringLiteral("orders");
const QString kPassword = QStringLiteral("Tr0ub4dor&3x");
// Attachment bytes include a run of NUL bytes, two high bytes and CR LF pairs, so a byte-for-byte
// match at the server shows binary content went through unchanged. The explicit length 9 covers
// the two high bytes, CR LF and the five-character trailer.
const QByteArray kPdf = QByteArray("%PDF-1.4\r\n") + QByteArray(300, '\x00') + QByteArray("\xff\xfe\r\n%%EOF", 9);
// One order-file line ending in CR LF, compared byte for byte with what the server received, both
// when sent with the form and when sent alone.
const QByteArray kCsv = ",XY12345,03,Unit 1,,,,,,,,,,55,,,45C12C,,10,,,,,,,,\r\n";

// Keyboard clicks and focus checks need an active window, so this waits for activation.
// ASSERT_TRUE inside a void helper returns only from the helper, so the calling test carries on
// after the failure is recorded.
void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Each test gets its own temporary program folder, a fresh shared database and default settings.
// TearDown puts back every global the tests change: message box mode, program folder, clock,
// certificates and settings.
class EmailWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In test mode the tests answer message boxes with setNextAnswer and read them back with
        // lastShown and shown. clearShown empties that record so nothing from an earlier test is
        // read as this one's.
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        // The program folder and the shared database both live in the temporary folder, so
        // attachments and stored settings go when it is removed.
        setProgramFolder(folder.path());
        kortest::useNewSharedDatabase(folder.path());
        // Each test starts from the default settings; SendNeedsAServerAndReceiptsNeedASender
        // expects the send button off until setup supplies a server.
        settings() = defaultSettings();
    }
    void TearDown() override
    {
        // The fixture's members, the temporary folder among them, are destroyed after TearDown
        // returns, so the database connection is closed before its folder is removed.
        sharedConnection().close();
        setProgramFolder(QString());
        MessageBox::clearShown();
        Clock::reset();
        Email::setTrustedCertificates(QString());
        // An empty record, not the defaults, so no server, login or sender is left in the live
        // settings after the test.
        settings() = SettingsRecord{};
    }

    // Changes only the live settings and does not save them to the database. With the default
    // empty user and password the window sends without a login.
    void useServer(const QString &server, const QString &user = {}, const QString &password = {})
    {
        settings().SMTPServer = server;
        settings().sSMTPUser = user;
        // The settings keep the password scrambled; tests read it back with DescrambleText.
        settings().sSMTPPassword = ScrambleTextWithoutApostrophe(password);
        // With a sender set, the receipt boxes are enabled, and the From header comes out as the
        // name followed by the address in angle brackets, as
        // SendsTheOrderWithBothFilesAndAsksBeforeSendingAgain checks.
        settings().Sender = QStringLiteral("orders@timberframes.example");
        settings().SenderName = QStringLiteral("Timber Frames");
    }

    // Steps that write two small files into the folder they are given (readable by everyone, as
    // a writer under the usual umask makes them) and count the saves. At each save the modes of
    // the folder and its files, as they were while the order went out, are kept in sentModes.
    EmailOrderSteps fakeSteps(bool writeForm = true, bool writeFile = true)
    {
        // With writeForm or writeFile false, that file is not written and its name stays empty in
        // the returned attachments. AddressSubjectReceiptsAndMissingFiles uses this for the
        // order-file-only case and the no-file case.
        EmailOrderSteps steps;
        // The window supplies the folder. It is stored in attachmentFolder so that orderSent and
        // expectNoAttachmentsLeft can look at it after the send. writes counts how many times
        // attachments were asked for.
        steps.writeAttachments = [this, writeForm, writeFile](const QString &dir) {
            ++writes;
            attachmentFolder = dir;
            OrderAttachments a;
            // A fixed base name, so the received attachments can be checked by name: the form as
            // .pdf, the order file as .csv.
            const QString base = QDir(dir).filePath(QStringLiteral("XY12345 55 2025-03-03 09-05"));
            // These flags give mode 644. The 600 that
            // SendsTheOrderWithBothFilesAndAsksBeforeSendingAgain expects in sentModes therefore
            // shows the modes were narrowed after the files were written.
            const auto everyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
            if (writeForm) {
                QFile f(base + QStringLiteral(".pdf"));
                // The name is reported only if the file opens, the whole content is written and
                // the permissions are set. A short write counts as a file that was not written.
                if (f.open(QIODevice::WriteOnly) && f.write(kPdf) == kPdf.size() && f.setPermissions(everyoneReads))
                    a.orderForm = f.fileName();
            }
            if (writeFile) {
                QFile f(base + QStringLiteral(".csv"));
                if (f.open(QIODevice::WriteOnly) && f.write(kCsv) == kCsv.size() && f.setPermissions(everyoneReads))
                    a.orderFile = f.fileName();
            }
            return a;
        };
        // Runs once for each send that the window marks as sent; failed, cancelled and refused
        // sends leave saves unchanged.
        steps.orderSent = [this] {
            ++saves;
            // Cleared first, so sentModes describes only the latest send.
            sentModes.clear();
            // The folder comes first, then its files in entryList's default order, which sorts by
            // name. So two files give three entries, for example 700, 600, 600.
            for (const QString &path : QStringList{attachmentFolder} + QDir(attachmentFolder).entryList(QDir::Files)) {
                struct stat st {};
                const QString full = path == attachmentFolder ? path : QDir(attachmentFolder).filePath(path);
                // Masking with 07777 keeps the permission and special bits and drops the file
                // type. For example, st_mode 0100600 prints in octal as "600". A path that stat
                // cannot reach is recorded as "missing".
                sentModes << (::stat(QFile::encodeName(full).constData(), &st) == 0
                                  ? QString::number(st.st_mode & 07777, 8)
                                  : QStringLiteral("missing"));
            }
        };
        return steps;
    }

    // A window's starting content that needs no company record. The message opens with two CR LF
    // pairs, so text typed at the top of the box comes before a blank line.
    PreparedOrderEmail prepared() const
    {
        PreparedOrderEmail p;
        p.address = QStringLiteral("sales.north@korvo.example");
        p.subject = QStringLiteral("Price List Email Order - XY12345 - [55] - (03-Mar-2025 09:05) - {03}");
        p.message = QStringLiteral("\r\n\r\nDeliver to the back gate.\r\n") + QString(40, QLatin1Char('-'));
        return p;
    }

    // Nothing of a send remains where the program writes its files.
    void expectNoAttachmentsLeft()
    {
        // An empty folder path means writeAttachments never ran, so the check that the folder is
        // gone would prove nothing.
        EXPECT_FALSE(attachmentFolder.isEmpty());
        EXPECT_FALSE(QDir(attachmentFolder).exists()) << qPrintable(attachmentFolder);
        // Looks for any leftover attachment folder (the korlist-email-* pattern) and any loose
        // form or order file directly in the writable folder.
        const QStringList left = QDir(writableFolder()).entryList(
            {QStringLiteral("korlist-email-*"), QStringLiteral("*.pdf"), QStringLiteral("*.csv")},
            QDir::AllEntries | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(", "));
    }

    // Destroyed after TearDown, taking the program folder and database with it.
    kortest::TempFolder folder;
    // writes counts writeAttachments calls and saves counts orderSent calls; tests reset them
    // where each case must start from zero.
    int writes = 0;
    int saves = 0;
    QString attachmentFolder;
    QStringList sentModes;
};

// ---------------------------------------------------------------- preparing

TEST(OrderEmailText, MessageAndSubjectFromTheCompany)
{
    CompanyRecord c;
    c.Name = QStringLiteral("Timber Frames Pty Ltd");
    c.Code = QStringLiteral("XY12345");
    c.WarehouseCode = QStringLiteral("03");
    c.Address = QStringLiteral("Unit 1\r\n12 Main Road\r\nSpringfield QLD 4300");
    c.Telephone = QStringLiteral("07 3000 1000");
    c.Fax = QStringLiteral("07 3000 1001");
    c.Email = QStringLiteral("orders@timberframes.example");
    // A rule of 40 dashes frames the company block. The message opens with three CR LF pairs,
    // leaving room above for the user's text.
    const QString rule(40, QLatin1Char('-'));
    // Address lines after the first are indented by 12 spaces so they line up under the text after
    // "Address : ".
    EXPECT_EQ(orderEmailMessage(c), QStringLiteral("\r\n\r\n\r\n") + rule +
                                        QStringLiteral("\r\nTimber Frames Pty Ltd\r\n\r\n"
                                                       "  Address : Unit 1\r\n"
                                                       "            12 Main Road\r\n"
                                                       "            Springfield QLD 4300\r\n"
                                                       "  Tel     : 07 3000 1000\r\n"
                                                       "  Fax     : 07 3000 1001\r\n"
                                                       "  Email   : orders@timberframes.example\r\n") +
                                        rule);
    // Worked example: at 09:05:41 the subject shows "(03-Mar-2025 09:05)", so seconds are dropped.
    // The order number "55/7" sits in square brackets and the warehouse code "03" in braces.
    EXPECT_EQ(orderEmailSubject(c, QStringLiteral("55/7"), QDateTime(QDate(2025, 3, 3), QTime(9, 5, 41))),
              QStringLiteral("Price List Email Order - XY12345 - [55/7] - (03-Mar-2025 09:05) - {03}"));
}

TEST_F(EmailWindows, EmailOrderChecksTheOfficeAndPreparesTheWindow)
{
    OrderDetailsInputs inputs;
    inputs.OrderNo = QStringLiteral("55/7");
    int opened = 0;
    const EmailOrderSteps steps = fakeSteps();

    // No office chosen, then an office without an address: a message, no window.
    EXPECT_FALSE(EmailOrder(nullptr, inputs, steps));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Select Korvo Office"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Select the nearest Korvo office"));
    inputs.office = KorvoOfficeRecord{QStringLiteral("Perth"), {}, {}, {}, QString()};
    EXPECT_FALSE(EmailOrder(nullptr, inputs, steps));
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("No email address"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("This agent does not have a email.  Use fax instead"));

    // With an address and a company record: the window opens prepared.
    inputs.office->Email = QStringLiteral("perth@korvo.example");
    // The subject takes the code and warehouse code from the company table and the time from
    // Clock, so these three calls fix the expected subject exactly.
    writeCompanyValue(QStringLiteral("Code"), QStringLiteral("XY12345"));
    writeCompanyValue(QStringLiteral("WarehouseCode"), QStringLiteral("03"));
    Clock::setNow(QDateTime(QDate(2025, 3, 3), QTime(9, 5)));
    // The lambda runs with the frmEmail that EmailOrder opens, while EmailOrder is still waiting
    // for it to close.
    kortest::onDialog<frmEmail>([&](frmEmail *w) {
        ++opened;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("E-mail Order"));
        EXPECT_EQ(w->addressBox()->text(), QStringLiteral("perth@korvo.example"));
        EXPECT_EQ(w->subjectBox()->text(),
                  QStringLiteral("Price List Email Order - XY12345 - [55/7] - (03-Mar-2025 09:05) - {03}"));
        // The message box reads back with LF line ends, so the check uses \n where
        // orderEmailMessage produces CR LF.
        EXPECT_TRUE(w->messageBox()->toPlainText().startsWith(QStringLiteral("\n\n\n") + QString(40, '-') +
                                                              QStringLiteral("\nKorvo Customer\n")));
        // The answer is set before the click because the question is asked during it.
        MessageBox::setNextAnswer(QMessageBox::Yes);  // "Cancel send?"
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    });
    // Cancelling returns false, and writes stays 0 because attachments are only written when a
    // send starts.
    EXPECT_FALSE(EmailOrder(nullptr, inputs, steps));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(writes, 0);

    // Without a company record the window opens with an empty subject and message.
    sharedConnection().exec(QStringLiteral("DELETE FROM Company"));
    kortest::onDialog<frmEmail>([&](frmEmail *w) {
        ++opened;
        EXPECT_TRUE(w->subjectBox()->text().isEmpty());
        EXPECT_TRUE(w->messageBox()->toPlainText().isEmpty());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // reject asks "Cancel send?" like the Cancel button, so the Yes answer above lets it
        // close; the return value is not the point of this case.
        w->reject();
    });
    EmailOrder(nullptr, inputs, steps);
    EXPECT_EQ(opened, 2);
}

// ---------------------------------------------------------------- the e-mail window's rules

TEST_F(EmailWindows, SendNeedsAServerAndReceiptsNeedASender)
{
    frmEmail w(prepared(), fakeSteps());
    showActive(&w);
    // The defaults have no server, so sending is off. The receipt boxes stay ticked but are
    // disabled without a sender, and keep their ticks for when one is set.
    EXPECT_FALSE(w.sendButton()->isEnabled());
    EXPECT_FALSE(w.deliveryReceiptBox()->isEnabled());
    EXPECT_FALSE(w.readReceiptBox()->isEnabled());
    EXPECT_TRUE(w.deliveryReceiptBox()->isChecked());
    EXPECT_TRUE(w.readReceiptBox()->isChecked());
    EXPECT_TRUE(w.progressPanel()->isHidden());

    // "S&etup" with a server and a sender: both rules apply again when it closes.
    kortest::onDialog<frmSetupEmail>([](frmSetupEmail *s) {
        QTest::keyClicks(s->serverBox(), QStringLiteral("mail.example.com:587"));
        QTest::keyClicks(s->senderAddressBox(), QStringLiteral("orders@timberframes.example"));
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(w.setupButton(), Qt::LeftButton);
    // After setup closes with OK, the window applies both rules again: the server now turns on
    // Send and the sender turns on both receipt boxes.
    EXPECT_TRUE(w.sendButton()->isEnabled());
    EXPECT_TRUE(w.deliveryReceiptBox()->isEnabled());
    EXPECT_TRUE(w.readReceiptBox()->isEnabled());
    EXPECT_EQ(settings().SMTPServer, QStringLiteral("mail.example.com:587"));

    // Entering the address box selects its text.
    showActive(&w);
    w.messageBox()->setFocus();
    // In the window's tab order the address box is two stops before the message box; the ASSERT_EQ
    // below stops the test if focus lands anywhere else.
    QTest::keyClick(&w, Qt::Key_Backtab);
    QTest::keyClick(&w, Qt::Key_Backtab);
    // The select-all on entering the box may be delivered after the focus change, so queued events
    // are processed before the selection is read.
    kortest::pumpEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.addressBox());
    EXPECT_EQ(w.addressBox()->selectedText(), w.addressBox()->text());
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.reject();
}

TEST_F(EmailWindows, CancelAsksUntilTheOrderIsSent)
{
    frmEmail w(prepared(), fakeSteps());
    showActive(&w);
    // Esc asks the same question as Cancel, and No keeps the window open.
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    const ShownMessage asked = MessageBox::lastShown();
    EXPECT_EQ(asked.caption, QStringLiteral("Cancel send?"));
    EXPECT_EQ(asked.text, QStringLiteral("Order has not yet been send.  Do you want to cancel sending the order?"));
    // No is the default answer.
    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // Only a Yes closes the window, with the result Rejected.
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(EmailWindows, SendsTheOrderWithBothFilesAndAsksBeforeSendingAgain)
{
    // A plain SMTP server with no login, on the loopback interface.
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    useServer(server.server());
    frmEmail w(prepared(), fakeSteps());
    showActive(&w);
    QTest::keyClicks(w.messageBox(), QStringLiteral("Please ring before delivery."));
    // The progress shows while the panel is up.
    QList<int> shownProgress;
    // Records only values shown while the panel is visible. The last being 100 shows the finished
    // state appeared before the panel was hidden again.
    QObject::connect(w.progressBar(), &QProgressBar::valueChanged, [&](int v) {
        if (w.progressPanel()->isVisible())
            shownProgress << v;
    });
    ASSERT_TRUE(w.sendButton()->isEnabled());
    // The checks that follow run straight after the click, so the whole send, including the
    // success message, has finished before mouseClick returns.
    QTest::mouseClick(w.sendButton(), Qt::LeftButton);

    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Success!"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Message sent successfully."));
    EXPECT_TRUE(w.sent());
    EXPECT_EQ(saves, 1);
    // While they existed, the order's files were the user's alone.
    EXPECT_EQ(sentModes, (QStringList{QStringLiteral("700"), QStringLiteral("600"), QStringLiteral("600")}));
    // Once sent, Cancel becomes Close and takes the focus, and the progress panel is hidden again.
    EXPECT_EQ(w.cancelButton()->text(), QStringLiteral("&Close"));
    EXPECT_EQ(QApplication::focusWidget(), w.cancelButton());
    EXPECT_TRUE(w.progressPanel()->isHidden());
    EXPECT_EQ(w.statusLine()->text(), QStringLiteral("Message sent... Done"));
    // The debug box holds the SMTP conversation, shown with "> " before the client's commands,
    // DATA among them.
    EXPECT_TRUE(w.debugBox()->toPlainText().contains(QLatin1String("> DATA")));
    ASSERT_FALSE(shownProgress.isEmpty());
    EXPECT_EQ(shownProgress.last(), 100);
    expectNoAttachmentsLeft();

    QList<kortest::ReceivedMail> received = server.received();
    ASSERT_EQ(received.size(), 1);
    const kortest::ReceivedMail &r = received.first();
    EXPECT_EQ(r.recipients, QStringList{QStringLiteral("sales.north@korvo.example")});
    EXPECT_EQ(r.header(QStringLiteral("Subject")), QStringList{prepared().subject});
    EXPECT_EQ(r.header(QStringLiteral("From")),
              QStringList{QStringLiteral("Timber Frames <orders@timberframes.example>")});
    // The typed line went in at the top of the message, before the two line breaks that open the
    // prepared text. The received body is compared with LF line ends.
    EXPECT_EQ(r.body, QStringLiteral("Please ring before delivery.\n\nDeliver to the back gate.\n") +
                          QString(40, QLatin1Char('-')));
    // Both receipt boxes were left ticked and a sender is set, so the server sees a return-receipt
    // header carrying the sender's address.
    EXPECT_EQ(r.header(QStringLiteral("Return-receipt-to")), QStringList{QStringLiteral("orders@timberframes.example")});
    ASSERT_EQ(r.attachments.size(), 2);
    // The order form comes first and the order file second, each under the name fakeSteps gave it.
    EXPECT_EQ(r.attachments.at(0).fileName, QStringLiteral("XY12345 55 2025-03-03 09-05.pdf"));
    EXPECT_TRUE(r.attachments.at(0).data == kPdf);
    EXPECT_EQ(r.attachments.at(1).fileName, QStringLiteral("XY12345 55 2025-03-03 09-05.csv"));
    EXPECT_TRUE(r.attachments.at(1).data == kCsv);

    // Again: asked first, No (the default) sends nothing, Yes sends a second time.
    QTest::mouseClick(w.sendButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Send again?"));
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("Order has already been send.  Do you want to send it again?"));
    EXPECT_EQ(server.received().size(), 1);
    EXPECT_EQ(writes, 1);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(w.sendButton(), Qt::LeftButton);
    EXPECT_EQ(server.received().size(), 2);
    // Each completed send runs orderSent, so two sends give two saves, and the second send's
    // folder is removed as well.
    EXPECT_EQ(saves, 2);
    expectNoAttachmentsLeft();

    // Sent: closing asks nothing.
    MessageBox::clearShown();
    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(MessageBox::shown().isEmpty());
}

TEST_F(EmailWindows, AFailedSendShowsTheErrorAndTheTraceAndLeavesNoFile)
{
    // This server requires the login kUser/kPassword, so the wrong-password case is refused at
    // authentication.
    SmtpTestServer loginServer({kUser, kPassword, QStringLiteral("PLAIN,LOGIN"), false});
    ASSERT_TRUE(loginServer.isRunning()) << qPrintable(loginServer.failure());
    // Each case gives the server, the password and two pieces of the expected message: the start
    // of the text, and the number line that must follow it.
    const struct {
        const char *name;
        QString server;
        QString password;
        QString prefix;  // the first line and the advice
        QString number;  // the number and the library's text, on a line below the advice
    } cases[] = {
        {"unreachable server", QStringLiteral("127.0.0.1:%1").arg(kortest::unusedLoopbackPort()), kPassword,
         QStringLiteral("Error sending the message!\nThe server could not be reached. "), QStringLiteral("\n7: ")},
        {"wrong password", loginServer.server(), QStringLiteral("Wr0ng-Pa55word"),
         QStringLiteral("Error sending the message!\nThe server refused the user name or password. "),
         QStringLiteral("\n67: ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBox::clearShown();
        // Reset per case so each case's zero is its own.
        saves = 0;
        useServer(c.server, kUser, c.password);
        frmEmail w(prepared(), fakeSteps());
        showActive(&w);
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        const ShownMessage shown = MessageBox::lastShown();
        EXPECT_EQ(shown.caption, QStringLiteral("Error!"));
        EXPECT_TRUE(shown.text.startsWith(c.prefix)) << qPrintable(shown.text);
        // indexOf must be at least the prefix's length, so the number line is found after the
        // advice, not inside it. A missing line gives -1, which also fails, because the prefix is
        // never empty.
        EXPECT_GT(shown.text.indexOf(c.number), c.prefix.size() - 1) << qPrintable(shown.text);
        // The header is 33 characters long: two line breaks, "DEBUG MESSAGES:", a line break, 14
        // equals signs and a line break. mid(debugAt + 33) is therefore the trace that follows it.
        const int debugAt = shown.text.indexOf(QLatin1String("\n\nDEBUG MESSAGES:\n==============\n"));
        ASSERT_GT(debugAt, 0);
        EXPECT_FALSE(shown.text.mid(debugAt + 33).trimmed().isEmpty()) << "the trace follows";
        EXPECT_FALSE(shown.text.contains(c.password));
        EXPECT_FALSE(w.debugBox()->toPlainText().contains(c.password));
        // Also checks the password's Base64 form, which is how SMTP LOGIN authentication carries
        // it on the wire.
        EXPECT_FALSE(shown.text.contains(QString::fromLatin1(c.password.toUtf8().toBase64())));
        EXPECT_FALSE(w.sent());
        EXPECT_EQ(saves, 0);
        // After a failure the window is still unsent: Cancel keeps its label and Send stays on for
        // another try.
        EXPECT_EQ(w.cancelButton()->text(), QStringLiteral("&Cancel"));
        EXPECT_TRUE(w.sendButton()->isEnabled());
        expectNoAttachmentsLeft();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.reject();
    }
    // Neither case reached DATA, so the login server received no mail.
    EXPECT_TRUE(loginServer.received().isEmpty());
}

// A server that takes the connection and never answers: the window says how long it has waited and
// when it gives up, and Cancel, Esc and the close box stop the send at once. Nothing is marked sent
// and the attachments go.
TEST_F(EmailWindows, ASendToASilentServerSaysHowLongItWaitsAndStopsAtOnce)
{
    // Accepts the connection and never answers, so the send waits until it is stopped.
    kortest::SilentServer silent;
    ASSERT_TRUE(silent.isRunning());
    useServer(silent.server());
    const struct {
        const char *name;
        // Each case stops the send in a different way, called from inside the running send.
        std::function<void(frmEmail &)> stop;
    } cases[] = {
        {"Cancel", [](frmEmail &w) { QTest::mouseClick(w.cancelButton(), Qt::LeftButton); }},
        {"Esc", [](frmEmail &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box", [](frmEmail &w) { w.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBox::clearShown();
        saves = 0;
        frmEmail w(prepared(), fakeSteps());
        showActive(&w);
        bool stopped = false;
        bool cancelEnabled = false;
        QString waitText;
        // The timer fires while the send is running inside the click below, so the send keeps
        // processing events while it waits. The stopped flag makes sure each case stops the send
        // only once.
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (stopped || !w.waitLine()->text().contains(QLatin1String("No answer from the server")))
                return;
            stopped = true;
            // The text and the Cancel state are read before stopping, while the wait is still
            // going on.
            waitText = w.waitLine()->text();
            cancelEnabled = w.cancelButton()->isEnabled();
            c.stop(w);
        });
        poll.start();
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        // mouseClick returns only once the send has ended, so stopping the timer here ends polling
        // for this case.
        poll.stop();
        ASSERT_TRUE(stopped);
        EXPECT_TRUE(cancelEnabled);
        // How long it had waited when the line was read depends on the machine; what the line says does not.
        static const QRegularExpression waitLine(
            QStringLiteral("\nNo answer from the server for ([0-9]+) seconds: the program stops waiting after 60 "
                           "seconds\\. Cancel stops now\\.$"));
        const QRegularExpressionMatch m = waitLine.match(waitText);
        ASSERT_TRUE(m.hasMatch()) << qPrintable(waitText);
        // The line first appears once the server has been silent for a while, and the wait gives
        // up at 60 seconds, so any reading between 2 and 60 is accepted.
        EXPECT_GE(m.captured(1).toInt(), 2);
        EXPECT_LE(m.captured(1).toInt(), 60);
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Sending Cancelled"));
        EXPECT_EQ(MessageBox::lastShown().text, Email::cancelledText());
        EXPECT_FALSE(w.sent());
        EXPECT_EQ(saves, 0);
        // Esc and the close box stop the send rather than closing the window; it stays open with
        // Send on.
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.sendButton()->isEnabled());
        expectNoAttachmentsLeft();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.reject();
    }
}

TEST_F(EmailWindows, AddressSubjectReceiptsAndMissingFiles)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    useServer(server.server());
    {
        // Each block's window is destroyed at the closing brace, so the next block starts with a
        // fresh window; the server's received count carries over between blocks.
        frmEmail w(prepared(), fakeSteps());
        showActive(&w);
        // No address: refused before anything is written.
        w.addressBox()->clear();
        // Refused before anything is written: writes stays 0 and focus goes back to the address
        // box.
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Invalid address!"));
        EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("You must type a valid email address"));
        EXPECT_EQ(QApplication::focusWidget(), w.addressBox());
        EXPECT_EQ(writes, 0);
        // An empty subject becomes the plain one; unticked receipts ask for none.
        QTest::keyClicks(w.addressBox(), QStringLiteral("sales@korvo.example"));
        w.subjectBox()->clear();
        w.deliveryReceiptBox()->setChecked(false);
        w.readReceiptBox()->setChecked(false);
        // The empty subject is replaced with the plain subject both in the box and in the header.
        // With both boxes unticked neither receipt header is sent.
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        EXPECT_EQ(w.subjectBox()->text(), QStringLiteral("Price List Email Order"));
        ASSERT_EQ(server.received().size(), 1);
        const kortest::ReceivedMail r = server.received().first();
        EXPECT_EQ(r.header(QStringLiteral("Subject")), QStringList{QStringLiteral("Price List Email Order")});
        EXPECT_TRUE(r.header(QStringLiteral("Return-receipt-to")).isEmpty());
        EXPECT_TRUE(r.header(QStringLiteral("X-Confirm-Reading-To")).isEmpty());
        w.reject();
    }
    {
        // Only the order file could be written: it goes alone. Neither: nothing goes.
        frmEmail w(prepared(), fakeSteps(false, true));
        showActive(&w);
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        ASSERT_EQ(server.received().size(), 2);
        ASSERT_EQ(server.received().at(1).attachments.size(), 1);
        EXPECT_TRUE(server.received().at(1).attachments.first().data == kCsv);
        w.reject();
    }
    {
        saves = 0;
        // Neither file is written: an error, nothing sent (the count stays at 2), no save, and the
        // folder is still removed.
        frmEmail w(prepared(), fakeSteps(false, false));
        showActive(&w);
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Error!"));
        EXPECT_EQ(MessageBox::lastShown().text, attachmentsMissingText());
        EXPECT_EQ(server.received().size(), 2);
        EXPECT_EQ(saves, 0);
        EXPECT_FALSE(w.sent());
        expectNoAttachmentsLeft();
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.reject();
    }
}

// What the address box holds goes out whole or not at all: a pasted list longer than the box takes
// is kept whole and refused (the box once cut it at its limit and sent the cut address, "u16@"),
// and so is an address without its domain or its name; nothing is written or sent then. Whole
// addresses, bare or with a name, go out.
TEST_F(EmailWindows, TheRecipientsAreRefusedBeforeSendingUnlessEveryAddressIsWhole)
{
    SmtpTestServer server;
    ASSERT_TRUE(server.isRunning()) << qPrintable(server.failure());
    useServer(server.server());
    // Twenty addresses joined with ", ", far longer than the 250 characters the refusal names; the
    // expected text takes the real length from pasted.size().
    QStringList longList;
    for (int i = 1; i <= 20; ++i)
        longList << QStringLiteral("u%1@timberframes.example").arg(i);
    const QString pasted = longList.join(QStringLiteral(", "));  // 20 addresses, 498 characters
    const struct {
        const char *name;
        QString text;
        QString refusal;            // empty: sent
        QStringList recipients;     // who receives it when sent
    } cases[] = {
        {"a pasted list longer than the box takes", pasted,
         QStringLiteral("The e-mail address box holds %1 characters, more than the 250 it takes, so an address in it "
                        "may be cut short. Send the order to fewer addresses at a time.")
             .arg(pasted.size()),
         {}},
        {"no domain", QStringLiteral("sales@"), QStringLiteral("\"sales@\" is not a whole e-mail address."), {}},
        {"no name", QStringLiteral("@korvo.example"), QStringLiteral("\"@korvo.example\" is not a whole e-mail address."),
         {}},
        {"a list ending in part of an address",
         QStringLiteral("u1@timberframes.example, u2@timberframes.example; u16@"),
         QStringLiteral("\"u16@\" is not a whole e-mail address."), {}},
        {"a domain cut at a dot", QStringLiteral("sales@korvo."),
         QStringLiteral("\"sales@korvo.\" is not a whole e-mail address."), {}},
        {"a name where an address belongs", QStringLiteral("Sales North"),
         QStringLiteral("\"Sales North\" is not a whole e-mail address."), {}},
        {"whole addresses, bare and named",
         QStringLiteral("Sales North <sales.north@korvo.example>; orders@timberframes.example,"), QString(),
         {QStringLiteral("sales.north@korvo.example"), QStringLiteral("orders@timberframes.example")}},
    };
    // The number of mails the server should hold so far; it grows only in the case that sends.
    qsizetype received = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBox::clearShown();
        writes = 0;
        frmEmail w(prepared(), fakeSteps());
        showActive(&w);
        // Pasted, as a list is: the box keeps all of it.
        w.addressBox()->setFocus();
        w.addressBox()->selectAll();
        QApplication::clipboard()->setText(c.text);
        QTest::keySequence(w.addressBox(), QKeySequence::Paste);
        ASSERT_EQ(w.addressBox()->text(), c.text);
        QTest::mouseClick(w.sendButton(), Qt::LeftButton);
        // The case that sends shows that a named address goes out as its bare address, that ";"
        // and "," both separate addresses, and that a trailing comma adds no recipient.
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Message sent successfully."));
            ASSERT_EQ(server.received().size(), ++received);
            EXPECT_EQ(server.received().last().recipients, c.recipients);
            continue;
        }
        // Exactly one box, the refusal: no send question and no error come after it.
        ASSERT_EQ(MessageBox::shown().size(), 1);
        EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Invalid address!"));
        // startsWith, because the refusal may carry more text after the part checked.
        EXPECT_TRUE(MessageBox::lastShown().text.startsWith(c.refusal)) << qPrintable(MessageBox::lastShown().text);
        EXPECT_EQ(QApplication::focusWidget(), w.addressBox());
        EXPECT_EQ(writes, 0);
        EXPECT_FALSE(w.sent());
        EXPECT_EQ(server.received().size(), received);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.reject();
    }
}

// ---------------------------------------------------------------- the setup window

TEST_F(EmailWindows, SetupKeepsAStoredLoginWhenReopened)
{
    // The password holds an apostrophe; the checks below show it survives the trip through the
    // window and storage.
    useServer(QStringLiteral("mail.example.com:587"), kUser, QStringLiteral("s3cret'pw"));
    settings().bESMTPType = true;
    // Saved to the database so the reload after OK can be compared with what was there before.
    ASSERT_TRUE(SaveSettings(sharedConnection(), settings()));
    frmSetupEmail s;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Setup E-mail Service"));
    EXPECT_EQ(s.serverBox()->text(), QStringLiteral("mail.example.com:587"));
    EXPECT_TRUE(s.esmtpOption()->isChecked());
    EXPECT_TRUE(s.authenticationToggle()->isChecked());
    EXPECT_FALSE(s.authenticationFrame()->isHidden());
    EXPECT_EQ(s.userBox()->text(), kUser);
    EXPECT_EQ(s.passwordBox()->text(), QStringLiteral("s3cret'pw"));
    EXPECT_EQ(s.passwordBox()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(s.senderNameBox()->text(), QStringLiteral("Timber Frames"));
    showActive(&s);
    QTest::mouseClick(s.okButton(), Qt::LeftButton);
    EXPECT_EQ(s.result(), QDialog::Accepted);

    SettingsRecord stored;
    // Reads back what OK wrote, to show that reopening and accepting kept the stored login, with
    // the password descrambling to the same text.
    LoadSettings(sharedConnection(), stored, {}, {0, 0, 1, 1});
    EXPECT_EQ(stored.SMTPServer, QStringLiteral("mail.example.com:587"));
    EXPECT_EQ(stored.sSMTPUser, kUser);
    EXPECT_EQ(DescrambleText(stored.sSMTPPassword), QStringLiteral("s3cret'pw"));
    EXPECT_TRUE(stored.bESMTPType);
    EXPECT_EQ(stored.Sender, QStringLiteral("orders@timberframes.example"));
    EXPECT_EQ(stored.SenderName, QStringLiteral("Timber Frames"));

    // No user stored: the password box stays empty whatever the scrambled text holds.
    settings().sSMTPUser.clear();
    frmSetupEmail again;
    EXPECT_FALSE(again.authenticationToggle()->isChecked());
    EXPECT_TRUE(again.authenticationFrame()->isHidden());
    EXPECT_TRUE(again.passwordBox()->text().isEmpty());
}

TEST_F(EmailWindows, SetupRules)
{
    frmSetupEmail s;
    showActive(&s);
    // By default SMTP is chosen and the login controls are hidden.
    EXPECT_TRUE(s.smtpOption()->isChecked());
    EXPECT_TRUE(s.authenticationFrame()->isHidden());

    // ESMTP switches the login on and moves to the user name.
    QTest::mouseClick(s.esmtpOption(), Qt::LeftButton);
    EXPECT_TRUE(s.authenticationToggle()->isChecked());
    EXPECT_TRUE(s.authenticationFrame()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s.userBox());
    QTest::keyClicks(s.userBox(), kUser);
    QTest::keyClicks(s.passwordBox(), kPassword);

    // An empty server is refused.
    QTest::mouseClick(s.okButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Server?"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("You must enter the SMTP Sever name."));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s.serverBox());
    QTest::keyClicks(s.serverBox(), QStringLiteral("mail.example.com"));

    // No sender address: asked, and No (the default) goes back to the address box.
    QTest::mouseClick(s.okButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Senders address missing"));
    EXPECT_EQ(MessageBox::lastShown().text,
              QStringLiteral("If you do not enter the sender email address, you will not be able to request "
                             "delievery or read reciepts?\nDo you want to continue?"));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s.senderAddressBox());

    // Switching the login off hides it, moves to OK, and OK then stores no user and no password.
    s.authenticationToggle()->click();
    EXPECT_TRUE(s.authenticationFrame()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), s.okButton());
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(s.okButton(), Qt::LeftButton);
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_EQ(settings().SMTPServer, QStringLiteral("mail.example.com"));
    EXPECT_TRUE(settings().bESMTPType);
    EXPECT_TRUE(settings().sSMTPUser.isEmpty());
    EXPECT_TRUE(DescrambleText(settings().sSMTPPassword).isEmpty());
    EXPECT_TRUE(settings().Sender.isEmpty());

    // A password the settings cannot keep is refused.
    frmSetupEmail other;
    showActive(&other);
    other.authenticationToggle()->click();
    QTest::keyClicks(other.userBox(), kUser);
    // Set directly rather than typed, so the non-ASCII letter reaches the box whatever the
    // keyboard layout. OK must refuse it, keep the window open and move focus to the password box.
    other.passwordBox()->setText(QStringLiteral("pässword"));
    other.senderAddressBox()->setText(QStringLiteral("orders@timberframes.example"));
    QTest::mouseClick(other.okButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().text, scrambleLimitMessage());
    EXPECT_TRUE(other.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), other.passwordBox());
    other.reject();
}

TEST_F(EmailWindows, SetupTestConnects)
{
    SmtpTestServer open;
    ASSERT_TRUE(open.isRunning()) << qPrintable(open.failure());
    // Offers only LOGIN and requires the same user and password as the failure test.
    SmtpTestServer login({kUser, kPassword, QStringLiteral("LOGIN"), false});
    ASSERT_TRUE(login.isRunning()) << qPrintable(login.failure());

    frmSetupEmail s;
    showActive(&s);
    s.serverBox()->setText(open.server());
    // Testing a server without a login reports the server valid and moves on to the sender name
    // box.
    QTest::mouseClick(s.testButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Success!!!"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Server name is valid."));
    EXPECT_EQ(QApplication::focusWidget(), s.senderNameBox());

    s.serverBox()->setText(login.server());
    // click() turns the login on, so the test also checks the user and password.
    s.authenticationToggle()->click();
    s.userBox()->setText(kUser);
    s.passwordBox()->setText(kPassword);
    QTest::mouseClick(s.testButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Success!!!"));
    EXPECT_EQ(MessageBox::lastShown().text, QStringLiteral("Server name User and Password is valid."));

    s.passwordBox()->setText(QStringLiteral("Wr0ng-Pa55word"));
    QTest::mouseClick(s.testButton(), Qt::LeftButton);
    EXPECT_EQ(MessageBox::lastShown().caption, QStringLiteral("Error!!!"));
    EXPECT_TRUE(MessageBox::lastShown().text.startsWith(
        QStringLiteral("Error connecting to the server!\nThe server refused the user name or password. ")))
        << qPrintable(MessageBox::lastShown().text);
    // The number line starts right after the advice's closing full stop.
    EXPECT_TRUE(MessageBox::lastShown().text.contains(QStringLiteral(".\n67: ")))
        << qPrintable(MessageBox::lastShown().text);
    EXPECT_FALSE(MessageBox::lastShown().text.contains(QStringLiteral("Wr0ng-Pa55word")));
    EXPECT_EQ(QApplication::focusWidget(), s.serverBox());
    // The selection in the server box may be made by a queued event, so events are processed
    // before it is read.
    kortest::pumpEvents();
    EXPECT_EQ(s.serverBox()->selectedText(), login.server());
    s.reject();
    // Test only connects; closing the window with reject stores nothing, so the server stays
    // empty.
    EXPECT_TRUE(settings().SMTPServer.isEmpty()) << "Test stores nothing";
}

// ---------------------------------------------------------------- folder and accessibility

TEST_F(EmailWindows, AttachmentFolderIsPrivateAndGoesWithItsFiles)
{
    QString path;
    {
        // The folder exists only while the object does; its destructor removes it together with
        // its files.
        AttachmentFolder f;
        ASSERT_TRUE(f.isValid()) << qPrintable(f.errorText());
        path = f.path();
        // Created directly inside the writable folder.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(writableFolder()).absoluteFilePath());
        QFile file(QDir(path).filePath(QStringLiteral("XY 55.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    EXPECT_FALSE(QDir(path).exists());
    // A user's own file of the same name beside the program is left alone.
    QFile own(QDir(writableFolder()).filePath(QStringLiteral("XY 55.pdf")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    {
        AttachmentFolder f;
        QFile file(QDir(f.path()).filePath(QStringLiteral("XY 55.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // remove() works before destruction and returns true once the folder and its file are
        // gone.
        EXPECT_TRUE(f.remove());
        EXPECT_FALSE(QDir(f.path()).exists());
    }
    EXPECT_TRUE(QFile::exists(own.fileName()));
}

TEST_F(EmailWindows, WindowsNameTheirControls)
{
    frmEmail w(prepared(), fakeSteps());
    showActive(&w);
    // Checks names for assistive technology and that the keyboard walk reaches every control,
    // without clashing access keys.
    QStringList problems = kortest::accessibilityProblems(&w);
    problems << kortest::keyboardProblems(&w, kortest::TabReach | kortest::SharedKeys);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
    // The progress panel and status line are hidden at first, so they are shown and given text for
    // a second naming pass.
    w.progressPanel()->show();
    w.statusLine()->setText(QStringLiteral("Sending the message"));
    problems = kortest::accessibilityProblems(&w);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
    kortest::saveScreenshot(&w, QStringLiteral("frmEmail"));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.reject();

    // A stored user makes the setup window open with its login controls showing, so those are
    // checked as well.
    useServer(QStringLiteral("mail.example.com"), kUser, kPassword);
    frmSetupEmail s;
    showActive(&s);
    problems = kortest::accessibilityProblems(&s);
    problems << kortest::keyboardProblems(&s, kortest::TabReach | kortest::SharedKeys);
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join('\n'));
    kortest::saveScreenshot(&s, QStringLiteral("frmSetupEmail"));
    s.reject();
}

}  // namespace
