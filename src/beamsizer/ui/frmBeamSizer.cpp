/*
 * Builds the main window: a header with the logo and an intro, the framed diagram, three input
 * boxes, a result label and four command buttons. Compute passes the three box texts to
 * SelectTrussSize and shows its resultText; for an input fault it moves focus to the box at fault,
 * and editing any box clears the result. An event filter on the boxes selects their text on entry
 * and handles Return, Down, Up and Escape. Print grabs the window as a pixmap and sends it to the
 * default printer, or to a PDF when setPrintFileName has set a name. Table builds a size dialog
 * once and reuses it, picking out the row that matches the result label.
 */
#include "beamsizer/ui/frmBeamSizer.h"

#include "beamsizer/TrussSizing.h"
#include "beamsizer/ui/BeamDiagram.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace beamsizer {

namespace {

// Function-local statics are created on first use and shared by every window; an empty name means
// the default printer.
QString &printFileName()
{
    static QString name;
    return name;
}

// While no handler is set, Compute falls back to QApplication::beep.
std::function<void()> &beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

const char *const kCaption = "Korvo Cable Truss Selection Program - August 2005";

struct BoxText {
    const char *label;
    // accessKey is the index where '&' is inserted: index 8 in "Fulcrum Height (X) (mm)" gives
    // "Fulcrum &Height", so Alt+H reaches that box.
    int accessKey;  // the position of the label's letter that Alt takes to the box
    const char *defaultText;
    const char *objectName;
};

// The order must follow TrussInput's values, because Compute passes the texts in this order and
// indexes txtInput with badInput.
constexpr BoxText kBoxes[frmBeamSizer::kBoxCount] = {
    {"Distance L (mm)", 0, "3000", "txtDistance"},
    {"Fulcrum Height (X) (mm)", 8, "400", "txtFulcrumHeight"},
    {"Number of Fulcrums (1 or 2)", 0, "1", "txtFulcrumCount"},
};

QPushButton *makeButton(const QString &text, const QString &name, const QString &accessible,
                        QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessible);
    // No button acts as an automatic default, so Return in a box is left to eventFilter.
    button->setAutoDefault(false);
    button->setMinimumWidth(96);
    return button;
}

}  // namespace

void frmBeamSizer::setPrintFileName(const QString &pdfFileName)
{
    // Static setters act on the shared state, so they affect every later Print and Compute.
    printFileName() = pdfFileName;
}

void frmBeamSizer::setBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}

