#pragma once
// The creator's status bar: six sunken panels, left to right the tip of what the pointer is over,
// the order number, the order total, the prices-as-at date, the date and the time. The date and the
// time are kept by a clock; pointing at the bar clears the tip. While the product table is still
// being read, a label before the panels says how far.
#include <QObject>
#include <QString>
#include <array>

class QLabel;
class QStatusBar;

namespace kor {

class Order;

// The status bar's panels, left to right.
enum class StatusPanel { Tip, OrderNumber, OrderTotal, PricesAsAt, Date, Time };

class CreatorStatusBar : public QObject {
    Q_OBJECT
public:
    // Fills `bar` with the panels; the order number panel starts empty ("Order no = ").
    explicit CreatorStatusBar(QStatusBar *bar);

    QString text(StatusPanel panel) const;
    void setText(StatusPanel panel, const QString &text);
    // The order total panel for the order as it stands ("Order total = ..."), with the price
    // display options of its basis.
    void showOrderTotal(const Order &order);
    // "Loading products: 12,000 of 200,000" (without the total while it is not known); the label
    // goes once every row is in (clearLoadProgress).
    void showLoadProgress(int rowsRead, int rowsExpected);
    void clearLoadProgress();
    // What the load's label says; empty while no load runs.
    QString loadProgressText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDateAndTime();

    QStatusBar *bar_;
    std::array<QLabel *, 6> panels_{};
    QLabel *load_ = nullptr;
};

}  // namespace kor
