#pragma once
// The two slider panels of the product table and the small buttons that open them from the
// current row's quantity and percentage cells.
//
// Quantity panel: a coarse slider ("Increase by 10": steps of 10, page steps of 50) and a fine
// slider ("Increase by 1": steps of 1, page steps of 5), each with an up-down box bound to it, a
// large figure showing the quantity and a close label. The coarse range is 0 to 500, or q - 250
// to q + 500 around a quantity q above 500; the fine range is always the coarse value to ten
// above it.
//
// Percentage panel ("Change cost by Percentage"): one slider from -100 to 100 (steps of 5, page
// steps of 10) with an up-down box stepping by 1, a figure and a close label.
#include <QFrame>
#include <QToolButton>

class QLabel;
class QSlider;
class QSpinBox;

namespace kor {

struct SliderRange {
    int minimum = 0;
    int maximum = 0;
    bool operator==(const SliderRange &o) const { return minimum == o.minimum && maximum == o.maximum; }
};

// The coarse range for a quantity (capped at the largest quantity an order line holds).
SliderRange coarseQuantityRange(int quantity);
// The fine range for a coarse value.
SliderRange fineQuantityRange(int coarseValue);
// Where the percentage slider starts for a percentage: the whole number nearest to it (halves to
// even) when it lies between -100 and 100, else no change (-1000).
constexpr int kPercentSliderKeep = -1000;
int percentSliderStart(double percent);

class QuantitySliderPanel : public QFrame {
    Q_OBJECT
public:
    explicit QuantitySliderPanel(QWidget *parent = nullptr);

    // Sets the ranges for the quantity and shows it; emits nothing.
    void open(int quantity);
    int quantity() const;

    QSlider *coarseSlider() const { return sldCoarse; }
    QSlider *fineSlider() const { return sldFine; }
    QSpinBox *coarseUpDown() const { return updCoarse; }
    QSpinBox *fineUpDown() const { return updFine; }
    QLabel *figure() const { return lblFigure; }

signals:
    // The user moved a slider or an up-down box.
    void quantityChanged(int quantity);
    void closeRequested();

private:
    void coarseChanged(int v);
    void fineChanged(int w);
    void setCoarseRange(const SliderRange &r);
    void setFineRange(const SliderRange &r);

    QSlider *sldCoarse;
    QSlider *sldFine;
    QSpinBox *updCoarse;
    QSpinBox *updFine;
    QLabel *lblFigure;
    bool syncing_ = false;
};

class PercentSliderPanel : public QFrame {
    Q_OBJECT
public:
    explicit PercentSliderPanel(QWidget *parent = nullptr);

    // Puts the slider at the percentage (when it lies between -100 and 100) and shows the panel;
    // emits nothing.
    void open(double percent);
    int value() const;

    QSlider *slider() const { return sldPercent; }
    QSpinBox *upDown() const { return updPercent; }
    QLabel *figure() const { return lblFigure; }

signals:
    void percentChanged(int percent);
    void closeRequested();

private:
    void changed(int v);

    QSlider *sldPercent;
    QSpinBox *updPercent;
    QLabel *lblFigure;
    bool syncing_ = false;
};

// The small button drawn at the right end of a cell of the current row.
class CellButton : public QToolButton {
    Q_OBJECT
public:
    CellButton(const QString &accessibleName, QWidget *viewport);
    // Places the button inside `cell` (viewport coordinates) and shows it; an empty rectangle
    // hides it.
    void placeIn(const QRect &cell);
};

}  // namespace kor
