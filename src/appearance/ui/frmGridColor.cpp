/*
 * Builds a modal window that edits a table style's ten colours and two fonts on a working copy,
 * current_, which is drawn on a private seven-row sample table. initial_ holds the target's
 * colours and the settings' fonts at opening; Reset and Cancel return to it, while Defaults
 * returns to the style passed in. Preview and OK push current_ onto the target table, and OK also
 * writes the two fonts into the settings record. Cancel, Esc and the close box reapply initial_ to
 * the target. The closing_ flag keeps reject from running the Cancel path again once OK or Cancel
 * has closed the window.
 */
#include "appearance/ui/frmGridColor.h"

#include "data/Settings.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"
#include "table/KorTableModel.h"
#include "table/ui/KorTableView.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace kor {

namespace {

constexpr int kSampleRows = 7;
constexpr int kSampleColumns = 3;
// Width of each sample column in twips; the sample's fixed width is three of these, 2850 twips.
constexpr int kSampleColumnTwips = 950;

// What "&Defaults" uses when the opener gave no default font.
const char *const kFallbackHeaderFont = "MS Sans Serif; 8 cp; Bold";
const char *const kFallbackTableFont = "MS Sans Serif; 8 cp;";

// Every button is made with autoDefault off, so Enter reaches only a button given setDefault, as
// OK is.
QPushButton *makeButton(QWidget *parent, const char *name, const char *caption, const char *tip)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(QString::fromLatin1(tip));
    return b;
}

// Turns a stored colour value into a QColor against the application palette; the swatches and the
// colour dialog's starting colour both use this form.
QColor resolved(quint32 value) { return resolveColour(value, QGuiApplication::palette()); }

}  // namespace

