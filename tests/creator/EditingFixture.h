#pragma once
// A creator on a small price list, opened as a user would open it, for the editing, prices
// update and favourites tests. The catalogue (after this fixture's changes):
//   1 NP0410   Korvo Nail Plate      list 0.50  (shares its code with item 2, both Repeated)
//   2 NP0410   Korvo Nail Plate      list 1.00
//   3 SSNP0410 Stainless Nail Plate  list 1.50
//   4 JH4590   Joist Hanger          list 2.00
//   5 JH45140  Joist Hanger          list 2.50
//   6 JH-SPEC  Joist Hanger          list 9.00  price on application
// Every retail level starts at the cost price; no prices-update password is set.
#include "CreatorTestBase.h"

namespace kortest {

// The editing tests open the creator on the cost basis with "display and allow change".
inline CreatorOptions editingOptions() { return CreatorOptions{2, 2, 1, 1, 0}; }

class EditingFixture : public CreatorTestBase {
protected:
    void SetUp() override;
    void open(const CreatorOptions &o = editingOptions()) { openCreator(o); }
};

// Text of a PDF file through pdftotext (-layout off); empty when it cannot be read.
QString pdfText(const QString &pdfPath);

}  // namespace kortest
