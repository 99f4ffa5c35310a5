#pragma once
// Text cells of the program's exported lists, made safe for a spreadsheet: a cell whose text a
// spreadsheet would take for a formula (a leading "=", "+", "-", "@", tab or carriage return:
// "=HYPERLINK(...)", "@SUM(A1)") gets one leading apostrophe, which spreadsheets show as text.
// The program's own import takes that apostrophe off again, so a list exported and read back
// holds what it held. Numbers ("-12", "-2.50") are left as they are.
#include <QString>

namespace kor {

// The cell as an export writes it.
QString spreadsheetSafeText(const QString &cell);
// The text of a cell an export wrote (the reverse of spreadsheetSafeText).
QString textOfSpreadsheetCell(const QString &cell);

}  // namespace kor