frmGridColor::frmGridColor(KorTableView *target, const TableStyle &defaults, QWidget *parent)
    : QDialog(parent), vsFlxGrd(target), lDefaults(defaults)
{
    setObjectName(QStringLiteral("frmGridColor"));
    setWindowTitle(QStringLiteral("Change the table colours"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Empty fonts in the given defaults are replaced here, so Defaults never puts an empty font
    // specification into current_.
    if (lDefaults.headerFont.isEmpty())
        lDefaults.headerFont = QString::fromLatin1(kFallbackHeaderFont);
    if (lDefaults.tableFont.isEmpty())
        lDefaults.tableFont = QString::fromLatin1(kFallbackTableFont);

    // The ten colours: a swatch and a button each; either opens the colour dialog.
    auto *colours = new QGroupBox(QStringLiteral("Colours"), this);
    colours->setObjectName(QStringLiteral("fraColours"));
    auto *colourGrid = new QGridLayout(colours);
    colourGrid->setHorizontalSpacing(6);
    colourGrid->setVerticalSpacing(4);
    // Slots 0 to 4 fill the first swatch and button pair of columns, and slots 5 to 9 fill the
    // second; slot 7, for example, lands in row 2 at grid columns 2 and 3.
    for (int slot = 0; slot < kTableColourSlots; ++slot) {
        const QString caption = QString::fromLatin1(kTableColourCaptions[size_t(slot)]);
        auto *swatch = new QPushButton(colours);
        swatch->setObjectName(QStringLiteral("picColour%1").arg(slot));
        swatch->setAccessibleName(caption + QStringLiteral(" colour"));
        swatch->setFixedSize(twipsToPixelsX(500), twipsToPixelsY(300));
        // The caption button is the keyboard's way to the same dialog.
        swatch->setFocusPolicy(Qt::NoFocus);
        auto *button = new QPushButton(caption, colours);
        button->setObjectName(QStringLiteral("cmdColour%1").arg(slot));
        button->setAutoDefault(false);
        picColour[size_t(slot)] = swatch;
        cmdColour[size_t(slot)] = button;
        const int row = slot % 5;
        const int col = (slot / 5) * 2;
        colourGrid->addWidget(swatch, row, col);
        colourGrid->addWidget(button, row, col + 1);
        // Both widgets pass the slot index to ChooseColour, which range-checks it before indexing.
        connect(swatch, &QPushButton::clicked, this, [this, slot] { ChooseColour(slot); });
        connect(button, &QPushButton::clicked, this, [this, slot] { ChooseColour(slot); });
    }

    // The two fonts: a label drawn in the font, showing its specification, and a button.
    auto *fonts = new QGroupBox(QStringLiteral("Fonts"), this);
    fonts->setObjectName(QStringLiteral("fraFonts"));
    auto *fontGrid = new QGridLayout(fonts);
    lblHeaderFont = new QLabel(fonts);
    lblHeaderFont->setObjectName(QStringLiteral("lblHeaderFont"));
    lblTableFont = new QLabel(fonts);
    lblTableFont->setObjectName(QStringLiteral("lblTableFont"));
    cmdHeaderFont = makeButton(fonts, "cmdHeaderFont", "Header Font", nullptr);
    cmdTableFont = makeButton(fonts, "cmdTableFont", "Table Font", nullptr);
    // The event filter lets a left click on either label open its font dialog, the same as its
    // button does.
    for (QLabel *l : {lblHeaderFont, lblTableFont}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(twipsToPixelsX(3000));
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    fontGrid->addWidget(lblHeaderFont, 0, 0);
    fontGrid->addWidget(cmdHeaderFont, 0, 1);
    fontGrid->addWidget(lblTableFont, 1, 0);
    fontGrid->addWidget(cmdTableFont, 1, 1);
    fontGrid->setColumnStretch(0, 1);
    connect(cmdHeaderFont, &QPushButton::clicked, this, &frmGridColor::ChooseHeaderFont);
    connect(cmdTableFont, &QPushButton::clicked, this, &frmGridColor::ChooseTableFont);

    // buildSample must run before the layout code below, which adds vsFlexSample to the layout and
    // makes it the buddy of the Sample label.
    buildSample();

    // The buttons in a row of their own, in the order Tab visits them (a button box with two reset
    // buttons made a Tab loop of those two).
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("buttons"));
    QPushButton *cmdOK = makeButton(buttons, "cmdOK", "&OK", "Accept all colours and fonts.");
    QPushButton *cmdCancel = makeButton(
        buttons, "cmdCancel", "&Cancel", "Do not accept any colours or fonts and reset these back to the initial values.");
    QPushButton *cmdPreview = makeButton(buttons, "cmdPreview", "&Preview", "Preview the current values in the table.");
    QPushButton *cmdReset = makeButton(buttons, "cmdReset", "&Reset",
                                       "Reset colour and font values back to the initial value at the startup of this window.");
    QPushButton *cmdDefaults =
        makeButton(buttons, "cmdDefaults", "&Defaults", "Reset all colours and fonts to their orginal values.");
    cmdOK->setDefault(true);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    for (QPushButton *b : {cmdOK, cmdCancel, cmdPreview, cmdReset, cmdDefaults})
        row->addWidget(b);
    connect(cmdOK, &QPushButton::clicked, this, &frmGridColor::OkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGridColor::CancelClicked);
    connect(cmdPreview, &QPushButton::clicked, this, &frmGridColor::PreviewClicked);
    connect(cmdReset, &QPushButton::clicked, this, &frmGridColor::ResetClicked);
    connect(cmdDefaults, &QPushButton::clicked, this, &frmGridColor::DefaultsClicked);

    auto *left = new QVBoxLayout;
    left->addWidget(colours);
    left->addWidget(fonts);
    auto *sampleBox = new QVBoxLayout;
    auto *sampleLabel = new QLabel(QStringLiteral("Sample"), this);
    sampleLabel->setObjectName(QStringLiteral("lblSample"));
    sampleLabel->setBuddy(vsFlexSample);
    sampleBox->addWidget(sampleLabel);
    sampleBox->addWidget(vsFlexSample);
    sampleBox->addStretch(1);
    auto *body = new QHBoxLayout;
    body->setSpacing(12);
    body->addLayout(left);
    body->addLayout(sampleBox);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(10);
    layout->addLayout(body);
    layout->addWidget(buttons);
    // With a fixed size constraint the window follows its contents, so it resizes when
    // applyToSample changes the sample's size after a font change.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Opening: the target's colours and the settings' fonts are where the window starts, and
    // what Reset and Cancel go back to.
    initial_ = tableStyleFromSettings(settings());
    if (vsFlxGrd)
        initial_.colours = vsFlxGrd->tableStyle().colours;
    // Each later choice edits only current_ and the sample; the target changes only through
    // Preview, OK, Reset or Cancel.
    current_ = initial_;
    for (int slot = 0; slot < kTableColourSlots; ++slot)
        showColour(slot);
    showFonts();
    applyToSample();
    cmdColour[0]->setFocus();
}

void frmGridColor::buildSample()
{
    // The model is parented to the window, so it is deleted along with the window.
    sample_ = new KorTableModel(this);
    for (int c = 0; c < kSampleColumns; ++c) {
        const int col = sample_->addColumn(QStringLiteral("Col%1").arg(c + 1));
        sample_->setHeading(col, QStringLiteral("Col %1").arg(c + 1));
        sample_->setAlignment(col, Qt::AlignLeft | Qt::AlignVCenter);
        sample_->setWidthWeight(col, kSampleColumnTwips);
    }
    for (int r = 0; r < kSampleRows; ++r) {
        const int row = sample_->appendRow();
        for (int c = 0; c < kSampleColumns; ++c)
            sample_->setText(row, c, QStringLiteral("Cell %1%2").arg(r + 1).arg(c + 1));
    }
    vsFlexSample = new KorTableView(this);
    vsFlexSample->setObjectName(QStringLiteral("vsFlexSample"));
    vsFlexSample->setAccessibleName(QStringLiteral("Sample table"));
    vsFlexSample->setTableModel(sample_);
    vsFlexSample->setHeaderRows(1);
    vsFlexSample->setSelectionMode(QAbstractItemView::SingleSelection);
    vsFlexSample->setFocusPolicy(Qt::NoFocus);
    vsFlexSample->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vsFlexSample->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The columns are fitted to their total width in twips, 3 × 950 = 2850.
    vsFlexSample->fitColumns(kSampleColumns * kSampleColumnTwips);
    // The second row is selected, so the selection colours show.
    vsFlexSample->selectSourceRow(1, QItemSelectionModel::ClearAndSelect);
}

void frmGridColor::showColour(int slot)
{
    // The colour's hex name serves as the swatch background, its tooltip and its accessible
    // description, so all three always agree.
    const QColor c = resolved(current_.colours[size_t(slot)]);
    QPushButton *swatch = picColour[size_t(slot)];
    swatch->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid black; }").arg(c.name()));
    swatch->setAccessibleDescription(c.name());
    swatch->setToolTip(c.name());
}

void frmGridColor::showFonts()
{
    const QFont base = QApplication::font();
    lblHeaderFont->setText(current_.headerFont);
    lblHeaderFont->setFont(fontOfSpecification(current_.headerFont, base));
    lblTableFont->setText(current_.tableFont);
    lblTableFont->setFont(fontOfSpecification(current_.tableFont, base));
}

void frmGridColor::applyToSample()
{
    vsFlexSample->applyTableStyle(current_);
    // The heading row grows with its font; the sample shows all its rows without scrolling.
    const int height = vsFlexSample->horizontalHeader()->height() + kSampleRows * vsFlexSample->rowHeightPixels() + 2 * vsFlexSample->frameWidth();
    // Width is the 2850 twips of columns plus the frame on both sides; both sizes are recomputed
    // after each style change because the fonts change the header and row heights.
    vsFlexSample->setFixedSize(twipsToPixelsX(kSampleColumns * kSampleColumnTwips) + 2 * vsFlexSample->frameWidth(), height);
}

void frmGridColor::ChooseColour(int slot)
{
    // Slot indices outside 0 to kTableColourSlots − 1 are ignored, which guards the array indexing
    // below.
    if (slot < 0 || slot >= kTableColourSlots)
        return;
    const QColor chosen = ColourDialog::getColour(resolved(current_.colours[size_t(slot)]), this,
                                                  QString::fromLatin1(kTableColourCaptions[size_t(slot)]));
    if (!chosen.isValid())
        return;  // cancelled
    // Only current_ and the sample change here; the target waits for Preview or OK.
    current_.colours[size_t(slot)] = colourValue(chosen);
    showColour(slot);
    applyToSample();
}

// font is a pointer to a member, either headerFont or tableFont, so one routine serves both font
// buttons and both labels. The chosen font is stored back as a specification string, then both
// labels and the sample are refreshed.
void frmGridColor::chooseFont(QString TableStyle::*font, const QString &title)
{
    const std::optional<QFont> chosen =
        FontDialog::getFont(fontOfSpecification(current_.*font, QApplication::font()), this, title);
    if (!chosen)
        return;  // cancelled
    current_.*font = specificationOfFont(*chosen);
    showFonts();
    applyToSample();
}

void frmGridColor::ChooseHeaderFont() { chooseFont(&TableStyle::headerFont, QStringLiteral("Header Font")); }

void frmGridColor::ChooseTableFont() { chooseFont(&TableStyle::tableFont, QStringLiteral("Table Font")); }

void frmGridColor::PreviewClicked()
{
    // The comparison skips restyling when the target already shows current_, and a null target is
    // left alone.
    if (vsFlxGrd && vsFlxGrd->tableStyle() != current_)
        vsFlxGrd->applyTableStyle(current_);
}

void frmGridColor::OkClicked()
{
    // OK pushes current_ to the target through Preview, but only the fonts go into the settings
    // record here; the colours reach the record only through whoever saves the target's style.
    PreviewClicked();
    SettingsRecord &s = settings();
    s.HeaderFont = current_.headerFont;
    s.TableFont = current_.tableFont;
    // Marks the window as settled, so a later call to the reject override does not run
    // CancelClicked and undo the accepted style.
    closing_ = true;
    accept();
}

void frmGridColor::CancelClicked()
{
    if (vsFlxGrd && vsFlxGrd->tableStyle() != initial_)
        vsFlxGrd->applyTableStyle(initial_);
    closing_ = true;
    // The base class reject is called directly, because the window's own reject would route back
    // into this method.
    QDialog::reject();
}

// Esc and the close box arrive here; unless OK or Cancel already ran, they take the Cancel path
// and give the target back initial_.
void frmGridColor::reject()
{
    if (!closing_)
        CancelClicked();
}

// With no target, current_ keeps its colours and only the fonts go back. With a target, its
// colours return at once, while its fonts stay as they are.
void frmGridColor::ResetClicked()
{
    if (vsFlxGrd) {
        current_.colours = initial_.colours;
        // The target takes the colours now; its fonts wait for Preview or OK.
        TableStyle target = vsFlxGrd->tableStyle();
        target.colours = initial_.colours;
        if (target != vsFlxGrd->tableStyle())
            vsFlxGrd->applyTableStyle(target);
        for (int slot = 0; slot < kTableColourSlots; ++slot)
            showColour(slot);
    }
    current_.headerFont = initial_.headerFont;
    current_.tableFont = initial_.tableFont;
    showFonts();
    applyToSample();
}

void frmGridColor::DefaultsClicked()
{
    // Colours and fonts both return to the defaults given at construction, but only in current_
    // and the sample, not on the target.
    current_ = lDefaults;
    for (int slot = 0; slot < kTableColourSlots; ++slot)
        showColour(slot);
    showFonts();
    applyToSample();
}

bool frmGridColor::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on one of the two labels is consumed; every other event and every
    // other watched object goes on to the base filter.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == lblHeaderFont) {
            ChooseHeaderFont();
            return true;
        }
        if (watched == lblTableFont) {
            ChooseTableFont();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowTableColours(KorTableView *target, QWidget *parent)
{
    // A default-constructed TableStyle passes empty fonts, so the constructor's fallback fonts
    // become the defaults together with TableStyle's default colours.
    frmGridColor window(target, TableStyle{}, parent);
    window.exec();
}

}  // namespace kor

#include "moc_frmGridColor.cpp"
