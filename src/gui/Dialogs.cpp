#include "gui/Dialogs.h"

#include "data/Database.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QQueue>

namespace kor {

namespace {
bool g_testMode = false;
QQueue<QMessageBox::StandardButton> g_answers;
QList<ShownMessage> g_shown;
bool g_hasNextFile = false;
QString g_nextFile;
int g_fileDialogs = 0;
bool g_hasNextPdf = false;
QString g_nextPdf;
QString g_printPdf;
bool g_hasNextColour = false;
QColor g_nextColour;
int g_colourDialogs = 0;
QColor g_colourInitial;
bool g_hasNextFont = false;
std::optional<QFont> g_nextFont;
int g_fontDialogs = 0;
QFont g_fontInitial;

QMessageBox::StandardButton defaultFor(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def)
{
    if (def != QMessageBox::NoButton)
        return def;
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        if (buttons & b)
            return b;
    return QMessageBox::NoButton;
}
}  // namespace

QMessageBox::StandardButton MessageBox::show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                             const QString &text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    g_shown.append({caption, text, icon, buttons});
    if (!g_answers.isEmpty())
        return g_answers.dequeue();
    if (g_testMode)
        return defaultFor(buttons, defaultButton);
    return static_cast<QMessageBox::StandardButton>(
        create(parent, icon, caption, text, buttons, defaultButton)->exec());
}

std::unique_ptr<QMessageBox> MessageBox::create(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    auto box = std::make_unique<QMessageBox>(icon, caption, text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    return box;
}

void MessageBox::information(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Information, caption, text);
}

void MessageBox::warning(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Warning, caption, text);
}

void MessageBox::critical(QWidget *parent, const QString &caption, const QString &text)
{
    show(parent, QMessageBox::Critical, caption, text);
}

bool MessageBox::askYesNo(QWidget *parent, const QString &caption, const QString &text, QMessageBox::Icon icon)
{
    return show(parent, icon, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

void MessageBox::setTestMode(bool on) { g_testMode = on; }
bool MessageBox::testMode() { return g_testMode; }
void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) { g_answers.enqueue(answer); }
QList<ShownMessage> MessageBox::shown() { return g_shown; }
ShownMessage MessageBox::lastShown() { return g_shown.isEmpty() ? ShownMessage{} : g_shown.last(); }
void MessageBox::clearShown()
{
    g_shown.clear();
    g_answers.clear();
}

namespace {
// Icons and type texts of a file list from the kind of entry and its name alone. Qt's own provider
// (and the desktop's file dialogs) read the first bytes of a file to tell its type. Opening and
// closing the price list that way drops every lock this process holds on it: a POSIX lock belongs
// to the process and goes with the first descriptor of the file that is closed. Another program
// would then take itself for the last one on the file and remove its log while korlist writes into
// it. The file dialog's gatherer thread calls this too, so the icons are made once, up front.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider()
        : folder_(QFileIconProvider::icon(Folder)), file_(QFileIconProvider::icon(File)),
          drive_(QFileIconProvider::icon(Drive))
    {
        setOptions(DontUseCustomDirectoryIcons);
    }

    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Folder:
            return folder_;
        case Drive:
            return drive_;
        default:
            return file_;
        }
    }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return drive_;
        return info.isDir() ? folder_ : file_;
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Drive");
        if (info.isDir())
            return QStringLiteral("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("File") : QStringLiteral("%1 File").arg(suffix);
    }

private:
    QIcon folder_, file_, drive_;
};
}  // namespace

QAbstractFileIconProvider *FileDialog::nameOnlyIcons()
{
    static NameOnlyIconProvider provider;
    return &provider;
}

std::unique_ptr<QFileDialog> FileDialog::create(bool save, QWidget *parent, const QString &caption,
                                                const QString &folder, const QString &filter)
{
    auto dialog = std::make_unique<QFileDialog>(parent, caption, folder, filter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(nameOnlyIcons());
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return dialog;
}

static QString fileDialog(bool save, QWidget *parent, const QString &caption, const QString &folder,
                          const QString &filter)
{
    ++g_fileDialogs;
    if (g_hasNextFile) {
        g_hasNextFile = false;
        return g_nextFile;
    }
    if (MessageBox::testMode())
        return {};
    const auto dialog = FileDialog::create(save, parent, caption, folder, filter);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

QString FileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    return fileDialog(false, parent, caption, folder, filter);
}

QString FileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                    const QString &filter)
{
    return fileDialog(true, parent, caption, folder, filter);
}

void FileDialog::setNextFileName(const QString &path)
{
    g_hasNextFile = true;
    g_nextFile = path;
}

int FileDialog::shownCount() { return g_fileDialogs; }

static void toPdf(QPrinter &printer, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
}

