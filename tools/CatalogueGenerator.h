#pragma once
// The Korvo catalogue generator: one deterministic model of the manufacturer's catalogue from
// which every shipped and test database is made.
//
// The demo price list is the generator at its natural ("demo") size; larger catalogues repeat the
// product families in further finishes (series) and are cut to the asked number of items. The
// same model feeds the SQL script writer (db/demo_data.sql, db/demo_products.sql) and the direct
// database writer (benchmarks and large-data tests), through one row sink interface, so the rows
// are produced by a single code path.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <array>
#include <cstdint>
#include <memory>

namespace kor::db {
class Connection;
}

namespace kor::catalogue {

constexpr std::uint64_t kDemoSeed = 2016;
constexpr const char *kDemoPricesDate = "2016-02-01 00:00:00";
constexpr const char *kDemoUpdateDate = "2016-08-01 00:00:00";
// The initial prices-update password of a new price list (stored scrambled).
constexpr const char *kInitialPricesPassword = "korvo";

struct CategoryRow {
    int id = 0;
    QString name;
};

struct ProductRow {
    int id = 0;
    int categoryId = 0;
    QString name;
};

struct ItemRow {
    int itemId = 0;
    int productId = 0;
    QString article;
    QString code;
    int packedNumber = 1;
    QString packedForm;
    QString idNumber;
    double price = 0;
    double costPrice = 0;
    std::array<double, 5> retailPrice{};
    double costPercent = 0;
    std::array<double, 5> retailPercent{};
    int noReqd = 0;
    bool repeated = false;
    bool userDefined = false;
    int stockOnHand = 0;
    int minimumStock = 0;
    bool showPrice = true;
    QString productGroup;
    QString prontoCode;
    int sortOrder = 0;

    // Where the row came from (not stored): family index, series (0 = the demo catalogue),
    // and whether the row is one of the fixed special rows that updates leave alone.
    int family = -1;
    int series = 0;
    bool special = false;
};

struct Catalogue {
    std::uint64_t seed = kDemoSeed;
    QVector<CategoryRow> categories;
    QVector<ProductRow> products;
    QVector<ItemRow> items;

    const ProductRow *product(int productId) const;
    const CategoryRow *category(int categoryId) const;
    const ItemRow *itemByCode(const QString &code) const;
};

struct Options {
    int items = 0;  // 0: the demo size
    std::uint64_t seed = kDemoSeed;
};

// The number of items of the demo catalogue.
int demoItemCount();
Catalogue generateCatalogue(const Options &options = {});

// Cost price: the list price less the discount, rounded to the cent (halves to even).
double costPriceOf(double price, double costPercent);
// Retail price: the cost price plus the mark-up, rounded to the cent (halves to even).
double retailPriceOf(double costPrice, double markUpPercent);

// ---- The update database -----------------------------------------------------------------

struct UpdateOptions {
    double changedPercent = 10;   // of the surviving items: new list prices
    double newPercent = 2;        // of the price list's item count: items added
    double obsoletePercent = 1.5; // of the price list's item count: items dropped
    std::uint64_t seed = kDemoSeed;
    QString pricesUpdatedOn = QString::fromLatin1(kDemoUpdateDate);
};

struct UpdateItemRow {
    QString code;
    double price = 0;
    int packedNumber = 1;
    QString article;
    QString prontoCode;
    QString prontoGroup;
    int sortOrder = 0;
    QString productName;
    QString category;
    QString packedForm;
    int productId = 0;
};

struct UpdateProductRow {
    int id = 0;
    QString name;
    QString category;
};

// What the update does to the price list, for reports and tests.
struct UpdateSummary {
    QStringList obsoleteCodes;  // codes of the price list missing from the update
    QStringList changedCodes;   // codes whose list price changed
    QStringList newCodes;       // codes not in the price list
    QString duplicatedCode;     // a code the update lists twice
};

struct UpdateCatalogue {
    QVector<UpdateItemRow> items;
    QVector<UpdateProductRow> products;
    QString pricesUpdatedOn;
    UpdateSummary summary;
};

UpdateCatalogue generateUpdate(const Catalogue &priceList, const UpdateOptions &options = {});

// ---- Writing -----------------------------------------------------------------------------

// Receives rows table by table. Column names are given as stored (no quoting).
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void row(const QString &table, const QStringList &columns, const QVector<QVariant> &values) = 0;
};

// Writes INSERT statements as SQL text (literals quoted, reals in their shortest exact form).
class SqlScriptSink : public RowSink {
public:
    void row(const QString &table, const QStringList &columns, const QVector<QVariant> &values) override;
    void comment(const QString &text);
    const QString &text() const { return text_; }

private:
    QString text_;
};

// Inserts rows through prepared statements with bound values (one statement per table and
// column list, reused). The caller owns the transaction.
class DatabaseSink : public RowSink {
public:
    explicit DatabaseSink(db::Connection &conn);
    ~DatabaseSink() override;
    void row(const QString &table, const QStringList &columns, const QVector<QVariant> &values) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The price-list rows: catalogue, offices, company placeholders, order details, settings,
// alternative names, an example saved order with favourites, and the schema version.
void writePriceList(const Catalogue &catalogue, RowSink &sink);
// The update database rows: flat items, product names and the settings row.
void writeUpdate(const UpdateCatalogue &update, RowSink &sink);

}  // namespace kor::catalogue
