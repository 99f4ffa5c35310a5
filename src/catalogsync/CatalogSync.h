#pragma once
// The database updater's work, free of windows: it merges the manufacturer's update database
// (KorProducts.db) into a customer's price-list database (KorList.db) inside one transaction.
//
// A run (RunUpdate) checks the files, refuses an update database whose tables are not plain tables,
// reads the whole update database and refuses it when any item is incomplete, ambiguous or does not
// fit the price list (CatalogCheck.h), compares the two price dates, asks
// before it removes more than a quarter of the price list's items, then runs the four phases
// MergeProductNames, RemoveObsoleteItems, MergeItems and UpdateOfficeDetails, writes the new price
// date and commits. Whatever stops it (a cancel, a phase failure, any engine error) rolls the whole
// run back, so the price list is either fully updated or exactly as before.
//
// The window (or a test, or a benchmark) supplies a SyncUi: status line, progress, cancel request,
// messages and questions.
#include "data/Sqlite.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVector>
#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

namespace kor {
class PriceListLock;
}

namespace kor::sync {

// Caption of the updater's message boxes.
constexpr const char *kProgramName = "catalogsync";

// How a message looks.
enum class MessageKind { Information, Warning, Critical };

// What a run needs from whoever drives it. Every call has a harmless default.
class SyncUi {
public:
    virtual ~SyncUi() = default;
    // The status line.
    virtual void setStatus(const QString &text) {}
    // The progress counter and the progress bar's maximum.
    virtual void setProgress(qint64 value, qint64 maximum) {}
    // Shows or hides the status line and progress bar.
    virtual void showProgressArea(bool visible) {}
    // Gives pending window events a turn; called after every row (the window decides how often it
    // really repaints).
    virtual void letEventsRun() {}
    // Read between rows: true once the user asked to stop.
    virtual bool cancelRequested() { return false; }
    // A message with an OK button and the program's name as caption.
    virtual void showMessage(MessageKind kind, const QString &text) {}
    // A Yes/No question with a question icon and No as default; true for Yes.
    virtual bool askYesNo(const QString &caption, const QString &text) { return false; }
    virtual void beep() {}
};

// How a run ended.
enum class RunOutcome {
    Updated,               // committed
    UpdateDatabaseMissing, // no file at the update database path
    PriceListMissing,      // no file at the price-list path
    UpdateDatabaseEmpty,   // the update database lists no items: refused, nothing changed
    UpdateDatabaseInvalid, // items of the update database are incomplete or do not fit: refused, nothing changed
    Declined,              // the date question, or the question about removing many items, was answered No
    UnsavedPriceChanges,   // a running korlist holds unsaved price changes: refused, nothing changed
    UnsavedChangesFound,   // a program's unsaved changes were left while the user was asked: refused, nothing changed
    Cancelled,             // a phase was cancelled or failed: rolled back
    Failed,                // any other error: rolled back
};

// ---- Price dates --------------------------------------------------------------------------

// Reads a stored price date ("YYYY-MM-DD HH:MM:SS", a bare date, or ISO with 'T'); none when the
// value is missing or not a date.
std::optional<QDateTime> parsePriceDate(const QVariant &value);
// The form every date is stored in, which parsePriceDate reads back as the same date.
QString formatPriceDate(const QDateTime &date);
// A price date as the run takes it: none when it is missing, not a date, or later than tomorrow
// (a day is allowed for clocks and time zones). A date in the future is no date the prices can
// have; taken, it would make every genuine catalogue after it look older than the price list.
std::optional<QDateTime> plausiblePriceDate(const QVariant &value);

enum class DateOrder { UpdateLater, Equal, UpdateEarlier, Unknown };
DateOrder compareDates(const std::optional<QDateTime> &priceList, const std::optional<QDateTime> &update);

// The question CheckDates asks; empty caption when no question is needed.
struct DateQuestion {
    QString caption;
    QString text;
};
DateQuestion dateQuestion(const std::optional<QDateTime> &priceList, const std::optional<QDateTime> &update);

// ---- Cancel during a statement ----------------------------------------------------------------

// While it lives, every statement on the given connections gives the window a turn
// (SyncUi::letEventsRun) every kStepsBetweenTurns steps of the engine and is stopped once the user
// asked to cancel: a Cancel, or a close of the window, then gets through during one long statement,
// not only between rows. A statement stopped that way fails with an error isCancel() recognises.
// Nothing the window does in that turn may use the connections (the engine is inside a statement):
// the window ignores Update and Browse while a run is in progress.
class CancellableStatements {
public:
    CancellableStatements(SyncUi &ui, std::initializer_list<db::Connection *> connections);
    ~CancellableStatements();
    CancellableStatements(const CancellableStatements &) = delete;
    CancellableStatements &operator=(const CancellableStatements &) = delete;

