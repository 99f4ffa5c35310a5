#include "creator/ui/ProductTableEditing.h"

#include "creator/ui/CreatorParts.h"
#include "creator/ui/SliderPanels.h"
#include "data/Database.h"
#include "data/NumericValue.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "orders/CurrentOrder.h"
#include "pricing/PriceBasis.h"
#include "table/ui/KorTableView.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QSlider>
#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(korEditing, "kor.editing")

namespace kor {

using namespace kor::creator;

namespace {
const char *kPriceCaption = "Price";
}

ProductTableEditing::ProductTableEditing(EditingHost &host, KorTableModel &model, KorTableView &table,
                                         ProductTableController &products, BasisLock &lock, db::Connection &conn,
                                         QWidget *panelParent)
    : QObject(panelParent), host_(host), model_(model), table_(table), products_(products), lock_(lock), conn_(conn),
      panelParent_(panelParent)
{
    pnlQuantity_ = new QuantitySliderPanel(panelParent);
    pnlPercent_ = new PercentSliderPanel(panelParent);
    connect(pnlQuantity_, &QuantitySliderPanel::closeRequested, this, &ProductTableEditing::hideSliderPanels);
    connect(pnlPercent_, &PercentSliderPanel::closeRequested, this, &ProductTableEditing::hideSliderPanels);
    connect(pnlQuantity_, &QuantitySliderPanel::quantityChanged, this, [this](int q) {
        if (sliderRow_ < 0 || sliderRow_ >= model_.count())
            return;
        // Committed as a typed quantity is.
        (void)model_.setData(model_.viewIndex(sliderRow_, cols().noReqd), QString::number(q));
    });
    connect(pnlPercent_, &PercentSliderPanel::percentChanged, this, [this](int v) {
        if (sliderRow_ < 0 || sliderRow_ >= model_.count())
            return;
        // Committed as a typed percentage is.
        if (!model_.setData(model_.viewIndex(sliderRow_, sliderCol_), QString::number(v)))
            return;  // the user was told; the row shows what the file holds
    });
    cmdQuantityCell_ = new CellButton(QStringLiteral("Quantity slider"), table_.viewport());
    cmdQuantityCell_->setObjectName(QStringLiteral("cmdQuantityCell"));
    cmdPercentCell_ = new CellButton(QStringLiteral("Percentage slider"), table_.viewport());
    cmdPercentCell_->setObjectName(QStringLiteral("cmdPercentCell"));
    connect(cmdQuantityCell_, &QToolButton::clicked, this, &ProductTableEditing::openQuantityPanel);
    connect(cmdPercentCell_, &QToolButton::clicked, this, &ProductTableEditing::openPercentPanel);
    auto place = [this] { placeCellButtons(); };
    connect(&table_, &KorTableView::scrolled, this, place);
    connect(&model_, &KorTableModel::structureChanged, this, place, Qt::QueuedConnection);
    connect(&model_, &QAbstractItemModel::modelReset, this, place, Qt::QueuedConnection);
    connect(table_.horizontalHeader(), &QHeaderView::sectionResized, this, place);
    connect(table_.itemDelegate(), &QAbstractItemDelegate::closeEditor, this, place, Qt::QueuedConnection);
}

// ---- Which cells and keys -------------------------------------------------------------------------

void ProductTableEditing::installTableHooks()
{
    model_.setEditStore(this);
    table_.editKeyFilter = [this](int c, QChar ch) { return editCharAccepted(editKind(c), ch); };
    table_.editTextAccepted = [this](int c, const QString &t) { return editTextAccepted(editKind(c), t); };
}

bool ProductTableEditing::isPriceColumn(int c) const { return products_.isPriceColumn(c, host_.currentBasis()); }

bool ProductTableEditing::isPercentColumn(int c) const { return products_.isPercentColumn(c, host_.currentBasis()); }

bool ProductTableEditing::canEdit(int row, int c) const
{
    if (row < 0 || c < 0)
        return false;
    const int basis = host_.currentBasis();
    const bool price = isPriceColumn(c);
    const bool percent = isPercentColumn(c);
    if (model_.number(row, cols().price[size_t(basis)]) == 0 && !percent)
        return false;
    if (percent && model_.number(row, cols().price[CostBasis]) == 0 && basis != CostBasis)
        return false;
    if (!(c == cols().noReqd || c == cols().idNumber || price || percent))
        return false;
    if ((price || percent) && !lock_.priceCellsEditable(model_.number(row, cols().showPrice) != 0, basis, settings()))
        return false;
    return true;
}

EditKind ProductTableEditing::editKind(int c) const
{
    if (c == cols().noReqd)
        return EditKind::Quantity;
    if (isPriceColumn(c))
        return EditKind::Price;
    if (isPercentColumn(c))
        return EditKind::Percent;
    return EditKind::Any;
}

bool ProductTableEditing::acceptsEdit(int row, int c, const QString &text)
{
    if (editKind(c) != EditKind::Any) {
        if (const std::optional<QString> refusal = typedNumberRefusal(text)) {
            MessageBox::warning(table_.window(), QString::fromLatin1(kTypedNumberCaption), *refusal);
            return false;
        }
    }
    if (c == cols().noReqd) {
        const auto q = quantityOfText(text);
        if (!q || *q < 0) {
            MessageBox::warning(table_.window(), QString::fromLatin1(kQuantityCaption), quantityTooLargeText());
            return false;
        }
    }
    return true;
}

EditWrite ProductTableEditing::writeEdit(int row, int c, const QString &text)
{
    bool written = false;
    if (c == cols().noReqd) {
        const bool stored = setQuantity(row, quantityOfText(text).value_or(0));
        // A quantity typed from another cell of the row leaves the quantity cell current; the
        // slider and the steps keep the selection they act on.
        if (table_.currentSourceRow() == row && table_.currentSourceColumn() != cols().noReqd)
            table_.setCurrentCell(row, cols().noReqd);
        if (stored)
            host_.addRowToOrder(row);
        QTimer::singleShot(0, this, [this] { placeCellButtons(); });
        written = stored;
    } else if (c == cols().idNumber) {
        try {
            storeWrite([&] { ItemStore(conn_).writeIdNumber(products_.itemIdOfRow(row), text); });
        } catch (const db::DbError &e) {
            writeFailed(e, row);
            return EditWrite::NotWritten;
        }
        model_.setText(row, c, text);
        written = true;
    } else if (isPriceColumn(c)) {
        written = priceEdited(row, numericValue(text));
    } else if (isPercentColumn(c)) {
        written = percentEdited(row, numericValue(text), host_.currentBasis() == CostBasis);
        QTimer::singleShot(0, this, [this] { placeCellButtons(); });
    }
    return written ? EditWrite::WrittenShown : EditWrite::NotWritten;
}

bool ProductTableEditing::handleKey(QKeyEvent *e)
{
    // F4 opens the slider panel of the current cell, as its cell button does.
    if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
        const int c = table_.currentSourceColumn();
        if (c == cols().noReqd)
            openQuantityPanel();
        else if (isPercentColumn(c))
            openPercentPanel();
        return true;
    }
    // F2 belongs to the creator's commands and digits go to the quantity, so an ID number is
    // opened for typing with Enter.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        const int row = table_.currentSourceRow();
        if (row >= 0 && table_.currentSourceColumn() == cols().idNumber) {
            table_.startEdit(row, cols().idNumber);
            return true;
        }
        return false;
    }
    const QString text = e->text();
    if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar ch = text.at(0);
    const int row = table_.currentSourceRow();
    const int c = table_.currentSourceColumn();
    if (ch == QLatin1Char('+')) {
        stepQuantity(1);
        return true;
    }
    if (ch == QLatin1Char('-')) {
        if (isPercentColumn(c)) {
            // A negative percentage may be typed.
            hideSliderPanels();
            if (row >= 0)
                table_.startEdit(row, c, e);
            return true;
        }
        stepQuantity(-1);
        return true;
    }
    if (ch.isDigit()) {
        if (row < 0)
            return true;
        if (isPriceColumn(c) || isPercentColumn(c)) {
            table_.startEdit(row, c, e);
            placeCellButtons();
            return true;
        }
        hideSliderPanels();
        table_.startEdit(row, cols().noReqd, e);
        placeCellButtons();
        return true;
    }
    return false;
}

