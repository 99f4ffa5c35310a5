#pragma once
// Message boxes, file dialogs, print dialogs and the colour and font dialogs of every window go
// through these calls, so that a test can answer them: it queues the answer (a button, a file
// name, a PDF to print into, a colour, a font) before
// the window asks, and reads back what was shown. In test mode a question that has no queued
// answer is not shown either: it gets its default button, so a test never hangs on a modal box.
#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QAbstractFileIconProvider;
class QFileDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace kor {

struct ShownMessage {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

class MessageBox {
public:
    static QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                            const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static void information(QWidget *parent, const QString &caption, const QString &text);
    static void warning(QWidget *parent, const QString &caption, const QString &text);
    static void critical(QWidget *parent, const QString &caption, const QString &text);
    // Yes/No question; returns true for Yes.
    static bool askYesNo(QWidget *parent, const QString &caption, const QString &text,
                         QMessageBox::Icon icon = QMessageBox::Question);
    // The box `show` shows, built but not shown. Its text is plain text, shown as written: messages
    // carry codes, names, paths and server replies, and none of them is markup.
    static std::unique_ptr<QMessageBox> create(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                               const QString &text, QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton);

    // Tests.
    static void setTestMode(bool on);
    static bool testMode();
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static QList<ShownMessage> shown();
    static ShownMessage lastShown();
    static void clearShown();
};

class FileDialog {
public:
    // Empty when cancelled.
    static QString getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);
    static QString getSaveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter);
    // Tests: the next dialog returns `path` (empty means cancelled) without being shown.
    static void setNextFileName(const QString &path);
    static int shownCount();

    // The dialog both calls show, built but not shown: Qt's own dialog (never the desktop's,
    // which may read the files it lists) with icons and types told from the names alone. Nothing
    // in it opens a file it lists, so showing the folder that holds the price list leaves this
    // process's locks on it in place.
    static std::unique_ptr<QFileDialog> create(bool save, QWidget *parent, const QString &caption,
                                               const QString &folder, const QString &filter);
    // The icon provider every file list of the program uses (file dialogs, the print dialog's
    // file name completion). It never opens a file.
    static QAbstractFileIconProvider *nameOnlyIcons();
};

class PrintDialog {
public:
    // Shows the print dialog for `printer`; true when the user chose to print.
    static bool exec(QPrinter &printer, QWidget *parent);
    // The print dialog `exec` shows, built but not shown; its file name completion lists files
    // through FileDialog::nameOnlyIcons().
    static std::unique_ptr<QPrintDialog> create(QPrinter &printer, QWidget *parent);
    // Tests: the next print dialog sends the pages to a PDF file instead (empty: cancelled).
    static void setNextPdfFile(const QString &pdfPath);
    // Tests: every print dialog (and default-printer print) writes PDF into this file.
    static void setPrintToPdfFile(const QString &pdfPath);
    // Prints without a dialog on the default printer (or the test PDF file).
    static void useDefaultPrinter(QPrinter &printer);
};

// Qt's colour dialog.
class ColourDialog {
public:
    // The colour chosen, starting at `initial`; an invalid colour when the user cancelled.
    static QColor getColour(const QColor &initial, QWidget *parent, const QString &title);
    // Tests: the next colour dialog returns `colour` without being shown (invalid: cancelled).
    static void setNextColour(const QColor &colour);
    static int shownCount();
    // The colour the last dialog started at.
    static QColor lastInitial();
};

// Qt's font dialog.
class FontDialog {
public:
    // The font chosen, starting at `initial`; nothing when the user cancelled.
    static std::optional<QFont> getFont(const QFont &initial, QWidget *parent, const QString &title);
    // Tests: the next font dialog returns `font` without being shown (nothing: cancelled).
    static void setNextFont(const std::optional<QFont> &font);
    static int shownCount();
    // The font the last dialog started at.
    static QFont lastInitial();
};

}  // namespace kor
