#pragma once
// Finding a product in a product table (the order creator's or the stock table) and restricting
// the table to the rows that match, with the alternative product names both fall back on when a
// name finds nothing. They read cells, move through the rows and show or hide rows; they never
// change data. No windows: frmFind and frmRestrictTable show these.
//
// A table is searched by its column keys: "IDNumber", "ProductCode" and "ProductName". Rows are
// taken in the order the table holds them (its source rows), from the first to the last.
#include <QString>

#include <functional>
#include <optional>

namespace kor {

class KorTableModel;

namespace db {
class Connection;
}

// ---- Alternative names ------------------------------------------------------------------------

// The catalogue product name that the first alternative name containing `text` (ignoring case)
// points to; none when no alternative name contains it. The text is a bound value and its
// wildcard characters are escaped, so a text with an apostrophe, "%" or "_" finds what it says.
// Database errors pass to the caller.
std::optional<QString> lookUpAlternativeName(db::Connection &conn, const QString &text);
// The look-up as Find and Restrict call it.
using AlternativeLookUp = std::function<std::optional<QString>(const QString &text)>;
// lookUpAlternativeName on `conn`; a look-up that fails is logged and counts as none, so the
// search goes on without the alternative names.
AlternativeLookUp alternativeLookUpOn(db::Connection &conn);
// A name search falls back on the alternative names only for texts of at least this length.
constexpr int kLookUpMinLength = 5;

// ---- Find -------------------------------------------------------------------------------------

enum class FindType { IdNumber = 0, ProductCode = 1, ProductName = 2 };

struct FindTexts {
    const char *caption;    // the window's caption
    const char *heading;    // beside the text box
    const char *columnKey;  // the column searched
    const char *notFound;
};
const FindTexts &findTexts(FindType type);
// The not-found message: the mode's text, two line breaks, "Try another entry or Close".
QString findNotFoundText(FindType type);
constexpr const char *kFindErrorCaption = "Find error";
constexpr const char *kFoundText = "The found item is now in the top row of the table";

// The message for a hit in a row that the table does not show and that could not be shown.
QString findHiddenText(FindType type);

// "&Find Now" and "&Find Again" on one table. The search goes on from the row after the last hit
// until the text changes (restart). Every row is searched, shown or not: a product the table's
// view, the restrict window or the filter box hides is still found, and the window either shows
// its row or says that it is hidden.
class ProductFinder {
public:
    ProductFinder(const KorTableModel &model, FindType type) : model_(model), type_(type) {}

    struct Result {
        int row = -1;                       // the source row found; -1 when none
        std::optional<QString> substitute;  // the product name that replaced the text
    };
    // Searches for `text` from the next start row. A name search that finds nothing from the first
    // row, with a text of kLookUpMinLength or more, tries the alternative names once and searches
    // for the product name they give.
    Result findNext(const QString &text, const AlternativeLookUp &lookUp);
    // The text changed: the next search starts at the first row again.
    void restart() { nextRow_ = 0; }
    int nextRow() const { return nextRow_; }
    FindType type() const { return type_; }

private:
    int search(int column, const QString &text) const;

    const KorTableModel &model_;
    FindType type_;
    int nextRow_ = 0;
};

// ---- Restrict ---------------------------------------------------------------------------------

enum class RestrictBy { ProductName, ProductCode };

struct RestrictResult {
    bool applied = false;               // false: the text was empty and nothing changed
    int matched = 0;                    // rows that matched
    std::optional<QString> substitute;  // the product name that replaced the text
};
// Shows exactly the rows whose product name (or code) contains `text`, ignoring case, and hides
// every other row, including rows that matched an earlier restriction. A name that matches
// nothing and has kLookUpMinLength characters or more tries the alternative names once. An empty
// text changes nothing.
RestrictResult restrictRows(KorTableModel &model, RestrictBy by, const QString &text, const AlternativeLookUp &lookUp);

}  // namespace kor
