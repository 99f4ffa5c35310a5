/*
 * Builds two floating value panels and a small drop-down cell button, and holds the range rules
 * that drive the quantity panel. Both panels start hidden and appear only through open(). In each
 * panel a spin box writes only into its slider. The slider's valueChanged handler then copies the
 * value back into the box, re-ranges the partner controls, redraws the large figure and emits the
 * panel's signal. A syncing_ flag and QSignalBlockers stop those copied writes from re-entering
 * the handlers, so open() sets everything without a signal and only user moves are reported.
 */
#include "creator/ui/SliderPanels.h"

#include "data/Rounding.h"
#include "orders/CurrentOrder.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kor {

// A quantity above 500 gets a window from 250 below it to 500 above it, with both ends capped at
// kMaxQuantity; for example, 800 gives 550..1300. A quantity of 500 or less, negatives included,
// gets the fixed range 0..500, and open() then clamps the value into it.
SliderRange coarseQuantityRange(int quantity)
{
    if (quantity > 500)
        return {std::min(quantity - 250, kMaxQuantity), std::min(quantity + 500, kMaxQuantity)};
    return {0, 500};
}

// The fine slider always starts at the coarse value, so it can add at most 10 on top of it; for
// example, 120 gives 120..130. Near the cap both ends can equal kMaxQuantity.
SliderRange fineQuantityRange(int coarseValue) { return {coarseValue, std::min(coarseValue + 10, kMaxQuantity)}; }

int percentSliderStart(double percent)
{
    // The test is written as a negated range check so that NaN, which fails both comparisons, also
    // returns kPercentSliderKeep and never reaches the rounding.
    if (!(percent >= -100.0 && percent <= 100.0))
        return kPercentSliderKeep;
    // Rounds to zero decimal places with roundHalfEven, so 37.4 becomes 37; the result always lies
    // in -100..100, the slider's range.
    return int(roundHalfEven(percent, 0));
}

namespace {

// The panel's close box: a small flat button; Esc does the same from the keyboard, so it takes no
// focus and leaves the tab order to the sliders.
QToolButton *closeButton(QWidget *parent, const QString &accessibleName)
{
    auto *x = new QToolButton(parent);
    x->setText(QStringLiteral(" X"));
    x->setObjectName(QStringLiteral("cmdClose"));
    x->setAutoRaise(true);
    x->setFocusPolicy(Qt::NoFocus);
    x->setCursor(Qt::PointingHandCursor);
    x->setAccessibleName(accessibleName);
    x->setToolTip(QStringLiteral("Close (Esc)"));
    QFont f = x->font();
    f.setBold(true);
    x->setFont(f);
    return x;
}

// The figure shows the panel's value; its accessible name says what the value is and its
// description carries the value itself, so assistive technology reads both.
void showFigure(QLabel *figure, int value)
{
    const QString text = QString::number(value);
    figure->setText(text);
    figure->setAccessibleDescription(text);
}

QLabel *bigFigure(QWidget *parent, int pointSize)
{
    auto *l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(QStringLiteral("lblFigure"));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(pointSize);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    // The minimum width is the width of "-00000" in the enlarged font, so a signed figure of up to
    // five digits fits without the layout resizing as the value changes.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("-00000")));
    return l;
}

void framePanel(QFrame *panel)
{
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    // Panels are hidden when built; only open() shows them.
    panel->hide();
}

}  // namespace

// ---- Quantity panel ------------------------------------------------------------------------

