// The beamsizer window under the offscreen platform: what it shows, its keys, printing and the
// size table.
#include "AccessibilityWalk.h"
#include "beamsizer/ui/frmBeamSizer.h"
#include "KeyboardWalk.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using beamsizer::frmBeamSizer;

namespace {

class BeamSizerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frmBeamSizer::setBeepHandler([this] { ++beeps; });
        window = std::make_unique<frmBeamSizer>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        frmBeamSizer::setBeepHandler(nullptr);
        frmBeamSizer::setPrintFileName(QString());
    }

    QLineEdit *box(int i) const { return window->inputBox(i); }
    QString result() const { return window->resultLabel()->text(); }
    QWidget *focused() const { return QApplication::focusWidget(); }
    // Alt and a button's underlined letter; the button is pressed once its click has shown.
    void pressAlt(Qt::Key key)
    {
        QTest::keyClick(window.get(), key, Qt::AltModifier);
        kortest::waitForButtonClicks(window.get());
    }

    QPushButton *button(const char *name) const
    {
        return window->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    std::unique_ptr<frmBeamSizer> window;
    int beeps = 0;
};

TEST_F(BeamSizerWindowTest, ShowsItsCaptionTextsDefaultsAndLabelledControls)
{
    EXPECT_EQ(window->windowTitle(), "Korvo Cable Truss Selection Program - August 2005");

    const char *labels[] = {"Distance L (mm)", "Fulcrum Height (X) (mm)",
                            "Number of Fulcrums (1 or 2)"};
    const char *defaults[] = {"3000", "400", "1"};
    const QList<QLabel *> allLabels = window->findChildren<QLabel *>();
    for (int i = 0; i < frmBeamSizer::kBoxCount; ++i) {
        EXPECT_EQ(box(i)->text(), defaults[i]);
        EXPECT_EQ(box(i)->accessibleName(), labels[i]);
        const auto buddyOf = std::find_if(allLabels.begin(), allLabels.end(),
                                          [&](QLabel *l) { return l->buddy() == box(i); });
        ASSERT_NE(buddyOf, allLabels.end()) << labels[i];
        // The caption as shown (its access key's ampersand is drawn as an underline).
        EXPECT_EQ(QString((*buddyOf)->text()).remove(QLatin1Char('&')), labels[i]);
        EXPECT_TRUE((*buddyOf)->isVisible());
    }

    const auto hasText = [&](const QString &text) {
        return std::any_of(allLabels.begin(), allLabels.end(),
                           [&](QLabel *l) { return l->text() == text && l->isVisible(); });
    };
    EXPECT_TRUE(hasText("Use this program to determine the Korvo Cable Truss size (code) required "
                        "for a particular beam application. Enter the values below and click "
                        "Compute"));
    EXPECT_TRUE(hasText("Korvo Cable Truss Required"));

    QLabel *res = window->resultLabel();
    EXPECT_TRUE(res->text().isEmpty());
    EXPECT_TRUE(res->font().bold());
    EXPECT_EQ(res->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(res->palette().color(QPalette::Window), QColor(255, 255, 192));
    EXPECT_TRUE(res->autoFillBackground());
    EXPECT_NE(res->frameShape(), QFrame::NoFrame);

    const std::pair<const char *, const char *> buttons[] = {
        {"cmdCompute", "&Compute"}, {"cmdPrint", "&Print"}, {"cmdTable", "&Table"},
        {"cmdExit", "E&xit"}};
    for (const auto &[name, text] : buttons) {
        ASSERT_NE(button(name), nullptr) << name;
        EXPECT_EQ(button(name)->text(), text);
        EXPECT_FALSE(button(name)->accessibleName().isEmpty());
    }

    // Diagram and logo are there and painted.
    for (const char *name : {"picDiagram", "picLogo"}) {
        QWidget *picture = window->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(picture, nullptr) << name;
        EXPECT_TRUE(picture->isVisible());
        EXPECT_FALSE(picture->accessibleName().isEmpty());
        const QImage image = picture->grab().toImage();
        EXPECT_GT(image.width(), 100);
        EXPECT_NE(image.pixel(image.width() / 4, image.height() / 3),
                  image.pixel(image.width() / 2, image.height() / 2));
    }

    // Opened in the middle of the screen, with the first box ready for typing.
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    EXPECT_LE((window->frameGeometry().center() - screenCentre).manhattanLength(), 2);
    EXPECT_EQ(focused(), box(0));
    EXPECT_EQ(box(0)->selectedText(), "3000");
}

TEST_F(BeamSizerWindowTest, KeysMoveBetweenBoxesComputeAndClearTheResult)
{
    // A click into a box selects all of it.
    QTest::mouseClick(box(1), Qt::LeftButton, {}, QPoint(5, box(1)->height() / 2));
    kortest::pumpEvents();
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->selectedText(), "400");

    // Up goes back and stays in the first box.
    QTest::keyClick(box(1), Qt::Key_Up);
    EXPECT_EQ(focused(), box(0));
    EXPECT_EQ(box(0)->selectedText(), "3000");
    QTest::keyClick(box(0), Qt::Key_Up);
    EXPECT_EQ(focused(), box(0));

    // Typing replaces the selected text; Enter and Down move on, selecting the next box.
    QTest::keyClicks(box(0), "2800");
    EXPECT_EQ(box(0)->text(), "2800");
    QTest::keyClick(box(0), Qt::Key_Return);
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->selectedText(), "400");
    QTest::keyClicks(box(1), "350");
    QTest::keyClick(box(1), Qt::Key_Down);
    EXPECT_EQ(focused(), box(2));
    EXPECT_EQ(box(2)->selectedText(), "1");
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(result().isEmpty());

    // Enter in the last box computes and beeps; focus stays there.
    QTest::keyClick(box(2), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(result(), " TSX250");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(focused(), box(2));

    // Any change clears the result, also in a box other than the last.
    QTest::keyClicks(box(2), "2");
    EXPECT_EQ(box(2)->text(), "2");
    EXPECT_TRUE(result().isEmpty());
    QTest::keyClick(box(2), Qt::Key_Down);
    EXPECT_EQ(result(), " TSX300");
    EXPECT_EQ(beeps, 2);
    QTest::keyClick(box(2), Qt::Key_Up);
    QTest::keyClick(box(1), Qt::Key_Backspace);
    EXPECT_TRUE(box(1)->text().isEmpty());
    EXPECT_TRUE(result().isEmpty());

    // Every Compute beeps, a too-long cable included.
    QTest::keyClicks(box(1), "9000");
    QTest::keyClick(box(1), Qt::Key_Down);
    QTest::keyClick(box(2), Qt::Key_Return);
    EXPECT_EQ(result(), " Length too great");
    EXPECT_EQ(beeps, 3);

    // Esc ends the program.
    QTest::keyClick(box(2), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BeamSizerWindowTest, UncomputableInputIsNamedAndSelectedAndExitWorksFromTheKeyboard)
{
    box(1)->setText("0");
    pressAlt(Qt::Key_C);
    EXPECT_EQ(result(), " Correct Fulcrum Height (X): it cannot be 0 mm");
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(focused(), box(1));
    EXPECT_EQ(box(1)->selectedText(), "0");

    pressAlt(Qt::Key_X);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BeamSizerWindowTest, PrintWritesAnImageOfTheWindow)
{
    kortest::TempFolder folder;
    const QString pdf = folder.file("beamsizer.pdf");
    frmBeamSizer::setPrintFileName(pdf);

    pressAlt(Qt::Key_P);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
    EXPECT_GT(bytes.size(), 10000);
    EXPECT_TRUE(window->findChildren<QDialog *>().isEmpty());  // no failure message

    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        QProcess info;
        info.start(pdfinfo, {pdf});
        ASSERT_TRUE(info.waitForFinished(10000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+1\\b"))) << out.toStdString();
        EXPECT_TRUE(out.contains("Korvo Cable Truss Selection Program")) << out.toStdString();
    }
}

TEST_F(BeamSizerWindowTest, TableListsEverySizeWithItsSpanWithoutBlocking)
{
    pressAlt(Qt::Key_C);
    ASSERT_EQ(result(), " TSX300");
    pressAlt(Qt::Key_T);  // returns: the table does not block

    auto *dialog = window->findChild<QDialog *>("frmSizeTable");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    auto *table = dialog->findChild<QTableWidget *>("tblSizes");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 9);
    for (int row = 0; row < 9; ++row) {
        const int size = 250 + 50 * row;
        EXPECT_EQ(table->item(row, 0)->text(), QStringLiteral("TSX%1").arg(size));
        EXPECT_EQ(table->item(row, 1)->text(), QString::number(size * 10));
    }
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Code");
    EXPECT_EQ(table->currentRow(), 1);  // the size the window shows

    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(window->isVisible());

    // A second press shows the same dialog again rather than a new one.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    pressAlt(Qt::Key_T);
    EXPECT_EQ(window->findChildren<QDialog *>().size(), 1);
    EXPECT_TRUE(dialog->isVisible());
}

// An accessibility client learns every control's name and the result itself, in the window and
// in the size table beside it.
TEST_F(BeamSizerWindowTest, AnAccessibilityClientLearnsEveryControlAndTheResult)
{
    button("cmdCompute")->click();
    ASSERT_EQ(result(), " TSX300");
    button("cmdTable")->click();
    auto *dialog = window->findChild<QDialog *>("frmSizeTable");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    const QStringList problems = kortest::accessibilityProblemsOfEveryWindow();
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
    // The result is read where the client reads a label: after a new computation as well.
    box(0)->setText("1200");
    button("cmdCompute")->click();
    ASSERT_FALSE(result().trimmed().isEmpty());
    QStringList after = kortest::accessibilityProblems(window.get());
    after << kortest::keyboardProblems(window.get());
    EXPECT_TRUE(after.isEmpty()) << qPrintable(after.join(QLatin1Char('\n')));
}

}  // namespace
