/*
 * Brings a price list database up to date from a read-only update database, all inside one
 * transaction on the price list. RunUpdate first refuses unusable files, opens both connections
 * and checks the whole update database. It then asks about dates, large removals and abandoned
 * changes, and only after that starts the transaction. Four phases then run in a fixed order: new
 * categories and product names, removal of obsolete items, the item merge with recomputed prices,
 * and the office details. The phases share the look-up maps, the progress counters and the window.
 * A progress handler on both connections gives the window its turns and turns a cancel into an
 * engine interrupt, so every failure or cancel rolls back.
 */
#include "catalogsync/CatalogSync.h"

#include "catalogsync/CatalogCheck.h"
#include "data/BusyPointer.h"
#include "data/ChangeScope.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/Files.h"
#include "data/ItemLimits.h"
#include "data/NumericValue.h"
#include "data/PriceListLock.h"
#include "data/Rounding.h"
#include "data/Upgrade.h"
#include "pricing/PriceRules.h"

#ifndef SQLITE_HAS_CODEC
// Defined, unless the build already did so, before sqlite3.h is included, so that the header is
// read with its codec support turned on for the encrypted databases opened with
// databasePassword().
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

#include <QLoggingCategory>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>


// Warnings go here for things that do not stop a run: an unwritten version marker, an unreadable
// or future price date, a failed window turn, or a database that could not be opened quietly.
Q_LOGGING_CATEGORY(korSync, "kor.sync")