frmBeamSizer::frmBeamSizer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBeamSizer"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setAccessibleName(QString::fromLatin1(kCaption));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 10, 12, 12);
    outer->setSpacing(10);
    // The window takes its size from its contents' size hints and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // Logo and what the program is for.
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    auto *logo = new KorvoLogo(this);
    logo->setObjectName(QStringLiteral("picLogo"));
    header->addWidget(logo, 0, Qt::AlignTop);
    auto *lblIntro = new QLabel(
        tr("Use this program to determine the Korvo Cable Truss size (code) required for a "
           "particular beam application. Enter the values below and click Compute"),
        this);
    lblIntro->setObjectName(QStringLiteral("lblIntro"));
    lblIntro->setWordWrap(true);
    lblIntro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->addWidget(lblIntro, 1);
    outer->addLayout(header);

    // The diagram, framed.
    auto *diagramFrame = new QFrame(this);
    diagramFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    diagramFrame->setAutoFillBackground(true);
    QPalette white = diagramFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    diagramFrame->setPalette(white);
    auto *diagramLayout = new QVBoxLayout(diagramFrame);
    diagramLayout->setContentsMargins(2, 2, 2, 2);
    auto *diagram = new BeamDiagram(diagramFrame);
    diagram->setObjectName(QStringLiteral("picDiagram"));
    diagramLayout->addWidget(diagram);
    outer->addWidget(diagramFrame);

    // Inputs on the left, result on the right.
    auto *entry = new QHBoxLayout;
    entry->setSpacing(24);
    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(10);
    boxes->setVerticalSpacing(6);
    for (int i = 0; i < kBoxCount; ++i) {
        // The '&' makes the mnemonic, and setBuddy sends Alt+letter to the box.
        auto *label = new QLabel(QString::fromLatin1(kBoxes[i].label).insert(kBoxes[i].accessKey, QLatin1Char('&')), this);
        label->setObjectName(QStringLiteral("lblInput%1").arg(i));
        auto *box = new QLineEdit(QString::fromLatin1(kBoxes[i].defaultText), this);
        box->setObjectName(QString::fromLatin1(kBoxes[i].objectName));
        box->setAccessibleName(QString::fromLatin1(kBoxes[i].label));
        box->setFixedWidth(96);
        box->setAlignment(Qt::AlignRight);
        // The window filters every box's events; see eventFilter.
        box->installEventFilter(this);
        label->setBuddy(box);
        // txtInput keeps the boxes in kBoxes order.
        txtInput[size_t(i)] = box;
        boxes->addWidget(label, i, 0);
        boxes->addWidget(box, i, 1);
    }
    entry->addLayout(boxes);

    auto *result = new QVBoxLayout;
    result->setSpacing(4);
    auto *lblResultCaption = new QLabel(tr("Korvo Cable Truss Required"), this);
    lblResultCaption->setObjectName(QStringLiteral("lblResultCaption"));
    QFont captionFont = lblResultCaption->font();
    captionFont.setBold(true);
    lblResultCaption->setFont(captionFont);
    result->addWidget(lblResultCaption);
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setAccessibleName(tr("Korvo Cable Truss Required"));
    lblResult->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblResult->setLineWidth(1);
    lblResult->setAutoFillBackground(true);
    QPalette resultColours = lblResult->palette();
    resultColours.setColor(QPalette::Window, QColor(255, 255, 192));
    resultColours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblResult->setPalette(resultColours);
    QFont resultFont = lblResult->font();
    resultFont.setBold(true);
    resultFont.setPointSizeF(resultFont.pointSizeF() * 1.35);
    lblResult->setFont(resultFont);
    lblResult->setWordWrap(true);
    lblResult->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The text can be selected, so the result can be copied.
    lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines of the enlarged bold font plus 10 px, fixed so a wrapped message never changes the
    // window's size.
    lblResult->setFixedSize(320, 2 * QFontMetrics(resultFont).height() + 10);
    lblResultCaption->setBuddy(lblResult);
    result->addWidget(lblResult);
    result->addStretch(1);
    entry->addLayout(result);
    entry->addStretch(1);
    outer->addLayout(entry);

    // Commands.
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdCompute = makeButton(tr("&Compute"), QStringLiteral("cmdCompute"), tr("Compute"), this);
    cmdPrint = makeButton(tr("&Print"), QStringLiteral("cmdPrint"), tr("Print"), this);
    cmdTable = makeButton(tr("&Table"), QStringLiteral("cmdTable"), tr("Table"), this);
    cmdExit = makeButton(tr("E&xit"), QStringLiteral("cmdExit"), tr("Exit"), this);
    for (QPushButton *button : {cmdCompute, cmdPrint, cmdTable, cmdExit})
        buttons->addWidget(button);
    outer->addLayout(buttons);

    connect(cmdCompute, &QPushButton::clicked, this, &frmBeamSizer::Compute);
    connect(cmdPrint, &QPushButton::clicked, this, &frmBeamSizer::PrintWindowImage);
    connect(cmdTable, &QPushButton::clicked, this, &frmBeamSizer::ShowSizeTable);
    connect(cmdExit, &QPushButton::clicked, this, &frmBeamSizer::ExitProgram);
    for (QLineEdit *box : txtInput)
        connect(box, &QLineEdit::textChanged, lblResult, [this] {
            lblResult->clear();
            lblResult->setAccessibleDescription(QString());
        });

    // Tab goes through the boxes from top to bottom, then the buttons from left to right.
    setTabOrder(txtInput[0], txtInput[1]);
    setTabOrder(txtInput[1], txtInput[2]);
    setTabOrder(txtInput[2], cmdCompute);
    setTabOrder(cmdCompute, cmdPrint);
    setTabOrder(cmdPrint, cmdTable);
    setTabOrder(cmdTable, cmdExit);
    // The first box starts focused with its text selected, so typing replaces the default.
    txtInput[0]->setFocus(Qt::OtherFocusReason);
    txtInput[0]->selectAll();
}

