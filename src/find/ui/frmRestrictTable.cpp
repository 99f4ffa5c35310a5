/*
 * A modal dialog that restricts a table model's rows to those containing any part of a product
 * name or a product code, using restrictRows with the shared connection's alternative-name lookup.
 * Each box has its own button, and Enter in a box searches by that box. When restrictRows hands
 * back a substitute text, it replaces the box's text. The box then takes the focus with all its
 * text selected, so the next typing replaces it, and the dialog stays open for another search.
 */
#include "find/ui/frmRestrictTable.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "gui/Gui.h"
#include "table/ui/KorTableView.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace kor {

frmRestrictTable::frmRestrictTable(KorTableModel &grid, QWidget *parent) : QDialog(parent), grid_(grid)
{
    setObjectName(QStringLiteral("frmRestrictTable"));
    setWindowTitle(QStringLiteral("Restrict the Products Table"));
    setModal(true);

    auto box = [this](const char *name, const QString &caption) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(caption);
        // The dialog watches both boxes so it can select their text on focus and search on Enter.
        e->installEventFilter(this);
        return e;
    };
    txtName = box("txtName", QStringLiteral("Product Name (any part)"));
    txtCode = box("txtCode", QStringLiteral("Product Code (any part)"));
    auto *lblName = new QLabel(QStringLiteral("Product &Name (any part)"), this);
    lblName->setBuddy(txtName);
    auto *lblCode = new QLabel(QStringLiteral("Product C&ode (any part)"), this);
    lblCode->setBuddy(txtCode);

    cmdFindName = new QPushButton(QStringLiteral("&Find Now"), this);
    cmdFindName->setObjectName(QStringLiteral("cmdFindName"));
    cmdFindName->setAccessibleDescription(QStringLiteral("Restrict the table by product name"));
    // Enter typed in a box is consumed by eventFilter and never reaches this default button.
    cmdFindName->setDefault(true);
    cmdFindCode = new QPushButton(QStringLiteral("Find No&w"), this);
    cmdFindCode->setObjectName(QStringLiteral("cmdFindCode"));
    cmdFindCode->setAccessibleDescription(QStringLiteral("Restrict the table by product code"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    connect(cmdFindName, &QPushButton::clicked, this, &frmRestrictTable::RestrictByName);
    connect(cmdFindCode, &QPushButton::clicked, this, &frmRestrictTable::RestrictByCode);
    connect(cmdClose, &QPushButton::clicked, this, &frmRestrictTable::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(lblName, 0, 0, 1, 2);
    layout->addWidget(txtName, 1, 0);
    layout->addWidget(cmdFindName, 1, 1);
    layout->addWidget(lblCode, 2, 0, 1, 2);
    layout->addWidget(txtCode, 3, 0);
    layout->addWidget(cmdFindCode, 3, 1);
    layout->addWidget(cmdClose, 4, 1);
    layout->setColumnStretch(0, 1);
    setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QLatin1Char('M')) * 30);
    txtName->setFocus();
}

bool frmRestrictTable::eventFilter(QObject *watched, QEvent *event)
{
    // Events of any other object pass through unchanged.
    if (watched != txtName && watched != txtCode)
        return QDialog::eventFilter(watched, event);
    auto *box = static_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::FocusIn) {
        // A click that gave the focus would undo a selection made at once.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        // Enter searches the box being typed into.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both the main Return key and the keypad Enter search, and the event is consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            restrict(box == txtCode ? RestrictBy::ProductCode : RestrictBy::ProductName);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRestrictTable::restrict(RestrictBy by)
{
    QLineEdit *box = by == RestrictBy::ProductName ? txtName : txtCode;
    {
        // The busy pointer lives only for this block, so it is back to normal before the focus
        // returns to the box.
        BusyPointer busy;
        const RestrictResult result = restrictRows(grid_, by, box->text(), alternativeLookUpOn(sharedConnection()));
        if (result.substitute)
            box->setText(*result.substitute);
    }
    box->setFocus();
    box->selectAll();
}

void ShowRestrictTable(KorTableView &table, QWidget *parent)
{
    // The dialog works on the view's model, so the view shows the rows that restrictRows leaves.
    frmRestrictTable dlg(*table.tableModel(), parent);
    placeClearOfTopRows(&dlg, table, table.rowHeightPixels());
    dlg.exec();
}

}  // namespace kor

#include "moc_frmRestrictTable.cpp"