namespace kor::sync {

namespace {

// Joins the folded category and the folded product name in products_ keys. Without it, category
// "ab" with name "c" and category "a" with name "bc" would give the same key.
const QChar kKeySeparator(0x1f);

// Statement-level failures a phase may skip; anything else (I/O, full disk, corruption, a lost
// lock) means the transaction cannot be trusted any more.
bool isSkippable(int code)
{
    // Only these codes are failures of one statement, so runSkippable can skip that row inside the
    // transaction. For example, a constraint failure on one item's update leaves that item out and
    // goes on with the next.
    switch (code) {
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

// Gives 0 for any exception that is not a DbError. The runtime_error MergeItems throws for a
// changed price is therefore shown as "0 : " followed by its text.
int errorNumber(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->code();
    return 0;
}

QString errorDescription(const std::exception &e)
{
    if (const auto *d = dynamic_cast<const db::DbError *>(&e)) {
        // A busy database gets a message that tells the user what to close, instead of the
        // engine's own text.
        if (d->isBusy())
            return QStringLiteral("The price list database is in use by another program (for example the Sales "
                                  "Order Creator of the price list program with unsaved price changes).  Close it "
                                  "and try again.");
        return d->message();
    }
    // Exceptions other than DbError give their what() text, read in the local 8-bit encoding.
    return QString::fromLocal8Bit(e.what());
}

// Text of a column; a missing value reads as empty text.
QString textOf(const db::Statement &st, int col) { return st.isNull(col) ? QString(QLatin1String("")) : st.text(col); }

// A whole number the way the engine converts one: halves go to the even neighbour.
qint64 wholeOf(double v) { return static_cast<qint64>(roundHalfEven(v, 0)); }

// Only the date part is shown, in the user's locale; a missing date reads "unknown", so the date
// question can always show both lines.
QString shortDate(const std::optional<QDateTime> &d)
{
    return d ? QLocale().toString(d->date(), QLocale::ShortFormat) : QStringLiteral("unknown");
}

}  // namespace

// Every map key and comparison of codes, categories, product names and groups goes through this
// function, so codes that differ only in case are one code. The listed codes of the review and the
// removal estimate use the same folding, so the estimate counts what RemoveObsoleteItems deletes.
QString foldKey(const QString &text) { return text.toCaseFolded(); }

// Shown when a running price list program has unsaved price changes; the run stops before any
// phase.
QString unsavedPriceChangesText()
{
    return QStringLiteral("The Sales Order Creator has price changes that are not saved. Save or undo them, then run "
                          "the update again.");
}

// Shown when abandoned changes turn up inside the transaction that the user was not asked about.
QString unsavedChangesLeftText(const QString &path)
{
    return QStringLiteral("The price list \"%1\" holds changes of the Sales Order Creator that were never saved. "
                          "The price list has not been changed. The price list program offers to keep or undo "
                          "those changes when it next starts; then run the update again.")
        .arg(QDir::toNativeSeparators(path));
}

// ================================================================ price dates

std::optional<QDateTime> parsePriceDate(const QVariant &value)
{
    // A missing or NULL value has no date.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // A value that is already a date and time is taken as it is when valid; an invalid one gives
    // no date.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().isValid() ? std::optional<QDateTime>(value.toDateTime()) : std::nullopt;
    // Any other value is read as text and trimmed; a blank text has no date.
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The formats are tried in this order and the first valid one wins. A date with a time after a
    // blank matches the first, and a bare date matches the last.
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    // Other ISO forms, such as ones with fractions of a second or a time zone, are tried last.
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    return std::nullopt;
}

// Written in the first form parsePriceDate tries, so a date written here reads back unchanged.
QString formatPriceDate(const QDateTime &date) { return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

std::optional<QDateTime> plausiblePriceDate(const QVariant &value)
{
    const std::optional<QDateTime> date = parsePriceDate(value);
    // A date later than tomorrow counts as unknown, so the date question asks instead of comparing
    // against it; tomorrow itself is still accepted.
    if (date && date->date() > Clock::today().addDays(1)) {
        qCWarning(korSync) << "price date in the future taken as unknown:" << formatPriceDate(*date);
        return std::nullopt;
    }
    return date;
}

DateOrder compareDates(const std::optional<QDateTime> &priceList, const std::optional<QDateTime> &update)
{
    // Either date missing gives Unknown; otherwise the comparison uses the full date and time, not
    // only the day.
    if (!priceList || !update)
        return DateOrder::Unknown;
    if (*update > *priceList)
        return DateOrder::UpdateLater;
    if (*update == *priceList)
        return DateOrder::Equal;
    return DateOrder::UpdateEarlier;
}

DateQuestion dateQuestion(const std::optional<QDateTime> &priceList, const std::optional<QDateTime> &update)
{
    QString caption;
    QString lead;
    // An empty DateQuestion (no caption) is returned only when the update is later; CheckDates
    // takes an empty caption as leave to go on without asking.
    switch (compareDates(priceList, update)) {
    case DateOrder::UpdateLater:
        return {};
    case DateOrder::Equal:
        caption = QStringLiteral("DB Upto Date");
        lead = QStringLiteral("Price List database is upto date.  Do you still want to update?");
        break;
    case DateOrder::UpdateEarlier:
        caption = QStringLiteral("PL DB is New");
        lead = QStringLiteral("Price List database is newer than the update database.  Do you still want to update?");
        break;
    case DateOrder::Unknown:
        caption = QStringLiteral("Price Date Unknown");
        lead = QStringLiteral("The date of the price data cannot be read.  Do you still want to update?");
        break;
    }
    // The lead is followed by both dates, tab-aligned, with "unknown" for whichever is missing.
    return {caption, lead + QStringLiteral("\nPrice List database date: \t") + shortDate(priceList) +
                         QStringLiteral("\nUpdate database date: \t") + shortDate(update)};
}

// ================================================================ cancel during a statement

namespace {

// Called by the engine every kStepsBetweenTurns steps of a statement; a non-zero result stops it.
int giveTurnOrStop(void *context)
{
    // The context is the SyncUi that CancellableStatements registered with the handler.
    auto *ui = static_cast<SyncUi *>(context);
    try {
        ui->letEventsRun();
        // A result of 1 makes the engine stop the running statement with SQLITE_INTERRUPT, which
        // isCancel recognises further up.
        return ui->cancelRequested() ? 1 : 0;
    } catch (const std::exception &e) {
        // Nothing may pass through the engine: a turn that fails stops the statement, and the run
        // with it.
        qCWarning(korSync) << "window turn failed during a statement:" << e.what();
        // Returning 1 turns a failed turn into an interrupt, so the run ends as cancelled and
        // rolls back.
        return 1;
    }
}

}  // namespace

// Installs the handler on each open connection and remembers only those. A closed connection is
// skipped, so the destructor clears only what was set. RunUpdate keeps this object in an optional
// and resets it before the commit.
CancellableStatements::CancellableStatements(SyncUi &ui, std::initializer_list<db::Connection *> connections)
    : ui_(ui)
{
    for (db::Connection *conn : connections) {
        if (!conn->isOpen())
            continue;
        // The handler runs every kStepsBetweenTurns engine steps of any statement on this
        // connection, the price queries and the merge updates included.
        sqlite3_progress_handler(conn->handle(), kStepsBetweenTurns, giveTurnOrStop, &ui_);
        connections_ << conn;
    }
}

CancellableStatements::~CancellableStatements()
{
    // Removes the handler again, skipping any connection that has been closed since.
    for (db::Connection *conn : connections_)
        if (conn->isOpen())
            sqlite3_progress_handler(conn->handle(), 0, nullptr, nullptr);
}

bool CancellableStatements::isCancel(const std::exception &e)
{
    const auto *d = dynamic_cast<const db::DbError *>(&e);
    // A cancel reaches the code only as a DbError carrying SQLITE_INTERRUPT, produced by
    // giveTurnOrStop returning 1.
    return d && d->code() == SQLITE_INTERRUPT;
}

// ================================================================ version marker

void PrepareVersionMarker(db::Connection &priceList)
{
    // Every failure here is logged and swallowed; the run goes on whether or not the marker is
    // written.
    try {
        QVariant version;
        try {
            // A failed read is taken as a missing DBInfo table: the table is created with a single
            // row holding 0 and read again.
            version = priceList.scalar(QStringLiteral("SELECT Version FROM DBInfo"));
        } catch (const db::DbError &) {
            // This path runs only when the first SELECT failed; if this creation fails too, the
            // outer catch logs it.
            priceList.exec(QStringLiteral("CREATE TABLE DBInfo (Version INTEGER)"));
            priceList.exec(QStringLiteral("INSERT INTO DBInfo (Version) VALUES(0)"));
            version = priceList.scalar(QStringLiteral("SELECT Version FROM DBInfo"));
        }
        // No row: nothing to read, nothing recorded.
        if (version.isValid() && version.toLongLong() < 2)
            priceList.exec(QStringLiteral("UPDATE DBInfo SET Version=?1"), {2});
    } catch (const db::DbError &e) {
        // The marker only tells later programs which steps ran; the merge does not need it.
        qCWarning(korSync) << "version marker not written:" << e.message();
    }
}

// ================================================================ the updater

CatalogSync::CatalogSync(SyncUi &ui)
    : ui_(ui), updatePath_(defaultUpdateDatabasePath()), priceListPath_(defaultPriceListPath())
{
}

CatalogSync::~CatalogSync() = default;

// A file named kUpdateDatabaseFileName in dataFolder(); it is only ever opened read-only.
QString CatalogSync::defaultUpdateDatabasePath()
{
    // Shipped with the program and only read.
    return QDir(dataFolder()).filePath(QString::fromLatin1(kUpdateDatabaseFileName));
}

QString CatalogSync::defaultPriceListPath()
{
    // Where the price list program keeps its price list: beside the programs in their build, the
    // user's own copy otherwise.
    const QString folder = writesBesideProgram() ? programFolder() : korlistDataFolder();
    // The same file name in whichever of the two folders writesBesideProgram() selects.
    return QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
}

void CatalogSync::setUpdateDatabasePath(const QString &path)
{
    // A new path closes the old connection and tries the new file at once; a missing file leaves
    // the connection closed, and RunUpdate then refuses the path by name.
    updatePath_ = path;
    update_.close();
    openQuietly(update_, updatePath_, db::OpenMode::ReadOnly);
}

void CatalogSync::setPriceListPath(const QString &path)
{
    priceListPath_ = path;
    priceList_.close();
    // Releasing the lock of the old file here means openQuietly locks only the new one.
    priceListLock_.reset();
    openQuietly(priceList_, priceListPath_, db::OpenMode::ReadWrite);
}

void CatalogSync::lockPriceList()
{
    // Only the first call takes the lock; it is held until the path changes or the object goes
    // away.
    if (priceListLock_)
        return;
    priceListLock_ = std::make_unique<PriceListLock>(priceListPath_);
    priceListLock_->lockUseShared();
}

void CatalogSync::openQuietly(db::Connection &conn, const QString &path, db::OpenMode mode)
{
    try {
        if (!QFileInfo(path).isFile())
            return;  // never create an empty database where the file is missing
        // Only the price list is locked, and always before it is opened.
        if (&conn == &priceList_)
            lockPriceList();
        conn.open(path, databasePassword(), mode);
        // Only the read-write price list gets prepareConnection and a cache of 32768 KiB, since a
        // negative cache_size counts kibibytes (32 MiB).
        if (mode != db::OpenMode::ReadOnly) {
            prepareConnection(conn);
            // The merge touches every item page; keep them in memory for the whole transaction.
            conn.exec(QStringLiteral("PRAGMA cache_size=-32768"));
        }
    } catch (const db::DbError &e) {
        // Reported by the run, which finds the connection closed.
        qCWarning(korSync) << "could not open" << path << ":" << e.message();
        // Closing after a failure that happened halfway, for example after open but in
        // prepareConnection, leaves a closed connection that ensureOpen tries again at the run.
        conn.close();
    }
}

void CatalogSync::openConnections()
{
    // Opens only what is not open yet, quietly, so a file put in place later is still found by
    // ensureOpen.
    if (!update_.isOpen())
        openQuietly(update_, updatePath_, db::OpenMode::ReadOnly);
    if (!priceList_.isOpen())
        openQuietly(priceList_, priceListPath_, db::OpenMode::ReadWrite);
}

// Opens what start-up could not open (a file put in place since); errors pass to the caller.
void CatalogSync::ensureOpen()
{
    // The same steps as openQuietly, but any error propagates to RunUpdate, which reports it as a
    // failure.
    if (!update_.isOpen())
        update_.open(updatePath_, databasePassword(), db::OpenMode::ReadOnly);
    if (!priceList_.isOpen()) {
        // As in openQuietly, the lock is taken before the price list is opened.
        lockPriceList();
        priceList_.open(priceListPath_, databasePassword(), db::OpenMode::ReadWrite);
        prepareConnection(priceList_);
        priceList_.exec(QStringLiteral("PRAGMA cache_size=-32768"));
    }
}

void CatalogSync::resetProgress(qint64 maximum)
{
    // The counter restarts at 0 against the new maximum, and the window is told at once.
    progress_ = 0;
    maximum_ = maximum;
    ui_.setProgress(progress_, maximum_);
}

void CatalogSync::advance(qint64 by)
{
    // Each phase adds its own steps; RunUpdate sets maximum_ beforehand so that all phases
    // together fill the bar.
    progress_ += by;
    ui_.setProgress(progress_, maximum_);
}

void CatalogSync::status(const QString &text) { ui_.setStatus(text); }

bool CatalogSync::runSkippable(db::Statement &st)
{
    // Returns false only for a skippable failure inside a transaction, which lets the caller skip
    // that row. The statement is reset on both paths so it can be bound again for the next row.
    try {
        st.exec();
        st.reset();
        return true;
    } catch (const db::DbError &e) {
        st.reset();
        // Outside a transaction, or for I/O, corruption, lost locks or an interrupt, the error
        // propagates and ends the phase.
        if (!priceList_.inTransaction() || !isSkippable(e.code()))
            throw;
        return false;
    }
}

bool CatalogSync::phaseError(const char *heading, const std::exception &e)
{
    // A statement the user stopped is a cancel, not a failure: the run says it was cancelled.
    if (CancellableStatements::isCancel(e))
        return false;
    // Heading, engine code and description on one message. The phase then returns false, RunUpdate
    // rolls back and afterwards reports the run as cancelled.
    ui_.showMessage(MessageKind::Critical, QString::fromLatin1(heading) + QStringLiteral("\n") +
                                               QString::number(errorNumber(e)) + QStringLiteral(" : ") +
                                               errorDescription(e));
    return false;
}

// ---------------------------------------------------------------- the run

RunOutcome CatalogSync::RunUpdate()
{
    // A folder, a pipe or a device is refused by name before anything opens it: the engine would
    // wait on a pipe for good.
    const auto unusable = [](const QString &path, const QString &what) {
        // An existing path that is not a regular file gets the reason regularFileProblem gives; a
        // path that does not exist gets "not found!".
        return QFileInfo::exists(path)
                   ? QStringLiteral("%1 \"%2\" cannot be read: %3.").arg(what, path, regularFileProblem(path))
                   : QStringLiteral("%1 \"%2\" not found!").arg(what, path);
    };
    // Both files are checked before anything is opened, the update database first.
    if (!isRegularFile(updatePath_)) {
        ui_.showMessage(MessageKind::Warning, unusable(updatePath_, QStringLiteral("Update database")));
        return RunOutcome::UpdateDatabaseMissing;
    }
    if (!isRegularFile(priceListPath_)) {
        ui_.showMessage(MessageKind::Warning, unusable(priceListPath_, QStringLiteral("Price List database")));
        return RunOutcome::PriceListMissing;
    }

    // Declared outside the try, so finish and the catch can release them, in this order, on every
    // path.
    std::optional<BusyPointer> busy;
    std::optional<CancellableStatements> cancellable;
    std::optional<db::Transaction> transaction;
    // Every ending goes through here: roll back what is pending (a rollback is never stopped half
    // way), put the pointer back, hide the progress, then tell the user.
    auto finish = [&](RunOutcome outcome, MessageKind kind, const QString &message) {
        // The progress handler goes first, so nothing interrupts the rollback that the
        // transaction's reset performs; the busy pointer goes only after that.
        cancellable.reset();
        transaction.reset();
        busy.reset();
        ui_.showProgressArea(false);
        ui_.setStatus(QString());
        // An empty message shows nothing, for an outcome that has already been reported.
        if (!message.isEmpty())
            ui_.showMessage(kind, message);
        return outcome;
    };

    try {
        // The busy pointer shows while the files open and the update is checked, and is taken away
        // again before the first question.
        busy.emplace();
        ensureOpen();
        cancellable.emplace(ui_, std::initializer_list<db::Connection *>{&update_, &priceList_});
        ui_.showProgressArea(true);
        // Views and virtual tables can run without end or give other rows at each reading: only
        // plain tables are read.
        const QStringList tables = tableProblems(update_);
        if (!tables.isEmpty())
            return finish(RunOutcome::UpdateDatabaseInvalid, MessageKind::Warning,
                          tableRefusalText(updatePath_, tables));
        // Counted before the review, so an empty update is refused with its own message rather
        // than as a list of problems.
        const qint64 updateItems = update_.scalar(QStringLiteral("SELECT count(*) FROM Item")).toLongLong();
        if (updateItems == 0) {
            // A truncated or wrong file would otherwise remove every catalogue item.
            return finish(RunOutcome::UpdateDatabaseEmpty, MessageKind::Warning,
                          QStringLiteral("The update database \"%1\" contains no products.  It is incomplete or not "
                                         "a product update, so the Price List database has not been changed.")
                              .arg(updatePath_));
        }
        // Every item is checked before anything changes: a catalogue with missing codes or prices
        // would otherwise remove items (and the customer's margins, favourites and order lines with
        // them) or write prices nobody can use.
        status(QStringLiteral("Checking the update database..."));
        const CatalogReview review = reviewUpdateDatabase(update_);
        // One turn after the review, which runs with the handler installed and can itself be
        // cancelled.
        ui_.letEventsRun();
        if (!review.acceptable())
            return finish(RunOutcome::UpdateDatabaseInvalid, MessageKind::Warning, refusalText(updatePath_, review));
        const qint64 updateProducts = update_.scalar(QStringLiteral("SELECT count(*) FROM Product")).toLongLong();
        const qint64 priceListItems = priceList_.scalar(QStringLiteral("SELECT count(*) FROM Item")).toLongLong();
        // The maximum matches the phases' steps: product-name pairs (estimated by the product
        // count), one per price list item and five more in RemoveObsoleteItems, and one per update
        // item in MergeItems. For example, 1000 update items, 200 products and 900 price list
        // items give 2105.
        resetProgress(updateItems + 5 + updateProducts + priceListItems);
        ui_.letEventsRun();

        // Emplaced again once the questions are over.
        busy.reset();  // not while a question is on screen
        if (!CheckDates())
            return finish(RunOutcome::Declined, MessageKind::Information,
                          QStringLiteral("Price List database update cancelled."));
        // A well-formed catalogue that drops much of the price list is asked about (No, the
        // default, changes nothing).
        const RemovalEstimate removal = estimateRemoval(priceList_, review.listedCodes);
        // Asked only when isLargeRemoval holds for the estimate, which uses the codes found by the
        // review.
        if (isLargeRemoval(removal) &&
            !ui_.askYesNo(largeRemovalCaption(), largeRemovalText(updatePath_, removal)))
            return finish(RunOutcome::Declined, MessageKind::Information,
                          QStringLiteral("Price List database update cancelled."));
        // Unsaved changes of a korlist that died: the user keeps or undoes them before the merge
        // works from the prices (the question asks whether to undo; No, the default, keeps).
        const AbandonedChanges abandoned = ChangeScope::findAbandoned(priceList_);
        // The user is asked about undoing only when abandoned changes were found; without them the
        // answer is false and nothing is kept or undone.
        const bool undoAbandoned =
            !abandoned.isEmpty() &&
            ui_.askYesNo(abandonedChangesCaption(), abandonedChangesText(abandoned, priceListPath_));
        busy.emplace();

        // The transaction starts only after every question has been answered, so no question is
        // ever on screen while the price list is held in a transaction.
        transaction.emplace(priceList_);
        // Only the journals the user was asked about are kept or undone, in the run's transaction
        // (a run that stops leaves them as they were). One left meanwhile is not undone unseen.
        QStringList owners = ChangeScope::findAbandoned(priceList_).owners;
        for (const QString &asked : abandoned.owners)
            owners.removeAll(asked);
        if (!owners.isEmpty())
            return finish(RunOutcome::UnsavedChangesFound, MessageKind::Warning, unsavedChangesLeftText(priceListPath_));
        // Undone or kept inside the transaction, so a run that stops later leaves the journals as
        // they were.
        if (undoAbandoned)
            ChangeScope::undoAbandoned(priceList_, abandoned.owners);
        else if (!abandoned.isEmpty())
            ChangeScope::keepAbandoned(priceList_, abandoned.owners);
        // A korlist that runs with unsaved price changes would see its undo land on merged
        // prices, and the merge would work from discounts nobody saved: the run waits for them.
        if (ChangeScope::runningOwnerHasChanges(priceList_, {QStringLiteral("NoReqd")}))
            return finish(RunOutcome::UnsavedPriceChanges, MessageKind::Warning, unsavedPriceChangesText());
        // The && stops at the first phase that returns false, either after its own error message
        // or on a cancel; the later phases then do not run.
        const bool completed = MergeProductNames() && RemoveObsoleteItems() && MergeItems() && UpdateOfficeDetails();
        if (!completed)
            return finish(RunOutcome::Cancelled, MessageKind::Information,
                          QStringLiteral("Price List database update cancelled.  Changes are ignored."));

        status(QStringLiteral("Updating the database settings..."));
        ui_.letEventsRun();
        QVariant updateDate;
        try {
            // Read from the update database after the phases, inside the same run.
            updateDate = update_.scalar(QStringLiteral("SELECT PricesUpdatedOn FROM Settings"));
        } catch (const db::DbError &e) {
            // A cancel still propagates to the outer catch; any other error only leaves the date
            // unread.
            if (CancellableStatements::isCancel(e))
                throw;
            // An unreadable date leaves the price list's own date standing.
            qCWarning(korSync) << "update's price date unreadable:" << e.message();
        }
        // The price list's date changes only when the update gives a plausible date, written in
        // the form parsePriceDate reads first.
        if (const auto date = plausiblePriceDate(updateDate))
            priceList_.exec(QStringLiteral("UPDATE Settings SET PricesUpdatedOn=?1"), {formatPriceDate(*date)});

        status(QStringLiteral("Saving changes..."));
        // This last turn can bring in a cancel or a window close; the check that follows still
        // honours it.
        ui_.letEventsRun();
        // A cancel or a close of the window may have come in any turn the run gave the window
        // since the last phase read it: until the commit, it still rolls the run back.
        if (ui_.cancelRequested())
            return finish(RunOutcome::Cancelled, MessageKind::Information,
                          QStringLiteral("Price List database update cancelled.  Changes are ignored."));
        // The commit runs to its end: from here on the run is saved or fails, never cancelled.
        cancellable.reset();
        // Nothing before the commit has reached the file; finish's reset of an already committed
        // transaction then has nothing to undo.
        transaction->commit();
        transaction.reset();
        return finish(RunOutcome::Updated, MessageKind::Information,
                      QStringLiteral("Price List database updated successfully!"));
    } catch (const std::exception &e) {
        // A cancel before the transaction began changed nothing, so the message leaves out
        // "Changes are ignored."
        if (CancellableStatements::isCancel(e))
            return finish(RunOutcome::Cancelled, MessageKind::Information,
                          transaction ? QStringLiteral("Price List database update cancelled.  Changes are ignored.")
                                      : QStringLiteral("Price List database update cancelled."));
        // Any other error, including a failure to open or to commit, reports its engine code and
        // description.
        return finish(RunOutcome::Failed, MessageKind::Critical,
                      QStringLiteral("Error update database!\n%1: %2").arg(errorNumber(e)).arg(errorDescription(e)));
    }
}

bool CatalogSync::CheckDates()
{
    // Any unreadable date becomes an unknown one, which brings up the "Price Date Unknown"
    // question. A cancel is passed on instead of being taken as an unknown date.
    auto readDate = [](db::Connection &conn) -> std::optional<QDateTime> {
        try {
            return plausiblePriceDate(conn.scalar(QStringLiteral("SELECT PricesUpdatedOn FROM Settings")));
        } catch (const db::DbError &e) {
            if (CancellableStatements::isCancel(e))
                throw;
            qCWarning(korSync) << "price date unreadable:" << e.message();
            return std::nullopt;
        }
    };
    // The price list's date comes first and the update's second, matching dateQuestion's
    // parameters.
    const DateQuestion q = dateQuestion(readDate(priceList_), readDate(update_));
    // An empty caption means the update is later, and the run goes on without asking.
    if (q.caption.isEmpty())
        return true;
    return ui_.askYesNo(q.caption, q.text);
}

// ---------------------------------------------------------------- look-ups

void CatalogSync::loadCategoryAndProductKeys()
{
    // A look-up by name finds the first row with that name.
    categories_.clear();
    // Both maps are rebuilt from the price list as it stands, so rows added by an earlier phase
    // are included.
    products_.clear();
    {
        db::Statement st(priceList_, QStringLiteral("SELECT CategoryID, Category FROM Category ORDER BY CategoryID"));
        while (st.step()) {
            // A category with a NULL name gets no key and cannot be found by name.
            if (st.isNull(1))
                continue;
            const QString key = foldKey(st.text(1));
            // Rows are read in ID order, so the lowest ID wins among names that fold to the same
            // key.
            if (!categories_.contains(key))
                categories_.insert(key, st.integer(0));
        }
    }

    db::Statement st(priceList_,
                     QStringLiteral("SELECT Product.ProductID, Category.Category, Product.ProductName FROM Category "
                                    "INNER JOIN Product ON Category.CategoryID = Product.CategoryID "
                                    "ORDER BY Product.ProductID"));
    while (st.step()) {
        if (st.isNull(1) || st.isNull(2))
            continue;
        // The same key form that productFor and MergeProductNames build: folded category,
        // separator, folded name.
        const QString key = foldKey(st.text(1)) + kKeySeparator + foldKey(st.text(2));
        if (!products_.contains(key))
            products_.insert(key, st.integer(0));
    }
}

std::optional<qint64> CatalogSync::productFor(const QString &category, const QString &productName) const
{
    // An empty category or name finds no product. MergeItems then keeps an item's ProductID, or
    // gives a new item 0.
    if (category.isEmpty() || productName.isEmpty())
        return std::nullopt;
    const auto it = products_.constFind(foldKey(category) + kKeySeparator + foldKey(productName));
    if (it == products_.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<CatalogSync::Percentages> CatalogSync::GroupPercentages(const QString &group) const
{
    if (group.isEmpty())
        return std::nullopt;
    // A group whose key is missing or has no members gives no percentages.
    const auto it = groups_.constFind(foldKey(group));
    if (it == groups_.constEnd() || it->isEmpty())
        return std::nullopt;
    return it->first();  // the group's oldest item
}

void CatalogSync::moveToGroup(qint64 itemId, const QString &groupKey)
{
    // operator[] creates a default state for an ItemID not yet known, so every item that is moved
    // ends up with an entry.
    ItemState &item = items_[itemId];
    // Moving an item to the group it is already in changes nothing, so repeated updates with the
    // same group are cheap.
    if (item.groupKey == groupKey)
        return;
    // For example, item 7 moving from "a" to "b" is removed from groups_["a"], "a" is dropped if 7
    // was its last member, and 7 then joins "b" with its current percentages.
    if (!item.groupKey.isEmpty()) {
        auto it = groups_.find(item.groupKey);
        if (it != groups_.end()) {
            it->remove(itemId);
            if (it->isEmpty())
                groups_.erase(it);
        }
    }
    item.groupKey = groupKey;
    // An empty key leaves the item in no group, so its percentages are offered to no new item.
    if (!groupKey.isEmpty())
        groups_[groupKey].insert(itemId, item.percentages);
}

// ---------------------------------------------------------------- phases

bool CatalogSync::MergeProductNames()
{
    try {
        // The maps are loaded fresh so the run sees every category and product already in the
        // price list.
        loadCategoryAndProductKeys();
        db::Statement insertCategory(priceList_, QStringLiteral("INSERT INTO Category (Category) VALUES(?1)"));
        db::Statement insertProduct(priceList_,
                                    QStringLiteral("INSERT INTO Product (CategoryID, ProductName) VALUES(?1, ?2)"));
        // Records the new ID under the folded name, so later rows and the product pass find it
        // without inserting again.
        auto addCategory = [&](const QString &category) {
            insertCategory.bind(1, category);
            insertCategory.exec();
            insertCategory.reset();
            const qint64 id = priceList_.lastInsertRowId();
            categories_.insert(foldKey(category), id);
            return id;
        };

        {
            // First pass: every distinct category of the update, NULLs excluded, added where the
            // price list lacks it.
            db::Statement st(update_, QStringLiteral("SELECT DISTINCT Category FROM Item WHERE Category IS NOT NULL "
                                                     "ORDER BY Category"));
            while (st.step()) {
                const QString category = st.text(0);
                // An empty name is no category: such rows stay without a product (ProductID 0).
                const bool isNew = !category.isEmpty() && !categories_.contains(foldKey(category));
                if (isNew)
                    status(QStringLiteral("Adding new category...") + category);
                // Every row gives the window a turn, including rows that add nothing.
                ui_.letEventsRun();
                if (isNew)
                    addCategory(category);
                if (ui_.cancelRequested())
                    return false;
            }
        }

        // Second pass: each distinct category and name pair of the update, added as a product
        // under its category.
        db::Statement st(update_, QStringLiteral("SELECT DISTINCT Category, ProductName FROM Item WHERE Category IS "
                                                 "NOT NULL AND ProductName IS NOT NULL ORDER BY Category, ProductName"));
        while (st.step()) {
            const QString category = st.text(0);
            const QString name = st.text(1);
            const QString key = foldKey(category) + kKeySeparator + foldKey(name);
            // A pair with an empty category or name is never added, matching productFor, which
            // finds nothing for it.
            const bool isNew = !category.isEmpty() && !name.isEmpty() && !products_.contains(key);
            if (isNew)
                status(QStringLiteral("Adding new product name...") + name);
            ui_.letEventsRun();
            if (isNew) {
                auto cat = categories_.constFind(foldKey(category));
                // Where the first pass has not recorded the category, it is added here before the
                // product that needs it.
                const qint64 categoryId = cat != categories_.constEnd() ? *cat : addCategory(category);
                insertProduct.bind(1, categoryId).bind(2, name);
                insertProduct.exec();
                insertProduct.reset();
                // The new product is recorded at once, so a later pair that folds to the same key
                // is not added twice.
                products_.insert(key, priceList_.lastInsertRowId());
            }
            if (ui_.cancelRequested())
                return false;
            // One step per distinct pair; RunUpdate estimates these steps with the product count.
            advance();
        }
        ui_.setProgress(progress_, maximum_);
        return true;
    } catch (const std::exception &e) {
        return phaseError("Error updating product names.", e);
    }
}

bool CatalogSync::RemoveObsoleteItems()
{
    status(QStringLiteral("Deleting obsolete products"));
    ui_.letEventsRun();
    try {
        // Every code the update lists, and the price list as it stands now.
        QSet<QString> listed;
        {
            // Every non-NULL code of the update, folded; a code listed even once with other data
            // keeps its items.
            db::Statement st(update_, QStringLiteral("SELECT ProductCode FROM Item"));
            while (st.step())
                if (!st.isNull(0))
                    listed.insert(foldKey(st.text(0)));
        }
        // The whole item table is read before anything is deleted, so the deletions cannot disturb
        // the rows being walked.
        const db::ResultSet items =
            priceList_.query(QStringLiteral("SELECT ItemID, ProductCode, UserDefined FROM Item ORDER BY ItemID"));
        // The catalogue rows of each code: the customer's own items are never obsolete, even when
        // they share a code with one.
        QHash<QString, QVector<qint64>> catalogueRows;
        // Only catalogue rows, those with a code and UserDefined 0, are gathered, under their
        // folded code.
        for (int r = 0; r < items.rowCount(); ++r) {
            const QVariant &code = items.at(r, 1);
            if (!code.isNull() && items.at(r, 2).toLongLong() == 0)
                catalogueRows[foldKey(code.toString())].append(items.at(r, 0).toLongLong());
        }

        db::Statement deleteLines(priceList_, QStringLiteral("DELETE FROM OrderRecord WHERE ItemID=?1"));
        db::Statement deleteFavourites(priceList_, QStringLiteral("DELETE FROM Favourites WHERE ItemID=?1"));
        db::Statement deleteItem(priceList_, QStringLiteral("DELETE FROM Item WHERE ItemID=?1"));
        // Each folded code is deleted once, all its rows together; later rows of the same code
        // skip the deletion.
        QSet<QString> removed;

        for (int r = 0; r < items.rowCount(); ++r) {
            const bool userDefined = items.at(r, 2).toLongLong() != 0;
            const QVariant &codeValue = items.at(r, 1);
            // The customer's own items and items without a code are never checked; they still
            // count one step each.
            if (!userDefined && !codeValue.isNull()) {
                const QString code = codeValue.toString();
                const QString key = foldKey(code);
                status(QStringLiteral("Checking product ") + code);
                ui_.letEventsRun();
                if (!listed.contains(key) && !removed.contains(key)) {
                    status(QStringLiteral("Deleting obsolete product ") + code);
                    ui_.letEventsRun();
                    // Saved-order lines and favourites first, then the items themselves.
                    for (const qint64 id : catalogueRows.value(key)) {
                        deleteLines.bind(1, id);
                        runSkippable(deleteLines);
                        deleteFavourites.bind(1, id);
                        runSkippable(deleteFavourites);
                        deleteItem.bind(1, id);
                        runSkippable(deleteItem);
                    }
                    removed.insert(key);
                }
                if (ui_.cancelRequested())
                    return false;
            } else {
                ui_.letEventsRun();
            }
            // One step per price list row, whatever happened to it, matching the priceListItems
            // part of the maximum.
            advance();
        }
        // The five extra steps that RunUpdate added to the maximum.
        advance(5);
        return true;
    } catch (const std::exception &e) {
        return phaseError("Error deleting obsolete products.", e);
    }
}

bool CatalogSync::MergeItems()
{
    status(QStringLiteral("Updating product data..."));
    ui_.letEventsRun();
    try {
        // Reloaded because MergeProductNames has added categories and products since.
        loadCategoryAndProductKeys();
        itemsByCode_.clear();
        items_.clear();
        groups_.clear();
        {
            // The item state is rebuilt after the removals, so deleted items are no longer among
            // the code and group entries.
            db::Statement st(priceList_, QStringLiteral("SELECT ItemID, ProductCode, ProductGroup, CostPercent, "
                                                        "Retail1Percent, Retail2Percent, Retail3Percent, "
                                                        "Retail4Percent, Retail5Percent FROM Item ORDER BY ItemID"));
            while (st.step()) {
                const qint64 id = st.integer(0);
                if (!st.isNull(1))
                    itemsByCode_[foldKey(st.text(1))].append(id);
                ItemState state;
                // Six percentages, the cost percentage and the five retail ones, from columns 3 to
                // 8.
                for (int i = 0; i < 6; ++i)
                    state.percentages.values[i] = st.real(3 + i);
                items_.insert(id, state);
                // Items join their groups in ItemID order, so each group's first entry is its
                // lowest ItemID, which GroupPercentages hands to new items.
                moveToGroup(id, st.isNull(2) ? QString() : foldKey(st.text(2)));
            }
        }

        // A NULL ?6 keeps the stored ProductID, and a NULL ?8 keeps the stored Pronto code; the
        // code and the percentages are never touched.
        db::Statement updateItem(
            priceList_,
            QStringLiteral("UPDATE Item SET Price=?1, PackedNumber=?2, [Article&Size]=?3, PackedForm=?4, SortOrder=?5, "
                           "ProductID=COALESCE(?6, ProductID), ProductGroup=?7, ProntoCode=COALESCE(?8, ProntoCode) "
                           "WHERE ItemID=?9"));
        // A new item gets Repeated 0 and the six percentages of its group's first item.
        db::Statement insertItem(
            priceList_,
            QStringLiteral("INSERT INTO Item (ProductCode, [Article&Size], PackedNumber, Price, ProductID, PackedForm, "
                           "ProductGroup, Repeated, ProntoCode, SortOrder, CostPercent, Retail1Percent, "
                           "Retail2Percent, Retail3Percent, Retail4Percent, Retail5Percent) "
                           "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)"));
        // Rows are read in the same order, without ORDER BY, as reviewUpdateDatabase read them.
        db::Statement rows(update_, QStringLiteral("SELECT ProductCode, Price, PackedNumber, [Article&Size], "
                                                   "PRONTOCode, PRONTOGroup, SortOrder, ProductName, Category, "
                                                   "PackedForm FROM Item"));

        while (rows.step()) {
            const QString code = textOf(rows, 0);
            // The run checked every price before it began; one changed since stops the phase.
            const std::optional<double> listPrice = catalogPrice(rows.value(1));
            if (!listPrice)
                throw std::runtime_error("The price of an item of the update database changed during the update.");
            const double price = *listPrice;
            // A half goes to the even whole number: 2.5 becomes 2 and 3.5 becomes 4.
            const qint64 packed = wholeOf(numericValue(textOf(rows, 2)));
            const QString article = textOf(rows, 3);
            const QString prontoCode = textOf(rows, 4);
            const QString group = textOf(rows, 5);
            // A missing sort order is stored as 0.
            const qint64 sortOrder = rows.isNull(6) ? 0 : wholeOf(rows.real(6));
            const QString productName = textOf(rows, 7);
            const QString category = textOf(rows, 8);
            const QString packedForm = textOf(rows, 9);
            const std::optional<qint64> productId = productFor(category, productName);
            // An empty Pronto code binds NULL, so updated items keep their own code.
            const QVariant prontoValue = prontoCode.isEmpty() ? QVariant() : QVariant(prontoCode);
            const QString key = foldKey(code);
            const QString groupKey = foldKey(group);

            auto existing = itemsByCode_.constFind(key);
            // Every price list row with this folded code is updated, the customer's own items with
            // this code included.
            if (existing != itemsByCode_.constEnd() && !existing->isEmpty()) {
                status(QStringLiteral("Updating product data for ") + code);
                ui_.letEventsRun();
                for (const qint64 id : *existing) {
                    updateItem.bind(1, price).bind(2, packed).bind(3, article).bind(4, packedForm).bind(5, sortOrder);
                    updateItem.bind(6, productId ? QVariant(*productId) : QVariant());
                    updateItem.bind(7, group).bind(8, prontoValue).bind(9, id);
                    // The item is moved to the new group only when its row was actually updated,
                    // so groups_ matches what is stored.
                    if (runSkippable(updateItem))
                        moveToGroup(id, groupKey);
                }
            } else {
                status(QStringLiteral("Adding new data for product ") + code);
                ui_.letEventsRun();
                // Without a group member to copy, the item gets the values of a default-built
                // Percentages.
                const Percentages p = GroupPercentages(group).value_or(Percentages{});
                insertItem.bind(1, code).bind(2, article).bind(3, packed).bind(4, price);
                insertItem.bind(5, productId.value_or(0)).bind(6, packedForm).bind(7, group).bind(8, prontoValue);
                insertItem.bind(9, sortOrder);
                for (int i = 0; i < 6; ++i)
                    insertItem.bind(10 + i, p.values[i]);
                if (runSkippable(insertItem)) {
                    const qint64 id = priceList_.lastInsertRowId();
                    // The new ID is recorded under its code, so a later row of the same code
                    // updates this item instead of inserting another.
                    itemsByCode_[key].append(id);
                    // An empty group key here lets moveToGroup add the item to its group.
                    items_.insert(id, ItemState{QString(), p});
                    moveToGroup(id, groupKey);
                }
            }
            if (ui_.cancelRequested())
                return false;
            // One step per update row, matching the updateItems part of the maximum.
            advance();
        }

        // Product names that no item refers to any more.
        db::Statement orphans(priceList_,
                              QStringLiteral("DELETE FROM Product WHERE ProductID IN (SELECT Product.ProductID FROM "
                                             "Category INNER JOIN Product ON Category.CategoryID = Product.CategoryID "
                                             "WHERE NOT EXISTS (SELECT 1 FROM Item WHERE Item.ProductID = "
                                             "Product.ProductID))"));
        // Removes products with no item left pointing at them, whether that came from the removals
        // or from changed product names.
        runSkippable(orphans);

        status(QStringLiteral("Updating cost prices..."));
        ui_.letEventsRun();
        if (ui_.cancelRequested())
            return false;
        // Cost prices are recomputed for every item from the expression sqlCostFromStoredDiscount
        // gives.
        db::Statement costs(priceList_, QStringLiteral("UPDATE Item SET CostPrice=") + sqlCostFromStoredDiscount());
        runSkippable(costs);

        status(QStringLiteral("Updating list prices..."));
        ui_.letEventsRun();
        if (ui_.cancelRequested())
            return false;
        QStringList retailSets;
        // One SET clause for each retail level, 1 to 5, all in a single UPDATE.
        for (int level = 1; level <= 5; ++level)
            retailSets << QStringLiteral("Retail%1Price=").arg(level) + sqlRetailFromStoredMarkup(level);
        db::Statement retail(priceList_, QStringLiteral("UPDATE Item SET ") + retailSets.join(QStringLiteral(", ")));
        runSkippable(retail);
        // Out-of-range prices end the phase after the message, and the run is rolled back and
        // reported as cancelled.
        if (!pricesWithinRange())
            return false;

        status(QStringLiteral("Done."));
        ui_.letEventsRun();
        if (ui_.cancelRequested())
            return false;
        // One beep once the product data is in place.
        ui_.beep();
        status(QStringLiteral("Finished updating product data."));
        return true;
    } catch (const std::exception &e) {
        return phaseError("Error updating product database.", e);
    }
}

bool CatalogSync::pricesWithinRange()
{
    // The list prices are checked before the run; the cost and retail prices come from the
    // customer's own discounts and mark-ups, which may give what no price column can hold.
    db::Statement st(priceList_,
                     QStringLiteral("SELECT ItemID, CASE WHEN length(ProductCode) <= ?2 THEN ProductCode END FROM Item "
                                    "WHERE abs(CostPrice) > ?1 OR abs(Retail1Price) > ?1 OR "
                                    "abs(Retail2Price) > ?1 OR abs(Retail3Price) > ?1 OR abs(Retail4Price) > ?1 OR "
                                    "abs(Retail5Price) > ?1 ORDER BY ItemID"));
    // ?1 is the largest price allowed and ?2 the room for a code; a longer code reads as NULL and
    // is named by its ItemID instead.
    st.bind(1, itemlimits::kMaxPrice).bind(2, itemlimits::kProductCodeLength);
    qint64 count = 0;
    QStringList examples;
    while (st.step()) {
        ++count;
        if (examples.size() < kExamplesShown)
            examples << (st.isNull(1) || st.text(1).isEmpty() ? QStringLiteral("ItemID %1").arg(st.integer(0))
                                                               : st.text(1));
    }
    if (count == 0)
        return true;
    ui_.showMessage(MessageKind::Warning, priceOutOfRangeText(count, examples));
    return false;
}

bool CatalogSync::UpdateOfficeDetails()
{
    status(QStringLiteral("Updating Korvo Office details..."));
    try {
        // The last entry named "Melbourne" among the current contacts is the one kept.
        std::optional<upgrade_values::OfficeContact> melbourne;
        for (const auto &o : upgrade_values::currentOfficeContacts())
            if (o.office == QLatin1String("Melbourne"))
                melbourne = o;
        // The error is reported through phaseError, and the run rolls back.
        if (!melbourne)
            throw std::runtime_error("The Melbourne office details are missing.");
        // The first row of each office, as an editable result on the office name would give it.
        db::Statement st(priceList_,
                         QStringLiteral("UPDATE KorvoOffice SET Address=?1, Telephone=?2, Fax=?3, Email=?4 WHERE "
                                        "rowid=(SELECT rowid FROM KorvoOffice WHERE Office=?5 COLLATE NOCASE "
                                        "ORDER BY rowid LIMIT 1)"));
        // Perth orders are served from Melbourne: both rows get the Melbourne details.
        for (const char *office : {"Melbourne", "Perth"}) {
            // Each office's first row by rowid, matched without regard to case, is updated; an
            // office with no row changes nothing.
            st.bind(1, melbourne->address).bind(2, melbourne->telephone).bind(3, melbourne->fax);
            st.bind(4, melbourne->email).bind(5, QString::fromLatin1(office));
            // A plain exec: any failure here ends the phase instead of being skipped.
            st.exec();
            st.reset();
        }
        status(QStringLiteral("Finished updating Korvo Office details."));
        return true;
    } catch (const std::exception &e) {
        return phaseError("Error updating product database.", e);
    }
}

}  // namespace kor::sync