frmBeamSizer::~frmBeamSizer() = default;

void frmBeamSizer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is centred only on its first show; bCentred keeps later shows from moving it
    // back.
    if (bCentred)
        return;
    bCentred = true;
    if (QScreen *s = screen()) {
        // Centring the frame geometry (title bar included) in the screen's available area takes
        // away no space from task bars.
        const QRect area = s->availableGeometry();
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
}

int frmBeamSizer::boxIndex(QObject *watched) const
{
    for (int i = 0; i < kBoxCount; ++i) {
        if (txtInput[size_t(i)] == watched)
            return i;
    }
    // -1 means the object is not one of the boxes, and the event is passed on untouched.
    return -1;
}

bool frmBeamSizer::eventFilter(QObject *watched, QEvent *event)
{
    const int index = boxIndex(watched);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    QLineEdit *box = txtInput[size_t(index)];

    if (event->type() == QEvent::FocusIn) {
        // Entering a box selects its whole text, however the box was reached. A click places
        // the cursor after the focus arrives, so for a click the selection is made once the
        // click has been handled.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that returns from a popup or from reactivating the window keeps the user's cursor
        // and selection.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            box->selectAll();
            if (reason == Qt::MouseFocusReason) {
                QTimer::singleShot(0, box, [box] {
                    if (box->hasFocus())
                        box->selectAll();
                });
            }
        }
        // Returning false lets the box still handle its own focus event.
        return false;
    }

    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            // Escape in any box ends the program.
            ExitProgram();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            // Return, Enter or Down in the last box computes; in any other box it moves on with
            // TabFocusReason, which FocusIn turns into a full selection. Returning true stops the
            // box from seeing the key.
            if (index == kBoxCount - 1)
                Compute();
            else
                txtInput[size_t(index + 1)]->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Up:
            // Up in the first box is swallowed and does nothing.
            if (index > 0)
                txtInput[size_t(index - 1)]->setFocus(Qt::BacktabFocusReason);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmBeamSizer::Compute()
{
    const TrussSelection selection =
        SelectTrussSize(txtInput[0]->text(), txtInput[1]->text(), txtInput[2]->text());

    // The beep sounds on every Compute, whatever the outcome.
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();

    lblResult->setText(selection.resultText);
    // The name says what the label is; the description carries the result itself.
    lblResult->setAccessibleDescription(selection.resultText);

    // An input that cannot be computed: take the user to it.
    if (selection.outcome != TrussOutcome::SizeFound
        && selection.outcome != TrussOutcome::LengthTooGreat) {
        QLineEdit *bad = txtInput[size_t(static_cast<int>(selection.badInput))];
        bad->setFocus(Qt::OtherFocusReason);
        bad->selectAll();
    }
}

