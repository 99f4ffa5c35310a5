/*
 * Builds a framed panel with a bold heading row, tool buttons placed before a close button, and a
 * list whose items carry a product ID under Qt::UserRole. Activating an item emits activated with
 * that ID and the item's text; the close button only emits closeRequested, leaving the hiding to
 * whoever receives it. The panel starts hidden, and showOver places it over a given area, shows
 * and raises it, and gives the list the focus.
 */
#include "creator/ui/SidePanel.h"

#include "creator/ui/CreatorIcons.h"
#include "gui/Gui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kor {

SidePanel::SidePanel(const QString &objectName, const QString &heading, const QString &listObjectName,
                     const QString &listName, const QString &closeName, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    // The background is filled so the table under the panel does not show through.
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    head_ = new QHBoxLayout;
    auto *lblHead = new QLabel(heading, this);
    // pnlFavourites -> lblFavouritesHeading
    lblHead->setObjectName(QStringLiteral("lbl") + objectName.mid(3) + QStringLiteral("Heading"));
    // A heading without an access key is plain text, so no letter of it is drawn underlined.
    if (!heading.contains(QLatin1Char('&')))
        lblHead->setTextFormat(Qt::PlainText);
    QFont bold = lblHead->font();
    bold.setBold(true);
    lblHead->setFont(bold);
    head_->addWidget(lblHead, 1);
    close_ = new QToolButton(this);
    close_->setText(QStringLiteral(" X"));
    close_->setAccessibleName(closeName);
    close_->setAutoRaise(true);
    connect(close_, &QToolButton::clicked, this, &SidePanel::closeRequested);
    head_->addWidget(close_);
    layout->addLayout(head_);
    list_ = new QListWidget(this);
    list_->setObjectName(listObjectName);
    list_->setAccessibleName(listName);
    list_->setUniformItemSizes(true);
    // The heading's access key moves the focus to the list.
    lblHead->setBuddy(list_);
    layout->addWidget(list_, 1);
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (item)
            emit activated(item->data(Qt::UserRole).toLongLong(), item->text());
    });
    // Hidden until showOver is called.
    hide();
}

QToolButton *SidePanel::addTool(const QString &objectName, const QString &glyph, const QColor &colour,
                                const QString &tip)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setIcon(glyphIcon(glyph, colour, 18));
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    // Each tool is inserted just before the close button, so tools appear left to right in the
    // order added and the close button stays last.
    head_->insertWidget(head_->indexOf(close_), b);
    return b;
}

void SidePanel::setEntries(const QVector<Entry> &entries, const QString &keep)
{
    list_->clear();
    // Row 0 is current when `keep` is empty or not found; when several entries share the name, the
    // last of them wins.
    int select = 0;
    for (const Entry &e : entries) {
        auto *item = new QListWidgetItem(e.name, list_);
        item->setData(Qt::UserRole, e.productId);
        if (!keep.isEmpty() && e.name == keep)
            select = list_->count() - 1;
    }
    // An empty list gets no current row.
    if (list_->count() > 0)
        list_->setCurrentRow(select);
}

SidePanel::Entry SidePanel::current() const
{
    const QListWidgetItem *item = list_->currentItem();
    if (!item)
        return {};
    return {item->text(), item->data(Qt::UserRole).toLongLong()};
}

void SidePanel::placeOver(const QRect &area, double heightShare)
{
    // Starts 1000 twips in from the area's left edge at its top, 4000 twips wide; the height is
    // truncated, so a share of 0.5 on a 601-pixel area gives 300.
    setGeometry(area.left() + twipsToPixelsX(1000), area.top(), twipsToPixelsX(4000),
                int(area.height() * heightShare));
}

void SidePanel::showOver(const QRect &area, double heightShare)
{
    placeOver(area, heightShare);
    show();
    raise();
    // The list takes the focus so keys go straight to it.
    list_->setFocus();
}

}  // namespace kor

#include "moc_SidePanel.cpp"
