#pragma once
// The pictures of the beamsizer window: the beam diagram and the Korvo logo, both painted here.
#include <QWidget>

namespace beamsizer {

// A timber beam trussed with one fulcrum and with two fulcrums, with the dimensions the user
// types in marked on it: L, X, the 200 mm bolt end distances and the L/3 spacing of two fulcrums,
// and notes on how X is measured.
class BeamDiagram : public QWidget {
    Q_OBJECT
public:
    explicit BeamDiagram(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The notes printed under the two beams.
    static QStringList notes();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBeam(class QPainter &p, const QRectF &panel, int fulcrums) const;
};

// The maker's logo: a badge with a trussed-beam mark and the name "Korvo".
class KorvoLogo : public QWidget {
    Q_OBJECT
public:
    explicit KorvoLogo(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(210, 64); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace beamsizer
