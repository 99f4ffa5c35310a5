/*
 * The order window: it shows the creator's Order through an OrderLines table over its own
 * KorTableModel, with a strip holding the basis label and the order total, and sends the user's
 * commands back to the Order or to the creator's interfaces. Order signals drive the window: added
 * or removed lines refit its height, total changes rewrite the total box, and a basis change
 * reapplies the price display. Deleting lines goes through Order::removeLines, while Goto, Exit
 * and basis choices go to the OrderProductTable. Sizes are worked out in twips and turned into
 * pixels. Closing only hides the window unless bClosing is set.
 */
#include "orders/ui/frmOrder.h"

#include "appearance/StartupPreferences.h"
#include "data/NumericValue.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "pricing/PriceBasis.h"
#include "table/ui/KorTableView.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace kor {

namespace {
// Tooltip for the two output commands while no OrderWindowOutputs is set.
const char *kNotYetTip = "Not available in this version: its window is not installed.";
}  // namespace

// lines_ is built from *model_, so model_ must stay declared before lines_ in the class: members
// are initialised in declaration order, not in the order of this list.
frmOrder::frmOrder(Order &order, OrderProductTable *products, OrderWindowOutputs *outputs, QWidget *parent)
    : QMainWindow(parent), order_(order), products_(products), outputs_(outputs), model_(new KorTableModel(this)),
      lines_(order, *model_)
{
    setObjectName(QStringLiteral("frmOrder"));
    setWindowTitle(QStringLiteral("Order Created"));
    // The minimum size is given in twips and converted, so it scales with the screen resolution.
    setMinimumSize(twipsToPixelsX(6000), twipsToPixelsY(1800));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    table_ = new KorTableView(central);
    table_->setObjectName(QStringLiteral("vsFlexOrder"));
    table_->setAccessibleName(QStringLiteral("Order lines"));
    table_->setTableModel(model_);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    layout->addWidget(table_, 1);

    strip_ = new QWidget(central);
    auto *stripLayout = new QHBoxLayout(strip_);
    stripLayout->setContentsMargins(8, 4, 8, 4);
    lblBasis = new QLabel(QStringLiteral("Price Basis = Korvo/List"), strip_);
    lblBasis->setObjectName(QStringLiteral("lblBasis"));
    QFont bf = lblBasis->font();
    bf.setBold(true);
    lblBasis->setFont(bf);
    stripLayout->addWidget(lblBasis);
    stripLayout->addStretch(1);
    auto *lblTotal = new QLabel(QStringLiteral("Order &total:"), strip_);
    txtTotal = new QLineEdit(strip_);
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    txtTotal->setReadOnly(true);
    txtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtTotal->setMinimumWidth(twipsToPixelsX(3200));
    txtTotal->setFont(bf);
    txtTotal->setAccessibleName(QStringLiteral("Order total"));
    lblTotal->setBuddy(txtTotal);
    stripLayout->addWidget(lblTotal);
    stripLayout->addWidget(txtTotal);
    layout->addWidget(strip_);
    setCentralWidget(central);

    // The line table formats its numbers and totals with the default locale.
    lines_.setLocale(QLocale());
    // The window follows its order: the line table (OrderLines), the height and the total.
    connect(&order_, &Order::lineAdded, this, &frmOrder::refitHeight);
    connect(&order_, &Order::linesRemoved, this, &frmOrder::refitHeight);
    connect(&order_, &Order::totalChanged, this, &frmOrder::showTotal);
    connect(&order_, &Order::basisChanged, this, &frmOrder::applyPriceDisplay);

    connect(table_, &KorTableView::headingClicked, this, [this](int col) {
        if (col < 0)
            return;
        // Clicking the heading that is already sorted ascending flips it to descending; any other
        // click sorts ascending, so clicking a new column, then it again, then again gives
        // ascending, descending, ascending.
        sortOrder_ = (sortColumn_ == col && sortOrder_ == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortColumn_ = col;
        lines_.sortByColumn(col, sortOrder_);
        // The header needs the column's view position, while col and the sort work on model
        // columns.
        table_->horizontalHeader()->setSortIndicator(model_->viewColumnOf(col), sortOrder_);
    });
    connect(table_, &KorTableView::mouseReleasedOnTable, this,
            [this](Qt::MouseButton b, int row, int, const QPoint &global) {
                // Only a right-click on a line opens the menu; row is negative off the lines.
                if (b == Qt::RightButton && row >= 0)
                    showLineMenu(row, global);
            });
    // Delete with no modifier is handled and consumed here; returning false leaves every other key
    // to the table.
    table_->keyHandler = [this](QKeyEvent *e) {
        if (e->key() == Qt::Key_Delete && e->modifiers() == Qt::NoModifier) {
            DeleteSelectedItems();
            return true;
        }
        return false;
    };

    buildMenus();
    applyTableStyle();
    applyPriceDisplay();
}

void frmOrder::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setToolTipsVisible(true);
    mnuPrintOrder = file->addAction(QStringLiteral("&Print / Save / Email Order..."), this, &frmOrder::PrintSaveEmailOrder);
    mnuPrintOrder->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    mnuPrintWindow = file->addAction(QStringLiteral("P&rint Window..."), this, &frmOrder::PrintWindow);
    mnuPrintWindow->setObjectName(QStringLiteral("actionPrintWindow"));
    // Called only after both output actions exist, because it dereferences them.
    applyOutputsAvailable();
    file->addSeparator();
    file->addAction(QStringLiteral("&Close to Sales Order Creator"), this, &frmOrder::CloseToCreator);
    file->addAction(QStringLiteral("E&xit ...  to system"), this, [this] {
        if (products_)
            products_->exitToSystem();
    });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuDelete = edit->addAction(QStringLiteral("Dele&te Selected Item(s)"), this, &frmOrder::DeleteSelectedItems);
    mnuDelete->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    mnuGoto = edit->addAction(QStringLiteral("&Goto selected product"), this, &frmOrder::GotoSelectedProduct);

    QMenu *basis = menuBar()->addMenu(QStringLiteral("&Price Basis"));
    auto *group = new QActionGroup(this);
    // Each basis action is stored at its basis number in mnuBasis, which applyBasisNames and
    // basisAction read.
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        QAction *a = basis->addAction(defaultBasisMenuCaption(b));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, b] {
            if (products_)
                products_->chooseBasis(b);
            // The check marks are reset from the order's basis, so if the creator leaves the basis
            // unchanged the mark returns to the old basis.
            applyBasisNames();
        });
        mnuBasis[size_t(b)] = a;
    }
}