void frmBeamSizer::reportFailure(const QString &text)
{
    // open() shows the box window-modally without blocking this call. WA_DeleteOnClose frees it
    // once it is closed, and plain text keeps the message from being read as markup.
    auto *box = new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kCaption), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("msgPrintFailure"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void frmBeamSizer::PrintWindowImage()
{
    // The window is rendered into a pixmap at the screen's device pixel ratio.
    const QPixmap image = grab();

    QPrinter printer(QPrinter::HighResolution);
    if (!printFileName().isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFileName());
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
        reportFailure(tr("There is no default printer. Install a printer and try again."));
        return;
    }
    printer.setDocName(QString::fromLatin1(kCaption));
    // A window wider than tall prints in landscape.
    printer.setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape
                                                              : QPageLayout::Portrait);

    QPainter painter;
    if (!painter.begin(&printer)) {
        reportFailure(tr("The window could not be printed."));
        return;
    }
    // The window at its size on the screen, made smaller only when the page cannot hold it.
    const QRect page = painter.viewport();
    const qreal dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    const qreal screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Device units per image pixel. Example: a 1200 dpi printer, a 96 dpi screen and a ratio of 2
    // give 6.25, so 1460 image pixels (730 logical) print 9125 units wide, 7.6 in.
    qreal scale = printer.resolution() / screenDpi / dpr;
    const QSizeF natural(image.width() * scale, image.height() * scale);
    if (natural.width() > page.width() || natural.height() > page.height()) {
        // The smaller of the two page ratios shrinks both sides alike, keeping the shape.
        scale *= std::min(page.width() / natural.width(), page.height() / natural.height());
    }
    // The image is drawn from the top-left corner of the page's viewport.
    const QRectF target(0, 0, image.width() * scale, image.height() * scale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image, QRectF(image.rect()));
    painter.end();
}

void frmBeamSizer::ShowSizeTable()
{
    // The dialog is built on the first call only; later calls reuse it.
    if (!frmSizeTable) {
        frmSizeTable = new QDialog(this);
        frmSizeTable->setObjectName(QStringLiteral("frmSizeTable"));
        frmSizeTable->setWindowTitle(tr("Korvo Cable Truss Sizes"));
        auto *layout = new QVBoxLayout(frmSizeTable);
        auto *note = new QLabel(
            tr("The first size whose span is at least the cable length is chosen."),
            frmSizeTable);
        note->setWordWrap(true);
        layout->addWidget(note);

        const QStringList &codes = TrussSizeCodes();
        auto *table = new QTableWidget(int(codes.size()), 2, frmSizeTable);
        table->setObjectName(QStringLiteral("tblSizes"));
        table->setAccessibleName(tr("Cable truss sizes"));
        table->setHorizontalHeaderLabels({tr("Code"), tr("Span (mm)")});
        table->verticalHeader()->hide();
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int row = 0; row < codes.size(); ++row) {
            table->setItem(row, 0, new QTableWidgetItem(codes[row]));
            auto *span = new QTableWidgetItem(QString::number(SpanOfSize(codes[row])));
            span->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, 1, span);
        }
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->setMinimumWidth(240);
        // The height is the header plus every row plus the frame, so all sizes show without a
        // scroll bar.
        int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
        for (int row = 0; row < table->rowCount(); ++row)
            height += table->rowHeight(row);
        table->setFixedHeight(height);
        layout->addWidget(table);

        auto *close = new QDialogButtonBox(QDialogButtonBox::Close, frmSizeTable);
        close->button(QDialogButtonBox::Close)->setAccessibleName(tr("Close"));
        connect(close, &QDialogButtonBox::rejected, frmSizeTable, &QDialog::reject);
        layout->addWidget(close);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    // The size the window shows, if any, is the one picked out in the table.
    auto *table = frmSizeTable->findChild<QTableWidget *>(QStringLiteral("tblSizes"));
    // Result texts start with a space, so trimming lets a size code match. Fault texts and an
    // empty label give -1, which picks row 0.
    const qsizetype shown = TrussSizeCodes().indexOf(lblResult->text().trimmed());
    table->setCurrentCell(shown < 0 ? 0 : int(shown), 0);
    table->setFocus();

    // Shown without blocking: the window stays usable behind it.
    frmSizeTable->open();
}

void frmBeamSizer::ExitProgram()
{
    // The size dialog is closed first, then the window; with the last window closed, app.exec() in
    // main returns by Qt's default.
    if (frmSizeTable)
        frmSizeTable->close();
    close();
}

}  // namespace beamsizer

#include "moc_frmBeamSizer.cpp"
