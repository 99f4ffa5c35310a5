/*
 * The launcher window shows a logo, a slideshow of shipped pictures and a frameless table of
 * entries built from kEntries. Link cells are activated by a left click, or by Return, Enter or
 * Space, through eventFilter, and activateCell then acts on them by row. Entries open shipped
 * PDFs, open the order creator through an injected factory, or start helper programs from the
 * program folder. Actions that write go through fileSound first, which waits for any background
 * file check started by checkFileBeside. A damaged verdict closes the database, hides the launcher
 * and ends the program with exit code 1.
 */
#include "launcher/ui/Vizo.h"

#include "pricing/PriceRules.h"

#include "data/BusyPointer.h"
#include "data/Database.h"
#include "data/FileCheck.h"
#include "data/Files.h"
#include "gui/Dialogs.h"
#include "gui/Gui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#ifndef KORLIST_VERSION_MAJOR
// These are used only when the build does not define the version.
#define KORLIST_VERSION_MAJOR 1
#define KORLIST_VERSION_MINOR 0
#define KORLIST_VERSION_PATCH 0
#endif

namespace {

// When set, this replaces the detached process start in startProgram. It is shared by every Vizo.
std::function<bool(const QString &, QString *)> g_startProgram;

const QColor kLinkColour(209, 0, 0);
// Every row and column in kEntries must be below these counts, since those cells are looked up
// with item().
constexpr int kRows = 16;
constexpr int kColumns = 3;

// A text placed in the cells firstColumn to lastColumn of one row. Link entries become selectable,
// bold, underlined and red.
struct Entry {
    int row;
    int firstColumn;
    int lastColumn;
    const char *text;
    bool link;
};

// Rows 2, 5, 8, 11 and 14 are left blank as spacers. activateCell chooses its action by row number
// (0, 3, 6, 9, 12 and 15), so moving an entry means changing both places.
const Entry kEntries[] = {
    {0, 0, 2, "Product Information and Price List", true},
    {1, 0, 2,
     "  Comprehensive information on all Korvo timber\n  connectors for sales, design, installation and use.\n"
     "  Also, Korvo guides for floor & roof truss installation\n  and specification, and wall frame installation.",
     false},
    {3, 0, 2, "Fabricators and Licensees Price List", true},
    {4, 0, 2, "  Trade price list for plates, fixings and framing hardware", false},
    {6, 0, 2, "Sales Order Creator", true},
    {7, 0, 2, "  Fast and easy way to create and send sales orders", false},
    {9, 0, 2, "- Update Product Data", true},
    {10, 0, 2, "  - on existing installations to the latest data", false},
    {12, 0, 1, "- Upload Company Discounts", true},
    {12, 2, 2, "Clear", true},
    {13, 0, 2, "  - to the database from Korvo-supplied CSV files", false},
    {15, 0, 0, "Contacts", true},
    {15, 1, 1, "What's New?", true},
    {15, 2, 2, "Exit", true},
};

// Tooltips are matched on the exact cell text; any other text gets none.
QString tooltipFor(const QString &text)
{
    if (text == QLatin1String("Clear"))
        return QStringLiteral("Clear all discounts and discounted prices");
    if (text == QLatin1String("Exit"))
        return QStringLiteral("Exit the program completely");
    if (text == QLatin1String("Contacts"))
        return QStringLiteral("Display Korvo office contact details");
    if (text == QLatin1String("What's New?"))
        return QStringLiteral("Display list of recent changes");
    return {};
}

// A picture shipped in "pictures"; a null picture when it is missing or not a regular file (a
// named pipe there would hold the launcher up for good).
QPixmap shippedPicture(const QString &name)
{
    const QString path = QDir(kor::dataFolder()).filePath(QStringLiteral("pictures/") + name);
    // A picture that exists but is not a regular file is treated the same as a missing one.
    return kor::isRegularFile(path) ? QPixmap(path) : QPixmap();
}

}  // namespace

