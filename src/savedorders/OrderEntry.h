#pragma once
// Order entry by product code or ID number apart from its window: the texts, the look-up of a
// typed code or ID number in the product table, and what a completed entry row asks for.
#include "table/KorTableModel.h"

#include <QString>

namespace kor {

// OrderType of the entry window.
enum OrderEntryType : int { EntryByCode = 0, EntryById = 1 };

QString orderEntryCaption(int orderType);
// The help text beside the entry table, one instruction per line.
QString orderEntryInstructions();

constexpr const char *kCodeNotFoundText = "Entered Name/Code was not found";
constexpr const char *kCodeNotFoundCaption = "Code Entry Error";
constexpr const char *kRemoveProductCaption = "Remove product from the order?";
// "Do yo want to remove the Product '<code>' (ID: <id>) from the order?"
QString removeProductQuestion(const QString &productCode, const QString &idNumber);

// The first row of the product table (from the top, hidden rows included) whose text in
// `column` equals `typed` once both are upper-cased; -1 when none or when `typed` is blank.
int findProductByEntry(const KorTableModel &products, int column, const QString &typed);

// What a row of the entry table asks for once its code or quantity was edited.
enum class EntryAction {
    None,        // the row lacks a code or a quantity: wait for the rest
    AskRemoval,  // the quantity reads as 0: ask before removing the product
    Order,       // order `quantity` of the product
    TooLarge,    // the quantity does not fit an order line
};
struct EntryDecision {
    EntryAction action = EntryAction::None;
    qint16 quantity = 0;
};
EntryDecision decideEntry(const QString &productCode, const QString &quantityText);

}  // namespace kor
