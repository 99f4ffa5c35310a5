#pragma once
// The table colours window ("Change the table colours"): the ten colours and two fonts of the
// table style, tried on a small sample table of its own and previewed on the table it works on
// (the sales order creator's product table). Colours reach that table by Preview and OK; the
// fonts also reach the settings record in memory by OK. Cancel, Esc and the close box give the
// table back the colours and fonts it had when the window opened.
#include "table/TableStyle.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace kor {

class KorTableModel;
class KorTableView;

class frmGridColor : public QDialog {
    Q_OBJECT
public:
    // `target` is the table the window works on (may be null: then only the sample changes);
    // `defaults` are the colours and fonts "&Defaults" goes back to.
    frmGridColor(KorTableView *target, const TableStyle &defaults, QWidget *parent = nullptr);

    // What the swatches and the two font labels hold now.
    const TableStyle &current() const { return current_; }
    const TableStyle &initial() const { return initial_; }
    KorTableView *sampleTable() const { return vsFlexSample; }
    QPushButton *swatch(int slot) const { return picColour[size_t(slot)]; }
    QPushButton *colourButton(int slot) const { return cmdColour[size_t(slot)]; }
    QLabel *headerFontLabel() const { return lblHeaderFont; }
    QLabel *tableFontLabel() const { return lblTableFont; }

public slots:
    void ChooseColour(int slot);
    void ChooseHeaderFont();
    void ChooseTableFont();
    void PreviewClicked();
    void OkClicked();
    void CancelClicked();
    void ResetClicked();
    void DefaultsClicked();
    // The close box and Esc cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildSample();
    void showColour(int slot);
    void showFonts();
    void applyToSample();
    void chooseFont(QString TableStyle::*font, const QString &title);

    KorTableView *vsFlxGrd;
    TableStyle lDefaults;
    TableStyle initial_;
    TableStyle current_;
    bool closing_ = false;

    std::array<QPushButton *, kTableColourSlots> picColour{};
    std::array<QPushButton *, kTableColourSlots> cmdColour{};
    QLabel *lblHeaderFont = nullptr;
    QLabel *lblTableFont = nullptr;
    QPushButton *cmdHeaderFont = nullptr;
    QPushButton *cmdTableFont = nullptr;
    KorTableModel *sample_ = nullptr;
    KorTableView *vsFlexSample = nullptr;
};

// Opens the colours window modally on `target` with the defaults of the table style.
void ShowTableColours(KorTableView *target, QWidget *parent);

}  // namespace kor