bool PrintDialog::exec(QPrinter &printer, QWidget *parent)
{
    if (g_hasNextPdf) {
        g_hasNextPdf = false;
        if (g_nextPdf.isEmpty())
            return false;
        toPdf(printer, g_nextPdf);
        return true;
    }
    if (!g_printPdf.isEmpty()) {
        toPdf(printer, g_printPdf);
        return true;
    }
    if (MessageBox::testMode())
        return false;
    return create(printer, parent)->exec() == QDialog::Accepted;
}

namespace {
// Qt's print dialog opens the output file to see that it may be written before it closes; the
// printer would then write the pages over it. Neither may happen to the price list: the first
// drops this process's locks on it, the second destroys it.
class PriceListSafePrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;
    void accept() override
    {
        const auto *fileName = findChild<QLineEdit *>(QStringLiteral("filename"));
        if (fileName && fileName->isEnabled() && isPriceListFile(fileName->text())) {
            MessageBox::warning(this, windowTitle(),
                                QStringLiteral("\"%1\" is the price list database itself.\n\nPlease choose another "
                                               "file name for the printout.")
                                    .arg(QDir::toNativeSeparators(fileName->text())));
            return;
        }
        QPrintDialog::accept();
    }
};
}  // namespace

std::unique_ptr<QPrintDialog> PrintDialog::create(QPrinter &printer, QWidget *parent)
{
    std::unique_ptr<QPrintDialog> dialog = std::make_unique<PriceListSafePrintDialog>(&printer, parent);
    // "Print to file" completes the file name from a file list of its own.
    for (QFileSystemModel *files : dialog->findChildren<QFileSystemModel *>())
        files->setIconProvider(FileDialog::nameOnlyIcons());
    // Its "..." button would open Qt's stock file dialog, whose icons are told from what the files
    // hold; the program's own save dialog is shown instead.
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    auto *browse = dialog->findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    if (fileName && browse) {
        QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
        QPrintDialog *owner = dialog.get();
        QObject::connect(browse, &QAbstractButton::clicked, owner, [owner, fileName] {
            const auto chooser = FileDialog::create(true, owner, QPrintDialog::tr("Print To File ..."),
                                                    fileName->text(), QPrintDialog::tr("PDF files (*.pdf)"));
            chooser->setObjectName(QStringLiteral("printToFileChooser"));
            // The print dialog asks itself before it prints over a file, as with Qt's chooser.
            chooser->setOption(QFileDialog::DontConfirmOverwrite);
            if (chooser->exec() == QDialog::Accepted && !chooser->selectedFiles().isEmpty())
                fileName->setText(QDir::toNativeSeparators(chooser->selectedFiles().constFirst()));
        });
    } else {
        // A Qt whose print dialog is laid out otherwise: no way to reach the file name, so no way
        // to choose it in a dialog that keeps the locks.
        if (browse)
            browse->setEnabled(false);
        qWarning("print dialog: its file chooser was not found; the \"...\" button is disabled");
    }
    return dialog;
}

void PrintDialog::setNextPdfFile(const QString &pdfPath)
{
    g_hasNextPdf = true;
    g_nextPdf = pdfPath;
}

void PrintDialog::setPrintToPdfFile(const QString &pdfPath) { g_printPdf = pdfPath; }

void PrintDialog::useDefaultPrinter(QPrinter &printer)
{
    if (!g_printPdf.isEmpty())
        toPdf(printer, g_printPdf);
}

QColor ColourDialog::getColour(const QColor &initial, QWidget *parent, const QString &title)
{
    ++g_colourDialogs;
    g_colourInitial = initial;
    if (g_hasNextColour) {
        g_hasNextColour = false;
        return g_nextColour;
    }
    if (MessageBox::testMode())
        return {};
    return QColorDialog::getColor(initial, parent, title);
}

void ColourDialog::setNextColour(const QColor &colour)
{
    g_hasNextColour = true;
    g_nextColour = colour;
}

int ColourDialog::shownCount() { return g_colourDialogs; }
QColor ColourDialog::lastInitial() { return g_colourInitial; }

std::optional<QFont> FontDialog::getFont(const QFont &initial, QWidget *parent, const QString &title)
{
    ++g_fontDialogs;
    g_fontInitial = initial;
    if (g_hasNextFont) {
        g_hasNextFont = false;
        return g_nextFont;
    }
    if (MessageBox::testMode())
        return std::nullopt;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent, title);
    if (!ok)
        return std::nullopt;
    return chosen;
}

void FontDialog::setNextFont(const std::optional<QFont> &font)
{
    g_hasNextFont = true;
    g_nextFont = font;
}

int FontDialog::shownCount() { return g_fontDialogs; }
QFont FontDialog::lastInitial() { return g_fontInitial; }

}  // namespace kor
