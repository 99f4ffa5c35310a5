/*
 * Plain helpers for the order entry window: its caption and texts, a case-insensitive search of
 * one product-table column, and the reading of a row's code and quantity into an EntryAction.
 */
#include "savedorders/OrderEntry.h"

#include "data/NumericValue.h"
#include "orders/CurrentOrder.h"

namespace kor {

QString orderEntryCaption(int orderType)
{
    return orderType == EntryById ? QStringLiteral("Enter Order by ID") : QStringLiteral("Enter Order by Code");
}

QString orderEntryInstructions()
{
    return QStringLiteral("Type code/ID, press Enter.\n"
                          "Type number required, press Enter.\n"
                          "Repeat for each item to be ordered\n"
                          "Press Esc or click Close to end input.\n"
                          "Press F1 key for Help");
}

QString removeProductQuestion(const QString &productCode, const QString &idNumber)
{
    return QStringLiteral("Do yo want to remove the Product '") + productCode + QStringLiteral("' (ID: ") + idNumber +
           QStringLiteral(") from the order?");
}

// Only the typed text is trimmed; cells are compared as stored. So " ab12 " finds a cell "AB12"
// but not "AB12 ". Text columns are read from their stored vector, other kinds row by row through
// rawText.
int findProductByEntry(const KorTableModel &products, int column, const QString &typed)
{
    const QString wanted = typed.trimmed().toUpper();
    if (column < 0 || wanted.isEmpty())
        return -1;
    if (products.columnKind(column) == CellKind::Text) {
        const QVector<QString> &texts = products.textColumn(column);
        for (int r = 0; r < products.count(); ++r)
            if (texts[r].toUpper() == wanted)
                return r;
        return -1;
    }
    for (int r = 0; r < products.count(); ++r)
        if (products.rawText(r, column).toUpper() == wanted)
            return r;
    return -1;
}

// The checks run in order. A missing code or a blank quantity waits. A value of 0 asks for
// removal. When quantityOfText gives none, the quantity is too large. Only a nonzero result
// orders.
EntryDecision decideEntry(const QString &productCode, const QString &quantityText)
{
    if (productCode.isEmpty() || quantityText.trimmed().isEmpty())
        return {};
    if (numericValue(quantityText) == 0)
        return {EntryAction::AskRemoval, 0};
    const auto q = quantityOfText(quantityText);
    if (!q)
        return {EntryAction::TooLarge, 0};
    // A quantity that rounds to 0 (0.4) still orders nothing: ask as for 0.
    if (*q == 0)
        return {EntryAction::AskRemoval, 0};
    return {EntryAction::Order, *q};
}

}  // namespace kor