// ---- Quantities -----------------------------------------------------------------------------------

bool ProductTableEditing::setQuantity(int row, int quantity)
{
    if (row < 0 || row >= model_.count())
        return false;
    return writeQuantity({row}, products_.itemIdOfRow(row), model_.rawText(row, cols().productCode), quantity);
}

bool ProductTableEditing::setItemQuantity(qint64 itemId, const QString &productCode, int quantity)
{
    QVector<int> rows;
    if (const int r = products_.rowOfItem(itemId); r >= 0)
        rows << r;
    return writeQuantity(rows, itemId, productCode, quantity);
}

bool ProductTableEditing::writeQuantity(QVector<int> rows, qint64 itemId, const QString &code, int quantity)
{
    if (!code.isEmpty())
        for (int r = model_.findRow(cols().productCode, code); r >= 0; r = model_.findRow(cols().productCode, code, r + 1))
            if (!rows.contains(r))
                rows << r;
    QVector<qint64> items{itemId};
    for (int r : std::as_const(rows))
        if (const qint64 rowItem = products_.itemIdOfRow(r); !items.contains(rowItem))
            items << rowItem;
    // The rows of the code that a table still being read has not shown yet take it from the file.
    const QString unreadCode = products_.loading() ? code : QString();
    try {
        storeWrite([&] { ItemStore(conn_).writeQuantity(items, quantity, unreadCode); });
    } catch (const db::DbError &e) {
        writeFailed(e, rows.value(0, -1));
        return false;
    }
    for (qint64 item : std::as_const(items))
        products_.noteWritten(item, unreadCode);
    for (int r : std::as_const(rows))
        model_.setNumber(r, cols().noReqd, quantity);
    return true;
}

