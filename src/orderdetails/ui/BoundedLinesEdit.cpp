/*
 * Keeps a plain text box within its line count and line length. Every text change runs keepWithin,
 * which rewrites the text only when it goes beyond the bounds, and skips the changes the box makes
 * itself while writing_ is set. updateDeliverBy swaps the deliver-by phrase at the end of the
 * text. It first passes the text through storedLines, then withDeliverBy, then boxLines.
 */
#include "orderdetails/ui/BoundedLinesEdit.h"

#include "orderdetails/OrderDetails.h"
#include "table/ui/KorCellEditors.h"

#include <QTextCursor>

namespace kor {

BoundedLinesEdit::BoundedLinesEdit(int maxLines, int maxLength, QWidget *parent)
    : QPlainTextEdit(parent), maxLines_(maxLines), maxLength_(maxLength)
{
    // Every change, whether typed, pasted or set with setPlainText, is checked here.
    connect(this, &QPlainTextEdit::textChanged, this, &BoundedLinesEdit::keepWithin);
}

// With no deliverBy function set, there is never a phrase.
std::optional<QDate> BoundedLinesEdit::deliverByDate() const { return deliverBy ? deliverBy() : std::nullopt; }

void BoundedLinesEdit::updateDeliverBy()
{
    const QString before = storedLines(toPlainText());
    const QString after = withDeliverBy(before, deliverByDate());
    // An unchanged text is not written again, so the undo history and the cursor stay as they are.
    if (after == before)
        return;
    // writing_ keeps keepWithin from bounding this rewrite. This lets the phrase make the last
    // line longer than typing could.
    writing_ = true;
    setPlainText(boxLines(after));
    writing_ = false;
}

void BoundedLinesEdit::keepWithin()
{
    if (writing_)
        return;
    const QString text = toPlainText();
    // The phrase is taken out before the bounds are applied and put back after.
    const std::optional<QDate> phrase = deliverByDate();
    // With a phrase, the bounds apply to the typed text alone. The phrase is stripped, the rest is
    // cut to the bounds, and the phrase is appended again at the end.
    const auto bound = [&](const QString &t) {
        if (!phrase)
            return boundedLines(t, maxLines_, maxLength_);
        const QString typed = boxLines(withDeliverBy(storedLines(t), std::nullopt));
        return boxLines(withDeliverBy(storedLines(boundedLines(typed, maxLines_, maxLength_)), phrase));
    };
    const QString bounded = bound(text);
    if (bounded == text)
        return;
    // What went beyond is taken out in the same undo step as the typing or pasting that brought it.
    QTextCursor cursor = textCursor();
    // The cursor goes where the text before it ends up once bounded, and never past the end of the
    // new text.
    const int position =
        std::min(int(boundedLines(text.left(cursor.position()), maxLines_, maxLength_).size()), int(bounded.size()));
    writing_ = true;
    // Joining the previous edit block makes one undo take back both the edit and this cut.
    cursor.joinPreviousEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(bounded);
    cursor.endEditBlock();
    writing_ = false;
    cursor.setPosition(position);
    setTextCursor(cursor);
}

}  // namespace kor

#include "moc_BoundedLinesEdit.cpp"
