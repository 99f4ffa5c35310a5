#pragma once
// The price-list database of the main program: where it is, the one connection shared by every
// window, the start-up sequence that finds, cleans up, opens and upgrades it, and the small
// routines through which windows run statements.
#include "data/Sqlite.h"

#include <QString>
#include <functional>
#include <optional>

namespace kor {

// The program's title: the launcher's caption and the caption of the program's own messages.
QString programTitle();

// ---- Files and folders -----------------------------------------------------------------

// The program's folder: the folder of the executable (tests may point it elsewhere).
QString programFolder();
void setProgramFolder(const QString &folder);
// The folder of the files shipped with the program (documents, pictures, help, the shipped price
// list and update database), which the programs only read. An installed program keeps them in
// "../share/korlist" beside its "bin" folder; a program run from its build finds them beside itself.
QString dataFolder();
// Whether the program runs from an installation (its shipped files in "../share/korlist"). An
// installed program never writes beside itself, whoever runs it.
bool runsInstalled();
// Whether the program writes its files beside itself: run from its build, in a folder this user
// may write to.
bool writesBesideProgram();
// The user's own data folder of the price list program (its QStandardPaths::AppDataLocation,
// "<data home>/Korvo/korlist"), as the companion programs find it too.
QString korlistDataFolder();
// Where the program writes its own files (location file, temporary attachments, the user's copy
// of the price list): the program's folder when it writes beside itself, otherwise the user's
// application-data folder.
QString writableFolder();
// The program's own folder and what it writes there are the user's alone: folders 0700, files
// 0600 (the price list holds the customer's prices, orders and scrambled passwords, and every
// installation opens it with the same built-in key). The modes are set whatever the umask.
// makePrivateFolder makes every missing level of `path` 0700 and sets the folder itself to 0700;
// makeFilePrivate sets an existing file to 0600. Each returns whether the mode is now so; a
// failure is logged.
[[nodiscard]] bool makePrivateFolder(const QString &path);
[[nodiscard]] bool makeFilePrivate(const QString &path);
// Mends the modes in the user's data folder (writableFolder of an installed program or of one that
// cannot write beside itself): the folder 0700, the files in it 0600, its folders 0700. Links are
// left alone. A program that writes beside itself leaves its folder as it is.
void keepOwnFilesPrivate();
// Where the files the user saves (PDFs, order files, exports) go by default and where the save
// and open dialogs start: the program's folder when it writes beside itself, otherwise the
// user's documents folder (the application-data folder when there is none).
QString documentsFolder();
// Writes `bytes` to `path` whole or not at all: the file is written beside its place, flushed and
// synced to the disk, and moved in only then, so a failed write (a full disk, a quota, a size
// limit, an I/O error) leaves no new file, an earlier one as it was and no temporary behind. The
// price list itself (isPriceListFile) is never written over. A new file is readable by its owner
// only (0600); a file written over keeps its permissions. On failure the reason is logged and put
// in `error`. Every export and document the programs write goes through here.
[[nodiscard]] bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Whether `path` names the open price list or one of its log files, under any name. Such a file is
// never opened outside the engine while the engine has it open: closing that descriptor would
// drop every lock this process holds on the price list.
bool isPriceListFile(const QString &path);
// "db_location.txt" in the writable folder.
QString locationFilePath();
// "KorList.db" in the writable folder: beside the program in its build, the user's own copy when
// installed.
QString defaultDatabaseFile();
// "KorList.db" among the shipped files (dataFolder).
QString shippedDatabaseFile();
// What a user is told once, on the first start that copied the shipped price list (or found
// their earlier copy) into their own folder `copy`, with the question whether to choose another
// file instead.
QString ownCopyText(const QString &copy);
// The copy could not be made; `reason` is the system's words.
QString copyFailedText(const QString &copy, const QString &reason);

constexpr const char *kDatabaseFileName = "KorList.db";
constexpr const char *kUpdateDatabaseFileName = "KorProducts.db";
constexpr const char *kLocationFileName = "db_location.txt";
// The start-up compaction runs on a file over this size whose free pages make up at least
// 1/kCleanUpFreeShare of it (see worthCompacting).
constexpr qint64 kCleanUpThreshold = 5242880;  // bytes
constexpr qint64 kCleanUpFreeShare = 4;

// The database password: KORLIST_DB_PASSWORD when set, otherwise the built-in one.
QString databasePassword();

// ---- The shared connection ------------------------------------------------------------

QString databasePath();
void setDatabasePath(const QString &path);
db::Connection &sharedConnection();

// What the start-up needs from the windows; the launcher supplies the real dialogs and tests
// supply their own answers.
class StartupUi {
public:
    virtual ~StartupUi() = default;
    // The open-file dialog; no value when the user cancels.
    virtual std::optional<QString> chooseDatabaseFile(const QString &title, const QString &filter,
                                                      const QString &startFolder) = 0;
    // A message with an OK button (error icon when `error`).
    virtual void showMessage(const QString &caption, const QString &text, bool error) = 0;
    // A question with Yes and No buttons; No is the default, and Esc and the close box answer No
    // too. True for Yes. Without a window to ask in, the answer is No.
    virtual bool askYesNo(const QString &caption, const QString &text) { return false; }
    // Shown while a large database is cleaned up (the launcher is disabled meanwhile).
    virtual void beginCleanUp() {}
    virtual void endCleanUp() {}
};

enum class OpenOutcome {
    Opened,     // the shared connection is open and the schema current
    Cancelled,  // the user cancelled the first-start file dialog: end without a message
    Failed,     // the open-error (or damaged-file) message was shown: end the program
};

// Also takes the price list's instance lock for the whole run: a second korlist on the same file
// gets alreadyOpenText() and Failed, and so does a price list beside which no lock file can be
// made (noLockFileText()). A file that is empty, not a price list, damaged or of a newer version
// is refused with its message before anything is written to it. Unsaved changes left by a korlist
// that died are offered to keep or undo (OfferAbandonedChanges). The price list is switched to
// write-ahead logging, so korlist keeps reading while catalogsync writes; a commit lands in the
// "-wal" file and reaches the file itself at a checkpoint. `orderKept` (when given) says whether the
// kept changes held the quantities of an order (see AbandonedChangesAnswer).
//
// The damage check reads every page. With `checkLater` given, a start that writes nothing to the
// file (no compaction, no upgrade, no unsaved changes to keep or undo, already in write-ahead mode)
// skips it and sets *checkLater: the caller then has the file checked (BackgroundFileCheck) before
// anything writes to it.
OpenOutcome OpenDatabase(StartupUi &ui, bool *orderKept = nullptr, bool *checkLater = nullptr);
struct AbandonedChangesAnswer {
    // The file holds no such changes any more.
    bool settled = false;
    // The changes kept held the quantities of an order (a sales order creator that died with an
    // order typed and not saved): the first creator opened afterwards brings that order back
    // instead of starting with an empty one.
    bool orderKept = false;
};
// When programs that are no longer running left unsaved changes in the file on `conn`, says what
// they are and when they were made, and keeps or undoes them as the user answers. A keep or undo
// that fails is reported and leaves the journal for the next start.
[[nodiscard]] AbandonedChangesAnswer OfferAbandonedChanges(db::Connection &conn, StartupUi &ui);
// Closes the shared connection and gives up the locks (tests; the program holds them to the end).
void CloseDatabase();
QString alreadyOpenText(const QString &path);
// Sets the database path from the location file or the dialog. False: end the program at once.
// When the program does not write beside itself and there is no location file yet, the user's
// own copy of the shipped price list is made (or an earlier one found) in the writable folder,
// recorded and used; the user is told where it is kept and may choose another file instead.
bool LocateDatabase(StartupUi &ui);
// Whether compacting the file on `conn` (`fileSize` bytes) at start-up is worth its cost: the file
// is over kCleanUpThreshold and its free pages are at least a quarter of it. Compaction copies the
// whole file, checks the copy and renames it, so its cost grows with the file; a large price list
// that is dense (a freshly merged catalogue) has nothing to give back and would pay it at every
// start for nothing. Free pages left unreclaimed are reused by the next writes. db::DbError passes.
bool worthCompacting(db::Connection &conn, qint64 fileSize);
// Compacts the file into path + ".new" and puts the copy in its place. Any failure leaves the old
// file as it was. Returns whether the file was replaced.
bool CleanUpDatabase(const QString &path, StartupUi *ui = nullptr);

// Opens a private connection on the current database path. On failure shows the open-error
// message through `ui` (when given) and leaves the connection closed.
bool OpenConnection(db::Connection &conn, StartupUi *ui = nullptr);
// "#<number>: <description>", the text of the open-error message; when the disk has no room
// left, the description says so in plain words instead of the engine's.
QString openErrorText(const db::DbError &e);
// Reads every page of the file at `path` once (PRAGMA quick_check) through a read-only
// connection, so nothing is written to it; the log files the check itself created are removed
// again. Empty when the file is sound, otherwise what the check found. A file that cannot be
// opened at all throws the engine's error.
QString damageFound(const QString &path);
// The same check on an open connection; throws db::DbError for other failures.
QString damageFoundOn(db::Connection &conn);
// The message for a damaged file, naming it.
QString damagedFileText(const QString &path, const QString &damage);
// The messages for a file that is not a price list this program can use: empty (0 bytes), not a
// database at all (or written with another password), made by a newer version of the program.
// Each says what is wrong, that the file was not changed and what to do.
QString emptyFileText(const QString &path);
QString notAPriceListText(const QString &path);
QString newerFileText(const QString &path, int fileVersion);
// A folder, a pipe or a device where the price list should be; `problem` from regularFileProblem.
QString notAFileText(const QString &path, const QString &problem);
// The user may not read (or may read but not change) the price list file.
QString noPermissionText(const QString &path);
// The lock file beside the price list could not be made; `reason` is the system's words.
QString noLockFileText(const QString &lockFile, const QString &reason);
constexpr const char *kOpenErrorCaption = "Error attempting to open the database.";

// Runs one statement on `conn` (or the shared connection) and returns whether it did. A failure
// is logged; when `failure` is given it receives what the user is to be told (writeFailureText)
// and the caller tells them, otherwise a database that stays busy past the timeout is reported
// through the busy reporter. Afterwards pending window events get a turn.
[[nodiscard]] bool ExecuteSQL(const QString &sql, const db::Params &params = {}, db::Connection *conn = nullptr,
                              QString *failure = nullptr);
// A read-only snapshot of a query on `conn` (or the shared connection). Errors pass to the caller.
db::ResultSet OpenRecordset(const QString &sql, const db::Params &params = {}, db::Connection *conn = nullptr);

// Text shown when a write finds the file busy after the timeout.
QString busyMessage();
// What the user is told when a change did not reach the file: busy, disk full, or another error.
QString writeFailureText(const db::DbError &e);
// What the user is told when undoing changes did not reach the file: why, and that the changes
// are not undone yet (the caller says what becomes of them).
QString undoFailureText(const db::DbError &e);
// Who tells the user about a busy database; the program installs a message box, tests a recorder.
void setBusyReporter(std::function<void(const QString &)> reporter);
void reportBusy();
// What the user is told when a write the program makes on its own (not one the user asked for,
// which reports writeFailureText) finds that another program removed the price list's log.
QString logLostText();

// Sets the engine options every connection of the programs uses on this file.
void prepareConnection(db::Connection &conn);
// The longest a stored text of the price list is read as by korlist's windows, by table and
// column (0: no limit): the lengths the windows take (data/ItemLimits.h). A name of megabytes
// written by another tool would otherwise stall every window that lays it out. The shared
// connection and OpenConnection's read through it; the updater, which checks and copies the
// catalogue's texts as they are, does not.
int storedTextLimit(const char *table, const char *column);

}  // namespace kor