bool ProductTableEditing::clearQuantities()
{
    // One statement for every item, so a write that fails leaves every quantity as it was.
    try {
        storeWrite([this] { ItemStore(conn_).clearQuantities(); });
    } catch (const db::DbError &e) {
        writeFailed(e, -1);
        return false;
    }
    products_.noteQuantitiesCleared();
    const bool was = model_.redraw();
    model_.setRedraw(false);
    for (int r = 0; r < model_.count(); ++r)
        if (model_.number(r, cols().noReqd) != 0)
            model_.setNumber(r, cols().noReqd, 0);
    model_.setRedraw(was);
    return true;
}

void ProductTableEditing::stepQuantity(int delta)
{
    const int row = table_.currentSourceRow();
    if (row < 0)
        return;
    const int q = int(std::nearbyint(model_.number(row, cols().noReqd)));
    if (delta < 0 && q <= 0)
        return;
    // Not a table edit: "+" adds one even where the quantity cell cannot be typed into (a row
    // whose basis price is 0), so the steps write the quantity themselves.
    if (q + delta > kMaxQuantity) {
        MessageBox::warning(table_.window(), QString::fromLatin1(kQuantityCaption), quantityTooLargeText());
        return;
    }
    if (setQuantity(row, q + delta))
        host_.addRowToOrder(row);
}

// ---- Prices and percentages -------------------------------------------------------------------------

bool ProductTableEditing::priceEdited(int row, double value)
{
    if (!storeTypedEdit(row, value, false))
        return false;
    host_.priceChangesMade();
    return true;
}

bool ProductTableEditing::percentEdited(int row, double value, bool enableUndo)
{
    if (lock_.locked())
        return false;
    if (!storeTypedEdit(row, value, true))
        return false;
    // A typed cost discount counts as a price change; a typed mark-up alone does not.
    if (host_.currentBasis() == CostBasis && enableUndo)
        host_.priceChangesMade();
    return true;
}

