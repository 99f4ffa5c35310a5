#pragma once
// A panel over the left of the product table: a bold heading, small tool buttons, a close button
// and a list of product names, each carrying its product's key. The creator has two: the Product
// Name panel and the Favourites panel.
#include <QFrame>
#include <QVector>

class QColor;
class QHBoxLayout;
class QListWidget;
class QToolButton;

namespace kor {

class SidePanel : public QFrame {
    Q_OBJECT
public:
    // `heading` may carry an access key ("Product &Name") that moves to the list; `closeName` is
    // the close button's accessible name.
    SidePanel(const QString &objectName, const QString &heading, const QString &listObjectName,
              const QString &listName, const QString &closeName, QWidget *parent);

    QToolButton *addTool(const QString &objectName, const QString &glyph, const QColor &colour, const QString &tip);
    QListWidget *list() const { return list_; }

    struct Entry {
        QString name;
        qint64 productId = 0;
    };
    // Fills the list; the entry named `keep` stays current when it is still there, else the first.
    void setEntries(const QVector<Entry> &entries, const QString &keep = QString());
    // The current entry's product, or none (productId 0, empty name).
    Entry current() const;

    // Shows the panel over `area` (the table's geometry): 4000 twips wide from 1000 twips in,
    // `heightShare` of the table's height.
    void showOver(const QRect &area, double heightShare = 1.0);
    void placeOver(const QRect &area, double heightShare = 1.0);

signals:
    void closeRequested();
    // A pick in the list (double click or Enter).
    void activated(qint64 productId, const QString &name);

private:
    QHBoxLayout *head_ = nullptr;
    QToolButton *close_ = nullptr;
    QListWidget *list_ = nullptr;
};

}  // namespace kor
