/*
 * Builds a deterministic demo price-list catalogue and a matching update catalogue, then writes
 * either one through a row sink as SQL text or straight into a database. A fixed table of product
 * families is expanded by CatalogueBuilder into products and items: first series 0, then, while an
 * item limit is still unmet, further finish series with their own codes, names and price factors.
 * Every price, percentage, stock level and "random" choice comes from hashing the seed with a salt
 * and the item code, so the same options give the same rows. generateUpdate takes a finished
 * Catalogue and derives obsolete, repriced, new and duplicated rows from it, recording them in a
 * summary. writePriceList and writeUpdate walk the rows in table order and hand each one to
 * RowSink::row, which SqlScriptSink and DatabaseSink turn into INSERT statements.
 */
#include "CatalogueGenerator.h"

#include "data/Rounding.h"
#include "data/Scramble.h"
#include "data/Settings.h"
#include "data/Sqlite.h"
#include "data/Upgrade.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace kor::catalogue {

namespace {

// ---------------------------------------------------------------------------------------------
// Deterministic hashing: every "random" choice is a hash of the seed, a salt and a key, so a
// row's values do not depend on how many rows came before it.

std::uint64_t mix(std::uint64_t x)
{
    // Adds a constant, then two xor-shift-and-multiply rounds and a final xor-shift, which spread
    // each input bit over the whole 64-bit result, so nearby inputs such as seeds 1 and 2 give
    // unrelated outputs.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Folds the salt's bytes and then the key's UTF-8 bytes into an FNV-1a style hash (xor the byte,
// multiply by the prime), then mixes in the separately mixed seed. The salt keeps decisions about
// the same code independent: "price" and "stock" for TB150 give unrelated numbers. A row's hash
// depends only on seed, salt and its own code.
std::uint64_t hashOf(std::uint64_t seed, const char *salt, const QString &key)
{
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const char *p = salt; *p; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 0x100000001B3ull;
    const QByteArray k = key.toUtf8();
    for (char c : k)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    // Mixing the seed before the xor and the sum after it means any change of seed alters every
    // bit of every hash, not just a few low bits.
    return mix(h ^ mix(seed));
}

// ---------------------------------------------------------------------------------------------
// The catalogue's product families.

struct Variant {
    // Code as listed in series 0; series rows append '-' and the finish code, so TB150 becomes
    // TB150-M in series 1.
    QString code;
    QString article;
    int cents = 0;  // list price in cents before the seed's variation; 0 with poa
    // Units per pack; with form it becomes the item's PackedNumber and PackedForm.
    int packed = 1;
    QString form;
    bool poa = false;           // price on application (not shown, no price)
    bool fixedPrice = false;    // the manufacturer's fixed price: no variation
    bool special = false;       // a one-off row of the demo catalogue, not repeated in series
    bool repeatOf = false;      // a second listing of a code listed by an earlier family
};

// One product of the catalogue, whose variants become its items. category is a 1-based index into
// kCategories, and group is the product-group code, which series rows extend with the finish code.
struct Family {
    int category = 0;
    QString product;
    QString group;
    QVector<Variant> variants;
    int fixedProductId = 0;     // a key the upgrade steps know, 0: the next free key
    bool discontinued = false;  // dropped from the update catalogue
    bool newInUpdate = false;   // only in the update catalogue
};

// A row of kCategories, found by category key minus one. name is the category's name; the other
// three fields only drive the new variants that generateUpdate invents.
struct CategoryDef {
    const char *name;
    // How a new variant of an existing item is named in an update: code suffix, article
    // suffix and price factor.
    const char *newCode;
    const char *newArticle;
    double newFactor;
};

// Order matters: entry i has category key i + 1, both for the price list's Category rows and for
// the kCategories[category - 1] lookups in generateUpdate. The Cyclone Straps family, category 5,
// reads entry 4.
const CategoryDef kCategories[] = {
    {"Truss Hardware", "HD", ", heavy duty", 1.40},
    {"Nail Plates", "T", ", thick gauge", 1.30},
    {"Joist Hangers", "L", ", long leg", 1.15},
    {"Framing Anchors", "HD", ", heavy duty", 1.35},
    {"Tie-Downs & Straps", "G", ", heavy gauge", 1.25},  // the name the category correction gives key 5
    {"Bracing", "HT", ", high tensile", 1.30},
    {"Post & Beam Connectors", "HG", ", hot-dip galvanised", 1.20},
    {"Wall Framing Hardware", "HD", ", heavy duty", 1.30},
    {"Cable Trusses", "HD", ", heavy duty", 1.25},
    {"Nails", "B", ", bulk carton", 4.60},
    {"Screws & Bolts", "B", ", bulk carton", 4.50},
    {"Tools & Accessories", "K", ", trade kit", 1.50},
    {"Decking & Screening", "X", ", extra", 1.20},  // only in the update catalogue
};
// Only the first twelve entries become Category rows of the price list, so the thirteenth, used by
// the update's new family, never appears there.
constexpr int kPriceListCategories = 12;

// Finishes of the further series of a large catalogue.
struct Finish {
    // Appended to item codes and product groups of a series, e.g. TB150-Z and group TBZ.
    const char *code;
    const char *name;
    // Multiplies a variant's base cents before the price jitter; Marine Grade rows cost a little
    // over twice the plain ones.
    double factor;
};
// Series n uses entry (n - 1) % 6; after the sixth series the list starts again with a round
// number added, as seriesCode and seriesName show.
const Finish kFinishes[] = {
    {"M", "Marine Grade 316", 2.10}, {"Z", "Zinc Plated", 0.95}, {"P", "Powder Coated", 1.25},
    {"B", "Black", 1.15},           {"H", "Hot-Dip Galvanised", 1.20}, {"E", "Export", 1.05},
};

using Sizes = std::initializer_list<std::pair<int, int>>;

QString num(int n) { return QString::number(n); }
QString mm(double v)
{
    // Whole values print without decimals and others with one, so 63 gives "63" and 157.5 gives
    // "157.5".
    return v == std::floor(v) ? QString::number(static_cast<int>(v)) : QString::number(v, 'f', 1);
}

// Appends families to the output vector and fills their variants; add, poa and repeat are static
// because they only touch the family they are given.
class FamilyBuilder {
public:
    explicit FamilyBuilder(QVector<Family> &out) : out_(out) {}

    // The returned reference points into out_ and is only used until the next family() call, whose
    // append may move the vector's storage.
    Family &family(int category, const char *product, const char *group)
    {
        Family f;
        f.category = category;
        f.product = QString::fromUtf8(product);
        f.group = QString::fromLatin1(group);
        // The family is appended before its variants exist; they are added through the returned
        // reference.
        out_.append(f);
        return out_.last();
    }
    static void add(Family &f, const QString &code, const QString &article, int cents, int packed, const char *form)
    {
        Variant v;
        v.code = code;
        v.article = article;
        v.cents = cents;
        v.packed = packed;
        v.form = QString::fromLatin1(form);
        f.variants.append(v);
    }
    // A price-on-application row: zero cents, one "Each", and marked special so it appears only in
    // series 0 and never gets a price or stock.
    static void poa(Family &f, const QString &code, const QString &article)
    {
        Variant v;
        v.code = code;
        v.article = article;
        v.packed = 1;
        v.form = QStringLiteral("Each");
        v.poa = true;
        v.special = true;
        f.variants.append(v);
    }
    // Only the code is set; addFamily copies article, pack and prices from the series-0 item with
    // this code, so an earlier family must list that code.
    static void repeat(Family &f, const QString &code)
    {
        Variant v;
        v.code = code;
        v.repeatOf = true;
        v.special = true;
        f.variants.append(v);
    }

private:
    QVector<Family> &out_;
};

// Nail plate sizes: the code's width and length digits and the plate's size in millimetres.
double plateWidth(int code)
{
    // Listed codes map to plate widths in millimetres; any other code falls back to 10.5 mm per
    // unit. The fallback would give the same values for every listed code except 15, which is
    // listed as 158 rather than 157.5.
    switch (code) {
    case 4: return 42;
    case 6: return 63;
    case 8: return 84;
    case 10: return 105;
    case 12: return 126;
    case 15: return 158;
    case 20: return 210;
    default: return code * 10.5;
    }
}

// Zero-padded two digits: 6 gives "06", 15 gives "15", which keeps plate codes such as NP0620 a
// fixed width.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Family order is significant: it fixes item order and ItemIDs, the series-0 product keys handed
// out in turn, and which items exist before a repeat row looks for its original.
QVector<Family> buildFamilies()
{
    QVector<Family> fams;
    FamilyBuilder b(fams);
    using B = FamilyBuilder;
    // Turns UTF-8 literals into QString; most article texts are built from it with arg() and
    // num().
    const auto S = [](const char *s) { return QString::fromUtf8(s); };

    // 1 Truss Hardware ----------------------------------------------------------------------
    {
        // Nine widths priced at 650 + 4 cents per millimetre: TB150 lists at 1250 cents before
        // variation and is packed 25, while widths above 150 are packed 10.
        Family &f = b.family(1, "Truss Boots", "TB");
        for (int w : {100, 120, 150, 170, 200, 250, 300, 350, 400})
            B::add(f, S("TB") + num(w), S("Truss Boot ") + num(w) + S(" mm"), 650 + w * 4, w <= 150 ? 25 : 10,
                   "Carton");
    }
    {
        // The product name, key and items come from upgrade_values, so these rows match what the
        // upgrade steps expect. Each item keeps its exact price (fixedPrice) and, being special,
        // appears only in series 0.
        Family &f = b.family(1, upgrade_values::kStep14ProductName, "TBS");
        f.fixedProductId = upgrade_values::kStep14ProductID;
        for (const auto &item : upgrade_values::correctionAddedItems()) {
            // Dollars become whole cents by rounding, so 12.35 gives 1235 even if the double lies
            // just below it.
            B::add(f, item.code, item.article, static_cast<int>(std::lround(item.price * 100)), item.packedNumber,
                   item.packedForm.toLatin1().constData());
            f.variants.last().fixedPrice = true;
            f.variants.last().special = true;
        }
    }
    {
        Family &f = b.family(1, "Girder Brackets", "GB");
        // 3 plies × 2 widths × 4 heights give 24 priced variants; GB2-45-190 lists at 900 + 900 +
        // 1140 + 225 = 3165 cents. A made-to-order row follows.
        for (int ply : {1, 2, 3})
            for (int w : {35, 45})
                for (int h : {140, 190, 240, 290})
                    B::add(f, S("GB%1-%2-%3").arg(ply).arg(w).arg(h),
                           S("Girder Bracket %1/%2 x %3 mm").arg(ply).arg(w).arg(h), 900 + ply * 450 + h * 6 + w * 5,
                           ply == 1 ? 20 : 10, "Carton");
        B::poa(f, S("GB-SPEC"), S("Girder Bracket - special size, made to order"));
    }
    {
        Family &f = b.family(1, "Truss Clips", "TC");
        for (int w : {35, 45, 70, 90})
            B::add(f, S("TC") + num(w), S("Truss Clip ") + num(w) + S(" mm"), 85 + w * 2, 100, "Carton");
        for (int w : {35, 45})
            B::add(f, S("TCS") + num(w), S("Slotted Truss Clip ") + num(w) + S(" mm"), 125 + w * 2, 100, "Carton");
    }
    {
        Family &f = b.family(1, "Heel Plates", "HP");
        // The code uses the length in centimetres: width 70 and length 150 give HP7015 at 120 + 70
        // × 150 / 60 = 295 cents.
        for (int w : {70, 90})
            for (int l : {150, 200, 250, 300})
                B::add(f, S("HP%1%2").arg(w).arg(l / 10), S("Heel Plate %1 x %2 mm").arg(w).arg(l), 120 + w * l / 60, 50,
                       "Carton");
    }
    {
        Family &f = b.family(1, "Truss Spacers", "TSP");
        for (int c : {450, 600, 900, 1200})
            for (int w : {35, 45})
                B::add(f, S("TSP%1-%2").arg(c).arg(w), S("Truss Spacer %1 mm centres, %2 mm").arg(c).arg(w),
                       140 + c / 4 + w, 50, "Bundle");
    }
    {
        Family &f = b.family(1, "Web Ties", "WT");
        for (int l : {300, 450, 600, 900}) {
            B::add(f, S("WT") + num(l), S("Web Tie %1 mm, single").arg(l), 90 + l / 3, 100, "Carton");
            B::add(f, S("WT%1D").arg(l), S("Web Tie %1 mm, double").arg(l), 150 + l / 2, 50, "Carton");
        }
    }
    {
        Family &f = b.family(1, "Truss Hold-Downs", "THD");
        for (int w : {35, 45, 70, 90})
            B::add(f, S("THD") + num(w), S("Truss Hold-Down %1 mm").arg(w), 260 + w * 4, 50, "Carton");
        for (int w : {35, 45})
            B::add(f, S("THD%1C").arg(w), S("Cyclonic Truss Hold-Down %1 mm").arg(w), 420 + w * 5, 25, "Carton");
    }

    {
        // The code starts with HC or VC by the first letter of kind, then width and hand; valley
        // connectors cost 60 cents more, so VC45R lists at 290 + 180 + 60 = 530.
        Family &f = b.family(1, "Hip & Valley Connectors", "HVC");
        for (int w : {35, 45})
            for (const char *kind : {"Hip", "Valley"})
                for (const char *hand : {"L", "R"})
                    B::add(f, S("%1%2%3").arg(kind[0] == 'H' ? S("HC") : S("VC")).arg(w).arg(S(hand)),
                           S("%1 Connector %2 mm, %3").arg(S(kind)).arg(w).arg(hand[0] == 'L' ? S("left") : S("right")),
                           290 + w * 4 + (kind[0] == 'V' ? 60 : 0), 50, "Carton");
    }

    // 2 Nail Plates ---------------------------------------------------------------------------
    {
        // Width and length are stored as plate codes; widths come from plateWidth and lengths are
        // code × 10 mm.
        Family &f = b.family(2, "Nail Plates - Galvanised", "NP");
        const std::map<int, std::vector<int>> sizes = {
            {4, {10, 15, 20, 25}},     {6, {10, 15, 20, 25, 30}}, {8, {10, 15, 20, 25, 30, 40}},
            {10, {15, 20, 25, 30, 40}}, {12, {20, 25, 30, 40, 50}}, {15, {25, 30, 40, 50, 60}},
            {20, {30, 40, 50, 60}},
        };
        for (const auto &[w, lengths] : sizes)
            for (int l : lengths) {
                // For NP0620: width 63 mm, length 200 mm, area = 63 × 20 × 10 = 12600, price 35 +
                // 12600 × 145 / 10000 = 35 + 182 = 217 cents, and since the area is over 12000 but
                // at most 40000 it is packed 100.
                const double wm = plateWidth(w);
                const int area = static_cast<int>(wm * l * 10);
                B::add(f, S("NP") + two(w) + two(l), S("Nail Plate %1 x %2 mm").arg(mm(wm)).arg(l * 10),
                       35 + area * 145 / 10000, area <= 12000 ? 200 : area <= 40000 ? 100 : 50, "Carton");
            }
    }
    {
        // Prices come from upgrade_values as fixed-price, special rows, so only series 0 lists
        // stainless plates.
        Family &f = b.family(2, "Nail Plates - Stainless", "SSNP");
        for (const auto &[code, price] : upgrade_values::correctedStainlessPrices()) {
            // Characters 4–5 and 6–7 of the code are the width and length codes, so SSNP0615 reads
            // as width 6 (63 mm) and length 15 (150 mm).
            const int w = code.mid(4, 2).toInt();
            const int l = code.mid(6, 2).toInt();
            B::add(f, code, S("Stainless Nail Plate %1 x %2 mm").arg(mm(plateWidth(w))).arg(l * 10),
                   static_cast<int>(std::lround(price * 100)), w <= 6 ? 100 : 50, "Carton");
            f.variants.last().fixedPrice = true;
            f.variants.last().special = true;
        }
    }
    {
        Family &f = b.family(2, "Splice Plates", "SP");
        for (int w : {8, 10, 12, 15})
            for (int l : {30, 40, 50, 60}) {
                const double wm = plateWidth(w);
                B::add(f, S("SP") + two(w) + two(l), S("Splice Plate %1 x %2 mm").arg(mm(wm)).arg(l * 10),
                       80 + static_cast<int>(wm * l * 10 * 0.02), 50, "Carton");
            }
    }
    {
        // Only plates at least as long as they are wide are listed: width 20 (210 mm) keeps
        // lengths 30 and 40 but drops 20 (200 mm).
        Family &f = b.family(2, "Heavy Duty Tooth Plates", "HDP");
        for (int w : {10, 12, 15, 20})
            for (int l : {20, 30, 40})
                if (l * 10 >= plateWidth(w))
                    B::add(f, S("HDP") + two(w) + two(l),
                           S("Heavy Duty Tooth Plate %1 x %2 mm").arg(mm(plateWidth(w))).arg(l * 10),
                           140 + static_cast<int>(plateWidth(w) * l * 10 * 0.024), 50, "Carton");
    }
    {
        Family &f = b.family(2, "Knuckle Plates", "KP");
        // Discontinued, so generateUpdate puts these items first in its obsolete list while the
        // obsolete count allows.
        f.discontinued = true;
        for (auto [w, l] : Sizes{{6, 10}, {6, 12}, {8, 10}, {8, 12}, {10, 12}, {10, 15}})
            B::add(f, S("KP") + two(w) + two(l), S("Knuckle Plate %1 x %2 mm").arg(mm(plateWidth(w))).arg(l * 10),
                   110 + static_cast<int>(plateWidth(w) * l * 10 * 0.018), 100, "Carton");
    }
    {
        Family &f = b.family(2, "Round Tooth Connectors", "RTC");
        for (int d : {50, 63, 75, 95, 117}) {
            B::add(f, S("RTC%1S").arg(d), S("Round Tooth Connector %1 mm, single sided").arg(d), 60 + d * 2, 200, "Box");
            B::add(f, S("RTC%1D").arg(d), S("Round Tooth Connector %1 mm, double sided").arg(d), 80 + d * 3, 200, "Box");
        }
    }

    // 3 Joist Hangers ---------------------------------------------------------------------------
    {
        // 5 widths × 8 depths give 40 variants. JH4590 lists at 150 + 4050 × 12 / 1000 = 150 + 48
        // = 198 cents with integer division, packed 50 since 45 × 90 = 4050 ≤ 8000.
        Family &f = b.family(3, "Joist Hangers", "JH");
        for (int w : {35, 45, 70, 90, 120})
            for (int d : {90, 120, 140, 170, 190, 220, 240, 290}) {
                const QString code = S("JH%1%2").arg(w).arg(d);
                B::add(f, code, S("Joist Hanger %1 x %2 mm").arg(w).arg(d), 150 + w * d * 12 / 1000,
                       w * d <= 8000 ? 50 : 25, "Carton");
            }
        B::poa(f, S("JH-SPEC"), S("Joist Hanger - special size or skew, made to order"));
    }
    {
        Family &f = b.family(3, "Heavy Duty Joist Hangers", "HJH");
        for (int w : {70, 90, 135, 180})
            for (int d : {190, 240, 290, 340})
                B::add(f, S("HJH%1-%2").arg(w).arg(d), S("Heavy Duty Joist Hanger %1 x %2 mm").arg(w).arg(d),
                       480 + w * d * 22 / 1000, 10, "Carton");
    }
    {
        Family &f = b.family(3, "Skewed Joist Hangers", "SKH");
        for (int w : {35, 45})
            for (int d : {140, 190})
                for (const char *hand : {"L", "R"})
                    B::add(f, S("SKH%1%2%3").arg(w).arg(d).arg(S(hand)),
                           S("Skewed Joist Hanger 45 deg %1, %2 x %3 mm")
                               .arg(hand[0] == 'L' ? S("Left") : S("Right"))
                               .arg(w)
                               .arg(d),
                           390 + w * d * 15 / 1000, 25, "Carton");
    }
    {
        Family &f = b.family(3, "Concealed Beam Hangers", "CBH");
        for (int w : {70, 90, 120})
            for (int d : {140, 190, 240})
                B::add(f, S("CBH%1-%2").arg(w).arg(d), S("Concealed Beam Hanger %1 x %2 mm").arg(w).arg(d),
                       980 + w * d * 30 / 1000, 10, "Carton");
    }
    {
        Family &f = b.family(3, "Face Fix Hangers", "FFH");
        for (int w : {35, 45})
            for (int d : {90, 120, 140, 190})
                B::add(f, S("FFH%1%2").arg(w).arg(d), S("Face Fix Hanger %1 x %2 mm").arg(w).arg(d), 170 + w * d * 13 / 1000,
                       50, "Carton");
    }
    {
        Family &f = b.family(3, "Joist Hangers - Stainless", "JHSS");
        // newInUpdate keeps this family out of every generated price list; it only appears as new
        // rows of an update.
        f.newInUpdate = true;
        for (auto [w, d] : Sizes{{45, 90}, {45, 140}, {45, 190}, {90, 190}})
            B::add(f, S("JHSS%1%2").arg(w).arg(d), S("Stainless Joist Hanger %1 x %2 mm").arg(w).arg(d),
                   520 + w * d * 40 / 1000, 25, "Carton");
    }

    // 4 Framing Anchors ---------------------------------------------------------------------------
    {
        Family &f = b.family(4, "Framing Anchors", "FA");
        for (int w : {35, 45, 70, 90}) {
            B::add(f, S("FA%1L").arg(w), S("Framing Anchor %1 mm, left").arg(w), 70 + w * 2, 100, "Carton");
            B::add(f, S("FA%1R").arg(w), S("Framing Anchor %1 mm, right").arg(w), 70 + w * 2, 100, "Carton");
        }
    }
    {
        Family &f = b.family(4, "Multi Grips", "MG");
        for (int w : {35, 45, 70, 90})
            B::add(f, S("MG") + num(w), S("Multi Grip %1 mm").arg(w), 95 + w * 2, 100, "Carton");
    }
    {
        Family &f = b.family(4, "Triple Grips", "TRG");
        for (int w : {35, 45}) {
            B::add(f, S("TRG%1L").arg(w), S("Triple Grip %1 mm, left").arg(w), 110 + w * 2, 100, "Carton");
            B::add(f, S("TRG%1R").arg(w), S("Triple Grip %1 mm, right").arg(w), 110 + w * 2, 100, "Carton");
        }
    }
    {
        Family &f = b.family(4, "Angle Brackets", "AB");
        for (int a : {50, 65, 75, 90, 100, 125})
            for (int l : {35, 75, 100})
                B::add(f, S("AB%1%2").arg(a).arg(l), S("Angle Bracket %1 x %1 x %2 mm").arg(a).arg(l),
                       60 + a * l / 30, l <= 35 ? 100 : 50, "Box");
    }
    {
        Family &f = b.family(4, "Rafter Brackets", "RB");
        for (int w : {35, 45})
            for (const char *pitch : {"0-15", "15-30", "30-45"})
                B::add(f, S("RB%1-%2").arg(w).arg(S(pitch).section('-', 1)),
                       S("Rafter Bracket %1 mm, pitch %2 deg").arg(w).arg(S(pitch)), 180 + w * 3, 50, "Carton");
    }
    {
        Family &f = b.family(4, "Purlin Cleats", "PC");
        for (int h : {70, 90, 120, 150, 200, 250})
            B::add(f, S("PC") + num(h), S("Purlin Cleat %1 mm").arg(h), 120 + h * 2, 50, "Carton");
        // TC45 was listed by Truss Clips, an earlier family, so this second listing copies it.
        B::repeat(f, S("TC45"));
    }

    // 5 Tie-Downs & Straps --------------------------------------------------------------------
    {
        Family &f = b.family(5, "Cyclone Straps", "CS");
        for (int w : {25, 30})
            for (int l : {300, 450, 600, 900, 1200, 1500, 1800})
                B::add(f, S("CS%1-%2").arg(w).arg(l), S("Cyclone Strap %1 x %2 mm").arg(w).arg(l), 60 + w * l / 250,
                       l <= 600 ? 100 : 50, "Carton");
    }
    {
        Family &f = b.family(5, "Tie-Down Rods", "TDR");
        for (int m : {10, 12, 16, 20})
            for (int l : {300, 450, 600, 900, 1200, 1800})
                B::add(f, S("TDR%1-%2").arg(m).arg(l), S("Tie-Down Rod M%1 x %2 mm, galvanised").arg(m).arg(l),
                       180 + m * m * l / 1000, 10, "Bundle");
        B::poa(f, S("TDR-SPEC"), S("Tie-Down Rod - special length or thread, made to order"));
    }
    {
        Family &f = b.family(5, "Strap Tie-Downs", "STD");
        for (int l : {300, 450, 600, 750, 900, 1050, 1200, 1500})
            B::add(f, S("STD") + num(l), S("Strap Tie-Down %1 mm").arg(l), 140 + l / 4, 50, "Carton");
    }
    {
        Family &f = b.family(5, "Hoop Iron", "HI");
        for (auto [w, t] : Sizes{{25, 8}, {25, 10}, {32, 8}, {32, 10}})
            B::add(f, S("HI%1-%2-30").arg(w).arg(two(t)), S("Hoop Iron %1 x %2 mm, 30 m coil").arg(w).arg(t / 10.0, 0, 'f', 1),
                   2200 + w * t * 12, 1, "Coil");
        B::add(f, S("HI25-10-50"), S("Hoop Iron 25 x 1.0 mm, 50 m coil"), 5400, 1, "Coil");
    }
    {
        Family &f = b.family(5, "Tension Straps", "TNS");
        for (int l : {450, 600, 900})
            for (int w : {30, 40})
                B::add(f, S("TNS%1-%2").arg(w).arg(l), S("Tension Strap %1 x %2 mm").arg(w).arg(l), 160 + w * l / 200, 50,
                       "Carton");
    }
    {
        Family &f = b.family(5, "Rafter Ties", "RT");
        for (int w : {35, 45, 70})
            for (int l : {300, 450})
                B::add(f, S("RT%1-%2").arg(w).arg(l), S("Rafter Tie %1 mm x %2 mm").arg(w).arg(l), 90 + w * l / 300, 100,
                       "Carton");
    }

    // 6 Bracing ----------------------------------------------------------------------------------
    {
        Family &f = b.family(6, "Strap Bracing", "SB");
        for (int w : {25, 32})
            for (int t : {8, 10})
                for (int l : {30, 50})
                    B::add(f, S("SB%1-%2-%3").arg(w).arg(two(t)).arg(l),
                           S("Strap Brace %1 x %2 mm, %3 m coil").arg(w).arg(t / 10.0, 0, 'f', 1).arg(l),
                           1200 + w * t * l * 2, 1, "Coil");
    }
    {
        Family &f = b.family(6, "Brace Tensioners", "BT");
        for (int w : {25, 32}) {
            B::add(f, S("BT") + num(w), S("Brace Tensioner %1 mm").arg(w), 210 + w * 3, 50, "Carton");
            B::add(f, S("BTHD") + num(w), S("Heavy Duty Brace Tensioner %1 mm").arg(w), 340 + w * 4, 25, "Carton");
        }
    }
    {
        Family &f = b.family(6, "Angle Bracing", "AGB");
        for (int l : {2400, 3000, 3600, 4200, 4800, 6000})
            B::add(f, S("AGB") + num(l / 100), S("Angle Brace %1 m").arg(l / 1000.0, 0, 'f', 1), 700 + l * 3 / 10, 10,
                   "Bundle");
    }
    {
        Family &f = b.family(6, "Brace Anchors", "BA");
        for (int w : {25, 32}) {
            B::add(f, S("BA%1").arg(w), S("Brace Anchor %1 mm, timber").arg(w), 150 + w * 2, 100, "Carton");
            B::add(f, S("BA%1C").arg(w), S("Brace Anchor %1 mm, concrete").arg(w), 230 + w * 3, 50, "Carton");
        }
    }
    {
        Family &f = b.family(6, "Bracing Kits", "BRK");
        B::add(f, S("BRK-W"), S("Wall Bracing Kit"), 6850, 1, "Pack");
        B::add(f, S("BRK-R"), S("Roof Bracing Kit"), 8900, 1, "Pack");
        B::add(f, S("BRK-C"), S("Ceiling Bracing Kit"), 5450, 1, "Pack");
        B::add(f, S("BRK-G"), S("Garage Portal Bracing Kit"), 12900, 1, "Pack");
        // A special code that is nevertheless quoted with its price.
        B::add(f, S("BR-SPEC"), S("Bracing Kit - special, to engineer's design"), 18500, 1, "Pack");
        // Special keeps this kit out of later series and out of the update's new-variant and
        // duplicate choices, yet unlike poa rows it is priced and shown.
        f.variants.last().special = true;
    }

    // 7 Post & Beam Connectors ---------------------------------------------------------------------
    {
        Family &f = b.family(7, "Post Stirrups", "PS");
        for (int s : {75, 90, 100, 125}) {
            B::add(f, S("PS%1S").arg(s), S("Post Stirrup %1 mm square, standard").arg(s), 950 + s * 9, 10, "Carton");
            B::add(f, S("PS%1D").arg(s), S("Post Stirrup %1 mm square, deep").arg(s), 1250 + s * 11, 10, "Carton");
        }
        B::poa(f, S("PS-SPEC"), S("Post Stirrup - special size or finish, made to order"));
    }
    {
        Family &f = b.family(7, "Post Anchors", "PA");
        for (int s : {75, 90, 100, 125, 150, 200}) {
            B::add(f, S("PA%1B").arg(s), S("Post Anchor %1 mm, bolt-down").arg(s), 780 + s * 8, 10, "Carton");
            B::add(f, S("PA%1C").arg(s), S("Post Anchor %1 mm, cast-in").arg(s), 690 + s * 7, 10, "Carton");
        }
    }
    {
        Family &f = b.family(7, "Column Bases", "CB");
        for (int s : {90, 100, 125, 150, 200, 250})
            B::add(f, S("CB") + num(s), S("Column Base %1 mm, adjustable").arg(s), 1650 + s * 12, 5, "Carton");
    }
    {
        Family &f = b.family(7, "Beam Brackets", "BB");
        for (int w : {70, 90, 120, 150})
            for (int h : {190, 290})
                B::add(f, S("BB%1-%2").arg(w).arg(h), S("Beam Bracket %1 x %2 mm").arg(w).arg(h), 650 + w * h * 25 / 1000, 10,
                       "Carton");
        // A second listing of MG45 from Multi Grips.
        B::repeat(f, S("MG45"));
    }
    {
        Family &f = b.family(7, "Bearer Connectors", "BC");
        for (int w : {70, 90, 120}) {
            B::add(f, S("BC%1S").arg(w), S("Bearer Connector %1 mm, single").arg(w), 420 + w * 5, 25, "Carton");
            B::add(f, S("BC%1D").arg(w), S("Bearer Connector %1 mm, double").arg(w), 640 + w * 7, 20, "Carton");
        }
    }
    {
        Family &f = b.family(7, "Pergola Brackets", "PGB");
        for (int w : {90, 120, 150})
            for (const char *kind : {"T", "L"})
                B::add(f, S("PGB%1%2").arg(w).arg(S(kind)),
                       S("Pergola Bracket %1 mm, %2").arg(w).arg(kind[0] == 'T' ? S("T-shape") : S("L-shape")),
                       890 + w * 9, 10, "Carton");
    }
    {
        Family &f = b.family(7, "Stair Brackets", "SBR");
        for (int w : {240, 290})
            for (const char *hand : {"L", "R"})
                B::add(f, S("SBR%1%2").arg(w).arg(S(hand)),
                       S("Stair Bracket %1 mm tread, %2").arg(w).arg(hand[0] == 'L' ? S("left") : S("right")),
                       560 + w * 2, 20, "Carton");
    }

    // 8 Wall Framing Hardware -----------------------------------------------------------------------
    {
        Family &f = b.family(8, "Stud Ties", "STT");
        for (int w : {35, 45, 70})
            for (int l : {150, 250})
                B::add(f, S("STT%1-%2").arg(w).arg(l), S("Stud Tie %1 mm x %2 mm").arg(w).arg(l), 60 + w * l / 400, 200,
                       "Carton");
    }
    {
        Family &f = b.family(8, "Lintel Straps", "LS");
        for (int l : {300, 450, 600, 900, 1200, 1500})
            B::add(f, S("LS") + num(l), S("Lintel Strap %1 mm").arg(l), 110 + l / 5, 50, "Carton");
        // A second listing of CS30-600 from Cyclone Straps.
        B::repeat(f, S("CS30-600"));
    }
    {
        Family &f = b.family(8, "Wall Plate Anchors", "WPA");
        for (int w : {70, 90})
            for (const char *kind : {"M10", "M12", "Chemical"})
                B::add(f, S("WPA%1-%2").arg(w).arg(S(kind).left(3).toUpper()),
                       S("Wall Plate Anchor %1 mm, %2").arg(w).arg(S(kind)), 260 + w * 3 + int(kind[0]) * 2, 25,
                       "Carton");
    }
    {
        Family &f = b.family(8, "Nogging Clips", "NGC");
        for (int w : {35, 45, 70, 90})
            B::add(f, S("NGC") + num(w), S("Nogging Clip %1 mm").arg(w), 45 + w, 200, "Carton");
    }
    {
        Family &f = b.family(8, "Top Plate Ties", "TPT");
        for (int w : {70, 90, 140})
            for (int l : {200, 300})
                B::add(f, S("TPT%1-%2").arg(w).arg(l), S("Top Plate Tie %1 x %2 mm").arg(w).arg(l), 95 + w * l / 300, 100,
                       "Carton");
    }
    {
        Family &f = b.family(8, "Ceiling Hangers", "CH");
        for (int w : {35, 45, 70})
            for (int l : {300, 450})
                B::add(f, S("CH%1-%2").arg(w).arg(l), S("Ceiling Hanger %1 mm x %2 mm").arg(w).arg(l), 75 + w * l / 350,
                       100, "Carton");
    }
    {
        Family &f = b.family(8, "Brick Ties", "BRT");
        for (int l : {110, 150, 190})
            for (const char *grade : {"Galv", "SS"})
                B::add(f, S("BRT%1%2").arg(l).arg(grade[0] == 'G' ? S("G") : S("S")),
                       S("Brick Tie %1 mm, %2").arg(l).arg(grade[0] == 'G' ? S("galvanised") : S("stainless")),
                       grade[0] == 'G' ? 2900 + l * 10 : 7900 + l * 25, 500, "Box");
    }

    // 9 Cable Trusses ----------------------------------------------------------------------------------
    {
        Family &f = b.family(9, "Cable Trusses", "TSX");
        // Spans are stored in centimetres, 250 to 650 in steps of 50, nine trusses; TSX400 reads
        // "4.0 m span" at 9500 + 24000 = 33500 cents.
        for (int s = 250; s <= 650; s += 50)
            B::add(f, S("TSX") + num(s), S("Cable Truss %1 m span").arg(s / 100.0, 0, 'f', 1), 9500 + s * 60, 1, "Each");
        B::poa(f, S("CT-CUSTOM"), S("Cable Truss - custom span, made to order"));
    }
    {
        Family &f = b.family(9, "Cable Truss Accessories", "CTA");
        B::add(f, S("CTA-TB10"), S("Turnbuckle M10"), 1450, 1, "Each");
        B::add(f, S("CTA-TB12"), S("Turnbuckle M12"), 1890, 1, "Each");
        B::add(f, S("CTA-AB"), S("Cable Anchor Bolt set"), 2250, 1, "Pack");
        B::add(f, S("CTA-FS1"), S("Fulcrum Saddle, single"), 3400, 1, "Each");
        B::add(f, S("CTA-FS2"), S("Fulcrum Saddle, double"), 5900, 1, "Each");
        B::add(f, S("CTA-CC"), S("Cable Clamp 8 mm"), 350, 10, "Pack");
        B::add(f, S("CTA-EP"), S("End Plate, pair"), 2750, 1, "Pack");
        B::add(f, S("CTA-GK"), S("Thread Grease Kit"), 990, 1, "Each");
    }

    // 10 Nails --------------------------------------------------------------------------------------------
    {
        Family &f = b.family(10, "Connector Nails", "CN");
        // The diameter is in hundredths of a millimetre, so 315 prints as 3.15 and the code 35N315
        // keeps the digits.
        for (auto [l, d] : Sizes{{30, 315}, {35, 315}, {40, 315}, {50, 315}, {35, 375}, {40, 375}, {50, 375}})
            B::add(f, S("%1N%2").arg(l).arg(d), S("Connector Nail %1 x %2 mm, galvanised").arg(l).arg(d / 100.0, 0, 'f', 2),
                   2900 + l * d / 4, 1000, "Box");
        for (int l : {30, 35, 40})
            B::add(f, S("%1NS315").arg(l), S("Connector Nail %1 x 3.15 mm, stainless").arg(l), 6900 + l * 120, 1000, "Box");
    }
    {
        Family &f = b.family(10, "Framing Nails - Coil", "FNC");
        for (auto [l, d] : Sizes{{50, 25}, {50, 28}, {60, 28}, {65, 28}, {75, 28}, {75, 31}, {90, 31}, {90, 33}})
            B::add(f, S("%1C%2").arg(l).arg(d), S("Coil Nail %1 x %2 mm, bright").arg(l).arg(d / 10.0, 0, 'f', 1),
                   5200 + l * d * 3, 2500, "Carton");
    }
    {
        Family &f = b.family(10, "Framing Nails - Stick", "FNS");
        for (auto [l, d] : Sizes{{50, 28}, {65, 28}, {75, 28}, {75, 31}, {90, 31}, {90, 33}})
            B::add(f, S("%1PP%2").arg(l).arg(d), S("Paper Collated Nail %1 x %2 mm, galvanised").arg(l).arg(d / 10.0, 0, 'f', 1),
                   5900 + l * d * 3, 3000, "Carton");
    }
    {
        Family &f = b.family(10, "Clouts", "CL");
        for (int l : {30, 40, 50})
            B::add(f, S("%1NA").arg(l), S("Clout Nail %1 x 2.8 mm, galvanised").arg(l), 1850 + l * 20, 5, "Box");
    }
    {
        Family &f = b.family(10, "Loose Nails", "LN");
        for (auto [l, d] : Sizes{{50, 28}, {65, 28}, {75, 31}, {100, 38}})
            B::add(f, S("%1L%2").arg(l).arg(d), S("Bullet Head Nail %1 x %2 mm, 5 kg").arg(l).arg(d / 10.0, 0, 'f', 1),
                   2400 + l * 8, 5, "Box");
    }
    {
        Family &f = b.family(10, "Roofing Nails", "RN");
        for (int l : {50, 65, 75})
            for (const char *kind : {"G", "C"})
                B::add(f, S("RN%1%2").arg(l).arg(S(kind)),
                       S("Roofing Nail %1 mm, %2").arg(l).arg(kind[0] == 'G' ? S("galvanised") : S("colour matched")),
                       (kind[0] == 'G' ? 3200 : 4400) + l * 25, 1000, "Box");
    }

    // 11 Screws & Bolts -------------------------------------------------------------------------------------
    {
        Family &f = b.family(11, "Batten Screws", "BS");
        for (int l : {65, 75, 100, 125, 150})
            for (const char *kind : {"T", "S"})
                B::add(f, S("BS14-%1%2").arg(l).arg(S(kind)),
                       S("Batten Screw 14g x %1 mm, %2").arg(l).arg(kind[0] == 'T' ? S("timber") : S("steel")),
                       2100 + l * 30 + (kind[0] == 'S' ? 400 : 0), l <= 100 ? 500 : 250, "Box");
    }
    {
        Family &f = b.family(11, "Type 17 Screws", "T17");
        for (int g : {8, 10, 12, 14})
            for (int l : {20, 25, 35, 45, 65})
                B::add(f, S("T17-%1-%2").arg(g).arg(l), S("Type 17 Screw %1g x %2 mm, hex head").arg(g).arg(l),
                       1200 + g * l * 3, 1000, "Box");
    }
    {
        Family &f = b.family(11, "Coach Screws", "CSW");
        for (int m : {10, 12})
            for (int l : {50, 75, 100, 125, 150, 200})
                B::add(f, S("CSW%1-%2").arg(m).arg(l), S("Coach Screw M%1 x %2 mm, galvanised").arg(m).arg(l),
                       1500 + m * l * 4, m == 10 ? 50 : 25, "Box");
        for (int l : {100, 150, 200, 250})
            B::add(f, S("CSW16-%1").arg(l), S("Coach Screw M16 x %1 mm, galvanised").arg(l), 2100 + 16 * l * 5, 20,
                   "Box");
    }
    {
        Family &f = b.family(11, "Cup Head Bolts", "CHB");
        for (int m : {10, 12})
            for (int l : {100, 150, 200, 250, 300})
                B::add(f, S("CHB%1-%2").arg(m).arg(l), S("Cup Head Bolt M%1 x %2 mm with nut").arg(m).arg(l),
                       1900 + m * l * 5, m == 10 ? 50 : 25, "Box");
    }
    {
        Family &f = b.family(11, "Hex Bolts", "HXB");
        for (int m : {12, 16, 20})
            for (int l : {100, 150, 200, 250})
                B::add(f, S("HXB%1-%2").arg(m).arg(l), S("Hex Bolt M%1 x %2 mm with nut").arg(m).arg(l), 2400 + m * l * 6,
                       25, "Box");
    }
    {
        Family &f = b.family(11, "Connector Screws", "CSS");
        for (int l : {25, 30, 35, 40, 50, 65})
            B::add(f, S("CSS4-%1").arg(l), S("Connector Screw 4.0 x %1 mm, galvanised").arg(l), 2400 + l * 45, 500, "Box");
        for (int l : {35, 50})
            B::add(f, S("CSS4-%1S").arg(l), S("Connector Screw 4.0 x %1 mm, stainless").arg(l), 5900 + l * 90, 500, "Box");
    }
    {
        Family &f = b.family(11, "Washers", "WS");
        for (int m : {10, 12, 16, 20}) {
            B::add(f, S("WSQ%1").arg(m), S("Square Washer M%1, 50 x 50 x 3 mm").arg(m), 1600 + m * 60, 100, "Pack");
            B::add(f, S("WSR%1").arg(m), S("Round Washer M%1").arg(m), 650 + m * 35, 100, "Pack");
        }
    }

    // 12 Tools & Accessories ----------------------------------------------------------------------------------
    {
        Family &f = b.family(12, "Installation Tools", "TL");
        B::add(f, S("TL-BT"), S("Brace Tensioning Tool"), 4950, 1, "Each");
        B::add(f, S("TL-HP"), S("Hanger Positioning Gauge"), 2650, 1, "Each");
        B::add(f, S("TL-NS"), S("Connector Nail Set"), 1890, 1, "Each");
        B::add(f, S("TL-PP"), S("Hand Plate Press"), 38900, 1, "Each");
        B::add(f, S("TL-CR"), S("Strap Crimper"), 8450, 1, "Each");
        B::add(f, S("TL-SG"), S("Truss Spacing Gauge"), 3250, 1, "Each");
    }
    {
        Family &f = b.family(12, "Fixing Packs & Accessories", "FPA");
        B::add(f, S("FPA-JH"), S("Joist Hanger Fixing Pack, 40 hangers"), 3450, 1, "Pack");
        B::add(f, S("FPA-TB"), S("Truss Boot Fixing Pack, 20 boots"), 2950, 1, "Pack");
        B::add(f, S("FPA-TD"), S("Tie-Down Fixing Pack, 20 tie-downs"), 3850, 1, "Pack");
        B::add(f, S("FPA-MC"), S("Marking Crayons, box of 12"), 1450, 12, "Box");
        B::add(f, S("FPA-PT"), S("Nail Plate Position Templates"), 2250, 1, "Pack");
        // 35N315 from Connector Nails, listed a second time here.
        B::repeat(f, S("35N315"));
    }

    // 13 Decking & Screening (only in the update catalogue) -------------------------------------------
    {
        // Category 13 exists only in kCategories' last entry, so these rows appear only as new
        // rows in an update.
        Family &f = b.family(13, "Hidden Deck Clips", "HDC");
        f.newInUpdate = true;
        B::add(f, S("HDC-4"), S("Hidden Deck Clip 4 mm gap, box of 200"), 7900, 200, "Box");
        B::add(f, S("HDC-6"), S("Hidden Deck Clip 6 mm gap, box of 200"), 7900, 200, "Box");
        B::add(f, S("HDC-SS"), S("Hidden Deck Clip stainless, box of 200"), 14900, 200, "Box");
    }
    return fams;
}

// Built on the first call and then shared; ItemRow.family and the update code index into this
// vector.
const QVector<Family> &families()
{
    static const QVector<Family> f = buildFamilies();
    return f;
}

// ---------------------------------------------------------------------------------------------
// Prices and percentages.

int roundTo5Cents(double cents)
{
    // Rounds to the nearest whole cent, then to the nearest multiple of 5: 1234 gives (1236 / 5) ×
    // 5 = 1235, 1232 gives 1230, and 1232.5 first becomes 1233 and then 1235.
    const long long c = std::llround(cents);
    long long r = (c + 2) / 5 * 5;
    // Never below 5 cents, so a tiny result still gives a payable price.
    return static_cast<int>(std::max<long long>(r, 5));
}

// Returns dollars: 0 for POA rows, the exact fixed price for fixed-price rows at factor 1,
// otherwise base cents × factor with a hashed jitter, rounded to 5 cents. For example, 1250 cents
// at factor 1.2 with jitter −10 gives 1250 × 1.2 × 0.99 = 1485, or 14.85.
double listPrice(const Variant &v, std::uint64_t seed, const QString &code, double factor)
{
    if (v.poa)
        return 0;
    // Fixed-price rows in a finish series have a factor other than 1 and so get the factor and
    // jitter like any other row.
    if (v.fixedPrice && factor == 1.0)
        return v.cents / 100.0;
    // Up to 3 % either way, so a seed gives its own price list.
    const int jitter = static_cast<int>(hashOf(seed, "price", code) % 61) - 30;
    // The jitter is in tenths of a percent: hash % 61 gives 0..60, minus 30 gives −30..30, so 1000
    // + jitter ranges over 970..1030.
    return roundTo5Cents(v.cents * factor * (1000 + jitter) / 1000.0) / 100.0;
}

// cost is the discount off the list price and retail holds the five mark-ups on the cost price,
// all in percent.
struct Percentages {
    double cost;
    std::array<double, 5> retail;
};

// The hash key is the group code, so every item of one product group shares these percentages, and
// a series group such as TBM gets its own.
Percentages groupPercentages(std::uint64_t seed, const QString &group)
{
    static const double kDiscounts[] = {12.5, 15, 17.5, 20, 22.5, 25, 27.5, 30, 32.5, 35};
    static const double kFirstMarkUp[] = {20, 25, 27.5, 30, 35};
    const std::uint64_t h = hashOf(seed, "percent", group);
    Percentages p;
    p.cost = kDiscounts[h % 10];
    const double first = kFirstMarkUp[(h >> 8) % 5];
    // The tiers rise by fixed steps from the first mark-up: 27.5 gives 27.5, 37.5, 47.5, 60 and
    // 72.5.
    p.retail = {first, first + 10, first + 20, first + 32.5, first + 45};
    return p;
}

// Retail prices are marked up from the rounded cost price, not the list price: list 20.00 with a
// 25 % discount gives cost 15.00, and a 30 % mark-up then gives 19.50.
void price(ItemRow &item, double listPriceValue, const Percentages &p)
{
    item.price = listPriceValue;
    item.costPercent = p.cost;
    item.retailPercent = p.retail;
    item.costPrice = costPriceOf(item.price, item.costPercent);
    for (int i = 0; i < 5; ++i)
        item.retailPrice[i] = retailPriceOf(item.costPrice, item.retailPercent[i]);
}

// Upper-cases the item code; series suffixes are already upper case, so most codes are unchanged.
QString prontoCodeOf(const QString &code) { return code.toUpper(); }

// Series names of a large catalogue.
QString seriesCode(int series)
{
    // Series 1 to 6 give M, Z, P, B, H and E; series 7 starts a second round as M2 and series 13
    // as M3. addFamily only calls this for series above 0.
    const int n = static_cast<int>(std::size(kFinishes));
    const int round = (series - 1) / n;
    return QString::fromLatin1(kFinishes[(series - 1) % n].code) + (round ? QString::number(round + 1) : QString());
}
QString seriesName(int series)
{
    const int n = static_cast<int>(std::size(kFinishes));
    // Series 7 gives "Marine Grade 316 Series 2"; addFamily lower-cases it when appending it to an
    // article.
    const int round = (series - 1) / n;
    return QString::fromLatin1(kFinishes[(series - 1) % n].name) +
           (round ? QStringLiteral(" Series %1").arg(round + 1) : QString());
}
double seriesFactor(int series)
{
    const int n = static_cast<int>(std::size(kFinishes));
    // The factor repeats with each round, so series 7 is priced like series 1.
    return kFinishes[(series - 1) % n].factor;
}

// Appends products and items to a Catalogue under an item limit, where 0 or less means no limit.
// One builder serves a whole generateCatalogue run, so the product key counter keeps rising across
// series.
class CatalogueBuilder {
public:
    CatalogueBuilder(Catalogue &c, int limit) : c_(c), limit_(limit) {}

    // Tested before each item is added, so a limit of 100 stops with exactly 100 items.
    bool full() const { return limit_ > 0 && c_.items.size() >= limit_; }

    // Adds the items of one family in one series; false once the catalogue is full.
    bool addFamily(int familyIndex, int series)
    {
        const Family &fam = families()[familyIndex];
        // Created only when the first row of this family and series goes in, so a family whose
        // rows are all skipped adds no product.
        ProductRow *product = nullptr;
        int sort = 0;
        for (const Variant &v : fam.variants) {
            // Special rows, which include repeats and POA rows, are listed only in series 0.
            if (series > 0 && v.special)
                continue;
            // The limit can cut a family part-way; the product and the rows added so far stay.
            if (full())
                return false;
            if (!product)
                product = addProduct(fam, series);
            ItemRow item;
            item.family = familyIndex;
            item.series = series;
            item.special = v.special;
            item.productId = product->id;
            // The row's 1-based position within this product, used as SortOrder.
            item.sortOrder = ++sort;
            if (v.repeatOf) {
                // A second listing of an earlier code: the same article, pack and prices.
                ItemRow *original = nullptr;
                // Only series-0 rows count; with no break the last match wins.
                for (ItemRow &other : c_.items)
                    if (other.code == v.code && other.series == 0)
                        original = &other;
                // Without a series-0 original the repeat row is left out.
                if (!original)
                    continue;
                // The original is flagged before it is copied, so both listings end up flagged
                // repeated, which keeps them out of the update's obsolete, changed-price-free and
                // new-variant choices that exclude repeated rows.
                original->repeated = true;
                const int sortOrder = item.sortOrder;
                // The copy keeps article, code, pack, group, prices and idNumber-free fields of
                // the original; family, product and sort order are then restored to this listing's
                // own.
                item = *original;
                item.family = familyIndex;
                item.productId = product->id;
                item.sortOrder = sortOrder;
                // The second listing carries no stock, so stock warnings count the item once.
                item.stockOnHand = item.minimumStock = 0;
            } else {
                // Series rows get new codes, e.g. TB150-M, so codes stay unique except for repeat
                // rows.
                item.code = series == 0 ? v.code : v.code + QLatin1Char('-') + seriesCode(series);
                item.article = series == 0 ? v.article : v.article + QStringLiteral(", ") + seriesName(series).toLower();
                item.packedNumber = v.packed;
                item.packedForm = v.form;
                // TB becomes TBM in series 1, which also gives the series its own percentages
                // through groupPercentages.
                item.productGroup = series == 0 ? fam.group : fam.group + seriesCode(series);
                item.prontoCode = prontoCodeOf(item.code);
                item.showPrice = !v.poa;
                const double factor = series == 0 ? 1.0 : seriesFactor(series);
                price(item, listPrice(v, c_.seed, item.code, factor), groupPercentages(c_.seed, item.productGroup));
                const std::uint64_t h = hashOf(c_.seed, "stock", item.code);
                // About one item in 40 is stocked, never a POA row; the rest keep the stock values
                // ItemRow starts with.
                if (h % 40 == 0 && !v.poa) {
                    // The minimum is 10, 20, 30, 40 or 50.
                    item.minimumStock = 10 + static_cast<int>((h >> 8) % 5) * 10;
                    // About a third of the stocked items are below their minimum.
                    item.stockOnHand = (h >> 16) % 3 == 0 ? item.minimumStock / 2 : item.minimumStock + static_cast<int>((h >> 24) % 90);
                }
            }
            // Keeps the flag that the copy of a flagged original already has, and sets it for
            // every repeat row.
            item.repeated = item.repeated || v.repeatOf;
            // ItemID is the 1-based position in the item list.
            item.itemId = c_.items.size() + 1;
            // Unique, increasing, numeric-looking ID numbers with small gaps.
            item.idNumber = QString::number(10001 + 2 * c_.items.size() + static_cast<int>(hashOf(c_.seed, "id", item.code) % 2));
            c_.items.append(item);
        }
        return true;
    }

private:
    // Only series-0 products of a family with fixedProductId keep that key; all others take the
    // next counter value.
    ProductRow *addProduct(const Family &fam, int series)
    {
        ProductRow p;
        if (series == 0 && fam.fixedProductId) {
            p.id = fam.fixedProductId;
        } else {
            // Skips the key reserved for the upgrade-step family, so a counted key never collides
            // with it; the Truss Boots product comes first and takes key 1.
            do
                ++nextProductId_;
            while (nextProductId_ == upgrade_values::kStep14ProductID);
            p.id = nextProductId_;
        }
        p.categoryId = fam.category;
        p.name = series == 0 ? fam.product : fam.product + QStringLiteral(" - ") + seriesName(series);
        c_.products.append(p);
        // The pointer is used only during this addFamily call, before any other product is
        // appended.
        return &c_.products.last();
    }

    Catalogue &c_;
    int limit_;
    int nextProductId_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

double costPriceOf(double price, double costPercent) { return roundHalfEven((price * (100 - costPercent)) / 100, 2); }

// The mark-up is applied to the cost price and rounded half-even to cents, like costPriceOf.
double retailPriceOf(double costPrice, double markUpPercent)
{
    return roundHalfEven((costPrice * (100 + markUpPercent)) / 100, 2);
}

// Linear search; the first product with that key, or nullptr when none.
const ProductRow *Catalogue::product(int productId) const
{
    for (const ProductRow &p : products)
        if (p.id == productId)
            return &p;
    return nullptr;
}

// Linear search over the category rows; nullptr when the key is unknown.
const CategoryRow *Catalogue::category(int categoryId) const
{
    for (const CategoryRow &c : categories)
        if (c.id == categoryId)
            return &c;
    return nullptr;
}

// Returns the first row with the code; for a repeated code that is the series-0 original, since
// its family comes earlier.
const ItemRow *Catalogue::itemByCode(const QString &code) const
{
    for (const ItemRow &i : items)
        if (i.code == code)
            return &i;
    return nullptr;
}

// The item count of a catalogue built from default-constructed Options, computed once and then
// cached.
int demoItemCount()
{
    static const int n = [] {
        Options o;
        return static_cast<int>(generateCatalogue(o).items.size());
    }();
    return n;
}

// Categories are written first, then families are expanded series after series until the limit is
// reached or, with no limit, after series 0.
Catalogue generateCatalogue(const Options &options)
{
    Catalogue c;
    c.seed = options.seed;
    // Keys 1 to 12 follow kCategories' order, which the families' category numbers rely on.
    for (int i = 0; i < kPriceListCategories; ++i)
        c.categories.append({i + 1, QString::fromUtf8(kCategories[i].name)});
    CatalogueBuilder builder(c, options.items);
    const QVector<Family> &fams = families();
    for (int series = 0;; ++series) {
        for (int f = 0; f < fams.size(); ++f) {
            // Families only in the update never appear in a price list.
            if (fams[f].newInUpdate)
                continue;
            // addFamily returns false as soon as the limit is reached, which ends the whole run.
            if (!builder.addFamily(f, series))
                return c;
        }
        // With no limit only series 0 is built; with a limit the loop goes on to series 1, 2 and
        // so on, which keeps adding rows, since ordinary variants are never skipped in a series.
        if (options.items <= 0 || builder.full())
            return c;
    }
}

// ---------------------------------------------------------------------------------------------
// The update catalogue.

namespace {

// The keys of `pool` ordered by their hash: a deterministic "random" choice of any size.
QVector<int> shuffled(const QVector<int> &pool, std::uint64_t seed, const char *salt, const Catalogue &c)
{
    // Pairs sort by hash first and pool index second, so even equal hashes give a fixed order.
    // pool holds indices into c.items, and the salt gives each purpose its own order.
    QVector<std::pair<std::uint64_t, int>> keyed;
    keyed.reserve(pool.size());
    for (int i : pool)
        keyed.append({hashOf(seed, salt, c.items[i].code), i});
    std::sort(keyed.begin(), keyed.end());
    QVector<int> out;
    out.reserve(keyed.size());
    for (const auto &k : keyed)
        out.append(k.second);
    return out;
}

int countOf(double percent, int total)
{
    // Rounds total × percent / 100 and clamps it to 0..total: 2.5 % of 1000 gives 25, and 150 %
    // gives all 1000.
    return std::clamp(static_cast<int>(std::lround(total * percent / 100.0)), 0, total);
}

}  // namespace

// Builds the update from a finished catalogue in a set order: obsolete codes, survivors, changed
// prices, new rows, one duplicated code, then assembly and product keys. Each choice hashes the
// update seed with its own salt, so the result depends only on c and o.
UpdateCatalogue generateUpdate(const Catalogue &c, const UpdateOptions &o)
{
    UpdateCatalogue u;
    u.pricesUpdatedOn = o.pricesUpdatedOn;
    const QVector<Family> &fams = families();
    const int total = c.items.size();

    // Obsolete items: discontinued families first, then a hashed choice of ordinary items.
    QSet<QString> obsolete;
    // The target counts all item rows, repeats included.
    const int obsoleteTarget = countOf(o.obsoletePercent, total);
    // Discontinued families go first; the obsolete set holds codes, so one entry covers an item
    // and any second listing.
    for (const ItemRow &item : c.items)
        if (obsolete.size() < obsoleteTarget && item.family >= 0 && fams[item.family].discontinued && !item.repeated)
            obsolete.insert(item.code);
    {
        // Ordinary candidates only: no special rows, no repeated codes, nothing already chosen.
        QVector<int> pool;
        for (int i = 0; i < total; ++i)
            if (!c.items[i].special && !c.items[i].repeated && !obsolete.contains(c.items[i].code))
                pool.append(i);
        // Takes the hashed order until the target is met; if discontinued items already met it,
        // nothing more is added.
        for (int i : shuffled(pool, o.seed, "obsolete", c)) {
            if (obsolete.size() >= obsoleteTarget)
                break;
            obsolete.insert(c.items[i].code);
        }
    }

    // Surviving items, one update row per code.
    QVector<int> survivors;
    // Repeat rows share a code with their original, so only the first row of each code survives.
    QSet<QString> seen;
    for (int i = 0; i < total; ++i) {
        const ItemRow &item = c.items[i];
        if (obsolete.contains(item.code) || seen.contains(item.code))
            continue;
        seen.insert(item.code);
        survivors.append(i);
    }

    // Changed list prices.
    QHash<int, double> newPrices;
    {
        // Only priced rows can change; POA rows have price 0.
        QVector<int> pool;
        for (int i : survivors)
            if (c.items[i].price > 0)
                pool.append(i);
        // The target is a share of the survivors, capped by the number of priced ones.
        const int target = std::min<int>(countOf(o.changedPercent, survivors.size()), pool.size());
        static const int kChanges[] = {25, 30, 40, 50, 65, 80, -20, -50};  // tenths of a percent
        const QVector<int> chosen = shuffled(pool, o.seed, "changed", c);
        for (int k = 0; k < target; ++k) {
            const ItemRow &item = c.items[chosen[k]];
            const int change = kChanges[hashOf(o.seed, "change", item.code) % std::size(kChanges)];
            // Change 25 on 12.65: 1265 × 1.025 = 1296.625, rounded to 1297 and then to 1295 cents,
            // so 12.95.
            double cents = roundTo5Cents(item.price * 100 * (1000 + change) / 1000.0);
            // Rounding can swallow a small change, so the price then moves by 5 cents in the
            // change's direction.
            if (std::lround(cents) == std::lround(item.price * 100))
                cents += change > 0 ? 5 : -5;
            // Keeps the price payable: a 5-cent item at −5 % rounds back to 5, the nudge gives 0,
            // and this line makes it 10 cents.
            if (cents < 5)
                cents = item.price * 100 + 5;
            newPrices.insert(chosen[k], cents / 100.0);
        }
    }

    // Product rows of the update, by category and name.
    QHash<QString, int> productIds;
    // Product keys of the update are numbered 1, 2, 3 in the order of first use.
    auto productIdOf = [&](const QString &category, const QString &name) {
        // The category goes into the key, with a unit separator between, so equal names in
        // different categories get different keys.
        const QString key = category + QChar(0x1F) + name;
        auto it = productIds.constFind(key);
        if (it != productIds.constEnd())
            return *it;
        const int id = u.products.size() + 1;
        u.products.append({id, name, category});
        productIds.insert(key, id);
        return id;
    };

    QHash<int, const ProductRow *> productById;
    for (const ProductRow &p : c.products)
        productById.insert(p.id, &p);
    // Turns a catalogue item into an update row, looking up its product and category names; a
    // missing product leaves both empty.
    auto rowOf = [&](const ItemRow &item, double price) {
        UpdateItemRow r;
        r.code = item.code;
        r.price = price;
        r.packedNumber = item.packedNumber;
        r.article = item.article;
        // Now and then the manufacturer leaves the order-entry code out; the price list then
        // keeps the one it has.
        r.prontoCode = hashOf(o.seed, "pronto", item.code) % 25 == 0 ? QString() : item.prontoCode;
        // The update's prontoGroup is the item's product group, e.g. TBM for a series row.
        r.prontoGroup = item.productGroup;
        r.sortOrder = item.sortOrder;
        const ProductRow *p = productById.value(item.productId);
        const CategoryRow *cat = p ? c.category(p->categoryId) : nullptr;
        r.productName = p ? p->name : QString();
        r.category = cat ? cat->name : QString();
        r.packedForm = item.packedForm;
        return r;
    };

    // New items: whole new families (a new product name, a new category) first, then new
    // variants of existing items, which belong to an existing product group.
    QVector<UpdateItemRow> added;
    // New rows are counted against the catalogue's full item count, like the obsolete target.
    const int newTarget = countOf(o.newPercent, total);
    QSet<QString> codes;
    for (const ItemRow &item : c.items)
        codes.insert(item.code);
    // Families only in the update come first and can use up the whole target.
    for (int f = 0; f < fams.size() && added.size() < newTarget; ++f) {
        const Family &fam = fams[f];
        if (!fam.newInUpdate)
            continue;
        int sort = 0;
        for (const Variant &v : fam.variants) {
            if (added.size() >= newTarget)
                break;
            UpdateItemRow r;
            r.code = v.code;
            // Priced with the update seed at factor 1, so the same family gets different prices
            // under different update seeds.
            r.price = listPrice(v, o.seed, v.code, 1.0);
            r.packedNumber = v.packed;
            r.article = v.article;
            r.prontoCode = prontoCodeOf(v.code);
            r.prontoGroup = fam.group;
            r.sortOrder = ++sort;
            r.productName = fam.product;
            // Category 13 reads the last entry, so these rows name a category the price list does
            // not have.
            r.category = QString::fromUtf8(kCategories[fam.category - 1].name);
            r.packedForm = v.form;
            added.append(r);
            codes.insert(r.code);
        }
    }
    QHash<int, UpdateItemRow> variantsAfter;  // new variant rows, listed after their original
    {
        QVector<int> pool;
        for (int i : survivors)
            if (!c.items[i].special && c.items[i].price > 0)
                pool.append(i);
        // At most one new variant per item, since the shuffled indices are unique.
        for (int i : shuffled(pool, o.seed, "new", c)) {
            if (added.size() + variantsAfter.size() >= newTarget)
                break;
            const ItemRow &item = c.items[i];
            const ProductRow *p = productById.value(item.productId);
            if (!p)
                continue;
            // productById holds only catalogue products, whose categoryId lies in 1..12.
            const CategoryDef &def = kCategories[p->categoryId - 1];
            // The category's suffix is appended: TB150 in Truss Hardware becomes TB150HD.
            const QString code = item.code + QString::fromLatin1(def.newCode);
            // Skips a suffix code that already exists, such as one made from an earlier item.
            if (codes.contains(code))
                continue;
            codes.insert(code);
            ItemRow variant = item;
            variant.code = code;
            variant.article = item.article + QString::fromUtf8(def.newArticle);
            variant.prontoCode = prontoCodeOf(code);
            // Priced from the old list price: 12.65 × 1.40 gives 1771 cents, rounded to 1770, so
            // 17.70.
            UpdateItemRow r = rowOf(variant, roundTo5Cents(item.price * 100 * def.newFactor) / 100.0);
            // rowOf may blank the prontoCode by hash; a new variant always keeps its own.
            r.prontoCode = variant.prontoCode;
            // Shares its original's sort order, so it sorts next to it.
            r.sortOrder = item.sortOrder;
            variantsAfter.insert(i, r);
        }
    }

    // One unchanged code listed twice, as catalogue exports sometimes do.
    int duplicated = -1;
    // The first shuffled survivor with no price change, not special and without a new variant; if
    // none qualifies, no code is duplicated.
    for (int i : shuffled(survivors, o.seed, "twice", c))
        if (!newPrices.contains(i) && !c.items[i].special && !variantsAfter.contains(i)) {
            duplicated = i;
            break;
        }

    // Each survivor row is followed by its duplicate and its new variant, if any; new families go
    // after all survivors.
    for (int i : survivors) {
        const ItemRow &item = c.items[i];
        const UpdateItemRow r = rowOf(item, newPrices.value(i, item.price));
        u.items.append(r);
        if (i == duplicated) {
            u.items.append(r);
            u.summary.duplicatedCode = item.code;
        }
        if (variantsAfter.contains(i)) {
            u.items.append(variantsAfter.value(i));
            u.summary.newCodes.append(variantsAfter.value(i).code);
        }
        if (newPrices.contains(i))
            u.summary.changedCodes.append(item.code);
    }
    for (const UpdateItemRow &r : added) {
        u.items.append(r);
        u.summary.newCodes.append(r.code);
    }
    // Keys are assigned only now, so they follow the final row order.
    for (UpdateItemRow &r : u.items)
        r.productId = productIdOf(r.category, r.productName);
    for (const QString &code : obsolete)
        u.summary.obsoleteCodes.append(code);
    // The obsolete set has no order of its own, so sorting makes the summary repeatable.
    std::sort(u.summary.obsoleteCodes.begin(), u.summary.obsoleteCodes.end());
    return u;
}

// ---------------------------------------------------------------------------------------------
// Sinks.

namespace {

// Quotes a name that holds anything but letters, digits and underscores, such as Article&Size, or
// that is on the reserved list, such as Order; others stay bare.
QString quotedIdentifier(const QString &name)
{
    static const QSet<QString> reserved = {QStringLiteral("Order")};
    for (QChar ch : name)
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_'))
            return QLatin1Char('"') + name + QLatin1Char('"');
    if (reserved.contains(name))
        return QLatin1Char('"') + name + QLatin1Char('"');
    return name;
}

// std::to_chars writes the shortest text that reads back to the same double. Whole values get
// ".0", so 15.0 prints as 15.0 rather than 15; exponent forms and texts containing 'n', such as
// inf and nan, stay as written.
QString realLiteral(double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    QString s = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('n')))
        s += QStringLiteral(".0");
    return s;
}

// Single quotes are doubled and line breaks become char() terms joined with ||: "a\nb" gives 'a'
// || char(10) || 'b', empty text gives '', and "\n" alone gives '' || char(10).
QString textLiteral(const QString &text)
{
    // Line breaks are written as char() calls so the script stays one statement per line.
    QString out;
    QString part;
    auto flush = [&] {
        if (!out.isEmpty())
            out += QStringLiteral(" || ");
        QString p = part;
        p.replace(QLatin1Char('\''), QStringLiteral("''"));
        out += QLatin1Char('\'') + p + QLatin1Char('\'');
        part.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // A break at the start still writes an empty '' first, so the expression never starts
            // with ||; consecutive breaks add only char() terms.
            if (!part.isEmpty() || out.isEmpty())
                flush();
            out += ch == QLatin1Char('\r') ? QStringLiteral(" || char(13)") : QStringLiteral(" || char(10)");
        } else {
            part += ch;
        }
    }
    if (!part.isEmpty() || out.isEmpty())
        flush();
    return out;
}

// Maps a value to SQL text: invalid or null to NULL, bools to 1 and 0, integer types through
// toLongLong, floating types through realLiteral and everything else as quoted text.
QString literal(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return realLiteral(v.toDouble());
    default:
        return textLiteral(v.toString());
    }
}

}  // namespace