// The edit is worked from the item as the file holds it and written with the copies to the items
// sharing its code in one transaction; only then does the table show the result.
bool ProductTableEditing::storeTypedEdit(int row, double value, bool percent)
{
    const int basis = host_.currentBasis();
    const qint64 itemId = products_.itemIdOfRow(row);
    std::optional<PriceEdit> edit;
    try {
        storeWrite([&] {
            ItemStore store(conn_);
            edit = percent ? store.applyTypedPercent(itemId, basis, value) : store.applyTypedPrice(itemId, basis, value);
        });
    } catch (const db::DbError &e) {
        writeFailed(e, row);
        return false;
    }
    if (!edit) {
        MessageBox::warning(table_.window(), QString::fromLatin1(kCreatorCaption),
                            QStringLiteral("This item is no longer in the price list. The product data may have "
                                           "been updated: close the Sales Order Creator and open it again."));
        return false;
    }
    if (edit->refused) {
        MessageBox::warning(table_.window(), QString::fromLatin1(kPriceCaption), priceLimitsText());
        products_.putStoredItem(row, edit->item);
        return false;
    }
    model_.setNumber(row, cols().price[ListBasis], edit->item.prices.price[ListBasis]);
    products_.putPricesOfRow(row, edit->item.prices);
    // Rows of the code still to come in a table being read show the copy when they come.
    products_.noteWritten(itemId, edit->copiedToRepeated ? edit->item.productCode : QString());
    if (edit->copiedToRepeated) {
        const int cCode = cols().productCode;
        const QString code = model_.rawText(row, cCode);
        for (int r = model_.findRow(cCode, code); r >= 0; r = model_.findRow(cCode, code, r + 1)) {
            if (r == row)
                continue;
            ItemPrices o = products_.pricesOfRow(r);
            applyRepeatedItemValues(o, edit->repeatedValues);
            products_.putPricesOfRow(r, o);
        }
    }
    return true;
}

void ProductTableEditing::storeWrite(const std::function<void()> &write)
{
    try {
        write();
        return;
    } catch (const db::DbError &e) {
        // The table's read of the file, still open while rows come, is older than another
        // connection's change: with the rest of the rows in memory the read ends, and the write runs
        // on the file as it is.
        if (!e.isStaleRead() || !products_.releaseRead())
            throw;
    }
    write();
}

// A change that did not reach the file: the user is told at once and the row shows what the
// file holds, so nothing on screen pretends to be stored.
void ProductTableEditing::writeFailed(const db::DbError &error, int row)
{
    qCWarning(korEditing) << "write to the price list failed:" << error.message();
    MessageBox::warning(table_.window(), QString::fromLatin1(kCreatorCaption), writeFailureText(error));
    showStoredRow(row);
}

void ProductTableEditing::showStoredRow(int row)
{
    if (row < 0 || row >= model_.count())
        return;
    try {
        if (const std::optional<StoredItem> stored = ItemStore(conn_).read(products_.itemIdOfRow(row)))
            products_.putStoredItem(row, *stored);
    } catch (const db::DbError &e) {
        // The row keeps what was read at the load, which is what the file held then.
        qCWarning(korEditing) << "row could not be read again:" << e.message();
    }
}

void ProductTableEditing::copyPercentage()
{
    const int row = table_.currentSourceRow();
    const int c = table_.currentSourceColumn();
    if (row < 0 || !isPercentColumn(c))
        return;
    copiedPercent_ = model_.rawText(row, c);
    host_.percentageCopied();
}

void ProductTableEditing::pastePercentage()
{
    if (copiedPercent_.isEmpty())
        return;
    const int basis = host_.currentBasis();
    const int pc = cols().percent[size_t(basis)];
    if (basis == ListBasis || pc < 0)
        return;
    const QVector<int> rows = table_.selectedSourceRows();
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const int r = rows[i];
        if (model_.isRowHidden(r))
            continue;
        // Committed as a typed percentage is: a row whose percentage cannot be typed is left
        // alone, one that refuses it told the user, and the other rows still take it.
        (void)model_.setData(model_.viewIndex(r, pc), copiedPercent_);
    }
}

