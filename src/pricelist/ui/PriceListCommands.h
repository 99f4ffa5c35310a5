#pragma once
// The sales order creator's "&Print List..." and "Export &Discounts/Markups" commands on the rows
// its product table shows: the questions, the password check, the print and file dialogs (all
// answerable from a test through gui/Dialogs.h), the progress of a long list and the messages.
#include "pricelist/PriceList.h"

#include <vector>

class QWidget;

namespace kor {

class KorTableModel;

// "&Print List...": asks whether to print prices (the password decides a Yes), shows the print
// dialog, then prints the list of the shown rows with its progress, each page sent as it is made.
// Stopped from the progress, the print job is dropped (a file it was printing into is removed).
void PrintPriceList(const KorTableModel &productModel, int basis, QWidget *parent);

// "Export &Discounts/Markups": the columns-to-display dialog over the shown rows.
void ExportDiscountsMarkups(const KorTableModel &productModel, QWidget *parent);

// The export as the dialog's OK runs it: refuses a choice of no columns, asks for the file, asks
// the password when a price could be written, writes the file. True when the file was written;
// false when nothing was written (refused, cancelled, or the write failed and the user was told).
bool runDiscountExport(const std::vector<PriceListRow> &rows, const ExportChoices &choices, QWidget *parent);

constexpr const char *kPrintPricesCaption = "Print prices?";
constexpr const char *kPrintPricesText = "Do you want to print prices?";
constexpr const char *kExportCaption = "Export Discounts/Markups";
constexpr const char *kExportNoColumnsText = "Please tick at least one column to export.";
constexpr const char *kExportFailedCaption = "Export failed";

}  // namespace kor
