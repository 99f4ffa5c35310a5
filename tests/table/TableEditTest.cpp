// Edits of a table reach its cells one way, through the model and the owner's store: every kind of
// editor (one line, several lines, a pick list, a paste into a cell) and a direct setData (as an
// accessibility client makes it) is checked by the store, written by it, and only then shown. A
// refusal or a failed write whose message takes the focus from the editor is one edit, not two.
#include "gui/Dialogs.h"
#include "table/ui/KorCellEditors.h"
#include "TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace kor;

namespace {

enum Column { CodeColumn, AddressColumn, StateColumn, LockedColumn };

// An owner's store that answers as a case says. Its messages take the focus from the editor, as a
// real message box does.
class ScriptedStore : public TableEditStore {
public:
    bool refuse = false;
    bool writeFails = false;
    QWidget *messageFocus = nullptr;
    int checks = 0;
    QStringList written;

    bool editable(int, int col) const override { return col != LockedColumn; }
    bool acceptsEdit(int, int, const QString &) override
    {
        ++checks;
        if (refuse)
            message(QStringLiteral("Number"), QStringLiteral("refused"));
        return !refuse;
    }
    EditWrite writeEdit(int, int, const QString &text) override
    {
        written << text;
        if (writeFails) {
            message(QStringLiteral("Write"), QStringLiteral("not written"));
            return EditWrite::NotWritten;
        }
        return EditWrite::Written;
    }

private:
    void message(const QString &caption, const QString &text)
    {
        MessageBox::warning(nullptr, caption, text);
        if (messageFocus) {
            messageFocus->setFocus();
            QCoreApplication::processEvents();
        }
    }
};

class TableEditTest : public ::testing::Test {
protected:
    TableEditTest() : tester_(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        MessageBox::setTestMode(true);
        MessageBox::clearShown();
        for (const char *key : {"Code", "Address", "State", "Locked"})
            model.addColumn(QString::fromLatin1(key));
        const int r = model.appendRow();
        model.setText(r, CodeColumn, QStringLiteral("TB150"));
        model.setText(r, AddressColumn, QStringLiteral("1 Main St"));
        model.setText(r, StateColumn, QStringLiteral("VIC"));
        model.setText(r, LockedColumn, QStringLiteral("fixed"));
        view = new KorTableView(&window);
        elsewhere = new QLineEdit(&window);
        elsewhere->setAccessibleName(QStringLiteral("Elsewhere"));
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(elsewhere);
        view->setTableModel(&model);
        view->setItemDelegateForColumn(AddressColumn, new KorMultiLineDelegate(view));
        view->setItemDelegateForColumn(
            StateColumn, new KorPickListDelegate(view, {QStringLiteral("Victoria"), QStringLiteral("Queensland")},
                                                 {QStringLiteral("VIC"), QStringLiteral("QLD")}));
        store.messageFocus = elsewhere;
        model.setEditStore(&store);
        kortest::showActive(&window);
        view->setFocus();
    }
    ~TableEditTest() override { MessageBox::clearShown(); }

    QWidget *openEditor(int col)
    {
        if (!view->startEdit(0, col))
            return nullptr;
        return view->indexWidget(view->currentIndex());
    }

