#pragma once
// What catalogsync checks before it changes anything: the tables it reads must be tables, and the
// whole update database is read once, read-only, and refused whole when any item lacks a code, has
// a code with blanks around it or invisible characters in it, a price that is not a number the price
// list can hold, a text that is not UTF-8, holds a NUL or is longer than the price list's windows
// take, a number out of range, or a code listed again with other data. Only the columns the merge
// reads are read. And how many of the customer's items a well-formed catalogue would remove, so
// that a run that would empty much of the price list asks first.
#include "data/Sqlite.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace kor::sync {

// How many rows a message names for each kind of problem.
constexpr int kExamplesShown = 5;
// A removal is large when it takes more than a quarter of the price list's items and at least this
// many: a price list of a handful of items is not asked about every item the catalogue drops.
constexpr qint64 kLargeRemovalMinimum = 10;

// The list price a catalogue gives: a number, or a text that is wholly a number, from 0 to
// itemlimits::kMaxPrice; none for anything else (missing, negative, infinite, not a number).
std::optional<double> catalogPrice(const QVariant &value);

// One kind of problem found in the update database.
struct CatalogProblem {
    QString what;         // "Items without a product code"
    qint64 count = 0;     // how many items (or codes) have it
    QStringList examples; // the first kExamplesShown of them: their codes as shownCode gives them, or
                          // "row n" (the n-th row as the merge reads them) where the code cannot be shown
};

// A product code as a message shows it: every character that would not be seen (blanks around it,
// control, format and separator characters anywhere) written as <U+XXXX>.
QString shownCode(const QString &code);
// Whether a code has blanks around it or a control, format or unassigned character, or a separator
// other than the plain space, anywhere: such a code looks like another one but is not the same.
bool hasInvisibleCharacters(const QString &code);

// Each table the run reads that is missing or is not a plain table of the update database (a view or
// a virtual table may run without end or give other rows at each reading), one line each.
QStringList tableProblems(db::Connection &update);
// The message a catalogue gets whose tables are not tables.
QString tableRefusalText(const QString &updatePath, const QStringList &problems);

struct CatalogReview {
    qint64 items = 0;
    QVector<CatalogProblem> problems;  // empty when the update can be merged
    QSet<QString> listedCodes;         // every product code the update lists, case-folded
    bool acceptable() const { return problems.isEmpty(); }
};

// Reads every item of the update database without changing anything: the columns the merge reads,
// each text as the bytes the merge copies. Over-long texts are measured by the engine, never read
// whole. Engine errors pass to the caller.
CatalogReview reviewUpdateDatabase(db::Connection &update);
// The one message a refused update database gets: the file, each problem with its count and first
// rows, and that the price list has not been changed.
QString refusalText(const QString &updatePath, const CatalogReview &review);

// What the merge's removal of obsolete items would take from the price list.
struct RemovalEstimate {
    qint64 priceListItems = 0;  // every item of the price list
    qint64 removed = 0;         // catalogue items whose code the update no longer lists
    QStringList examples;       // the first kExamplesShown of their codes
};
RemovalEstimate estimateRemoval(db::Connection &priceList, const QSet<QString> &listedCodes);
bool isLargeRemoval(const RemovalEstimate &estimate);
QString largeRemovalCaption();
QString largeRemovalText(const QString &updatePath, const RemovalEstimate &estimate);

// Why a run stopped when the customer's own discounts and mark-ups give prices beyond what the
// price list holds; `examples` are the first items' codes (or "ItemID n").
QString priceOutOfRangeText(qint64 count, const QStringList &examples);

}  // namespace kor::sync
