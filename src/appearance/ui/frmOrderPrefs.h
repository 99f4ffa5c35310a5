#pragma once
// The start-up preferences window ("Start-up Preferences"): how the sales order creator looks
// and starts. "&Close" (and Esc) stores every choice in the settings record, gives the product
// and order tables their row height, takes the product table's colours into the record and
// saves it; the close box saves nothing. "&Table Format" opens the table colours window on the
// product table, and the order table then takes the product table's look.
#include "appearance/StartupPreferences.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kor {

class KorTableView;

class frmOrderPrefs : public QDialog {
    Q_OBJECT
public:
    // `productTable` and `orderTable` are the two tables the window styles (either may be null).
    frmOrderPrefs(KorTableView *productTable, KorTableView *orderTable, QWidget *parent = nullptr);

    // The choices the window shows now.
    StartupPreferences choices() const;
    QRadioButton *idOption(int i) const { return optIDVisible[size_t(i)]; }
    QRadioButton *viewOption(int i) const { return optListBoxVisible[size_t(i)]; }
    QRadioButton *basisOption(int i) const { return optPricesBasis[size_t(i)]; }
    QRadioButton *rowHeightOption(int i) const { return optRowHeight[size_t(i)]; }
    QRadioButton *sortOption(int i) const { return optSortBy[size_t(i)]; }
    QCheckBox *stockBox(int i) const { return chkStock[size_t(i)]; }
    QCheckBox *productBox(int i) const { return chkProduct[size_t(i)]; }

    // Whether "&Close" closed the window (and so stored and saved the choices).
    bool saved() const { return saved_; }

public slots:
    void TableFormatClicked();
    void CloseClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    template <size_t N>
    QGroupBox *optionGroup(const QString &title, const char *name, const char *prefix,
                           const std::array<QString, N> &captions, std::array<QRadioButton *, N> &options,
                           QButtonGroup *&group);
    template <size_t N>
    QGroupBox *checkGroup(const QString &title, const char *name, const char *prefix,
                          const std::array<const char *, N> &captions, std::array<QCheckBox *, N> &boxes);
    void showChoices(const StartupPreferences &p);

    KorTableView *productTable_;
    KorTableView *orderTable_;
    bool saved_ = false;

    QLabel *lblExplain = nullptr;
    std::array<QRadioButton *, 2> optIDVisible{};
    std::array<QRadioButton *, 2> optListBoxVisible{};
    std::array<QRadioButton *, 7> optPricesBasis{};
    std::array<QRadioButton *, 2> optRowHeight{};
    std::array<QRadioButton *, 3> optSortBy{};
    std::array<QCheckBox *, 4> chkStock{};
    std::array<QCheckBox *, 6> chkProduct{};
    QButtonGroup *grpIDVisible = nullptr;
    QButtonGroup *grpListBoxVisible = nullptr;
    QButtonGroup *grpPricesBasis = nullptr;
    QButtonGroup *grpRowHeight = nullptr;
    QButtonGroup *grpSortBy = nullptr;
    QPushButton *cmdTableFormat = nullptr;
    QPushButton *cmdClose = nullptr;
};

// Opens the window modally on the creator's product table and order table. True when "&Close"
// closed it (the choices were stored and saved).
bool ShowStartupPreferences(KorTableView *productTable, KorTableView *orderTable, QWidget *parent);

}  // namespace kor
