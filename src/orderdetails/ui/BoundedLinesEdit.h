#pragma once
// A multi-line box of the order details window ("\n" between lines) that keeps to its lines and
// line lengths whatever is typed, pasted or set: what goes beyond is taken out in the same undo
// step as what brought it, and the cursor stays after what was kept of the text before it. The
// instructions box also carries the deliver-by phrase, which is the window's own and does not
// count against the bounds.
#include <QDate>
#include <QPlainTextEdit>
#include <functional>
#include <optional>

namespace kor {

class BoundedLinesEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    BoundedLinesEdit(int maxLines, int maxLength, QWidget *parent = nullptr);

    // The date whose deliver-by phrase ends the text; unset, or none returned, means no phrase.
    std::function<std::optional<QDate>()> deliverBy;
    // The date changed: its phrase takes the place of the old one at the end. The phrase may make
    // the last line longer than typing can.
    void updateDeliverBy();

private:
    std::optional<QDate> deliverByDate() const;
    void keepWithin();

    int maxLines_;
    int maxLength_;
    bool writing_ = false;  // the box itself is writing its text
};

}  // namespace kor
