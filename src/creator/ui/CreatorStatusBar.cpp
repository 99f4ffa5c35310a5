/*
 * Builds the creator's status bar and keeps its panels up to date. The constructor makes one
 * sunken label for each panel in StatusPanel order, plus a hidden label for load progress. A
 * 15-second timer refreshes the date and time panels. An event filter on the bar empties the tip
 * panel when the pointer enters the bar. Other panels are written through setText, which indexes
 * panels_ by the StatusPanel value.
 */
#include "creator/ui/CreatorStatusBar.h"

#include "data/Settings.h"
#include "gui/Gui.h"
#include "orders/CurrentOrder.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace kor {

CreatorStatusBar::CreatorStatusBar(QStatusBar *bar) : QObject(bar), bar_(bar)
{
    bar_->setObjectName(QStringLiteral("sbStatus"));
    // panels_ holds six slots, so six labels are made. Slot i is the i-th StatusPanel value, which
    // is why text and setText cast the enum to size_t.
    for (int i = 0; i < int(panels_.size()); ++i) {
        auto *l = new QLabel(bar_);
        l->setObjectName(QStringLiteral("sbPanel%1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        panels_[size_t(i)] = l;
        // Only the tip is a normal widget, stretched to fill the bar, so temporary messages cover
        // it alone. The others are permanent and stay on the right.
        if (i == 0)
            bar_->addWidget(l, 1);
        else
            bar_->addPermanentWidget(l);
    }
    // The load's progress, a status its text tells assistive technology too.
    load_ = new QLabel(bar_);
    load_->setObjectName(QStringLiteral("lblLoadProgress"));
    load_->setAccessibleName(QStringLiteral("Loading progress"));
    load_->setTextFormat(Qt::PlainText);
    load_->setContentsMargins(4, 0, 4, 0);
    bar_->insertPermanentWidget(1, load_);  // after the tip, before the order number
    load_->hide();
    setText(StatusPanel::OrderNumber, orderNumberPanelText(QString()));
    panels_[size_t(StatusPanel::OrderNumber)]->setMinimumWidth(twipsToPixelsX(1800));
    panels_[size_t(StatusPanel::OrderTotal)]->setMinimumWidth(twipsToPixelsX(2600));
    showDateAndTime();
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &CreatorStatusBar::showDateAndTime);
    // 15000 ms means a change of minute shows within 15 seconds.
    clock->start(15000);
    bar_->installEventFilter(this);
}

QString CreatorStatusBar::text(StatusPanel panel) const { return panels_[size_t(panel)]->text(); }

void CreatorStatusBar::setText(StatusPanel panel, const QString &text) { panels_[size_t(panel)]->setText(text); }

void CreatorStatusBar::showOrderTotal(const Order &order)
{
    const SettingsRecord &s = settings();
    const bool hidden = orderPricesHidden(order.basis(), s.TradePrices, s.RetailPrices);
    setText(StatusPanel::OrderTotal, orderTotalTexts(order.totalCents(), hidden, order.anyPoa()).creatorPanel);
}

void CreatorStatusBar::showLoadProgress(int rowsRead, int rowsExpected)
{
    const QLocale locale;
    QString text = QStringLiteral("Loading products: ") + locale.toString(rowsRead);
    // A negative rowsExpected means the total is not known. For example, (1200, -1) gives "Loading
    // products: 1,200" in an English locale.
    if (rowsExpected >= 0)
        text += QStringLiteral(" of ") + locale.toString(rowsExpected);
    load_->setText(text);
    load_->setAccessibleDescription(text);
    load_->show();
}

void CreatorStatusBar::clearLoadProgress()
{
    load_->hide();
    load_->clear();
    load_->setAccessibleDescription(QString());
}

QString CreatorStatusBar::loadProgressText() const { return load_->text(); }

void CreatorStatusBar::showDateAndTime()
{
    setText(StatusPanel::Date, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    setText(StatusPanel::Time, QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
}

bool CreatorStatusBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == bar_ && event->type() == QEvent::Enter)
        setText(StatusPanel::Tip, QString());
    // The event still goes on to the base filter, so the bar gets its Enter event as usual.
    return QObject::eventFilter(watched, event);
}

}  // namespace kor

#include "moc_CreatorStatusBar.cpp"