    static constexpr int kStepsBetweenTurns = 1000;
    // Whether `e` is a statement this guard stopped.
    static bool isCancel(const std::exception &e);

private:
    SyncUi &ui_;
    QVector<db::Connection *> connections_;
};

// ---- Version marker --------------------------------------------------------------------------

// Makes sure DBInfo exists (created at version 0 when missing) and records at least version 2.
// Every failure is ignored.
void PrepareVersionMarker(db::Connection &priceList);

// ---- The updater ------------------------------------------------------------------------------

class CatalogSync {
public:
    explicit CatalogSync(SyncUi &ui);
    ~CatalogSync();
    CatalogSync(const CatalogSync &) = delete;
    CatalogSync &operator=(const CatalogSync &) = delete;

    // The default paths: KorProducts.db among the shipped files (dataFolder), KorList.db where the
    // price list program keeps it (beside the programs in their build, the user's own copy otherwise).
    static QString defaultUpdateDatabasePath();
    static QString defaultPriceListPath();

    QString updateDatabasePath() const { return updatePath_; }
    QString priceListPath() const { return priceListPath_; }
    void setUpdateDatabasePath(const QString &path);
    // Browse: the chosen file becomes the price list; its connection is opened again on it.
    void setPriceListPath(const QString &path);

    // Opens both connections; failures are ignored here (a missing file is reported by RunUpdate).
    void openConnections();
    db::Connection &priceList() { return priceList_; }
    db::Connection &updateDatabase() { return update_; }

    // The whole run, with its messages. Returns how it ended.
    RunOutcome RunUpdate();

    // Compares the price dates, asking when the update is not newer. True: go on.
    bool CheckDates();

    // The four phases. Each returns false when cancelled or stopped by an error (after showing
    // its message); the caller must then roll back. They expect a transaction on priceList().
    bool MergeProductNames();
    bool RemoveObsoleteItems();
    bool MergeItems();
    bool UpdateOfficeDetails();

    qint64 progress() const { return progress_; }
    qint64 progressMaximum() const { return maximum_; }
    void resetProgress(qint64 maximum);

private:
    struct Percentages {
        std::array<double, 6> values{};  // CostPercent, Retail1Percent ... Retail5Percent
    };
    struct ItemState {
        QString groupKey;
        Percentages percentages;
    };

    void openQuietly(db::Connection &conn, const QString &path, db::OpenMode mode);
    void ensureOpen();
    void lockPriceList();
    void advance(qint64 by = 1);
    void status(const QString &text);
    // A statement inside a phase that may fail on its own without stopping the phase; a failure
    // that leaves the transaction unusable is passed on.
    bool runSkippable(db::Statement &st);
    bool phaseError(const char *heading, const std::exception &e);

    // False, after its message, when a price column of the price list holds what korlist cannot
    // show (beyond itemlimits::kMaxPrice either way, or infinite).
    bool pricesWithinRange();

    void loadCategoryAndProductKeys();
    std::optional<qint64> productFor(const QString &category, const QString &productName) const;
    std::optional<Percentages> GroupPercentages(const QString &group) const;
    void moveToGroup(qint64 itemId, const QString &groupKey);

    SyncUi &ui_;
    QString updatePath_;
    QString priceListPath_;
    db::Connection update_;
    db::Connection priceList_;
    // Held shared while the price list is open, so korlist never compacts it under the merge.
    std::unique_ptr<PriceListLock> priceListLock_;
    qint64 progress_ = 0;
    qint64 maximum_ = 0;

    // Look-ups of a run, keyed by case-folded text (the engine's text comparison ignores case).
    QHash<QString, qint64> categories_;                // category -> first CategoryID
    QHash<QString, qint64> products_;                  // category \x1f name -> first ProductID
    QHash<QString, QVector<qint64>> itemsByCode_;      // product code -> ItemIDs
    QHash<qint64, ItemState> items_;                   // ItemID -> group and percentages
    QHash<QString, QMap<qint64, Percentages>> groups_; // group -> items in ItemID order
};

// Text keys of the look-ups: case-folded, so "ab12" finds "AB12".
QString foldKey(const QString &text);

// Why a run was refused while korlist holds unsaved price changes.
QString unsavedPriceChangesText();
// The refusal when changes a program left unsaved in the price list at `path` were not asked about.
QString unsavedChangesLeftText(const QString &path);

}  // namespace kor::sync