QuantitySliderPanel::QuantitySliderPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlQuantitySlider"));
    framePanel(this);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    // "1&0" and "&1" give the labels the mnemonics Alt+0 and Alt+1, and the buddies set below pass
    // that focus to the matching slider.
    auto *lblCoarse = new QLabel(QStringLiteral("Increase by 1&0"), this);
    auto *lblFine = new QLabel(QStringLiteral("Increase by &1"), this);
    sldCoarse = new QSlider(Qt::Horizontal, this);
    sldCoarse->setObjectName(QStringLiteral("sldCoarse"));
    sldCoarse->setSingleStep(10);
    sldCoarse->setPageStep(50);
    sldCoarse->setTickPosition(QSlider::TicksBelow);
    sldCoarse->setTickInterval(50);
    sldCoarse->setMinimumWidth(220);
    sldCoarse->setAccessibleName(QStringLiteral("Increase by 10"));
    updCoarse = new QSpinBox(this);
    updCoarse->setObjectName(QStringLiteral("updCoarse"));
    updCoarse->setSingleStep(10);
    updCoarse->setAccessibleName(QStringLiteral("Increase by 10 up-down"));
    sldFine = new QSlider(Qt::Horizontal, this);
    sldFine->setObjectName(QStringLiteral("sldFine"));
    sldFine->setSingleStep(1);
    sldFine->setPageStep(5);
    sldFine->setTickPosition(QSlider::TicksBelow);
    sldFine->setTickInterval(1);
    sldFine->setAccessibleName(QStringLiteral("Increase by 1"));
    updFine = new QSpinBox(this);
    updFine->setObjectName(QStringLiteral("updFine"));
    updFine->setSingleStep(1);
    updFine->setAccessibleName(QStringLiteral("Increase by 1 up-down"));
    lblCoarse->setBuddy(sldCoarse);
    lblFine->setBuddy(sldFine);
    lblFigure = bigFigure(this, 20);
    lblFigure->setAccessibleName(QStringLiteral("Quantity"));
    QToolButton *x = closeButton(this, QStringLiteral("Close the quantity panel"));
    connect(x, &QToolButton::clicked, this, &QuantitySliderPanel::closeRequested);

    grid->addWidget(lblCoarse, 0, 0);
    grid->addWidget(x, 0, 3, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(sldCoarse, 1, 0);
    grid->addWidget(updCoarse, 1, 1);
    grid->addWidget(lblFine, 2, 0);
    grid->addWidget(sldFine, 3, 0);
    grid->addWidget(updFine, 3, 1);
    // The figure spans rows 1 to 3 and columns 2 to 3, beside both slider rows.
    grid->addWidget(lblFigure, 1, 2, 3, 2);

    // The ranges are set before any signal is connected, so this first setup calls none of the
    // handlers.
    setCoarseRange({0, 500});
    setFineRange({0, 10});
    connect(sldCoarse, &QSlider::valueChanged, this, &QuantitySliderPanel::coarseChanged);
    // The spin box only feeds its slider. The slider's valueChanged then runs coarseChanged, which
    // writes the value back into the blocked box, so typed and dragged values take the same path.
    connect(updCoarse, qOverload<int>(&QSpinBox::valueChanged), sldCoarse, &QSlider::setValue);
    connect(sldFine, &QSlider::valueChanged, this, &QuantitySliderPanel::fineChanged);
    connect(updFine, qOverload<int>(&QSpinBox::valueChanged), sldFine, &QSlider::setValue);
    adjustSize();
}

void QuantitySliderPanel::setCoarseRange(const SliderRange &r)
{
    // Raise the maximum first when the new range lies above the old one, so the minimum never
    // stands above the maximum on the way.
    if (r.minimum > sldCoarse->maximum()) {
        // For example, moving from 0..500 to 550..1300 sets the maximum to 1300 before the minimum
        // becomes 550. Callers block the slider first, because a range change can clamp its value
        // and emit valueChanged.
        sldCoarse->setMaximum(r.maximum);
        sldCoarse->setMinimum(r.minimum);
    } else {
        sldCoarse->setMinimum(r.minimum);
        sldCoarse->setMaximum(r.maximum);
    }
    // The spin box gets the same range in one call, so typed values stay within what the slider
    // accepts.
    updCoarse->setRange(r.minimum, r.maximum);
}

void QuantitySliderPanel::setFineRange(const SliderRange &r)
{
    // Same ordering rule as setCoarseRange: going from 120..130 to 700..710 raises the maximum
    // first.
    if (r.minimum > sldFine->maximum()) {
        sldFine->setMaximum(r.maximum);
        sldFine->setMinimum(r.minimum);
    } else {
        sldFine->setMinimum(r.minimum);
        sldFine->setMaximum(r.maximum);
    }
    updFine->setRange(r.minimum, r.maximum);
}

void QuantitySliderPanel::open(int quantity)
{
    // syncing_ together with blockers on all four controls keeps open() silent: no handler runs
    // and quantityChanged is not emitted.
    syncing_ = true;
    const QSignalBlocker b1(sldCoarse), b2(sldFine), b3(updCoarse), b4(updFine);
    setCoarseRange(coarseQuantityRange(quantity));
    // The shown quantity can differ from the one passed in: -5 falls in 0..500 and is shown as 0,
    // so quantity() afterwards returns 0.
    const int v = std::clamp(quantity, sldCoarse->minimum(), sldCoarse->maximum());
    sldCoarse->setValue(v);
    updCoarse->setValue(v);
    // The fine range starts at v, so after opening the fine slider sits at its left end.
    setFineRange(fineQuantityRange(v));
    sldFine->setValue(v);
    updFine->setValue(v);
    showFigure(lblFigure, v);
    syncing_ = false;
    show();
    raise();
}

// Reads the quantity back from the figure text, which open() and both handlers write. It is
// therefore the last value shown, not the position of either slider.
int QuantitySliderPanel::quantity() const { return lblFigure->text().toInt(); }

void QuantitySliderPanel::coarseChanged(int v)
{
    // Returns at once when called during open() or during another handler's sync.
    if (syncing_)
        return;
    syncing_ = true;
    {
        const QSignalBlocker b1(updCoarse), b2(sldFine), b3(updFine);
        updCoarse->setValue(v);
        // Each coarse move re-bases the fine slider. With coarse moved to 130, the fine range
        // becomes 130..140 with the fine slider at 130, and the figure shows 130. Blocking sldFine
        // keeps this from calling fineChanged.
        setFineRange(fineQuantityRange(v));
        sldFine->setValue(v);
        updFine->setValue(v);
    }
    showFigure(lblFigure, v);
    // syncing_ is cleared before the emit, so a receiver that moves a control gets a normal
    // update.
    syncing_ = false;
    emit quantityChanged(v);
}

