/*
 * Builds the Prices Display Options dialog, loads its choices from the in-memory settings record,
 * and on Close writes them back and saves them through the shared connection. Two group boxes of
 * three radio buttons give the nett and retail options button ids 0 to 2, which are also the
 * stored setting values. clampOption turns any out-of-range stored or checked value into
 * DontDisplay. A failed save restores the record and keeps the window open.
 * OpenPricesDisplayOptions runs the prices-update password check before the dialog and connects
 * the caller's callbacks to its two signals.
 */
#include "pricing/ui/frmPricesDisplayOptions.h"

#include "data/Database.h"
#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "pricing/PriceBasis.h"
#include "pricing/ui/frmChangePwd.h"
#include "pricing/ui/frmGetPassword.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kor {

namespace {

// Indexed by option value, so the order must match the button ids given in makeFrame and the
// values kept in TradePrices and RetailPrices.
const char *const kOptionCaptions[3] = {"Don't display", "Display, don't allow change", "Display and allow change"};

// Anything outside DontDisplay..DisplayAndAllowChange becomes DontDisplay, including the -1 that
// checkedId() gives when no button is checked; e.g. a stored 7 shows, and is saved, as "Don't
// display".
int clampOption(int value) { return value < DontDisplay || value > DisplayAndAllowChange ? DontDisplay : value; }

}  // namespace

frmPricesDisplayOptions::frmPricesDisplayOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPricesDisplayOptions"));
    setWindowTitle(QStringLiteral("Prices Display Options"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // Builds one group box of three radio buttons named prefix plus value (optNett0 to optNett2)
    // and fills the caller's array and group, so button id, array index and option value are the
    // same number.
    auto makeFrame = [this](const QString &title, const char *frameName, const char *optionPrefix,
                            std::array<QRadioButton *, 3> &options, QButtonGroup *&group) {
        auto *frame = new QGroupBox(title, this);
        frame->setObjectName(QLatin1String(frameName));
        // The group is exclusive by default, so checking one option clears the other two; its
        // checked id is what CloseClicked stores.
        group = new QButtonGroup(frame);
        auto *box = new QVBoxLayout(frame);
        box->setSpacing(6);
        for (int v = 0; v < 3; ++v) {
            auto *opt = new QRadioButton(QString::fromLatin1(kOptionCaptions[v]), frame);
            opt->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(optionPrefix)).arg(v));
            group->addButton(opt, v);
            box->addWidget(opt);
            options[size_t(v)] = opt;
        }
        return frame;
    };
    fraNett = makeFrame(QStringLiteral("Nett Prices Display"), "fraNett", "optNett", optNett, grpNett);
    fraRetail = makeFrame(QStringLiteral("Retail Prices Display"), "fraRetail", "optRetail", optRetail, grpRetail);

    chkStartupPrices = new QCheckBox(QStringLiteral("Display prices at startup"), this);
    chkStartupPrices->setObjectName(QStringLiteral("chkStartupPrices"));

    fraInformation = new QGroupBox(QStringLiteral("Information"), this);
    fraInformation->setObjectName(QStringLiteral("fraInformation"));
    lblInformation =
        new QLabel(QStringLiteral("Select display options. Press F1 key for Help.  Click Close to save"), fraInformation);
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    lblInformation->setWordWrap(true);
    auto *info = new QVBoxLayout(fraInformation);
    info->addWidget(lblInformation);

    cmdChangePwd = new QPushButton(QStringLiteral("Change &Password"), this);
    cmdChangePwd->setObjectName(QStringLiteral("cmdChangePwd"));
    // Only Close is the default button, so Enter saves and closes rather than opening the password
    // window.
    cmdChangePwd->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);

    auto *frames = new QHBoxLayout;
    frames->setSpacing(12);
    frames->addWidget(fraNett, 1);
    frames->addWidget(fraRetail, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdChangePwd);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(frames);
    layout->addWidget(chkStartupPrices);
    layout->addWidget(fraInformation);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The values held in memory.
    const SettingsRecord &s = settings();
    // Clamped before indexing, so a bad stored value cannot reach past the three-element array.
    optNett[size_t(clampOption(s.TradePrices))]->setChecked(true);
    optRetail[size_t(clampOption(s.RetailPrices))]->setChecked(true);
    chkStartupPrices->setChecked(s.ShowStartupPrices);

    connect(cmdClose, &QPushButton::clicked, this, &frmPricesDisplayOptions::CloseClicked);
    connect(cmdChangePwd, &QPushButton::clicked, this, &frmPricesDisplayOptions::ChangePasswordClicked);
    optNett[size_t(clampOption(s.TradePrices))]->setFocus();
}

void frmPricesDisplayOptions::CloseClicked()
{
    SettingsRecord &s = settings();
    // A copy of the record before the edit: s is the shared record itself, so it is already
    // changed when SaveSettings runs.
    const SettingsRecord kept = s;
    s.TradePrices = clampOption(grpNett->checkedId());
    s.RetailPrices = clampOption(grpRetail->checkedId());
    s.ShowStartupPrices = chkStartupPrices->isChecked();
    QString failure;
    if (!SaveSettings(sharedConnection(), s, &failure)) {
        // The options stay what the file holds; the window stays open for another try.
        s = kept;
        MessageBox::critical(this, windowTitle(), failure);
        return;
    }
    // Emitted only after a successful save and before accept() ends exec(), so the callback sees
    // the new values.
    emit optionsApplied();
    accept();
}

void frmPricesDisplayOptions::ChangePasswordClicked()
{
    frmChangePwd change(this);
    change.exec();
}

void frmPricesDisplayOptions::keyPressEvent(QKeyEvent *event)
{
    // Only a bare F1 asks for help; F1 with a modifier goes on to the default handling.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        emit helpRequested();
        return;
    }
    // Esc (the dialog's reject) closes without storing anything.
    QDialog::keyPressEvent(event);
}

// Returns false without building the dialog when the password check fails; otherwise true once the
// dialog has closed, by Close or Esc. The callbacks use the dialog as their context object, so
// their connections end with it.
bool OpenPricesDisplayOptions(QWidget *parent, const std::function<void()> &applied,
                              const std::function<void()> &help)
{
    if (!CheckPricesUpdatePassword(parent))
        return false;
    frmPricesDisplayOptions dialog(parent);
    if (applied)
        QObject::connect(&dialog, &frmPricesDisplayOptions::optionsApplied, &dialog, applied);
    if (help)
        QObject::connect(&dialog, &frmPricesDisplayOptions::helpRequested, &dialog, help);
    dialog.exec();
    return true;
}

}  // namespace kor

#include "moc_frmPricesDisplayOptions.cpp"