    QWidget window;
    KorTableModel model;
    ScriptedStore store;
    KorTableView *view = nullptr;
    QLineEdit *elsewhere = nullptr;

private:
    QAbstractItemModelTester tester_;
};

enum class Editor { OneLine, MultiLine, PickList, Paste };
enum class Outcome { Accepted, Refused, WriteFails };

struct EditCase {
    Editor editor;
    Outcome outcome;
};

std::string caseName(const EditCase &c)
{
    const char *editors[] = {"one line", "several lines", "pick list", "paste"};
    const char *outcomes[] = {"accepted", "refused", "write fails"};
    return std::string(editors[int(c.editor)]) + ", " + outcomes[int(c.outcome)];
}

// Every editor commits through the store: the cell changes (and says so once) only when the store
// took the text and wrote it; a refusal or a failed write is told once, however its message takes
// the focus from the editor.
TEST_F(TableEditTest, EveryEditorCommitsThroughTheStoreOnce)
{
    std::vector<EditCase> cases;
    for (Editor e : {Editor::OneLine, Editor::MultiLine, Editor::PickList, Editor::Paste})
        for (Outcome o : {Outcome::Accepted, Outcome::Refused, Outcome::WriteFails})
            cases.push_back({e, o});
    for (const EditCase &c : cases) {
        SCOPED_TRACE(caseName(c));
        store.refuse = c.outcome == Outcome::Refused;
        store.writeFails = c.outcome == Outcome::WriteFails;
        store.checks = 0;
        store.written.clear();
        MessageBox::clearShown();
        const int col = c.editor == Editor::MultiLine ? AddressColumn
                        : c.editor == Editor::PickList ? StateColumn
                                                       : CodeColumn;
        const QString before = model.rawText(0, col);
        QString typed;
        QWidget *editor = openEditor(col);
        ASSERT_NE(editor, nullptr);
        switch (c.editor) {
        case Editor::OneLine:
            typed = QStringLiteral("TB175");
            qobject_cast<QLineEdit *>(editor)->setText(typed);
            break;
        case Editor::Paste:
            typed = QStringLiteral("TB200");
            qobject_cast<QLineEdit *>(editor)->selectAll();
            QGuiApplication::clipboard()->setText(QStringLiteral("TB\t200\n"));
            QTest::keySequence(editor, QKeySequence::Paste);
            ASSERT_EQ(qobject_cast<QLineEdit *>(editor)->text(), typed);
            break;
        case Editor::MultiLine:
            typed = QStringLiteral("2 High St\r\nKew");
            qobject_cast<QPlainTextEdit *>(editor)->setPlainText(QStringLiteral("2 High St\nKew"));
            break;
        case Editor::PickList:
            typed = QStringLiteral("QLD");
            qobject_cast<QComboBox *>(editor)->setCurrentIndex(1);
            break;
        }
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QTest::keyClick(editor, Qt::Key_Return);
        kortest::pumpEvents();

        EXPECT_EQ(model.rawText(0, col), c.outcome == Outcome::Accepted ? typed : before);
        EXPECT_EQ(changed.count(), c.outcome == Outcome::Accepted ? 1 : 0);
        EXPECT_EQ(MessageBox::shown().size(), c.outcome == Outcome::Accepted ? 0 : 1);
        EXPECT_EQ(store.written, c.outcome == Outcome::Refused ? QStringList() : QStringList{typed});
        // Enter on a refused one-line text keeps the editor open with it, for the user to mend;
        // every other edit has ended.
        const bool oneLine = c.editor == Editor::OneLine || c.editor == Editor::Paste;
        const bool staysOpen = c.outcome == Outcome::Refused && oneLine;
        ASSERT_EQ(view->isEditing(), staysOpen);
        if (staysOpen) {
            EXPECT_EQ(view->editor()->text(), typed);
            QTest::keyClick(view->editor(), Qt::Key_Escape);
            kortest::pumpEvents();
            EXPECT_FALSE(view->isEditing());
            EXPECT_EQ(store.written, QStringList());
        }
        EXPECT_EQ(model.rawText(0, col), c.outcome == Outcome::Accepted ? typed : before);
        if (c.outcome == Outcome::Accepted)
            model.setText(0, col, before);
        view->setFocus();
    }
}

// Leaving the cell commits the one-line editor as Enter does, through the same check: a refusal
// whose message takes the focus is told once and leaves the cell as it was.
TEST_F(TableEditTest, ARefusalOnLeavingTheCellIsToldOnce)
{
    store.refuse = true;
    QWidget *editor = openEditor(CodeColumn);
    ASSERT_NE(editor, nullptr);
    qobject_cast<QLineEdit *>(editor)->setText(QStringLiteral("TB175"));
    commitOpenEdit(*view);
    kortest::pumpEvents();
    EXPECT_EQ(MessageBox::shown().size(), 1);
    EXPECT_EQ(store.checks, 1);
    EXPECT_TRUE(store.written.isEmpty());
    EXPECT_EQ(model.rawText(0, CodeColumn), QStringLiteral("TB150"));
}

// setData from outside the views (an accessibility client, a test) is the same commit: checked,
// written, and refused for a cell the store keeps from edits.
TEST_F(TableEditTest, SetDataGoesThroughTheStore)
{
    const QModelIndex code = model.viewIndex(0, CodeColumn);
    const QModelIndex locked = model.viewIndex(0, LockedColumn);
    EXPECT_TRUE(model.flags(code) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(locked) & Qt::ItemIsEditable);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(model.setData(locked, QStringLiteral("x")));
    EXPECT_EQ(store.checks, 0);
    EXPECT_EQ(model.rawText(0, LockedColumn), QStringLiteral("fixed"));

    store.refuse = true;
    EXPECT_FALSE(model.setData(code, QStringLiteral("TB175")));
    EXPECT_EQ(MessageBox::shown().size(), 1);
    store.refuse = false;
    store.writeFails = true;
    EXPECT_FALSE(model.setData(code, QStringLiteral("TB175")));
    EXPECT_EQ(model.rawText(0, CodeColumn), QStringLiteral("TB150"));
    EXPECT_EQ(changed.count(), 0);

    store.writeFails = false;
    EXPECT_TRUE(model.setData(code, QStringLiteral("TB175")));
    EXPECT_EQ(model.rawText(0, CodeColumn), QStringLiteral("TB175"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.written, (QStringList{QStringLiteral("TB175"), QStringLiteral("TB175")}));
    // Only the edit role is an edit.
    EXPECT_FALSE(model.setData(code, QStringLiteral("TB200"), Qt::DisplayRole));
    EXPECT_EQ(model.rawText(0, CodeColumn), QStringLiteral("TB175"));
}

// A store that shows the outcome itself (other cells follow the edit) is not overwritten with the
// typed text; a commit made while the store is still writing is the same edit and is not taken.
class ShowingStore : public TableEditStore {
public:
    KorTableModel *table = nullptr;
    int writes = 0;
    bool editable(int, int) const override { return true; }
    EditWrite writeEdit(int row, int col, const QString &text) override
    {
        ++writes;
        nested = table->setData(table->viewIndex(row, col), text);
        table->setText(row, col, text.trimmed().toUpper());
        table->setText(row, col + 1, QStringLiteral("followed"));
        return EditWrite::WrittenShown;
    }
    bool nested = true;
};

TEST_F(TableEditTest, AStoreThatShowsTheRowsIsNotOverwritten)
{
    ShowingStore showing;
    showing.table = &model;
    model.setEditStore(&showing);
    EXPECT_TRUE(model.setData(model.viewIndex(0, CodeColumn), QStringLiteral(" tb175 ")));
    EXPECT_EQ(showing.writes, 1);
    EXPECT_FALSE(showing.nested);
    EXPECT_EQ(model.rawText(0, CodeColumn), QStringLiteral("TB175"));
    EXPECT_EQ(model.rawText(0, AddressColumn), QStringLiteral("followed"));
}

// Without a store no view opens an editor and Tab leaves the table; setData writes the text into
// the cell. A store that goes away takes the table's edits with it.
TEST_F(TableEditTest, WithoutAStoreTheTableIsReadOnly)
{
    {
        ScriptedStore shortLived;
        model.setEditStore(&shortLived);
        EXPECT_EQ(model.editStore(), &shortLived);
    }
    EXPECT_EQ(model.editStore(), nullptr);
    EXPECT_FALSE(model.flags(model.viewIndex(0, CodeColumn)) & Qt::ItemIsEditable);
    EXPECT_EQ(openEditor(CodeColumn), nullptr);
    EXPECT_TRUE(model.setData(model.viewIndex(0, CodeColumn), QStringLiteral("TB175")));
    EXPECT_EQ(model.rawText(0, CodeColumn), QStringLiteral("TB175"));
}

}  // namespace