void QuantitySliderPanel::fineChanged(int w)
{
    if (syncing_)
        return;
    syncing_ = true;
    {
        const QSignalBlocker b1(updFine), b2(sldCoarse), b3(updCoarse);
        updFine->setValue(w);
        // The fine range starts at the coarse value, so w is normally above it and the coarse
        // slider stays where it is. With coarse at 130, moving fine to 137 shows 137 while coarse
        // stays 130. Only when w meets or falls below the coarse value is the coarse slider pulled
        // to it; the fine range is not rebuilt here.
        if (sldCoarse->value() >= w) {
            sldCoarse->setValue(w);
            updCoarse->setValue(w);
        }
    }
    showFigure(lblFigure, w);
    syncing_ = false;
    emit quantityChanged(w);
}

// ---- Percentage panel ------------------------------------------------------------------------

PercentSliderPanel::PercentSliderPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlPercentSlider"));
    framePanel(this);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setHorizontalSpacing(6);
    auto *lblCaption = new QLabel(QStringLiteral("Change cost by &Percentage"), this);
    sldPercent = new QSlider(Qt::Horizontal, this);
    sldPercent->setObjectName(QStringLiteral("sldPercent"));
    sldPercent->setRange(-100, 100);
    sldPercent->setSingleStep(5);
    sldPercent->setPageStep(10);
    sldPercent->setTickPosition(QSlider::TicksBelow);
    sldPercent->setTickInterval(10);
    sldPercent->setMinimumWidth(220);
    sldPercent->setAccessibleName(QStringLiteral("Change cost by Percentage"));
    lblCaption->setBuddy(sldPercent);
    updPercent = new QSpinBox(this);
    updPercent->setObjectName(QStringLiteral("updPercent"));
    updPercent->setRange(-100, 100);
    updPercent->setSingleStep(1);
    updPercent->setAccessibleName(QStringLiteral("Percentage up-down"));
    lblFigure = bigFigure(this, 16);
    lblFigure->setAccessibleName(QStringLiteral("Percentage"));
    QToolButton *x = closeButton(this, QStringLiteral("Close the percentage panel"));
    connect(x, &QToolButton::clicked, this, &PercentSliderPanel::closeRequested);
    grid->addWidget(lblCaption, 0, 0, 1, 2);
    grid->addWidget(x, 0, 3, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(sldPercent, 1, 0);
    grid->addWidget(updPercent, 1, 1);
    grid->addWidget(lblFigure, 1, 2, 1, 2);
    connect(sldPercent, &QSlider::valueChanged, this, &PercentSliderPanel::changed);
    connect(updPercent, qOverload<int>(&QSpinBox::valueChanged), sldPercent, &QSlider::setValue);
    adjustSize();
}

void PercentSliderPanel::open(double percent)
{
    // kPercentSliderKeep, returned for input outside -100..100 or NaN, leaves the slider, box and
    // figure at their previous values. An input of 250 therefore shows whatever was last set.
    const int start = percentSliderStart(percent);
    if (start != kPercentSliderKeep) {
        syncing_ = true;
        const QSignalBlocker b1(sldPercent), b2(updPercent);
        sldPercent->setValue(start);
        updPercent->setValue(start);
        showFigure(lblFigure, start);
        syncing_ = false;
    }
    show();
    raise();
}

// Unlike quantity(), this reads the slider; open() and changed() keep it equal to the figure.
int PercentSliderPanel::value() const { return sldPercent->value(); }

void PercentSliderPanel::changed(int v)
{
    if (syncing_)
        return;
    syncing_ = true;
    {
        const QSignalBlocker b(updPercent);
        // Blocked so that the box's own valueChanged does not send the value back into the slider.
        updPercent->setValue(v);
    }
    showFigure(lblFigure, v);
    syncing_ = false;
    emit percentChanged(v);
}

// ---- Cell button ---------------------------------------------------------------------------------

CellButton::CellButton(const QString &accessibleName, QWidget *viewport) : QToolButton(viewport)
{
    // The button takes no focus, so the keyboard stays with the table. Its tooltip adds F4 to the
    // name, and the button stays hidden until placeIn() gives it a cell.
    setText(QStringLiteral("▾"));
    setAccessibleName(accessibleName);
    setToolTip(accessibleName + QStringLiteral(" (F4)"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    hide();
}

void CellButton::placeIn(const QRect &cell)
{
    if (cell.isEmpty()) {
        hide();
        return;
    }
    // The button is 4 px shorter than the cell (at least 8 px) and about three quarters as wide as
    // it is tall (at least 14 px), but never wider than half the cell. It is right-aligned with a
    // 1 px gap. A 100x24 cell gives h 20 and w 15, centred 2 px below the top; a 20x10 cell gives
    // h 8 and w 10.
    const int h = std::max(8, cell.height() - 4);
    const int w = std::min(std::max(14, h * 3 / 4), cell.width() / 2);
    setGeometry(cell.right() - w - 1, cell.top() + (cell.height() - h) / 2, w, h);
    show();
    raise();
}

}  // namespace kor

#include "moc_SliderPanels.cpp"