void frmOrder::applyBasisNames()
{
    const SettingsRecord &s = settings();
    for (int b = ListBasis; b <= Retail5Basis; ++b) {
        mnuBasis[size_t(b)]->setText(basisMenuCaption(b, s));
        mnuBasis[size_t(b)]->setChecked(b == order_.basis());
    }
    lblBasis->setText(basisLabelText(order_.basis(), s));
}

void frmOrder::applyPriceDisplay()
{
    const SettingsRecord &s = settings();
    // Whether prices show depends on the order's basis and the trade and retail display settings.
    lines_.setPricesHidden(orderPricesHidden(order_.basis(), s.TradePrices, s.RetailPrices));
    showTotal();
    applyBasisNames();
    // Column widths depend on whether prices are hidden, so they are worked out again last.
    refitColumns();
}

void frmOrder::setPricesHidden(bool hidden)
{
    lines_.setPricesHidden(hidden);
    showTotal();
    refitColumns();
}

// The total text is the one OrderLines formats for this window, which already accounts for hidden
// prices.
void frmOrder::showTotal() { txtTotal->setText(lines_.totalTexts().orderWindow); }

void frmOrder::applyTableStyle()
{
    const SettingsRecord &s = settings();
    table_->setMinimumRowHeight(minimumRowHeightTwips(s));
    table_->applyTableStyle(tableStyleFromSettings(s));
}

int frmOrder::twipsFromPixelsY(int px) const
{
    // The inverse of twipsToPixelsY over one inch (1440 twips): if 1440 twips are 96 px, 48 px
    // give 48*1440/96 = 720 twips. The max guards a zero divisor; qint64 keeps the product from
    // overflowing.
    const int per1440 = std::max(1, twipsToPixelsY(1440));
    return int(qint64(px) * 1440 / per1440);
}

int frmOrder::twipsFromPixelsX(int px) const
{
    const int per1440 = std::max(1, twipsToPixelsX(1440));
    return int(qint64(px) * 1440 / per1440);
}

void frmOrder::refitHeight()
{
    // A minimized or maximized window keeps its size.
    if (isMinimized() || isMaximized())
        return;
    // The work area stored in the settings is used when its height is positive, otherwise the
    // screen's.
    const WorkArea wa = settings().workArea.height > 0 ? settings().workArea : screenWorkArea();
    const int rowH = twipsFromPixelsY(table_->rowHeightPixels());
    const int headH = twipsFromPixelsY(table_->horizontalHeader()->height());
    const int stripH = twipsFromPixelsY(strip_->sizeHint().height() + menuBar()->sizeHint().height());
    const int top = twipsFromPixelsY(y());
    // The height in twips comes from the line count, the heading, row and strip heights, the
    // bottom of the work area and the window's top.
    const int h = orderWindowHeight(order_.lineCount(), headH, rowH, wa.height + wa.top, stripH, top);
    int w = width();
    const int rightEdge = twipsToPixelsX(wa.left + wa.width);
    // The width is narrowed so the right edge stays inside the work area, but never below the
    // minimum width.
    if (x() + w > rightEdge)
        w = std::max(minimumWidth(), rightEdge - x());
    resize(w, std::max(minimumHeight(), twipsToPixelsY(h)));
}

