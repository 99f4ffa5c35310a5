#pragma once
// How long the texts of an item may be and how large its prices, in one place for the windows that
// type them and for catalogsync, which takes them from a shipped catalogue.
//
// The text lengths are those of the user-defined item window's boxes; the names and codes that no
// window types are given room for the longest the windows show in one cell. A price is at most
// the largest amount a 10-character price box shows and takes back ("9999999.99").

#include <cmath>

namespace kor::itemlimits {

constexpr int kArticleLength = 100;       // [Article&Size]
constexpr int kProductCodeLength = 20;    // ProductCode
constexpr int kPackedNumberLength = 20;   // PackedNumber, as typed
constexpr int kPackedFormLength = 20;     // PackedForm
constexpr int kIdNumberLength = 50;       // IDNumber
constexpr int kCategoryLength = 100;      // Category.Category
constexpr int kProductNameLength = 100;   // Product.ProductName
constexpr int kProductGroupLength = 20;   // ProductGroup (the manufacturer's group code)
constexpr int kProntoCodeLength = 20;     // ProntoCode

constexpr double kMaxPrice = 9999999.99;

// Whether a price may be stored: a finite number from 0 to kMaxPrice.
inline bool priceWithinLimits(double price) { return std::isfinite(price) && price >= 0.0 && price <= kMaxPrice; }

}  // namespace kor::itemlimits