Vizo::Vizo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Vizo"));
    setWindowTitle(kor::programTitle());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The first call sets the family, and the second keeps it while setting the fractional size
    // 8.25.
    setFont(QFont(QStringLiteral("Arial"), 8));
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);

    // Load handler.
    bLoading = true;

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("imgLogo"));
    logo_->setAccessibleName(QStringLiteral("Korvo logo"));
    logo_->setAlignment(Qt::AlignCenter);
    const QPixmap logo = shippedPicture(QStringLiteral("logo.png"));
    if (!logo.isNull())
        logo_->setPixmap(logo);
    else {
        // Without the picture a word stands in for it, and is read out as the picture's description.
        logo_->setText(QStringLiteral("<b style='font-size:18pt;color:#d10000'>KORVO</b>"));
        logo_->setAccessibleDescription(QStringLiteral("KORVO"));
    }

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("imgSlide"));
    picture_->setAccessibleName(QStringLiteral("Product picture"));
    picture_->setAlignment(Qt::AlignCenter);
    // The label has a fixed size and a 2-pixel border. showPicture therefore scales to this size
    // less 4 on each axis.
    picture_->setFixedSize(244, 184);
    picture_->setStyleSheet(QStringLiteral("QLabel { border: 2px solid red; background: white; }"));

    edition_ = new QLabel(QStringLiteral("Zeru. Version"), this);
    edition_->setObjectName(QStringLiteral("lblEdition"));
    edition_->setAlignment(Qt::AlignCenter);

    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("lblVersion"));
    version_->setText(QStringLiteral("Version %1.%2.%3 -   February, 2016")
                          .arg(KORLIST_VERSION_MAJOR)
                          .arg(KORLIST_VERSION_MINOR)
                          .arg(KORLIST_VERSION_PATCH));
    version_->setAlignment(Qt::AlignCenter);
    version_->setAutoFillBackground(true);
    version_->setFrameShape(QFrame::Box);
    version_->setStyleSheet(QStringLiteral("QLabel { background: white; color: black; border: 1px solid #808080; padding: 2px; }"));

    table_ = new QTableWidget(kRows, kColumns, this);
    table_->setObjectName(QStringLiteral("vsFlexGrdEntries"));
    table_->setAccessibleName(QStringLiteral("Launcher entries"));
    table_->setTabKeyNavigation(false);  // the arrows move between entries; Tab leaves the table
    buildEntryTable();

    notice_ = new QLabel(QStringLiteral("Prices are exclusive of GST. Use the arrow keys and Enter, or click an entry."),
                         this);
    notice_->setObjectName(QStringLiteral("lblNotice"));
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setStyleSheet(QStringLiteral("QLabel { color: #505050; }"));

    auto *left = new QVBoxLayout;
    left->addWidget(logo_);
    left->addWidget(picture_, 0, Qt::AlignHCenter);
    left->addWidget(edition_);
    left->addWidget(version_);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(table_);
    right->addWidget(notice_);
    right->addStretch(1);
    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(12);
    top->addLayout(left);
    top->addLayout(right);

    // The timer fires every 2000 ms. changeEvent starts it only while the window is active, so the
    // slideshow pauses when the launcher is in the background.
    slideshow_ = new QTimer(this);
    slideshow_->setInterval(2000);
    connect(slideshow_, &QTimer::timeout, this, &Vizo::showNextPicture);
    showPicture(0);

    // The window is fixed at its natural size and centred in the primary screen's available area.
    adjustSize();
    setFixedSize(sizeHint());
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Vizo::buildEntryTable()
{
    QTableWidget *t = table_;
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    t->setShowGrid(false);
    t->setFrameShape(QFrame::NoFrame);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setWordWrap(false);
    t->setMouseTracking(true);
    // The viewport gets the mouse moves and clicks, and the table itself gets the keys.
    t->viewport()->installEventFilter(this);
    t->installEventFilter(this);
    // The entry under the keyboard cursor is marked gently, like a hovered link.
    t->setStyleSheet(QStringLiteral("QTableWidget { background: palette(window);"
                                    " selection-background-color: #f7e3e3; selection-color: #d10000; }"
                                    "QTableWidget::item:focus { border: 1px dotted #d10000; }"));
    // Column widths are in twips, converted to pixels.
    const int widths[kColumns] = {1800, 2200, 800};
    for (int c = 0; c < kColumns; ++c)
        t->setColumnWidth(c, kor::twipsToPixelsX(widths[c]));
    const int defaultHeight = t->fontMetrics().height() + 6;
    for (int r = 0; r < kRows; ++r) {
        int h = defaultHeight;
        // Spacer rows are 100 twips high. Row 1 holds four lines of text, so it gets at least 1000
        // twips or four line spacings plus 6.
        if (r == 2 || r == 5 || r == 8 || r == 11 || r == 14)
            h = kor::twipsToPixelsY(100);
        else if (r == 1)
            h = std::max(kor::twipsToPixelsY(1000), t->fontMetrics().lineSpacing() * 4 + 6);
        t->setRowHeight(r, h);
        // Every cell gets an item, so item() is never null for a cell inside the grid. eventFilter
        // and activateCell rely on this.
        for (int c = 0; c < kColumns; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            item->setFlags(Qt::ItemIsEnabled);
            t->setItem(r, c, item);
        }
    }
    for (const Entry &e : kEntries) {
        for (int c = e.firstColumn; c <= e.lastColumn; ++c) {
            QTableWidgetItem *item = t->item(e.row, c);
            item->setText(QString::fromUtf8(e.text));
            item->setToolTip(tooltipFor(item->text()));
            // Non-link cells are enabled but not selectable, so selection and the hand cursor only
            // ever land on links.
            item->setFlags(Qt::ItemIsEnabled | (e.link ? Qt::ItemIsSelectable : Qt::NoItemFlags));
            if (e.link) {
                QFont f = t->font();
                f.setBold(true);
                f.setUnderline(true);
                item->setFont(f);
                item->setForeground(kLinkColour);
            }
        }
        // Adjacent cells of one row with the same text show as one cell.
        if (e.lastColumn > e.firstColumn)
            t->setSpan(e.row, e.firstColumn, 1, e.lastColumn - e.firstColumn + 1);
    }
    int height = 0;
    for (int r = 0; r < kRows; ++r)
        height += t->rowHeight(r);
    int width = 0;
    for (int c = 0; c < kColumns; ++c)
        width += t->columnWidth(c);
    t->setFixedSize(width + 2, height + 2);
    // The starting cell is the order creator entry, so Enter on a freshly shown launcher opens it.
    t->setCurrentCell(6, 0);
}