// Appends one INSERT statement per call, one line each, with table and column names quoted as
// needed.
void SqlScriptSink::row(const QString &table, const QStringList &columns, const QVector<QVariant> &values)
{
    QStringList cols;
    for (const QString &c : columns)
        cols << quotedIdentifier(c);
    QStringList vals;
    for (const QVariant &v : values)
        vals << literal(v);
    text_ += QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n")
                 .arg(quotedIdentifier(table), cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
}

// Prefixes every line of the text with "-- "; empty lines become a bare "--".
void SqlScriptSink::comment(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n')))
        text_ += (line.isEmpty() ? QStringLiteral("--") : QStringLiteral("-- ") + line) + QLatin1Char('\n');
}

// statements owns one prepared INSERT per table and column list for as long as the sink lives.
struct DatabaseSink::Impl {
    db::Connection &conn;
    std::map<QString, std::unique_ptr<db::Statement>> statements;
};

DatabaseSink::DatabaseSink(db::Connection &conn) : d(new Impl{conn, {}}) {}
DatabaseSink::~DatabaseSink() = default;

// Prepares the INSERT for a table and column list on first use and then reuses it, binding,
// running and resetting it for each row.
void DatabaseSink::row(const QString &table, const QStringList &columns, const QVector<QVariant> &values)
{
    // The key joins table and columns, so the same table written with different column lists gets
    // separate statements.
    const QString key = table + QLatin1Char('|') + columns.join(QLatin1Char(','));
    auto it = d->statements.find(key);
    if (it == d->statements.end()) {
        QStringList cols;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            cols << quotedIdentifier(columns[i]);
            // Numbered placeholders ?1, ?2 and so on bind the values in column order.
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quotedIdentifier(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        it = d->statements.emplace(key, std::make_unique<db::Statement>(d->conn, sql)).first;
    }
    db::Statement &st = *it->second;
    st.bindAll(values);
    st.exec();
    // Reset after each run so the cached statement can be bound again for the next row.
    st.reset();
}

// ---------------------------------------------------------------------------------------------
// Writing the rows.

namespace {

// Order must match the value list built in writePriceList: position i of that list goes into
// column i.
const QStringList kItemColumns = {
    QStringLiteral("ItemID"),         QStringLiteral("ProductID"),      QStringLiteral("Article&Size"),
    QStringLiteral("ProductCode"),    QStringLiteral("PackedNumber"),   QStringLiteral("PackedForm"),
    QStringLiteral("IDNumber"),       QStringLiteral("Price"),          QStringLiteral("CostPrice"),
    QStringLiteral("Retail1Price"),   QStringLiteral("Retail2Price"),   QStringLiteral("Retail3Price"),
    QStringLiteral("Retail4Price"),   QStringLiteral("Retail5Price"),   QStringLiteral("CostPercent"),
    QStringLiteral("Retail1Percent"), QStringLiteral("Retail2Percent"), QStringLiteral("Retail3Percent"),
    QStringLiteral("Retail4Percent"), QStringLiteral("Retail5Percent"), QStringLiteral("NoReqd"),
    QStringLiteral("Repeated"),       QStringLiteral("UserDefined"),    QStringLiteral("StockOnHand"),
    QStringLiteral("MinimumStock"),   QStringLiteral("ShowPrice"),      QStringLiteral("ProductGroup"),
    QStringLiteral("ProntoCode"),     QStringLiteral("SortOrder"),
};

// One Company column and the text first written into it.
struct CompanyPlaceholder {
    const char *column;
    const char *text;
};
// Every required value starts with "Korvo" until the customer enters its own.
const CompanyPlaceholder kCompany[] = {
    {"Name", "Korvo Customer - enter your company name"},
    {"Code", "Korvo - enter your Korvo account code"},
    {"WarehouseCode", "Korvo - choose your warehouse"},
    {"Address", "Korvo - enter your company address"},
    {"Telephone", "Korvo - enter your telephone number"},
    {"Fax", "Korvo - enter your fax number"},
    {"Email", ""},
    {"Logo", ""},
    {"ABN", "Korvo - enter your ABN"},
};

// An alternative search name for a product, written only when that product is in the catalogue.
struct AlternativeNameRow {
    const char *product;
    const char *alternative;
};
const AlternativeNameRow kAlternativeNames[] = {
    {"Nail Plates - Galvanised", "Gang Nail"},   {"Nail Plates - Galvanised", "Mending Plate"},
    {"Joist Hangers", "Bearer Hanger"},           {"Strap Bracing", "Speed Brace"},
    {"Cyclone Straps", "Hurricane Strap"},        {"Framing Anchors", "Rafter Anchor"},
    {"Cable Trusses", "Beam Truss"},              {"Framing Nails - Coil", "Gun Nails"},
    {"Tie-Down Rods", "Threaded Rod"},            {"Batten Screws", "Roof Batten Screw"},
    {"Post Anchors", "Post Shoe"},                {"Girder Brackets", "Girder Truss Shoe"},
};

}  // namespace

// Writes a whole price list in table order: categories, products, items, offices, company, order
// details, settings, alternative names, an example order, favourites and the schema version.
void writePriceList(const Catalogue &c, RowSink &sink)
{
    const QStringList categoryColumns = {QStringLiteral("CategoryID"), QStringLiteral("Category")};
    for (const CategoryRow &cat : c.categories)
        sink.row(QStringLiteral("Category"), categoryColumns, {cat.id, cat.name});

    const QStringList productColumns = {QStringLiteral("ProductID"), QStringLiteral("CategoryID"),
                                        QStringLiteral("ProductName")};
    for (const ProductRow &p : c.products)
        sink.row(QStringLiteral("Product"), productColumns, {p.id, p.categoryId, p.name});

    for (const ItemRow &i : c.items) {
        // 29 values in kItemColumns' order, including the five retail prices and the five retail
        // percentages.
        QVector<QVariant> v{i.itemId,      i.productId,        i.article,          i.code,           i.packedNumber,
                            i.packedForm,  i.idNumber,         i.price,            i.costPrice,      i.retailPrice[0],
                            i.retailPrice[1], i.retailPrice[2], i.retailPrice[3],  i.retailPrice[4], i.costPercent,
                            i.retailPercent[0], i.retailPercent[1], i.retailPercent[2], i.retailPercent[3],
                            i.retailPercent[4], i.noReqd,       i.repeated,         i.userDefined,    i.stockOnHand,
                            i.minimumStock, i.showPrice,        i.productGroup,     i.prontoCode,     i.sortOrder};
        sink.row(QStringLiteral("Item"), kItemColumns, v);
    }

    const QStringList officeColumns = {QStringLiteral("Office"), QStringLiteral("Address"), QStringLiteral("Telephone"),
                                       QStringLiteral("Fax"), QStringLiteral("Email")};
    // One KorvoOffice row per contact from upgrade_values.
    for (const auto &o : upgrade_values::currentOfficeContacts())
        sink.row(QStringLiteral("KorvoOffice"), officeColumns, {o.office, o.address, o.telephone, o.fax, o.email});

    {
        QStringList cols;
        QVector<QVariant> vals;
        // The columns come from the same table as the texts, so the two lists stay in step.
        for (const CompanyPlaceholder &p : kCompany) {
            cols << QString::fromLatin1(p.column);
            vals << QString::fromUtf8(p.text);
        }
        sink.row(QStringLiteral("Company"), cols, vals);
    }

    // A single row of default order details: empty contact texts, a nearest-office name, two
    // margins and four flags, matched to the fifteen columns by position.
    sink.row(QStringLiteral("OrderDetails"),
             {QStringLiteral("InvoiceTo"), QStringLiteral("DeliverTo"), QStringLiteral("DelTel"), QStringLiteral("DelFax"),
              QStringLiteral("DelPostCode"), QStringLiteral("OrderedBy"), QStringLiteral("Company"),
              QStringLiteral("Telephone"), QStringLiteral("NearestOffice"), QStringLiteral("MarginTop"),
              QStringLiteral("MarginLeft"), QStringLiteral("CompanyDetails"), QStringLiteral("CompanyLogo"),
              QStringLiteral("ShowPrices"), QStringLiteral("ShowDiscounts")},
             {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
              QStringLiteral("Brisbane"), 15.0, 15.0, true, false, true, false});

    {
        // The Settings row starts from defaultSettings() and adds fixed values for password,
        // prices date, mail fields and sales address.
        const SettingsRecord s = defaultSettings();
        QStringList cols = {QStringLiteral("IDVisible"),      QStringLiteral("ListBoxVisible"),
                            QStringLiteral("PricesBasis"),    QStringLiteral("TradePrices"),
                            QStringLiteral("RetailPrices"),   QStringLiteral("RowHeightSmall"),
                            QStringLiteral("SortBy")};
        QVector<QVariant> vals = {s.IDVisible, s.ListBoxVisible, s.PricesBasis, s.TradePrices,
                                  s.RetailPrices, s.RowHeightSmall, s.SortBy};
        // Headings 1 to 7 and grid colours 0 to 9 get numbered column names.
        for (int i = 0; i < 7; ++i) {
            cols << QStringLiteral("Heading%1").arg(i + 1);
            vals << s.Heading[i];
        }
        for (int i = 0; i < 10; ++i) {
            cols << QStringLiteral("GridColor%1").arg(i);
            // Colours go in as qlonglong so literal writes them as integers.
            vals << static_cast<qlonglong>(s.GridColor[i]);
        }
        cols << QStringLiteral("TableFont") << QStringLiteral("HeaderFont") << QStringLiteral("Password")
             << QStringLiteral("PricesUpdatedOn") << QStringLiteral("SMTPServer") << QStringLiteral("Sender")
             << QStringLiteral("SenderName") << QStringLiteral("SalesEmail") << QStringLiteral("sSMTPUser")
             << QStringLiteral("sSMTPPassword") << QStringLiteral("bESMTPType") << QStringLiteral("ShowStartupPrices")
             << QStringLiteral("ShowStockOnHand") << QStringLiteral("ShowMinStock") << QStringLiteral("ShowStockDiff")
             << QStringLiteral("ShowStockWarnings") << QStringLiteral("ShowProductCategory")
             << QStringLiteral("ShowProductName") << QStringLiteral("ShowProductArticleAndSize")
             << QStringLiteral("ShowProductCode") << QStringLiteral("ShowProductPackedNumber")
             << QStringLiteral("ShowProductPackedForm");
        // 22 values for the 22 columns above; the password columns pass through
        // ScrambleTextWithoutApostrophe, the SMTP one with empty input.
        vals << s.TableFont << s.HeaderFont
             << ScrambleTextWithoutApostrophe(QString::fromLatin1(kInitialPricesPassword))
             << QString::fromLatin1(kDemoPricesDate) << QString() << QString() << QString()
             << QString::fromLatin1(upgrade_values::kSalesEmail) << QString()
             << ScrambleTextWithoutApostrophe(QString()) << s.bESMTPType << s.ShowStartupPrices << s.ShowStockOnHand
             << s.ShowMinStock << s.ShowStockDiff << s.ShowStockWarnings << s.ShowProductCategory << s.ShowProductName
             << s.ShowProductArticleAndSize << s.ShowProductCode << s.ShowProductPackedNumber
             << s.ShowProductPackedForm;
        sink.row(QStringLiteral("Settings"), cols, vals);
    }

    const QStringList altColumns = {QStringLiteral("ProductName"), QStringLiteral("AlternativeName")};
    for (const AlternativeNameRow &a : kAlternativeNames) {
        const QString product = QString::fromUtf8(a.product);
        // A small catalogue may stop before some of these products, so only products it has get
        // alternative names.
        const bool present = std::any_of(c.products.begin(), c.products.end(),
                                         [&](const ProductRow &p) { return p.name == product; });
        if (present)
            sink.row(QStringLiteral("AlternativeName"), altColumns, {product, QString::fromUtf8(a.alternative)});
    }

    // An example saved order and a few favourites (one of each on an item the next update drops).
    struct Line {
        const char *code;
        int quantity;
    };
    // Codes that the catalogue lacks are skipped, so a cut catalogue may get a shorter order or
    // none.
    const Line lines[] = {{"JH4590", 20}, {"TB150", 25}, {"KP0812", 100}};
    QVector<QPair<const ItemRow *, int>> found;
    for (const Line &l : lines)
        if (const ItemRow *item = c.itemByCode(QString::fromLatin1(l.code)))
            found.append({item, l.quantity});
    // The order row is written only with at least one line, so no empty order is stored; its lines
    // get ItemIDs from this catalogue.
    if (!found.isEmpty()) {
        sink.row(QStringLiteral("Order"),
                 {QStringLiteral("OrderID"), QStringLiteral("OrderNo"), QStringLiteral("OrderDate"),
                  QStringLiteral("LastModified"), QStringLiteral("Printed"), QStringLiteral("Emailed"),
                  QStringLiteral("ToPDF"), QStringLiteral("Comments")},
                 {1, QStringLiteral("DEMO-1001"), QStringLiteral("2016-02-15 09:30:00"),
                  QStringLiteral("2016-02-15 09:42:00"), true, false, false,
                  QStringLiteral("Example order: hangers and boots for the Lot 12 roof")});
        for (const auto &[item, qty] : found)
            sink.row(QStringLiteral("OrderRecord"),
                     {QStringLiteral("OrderID"), QStringLiteral("ItemID"), QStringLiteral("NoReq")},
                     {1, item->itemId, qty});
    }
    // KP0610 and KP0812 belong to the discontinued Knuckle Plates, which the update marks obsolete
    // first; SSNP0615 exists only if upgrade_values lists it.
    for (const char *code : {"JH4590", "TB150", "SSNP0615", "TSX400", "KP0610"})
        if (const ItemRow *item = c.itemByCode(QString::fromLatin1(code)))
            sink.row(QStringLiteral("Favourites"), {QStringLiteral("ProductID"), QStringLiteral("ItemID")},
                     {item->productId, item->itemId});

    // The schema version row goes last.
    sink.row(QStringLiteral("DbInfo"), {QStringLiteral("Version")}, {kSchemaVersion});
}

// Writes the update's items, then its products, then one Settings row with the prices date.
void writeUpdate(const UpdateCatalogue &u, RowSink &sink)
{
    const QStringList itemColumns = {QStringLiteral("ItemID"),       QStringLiteral("ProductCode"),
                                     QStringLiteral("Price"),        QStringLiteral("PackedNumber"),
                                     QStringLiteral("Article&Size"), QStringLiteral("PRONTOCode"),
                                     QStringLiteral("PRONTOGroup"),  QStringLiteral("SortOrder"),
                                     QStringLiteral("ProductName"),  QStringLiteral("Category"),
                                     QStringLiteral("PackedForm"),   QStringLiteral("ProductID")};
    // Update ItemIDs are row positions counted from 1, so a duplicated code gets two different
    // ItemIDs.
    int id = 0;
    for (const UpdateItemRow &r : u.items)
        sink.row(QStringLiteral("Item"), itemColumns,
                 {++id, r.code, r.price, r.packedNumber, r.article, r.prontoCode, r.prontoGroup, r.sortOrder,
                  r.productName, r.category, r.packedForm, r.productId});
    // Product rows come from productIdOf in the order of first use, so keys 1, 2, 3 follow the
    // item rows.
    for (const UpdateProductRow &p : u.products)
        sink.row(QStringLiteral("Product"),
                 {QStringLiteral("ProductID"), QStringLiteral("ProductName"), QStringLiteral("Category")},
                 {p.id, p.name, p.category});
    // Only the prices date is written to Settings, as a one-column row.
    sink.row(QStringLiteral("Settings"), {QStringLiteral("PricesUpdatedOn")}, {u.pricesUpdatedOn});
}

}  // namespace kor::catalogue