void frmOrder::refitColumns()
{
    const int inner = twipsFromPixelsX(table_->viewport()->width());
    const bool hidden = lines_.pricesHidden();
    QHeaderView *header = table_->horizontalHeader();
    for (int i = 0; i < model_->columnCount(); ++i) {
        // i is the view position; the width comes from the key of the model column shown there,
        // and is at least 8 pixels.
        const QString key = model_->columnKey(model_->sourceColumnOf(i));
        header->resizeSection(i, std::max(8, twipsToPixelsX(orderColumnWidth(key, inner, hidden))));
    }
}

void frmOrder::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Column widths are shares of the viewport width, so every resize refits them.
    refitColumns();
}

void frmOrder::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    refitColumns();
    // Raised only when not minimized.
    if (!isMinimized())
        raise();
}

void frmOrder::closeEvent(QCloseEvent *event)
{
    // The window is only hidden, except while the program closes.
    if (bClosing) {
        event->accept();
        return;
    }
    // Ignoring the event keeps the window and its state; hiding it looks like a close.
    event->ignore();
    hide();
}

QVector<int> frmOrder::selectedLines() const { return table_->selectedSourceRows(); }

void frmOrder::PrintSaveEmailOrder()
{
    // With no lines the outputs are not opened.
    if (order_.lineCount() == 0) {
        MessageBox::information(this, QStringLiteral("Order Created"), QStringLiteral("There is nothing to order!"));
        return;
    }
    if (outputs_)
        outputs_->showOrderDetails(*this);
}

void frmOrder::PrintWindow()
{
    if (outputs_)
        outputs_->showPrintWindow(*this);
}

void frmOrder::setOutputs(OrderWindowOutputs *outputs)
{
    // The output commands are re-enabled or disabled at once for the new outputs.
    outputs_ = outputs;
    applyOutputsAvailable();
}

void frmOrder::applyOutputsAvailable()
{
    const QString tip = outputs_ ? QString() : QString::fromLatin1(kNotYetTip);
    // Both commands are enabled only when outputs exist; an empty tooltip clears the explanation.
    for (QAction *a : {mnuPrintOrder, mnuPrintWindow}) {
        a->setEnabled(outputs_ != nullptr);
        a->setToolTip(tip);
    }
}

void frmOrder::DeleteSelectedItems()
{
    const QVector<int> rows = selectedLines();
    // Without a selection nothing is asked; the question defaults to No.
    if (rows.isEmpty())
        return;
    if (MessageBox::show(this, QMessageBox::Question, QStringLiteral("Delete?"),
                         QStringLiteral("Are you sure you want to delete selected item(s)?"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // By product code, from the last selected to the first: removing one line moves the rows of
    // the lines after it.
    QStringList codes;
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        codes << order_.line(rows[i]).productCode;
    order_.removeLines(codes);
}

void frmOrder::GotoSelectedProduct()
{
    const int row = table_->currentSourceRow();
    // currentSourceRow is negative when no line is current.
    if (row < 0 || !products_)
        return;
    products_->gotoProduct(order_.line(row).productCode);
}

void frmOrder::CloseToCreator() { hide(); }

void frmOrder::showLineMenu(int row, const QPoint &globalPos)
{
    QVector<int> sel = selectedLines();
    // A right-click outside the selection moves the current cell to that row's product code, and
    // the menu then counts only that row.
    if (!sel.contains(row)) {
        table_->setCurrentCell(row, LineProductCode);
        sel = {row};
    }
    // The code is captured by value so the Goto action still names it while the menu runs.
    const QString code = order_.line(row).productCode;
    QMenu menu(this);
    // The caption names the product when one line is concerned, otherwise speaks of the selection.
    menu.addAction(sel.size() > 1 ? QStringLiteral("&Delete selected products") : QStringLiteral("&Delete ") + code, this,
                   &frmOrder::DeleteSelectedItems);
    menu.addAction(QStringLiteral("&Goto the product ") + code, this, [this, code] {
        if (products_)
            products_->gotoProduct(code);
    });
    menu.exec(globalPos);
}

}  // namespace kor

#include "moc_frmOrder.cpp"