bool Vizo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex idx = table_->indexAt(pos);
        // Links are recognised by the selectable flag set in buildEntryTable.
        const bool link = idx.isValid() && (table_->item(idx.row(), idx.column())->flags() & Qt::ItemIsSelectable);
        table_->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            // A left-button release over any cell is consumed and passed to activateCell. On a row
            // with no action nothing happens.
            const QModelIndex idx = table_->indexAt(me->position().toPoint());
            if (idx.isValid()) {
                activateCell(idx.row(), idx.column());
                return true;
            }
        }
    }
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        // Return, Enter and Space act on the current cell, the same as a click.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Space) {
            activateCell(table_->currentRow(), table_->currentColumn());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Vizo::changeEvent(QEvent *event)
{
    // On each change of activation the slideshow is started or stopped to match.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            slideshow_->start();
        else
            slideshow_->stop();
    }
    QWidget::changeEvent(event);
}

void Vizo::closeEvent(QCloseEvent *event)
{
    // Closing the launcher ends the program at once; other windows go without their own checks.
    event->accept();
    // This ends the event loop with code 0, the same result as the Exit entry.
    QCoreApplication::exit(0);
}

bool Vizo::slideshowRunning() const { return slideshow_->isActive(); }

void Vizo::showPicture(int index)
{
    const QPixmap pic = shippedPicture(QStringLiteral("slide%1.png").arg(index));
    if (!pic.isNull()) {
        picture_->setPixmap(pic.scaled(picture_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        picture_->setAccessibleDescription(QString());
    } else {
        // A word stands in for a missing picture, and is read out as its description.
        picture_->setText(QStringLiteral("Korvo"));
        picture_->setAccessibleDescription(QStringLiteral("Korvo"));
    }
}

void Vizo::showNextPicture()
{
    showPicture(pictureCounter_);
    // The counter is shown first and then advanced, wrapping after 6, so slides 0 to 6 repeat in a
    // cycle. With the counter at 6, slide6 is shown and the next tick shows slide0.
    pictureCounter_ = pictureCounter_ >= 6 ? 0 : pictureCounter_ + 1;
}

void Vizo::setCreatorFactory(std::function<QWidget *(bool)> factory) { creatorFactory_ = std::move(factory); }

// The hook is forwarded to kor::setOpenDocumentHook rather than kept in this window.
void Vizo::setOpenDocumentHook(std::function<bool(const QString &)> hook) { kor::setOpenDocumentHook(std::move(hook)); }

void Vizo::setStartProgramHook(std::function<bool(const QString &, QString *)> hook)
{
    g_startProgram = std::move(hook);
}

void Vizo::startProgram(const QString &program)
{
    // The programs started from here write to the price list.
    if (!fileSound())
        return;
    // Programs are started by name from the program's own folder, without waiting for them.
    const QString path = QDir(kor::programFolder()).filePath(program);
    QString error;
    bool ok;
    // An installed hook takes precedence over both the file test and the process start.
    if (g_startProgram) {
        ok = g_startProgram(path, &error);
    } else if (!QFileInfo(path).isFile()) {
        ok = false;
        error = QStringLiteral("53: File not found: %1").arg(path);
    } else {
        qint64 pid = 0;
        // The program starts detached, with the writable folder as its working directory, and the
        // launcher does not wait for it.
        ok = QProcess::startDetached(path, {}, kor::writableFolder(), &pid);
        if (!ok)
            error = QStringLiteral("5: Cannot start the program %1").arg(path);
    }
    if (!ok)
        kor::MessageBox::critical(this, kor::programTitle(), error);
}

void Vizo::openCreator()
{
    // During start-up (bLoading) requests are ignored, so a click that arrives while events are
    // being processed cannot open the creator early.
    if (bLoading)
        return;
    // One creator at a time: a second request (the second click of a double click, the entry
    // chosen again) brings the open one forward, and a request while it is still opening (events
    // are processed while it loads) does nothing more.
    if (creator_) {
        bringCreatorForward();
        return;
    }
    if (openingCreator_ || !fileSound())
        return;
    if (!creatorFactory_) {
        kor::MessageBox::information(this, kor::programTitle(), QStringLiteral("The Sales Order Creator is not available."));
        return;
    }
    QWidget *creator = nullptr;
    // The factory runs while events are processed (doEvents, BusyPointer). This flag makes a
    // second request during that time return at the check above.
    openingCreator_ = true;
    {
        kor::BusyPointer busy;
        kor::doEvents();
        creator = creatorFactory_(orderToBringBack_);
    }
    openingCreator_ = false;
    // A null result from the factory leaves orderToBringBack_ unchanged, so the next attempt asks
    // for the same order again.
    if (!creator)
        return;
    orderToBringBack_ = false;
    creator_ = creator;
    showMinimized();
    kor::doEvents();
    // creator_ is checked again because it can be empty after the events just processed.
    if (!creator_)
        return;
    creator_->raise();
    creator_->activateWindow();
}

Vizo::~Vizo() = default;

void Vizo::checkFileBeside(const QString &path)
{
    fileCheckPath_ = path;
    // The check runs in the background. Its verdict arrives either through finished or through
    // wait() in fileSound, whichever comes first.
    fileCheck_ = std::make_unique<kor::BackgroundFileCheck>(path);
    connect(fileCheck_.get(), &kor::BackgroundFileCheck::finished, this, &Vizo::fileChecked);
}

bool Vizo::fileSound()
{
    // While the check is still running, this blocks under a busy pointer until the verdict is in,
    // and acts on it first. Once a damaged verdict has been seen, it returns false for the rest of
    // the run.
    if (fileCheck_) {
        kor::BusyPointer busy;
        fileChecked(fileCheck_->wait());
    }
    return !fileDamaged_;
}

void Vizo::fileChecked(const QString &damage)
{
    if (!fileCheck_)
        return;  // the verdict was already acted on
    // Resetting here makes sure a verdict is acted on only once, whether it came from wait() or
    // from the finished signal.
    fileCheck_.reset();
    if (damage.isEmpty())
        return;
    fileDamaged_ = true;
    // Nothing has written to the file yet: it is let go unchanged, and the program ends.
    kor::CloseDatabase();
    kor::MessageBox::critical(this, QString::fromLatin1(kor::kOpenErrorCaption),
                              kor::damagedFileText(fileCheckPath_, damage));
    hide();
    // Queued: the verdict may come before the program's event loop has started.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void Vizo::bringCreatorForward()
{
    if (creator_->isMinimized())
        creator_->setWindowState((creator_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    creator_->show();
    creator_->raise();
    creator_->activateWindow();
}

void Vizo::activateCell(int row, int column)
{
    const QTableWidgetItem *item = table_->item(row, column);
    // The current row and column can be -1 when no cell is current, so a missing item gives empty
    // text.
    const QString text = item ? item->text() : QString();
    const QString folder = kor::dataFolder();
    switch (row) {
    case 0:
        kor::OpenFile(this, QStringLiteral("ProductGuide.pdf"), folder, QString());
        break;
    case 3:
        kor::OpenFile(this, QStringLiteral("TradePriceList.pdf"), folder, QString());
        break;
    case 6:
        openCreator();
        break;
    case 9:
        QApplication::beep();
        if (kor::MessageBox::show(this, QMessageBox::Question, QStringLiteral("Update Product Data?"),
                                  QStringLiteral("If this program has just been updated,\nSelect Yes to update the "
                                                 "database to:\n- remove obsolete products, and\n- update to the "
                                                 "latest product prices and other changes"),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            startProgram(QStringLiteral("catalogsync"));
        break;
    case 12:
        QApplication::beep();
        // Row 12 is split by text: column 2 holds "Clear" and columns 0 to 1 hold the upload
        // entry. Discounts are cleared only after a Yes and a sound file check; the upload's
        // helper program goes through the same check inside startProgram.
        if (text == QLatin1String("Clear")) {
            if (kor::MessageBox::show(this, QMessageBox::Question, QStringLiteral("Clear Company Discounts?"),
                                      QStringLiteral("Do you want to clear all discounts and discounted\nprices in "
                                                     "the database (Yes/No)"),
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes &&
                fileSound()) {
                QString failure;
                if (!kor::ClearDiscounts(&failure))
                    kor::MessageBox::critical(this, QStringLiteral("Clear Company Discounts?"), failure);
            }
        } else {
            if (kor::MessageBox::show(this, QMessageBox::Question, QStringLiteral("UpLoad Company Discounts?"),
                                      QStringLiteral("If you have requested from Korvo and been sent\nby email or CD "
                                                     "text files (CSV format) containing\nyour company's discounts "
                                                     "on Korvo products,\nselect Yes below to upload these discounts "
                                                     "to the database."),
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                startProgram(QStringLiteral("termsloader"));
        }
        break;
    case 15:
        // Row 15 holds three separate entries, told apart by column.
        if (column == 0)
            kor::OpenFile(this, QStringLiteral("OfficeContacts.pdf"), folder, QString());
        else if (column == 1)
            kor::MessageBox::show(this, QMessageBox::Information, QStringLiteral("What's New? Information"),
                                  QStringLiteral("To view the What's New information,\n\n1. Select Product "
                                                 "Information .... link\n\n2. Click What's New? button.\n... or "
                                                 "click Last Page button (bottom middle)"));
        else if (column == 2)
            QCoreApplication::exit(0);
        break;
    default:
        break;
    }
}

#include "moc_Vizo.cpp"