// ---- Cell buttons and slider panels ---------------------------------------------------------------

void ProductTableEditing::placeCellButtons()
{
    const int row = table_.currentSourceRow();
    const int editingCol = table_.isEditing() ? table_.currentSourceColumn() : -1;
    const QRect view = table_.viewport()->rect();
    auto rectFor = [&](int c) -> QRect {
        if (row < 0 || c < 0 || c == editingCol || model_.isColumnHidden(c) || model_.isRowHidden(row))
            return {};
        const QRect r = table_.cellRect(row, c);
        return view.contains(r.center()) ? r : QRect();
    };
    cmdQuantityCell_->placeIn(rectFor(cols().noReqd));
    const int basis = host_.currentBasis();
    const int pc = basis == ListBasis ? -1 : cols().percent[size_t(basis)];
    const bool percentShown = pc >= 0 && !lock_.locked() && row >= 0 && model_.number(row, cols().showPrice) != 0;
    cmdPercentCell_->placeIn(percentShown ? rectFor(pc) : QRect());
}

void ProductTableEditing::placeSliderPanel(QWidget *panel, int row, int c)
{
    panel->adjustSize();
    const QRect cell = table_.cellRect(row, c);
    const QPoint tl = table_.viewport()->mapTo(panelParent_, cell.topLeft());
    const QRect tr = table_.geometry();
    const int x = std::max(0, tl.x() - panel->width());
    const bool lastRow = model_.viewRowOf(row) == model_.shownRowCount() - 1;
    int y = lastRow ? tl.y() : tl.y() + cell.height();
    if (y + panel->height() > tr.bottom() - twipsToPixelsY(500))
        y = tl.y() - panel->height();
    y = std::max(tr.top(), y);
    panel->move(x, y);
}

void ProductTableEditing::openQuantityPanel()
{
    const int row = table_.currentSourceRow();
    const int cQty = cols().noReqd;
    if (row < 0 || cQty < 0)
        return;
    // No quantity panel for an item without a price in the current basis.
    if (model_.number(row, cols().price[size_t(host_.currentBasis())]) == 0)
        return;
    if (table_.currentSourceColumn() != cQty)
        table_.setCurrentCell(row, cQty);
    pnlPercent_->hide();
    sliderRow_ = row;
    sliderCol_ = cQty;
    pnlQuantity_->open(int(model_.number(row, cQty)));
    placeSliderPanel(pnlQuantity_, row, cQty);
    pnlQuantity_->coarseSlider()->setFocus();
}

void ProductTableEditing::openPercentPanel()
{
    const int row = table_.currentSourceRow();
    const int basis = host_.currentBasis();
    if (row < 0 || basis == ListBasis)
        return;
    const int pc = cols().percent[size_t(basis)];
    if (pc < 0 || model_.isColumnHidden(pc) || !canEdit(row, pc))
        return;
    if (table_.currentSourceColumn() != pc)
        table_.setCurrentCell(row, pc);
    pnlQuantity_->hide();
    sliderRow_ = row;
    sliderCol_ = pc;
    pnlPercent_->open(model_.number(row, pc));
    placeSliderPanel(pnlPercent_, row, pc);
    pnlPercent_->slider()->setFocus();
}

void ProductTableEditing::hideSliderPanels()
{
    const bool hadFocus = pnlQuantity_->isAncestorOf(QApplication::focusWidget()) ||
                          pnlPercent_->isAncestorOf(QApplication::focusWidget());
    pnlQuantity_->hide();
    pnlPercent_->hide();
    sliderRow_ = sliderCol_ = -1;
    if (hadFocus)
        table_.setFocus();
}

void ProductTableEditing::currentCellChanged(int row, int c)
{
    // Moving to another cell hides both slider panels; the cell buttons follow the row.
    if ((pnlQuantity_->isVisible() || pnlPercent_->isVisible()) && (row != sliderRow_ || c != sliderCol_))
        hideSliderPanels();
    placeCellButtons();
}

}  // namespace kor

#include "moc_ProductTableEditing.cpp"
