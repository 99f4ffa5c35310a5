#pragma once
// The prices-update password: kept scrambled in the settings record, compared in plain form.
// These are the decisions behind the password windows; the windows live in the ui library.
#include "data/Settings.h"

#include <QDate>
#include <QString>

namespace kor {

// What the password prompt hands back when the user cancels.
inline const QString kCancelPressed = QStringLiteral("CancelPressed");

// Longest texts the password boxes accept.
constexpr int kPasswordBoxLength = 10;
constexpr int kTemporaryPasswordLength = 12;
constexpr int kPasswordCodeBoxLength = 25;

// The plain prices-update password; empty when none is set.
QString pricesPassword(const SettingsRecord &s);
bool pricesPasswordSet(const SettingsRecord &s);
// Stores `plain` scrambled as the password (an empty text removes the password).
void setPricesPassword(SettingsRecord &s, const QString &plain);

enum class PasswordEntry {
    Accepted,   // the entry is the password
    Cancelled,  // the prompt was cancelled ("CancelPressed")
    Refused,    // any other entry: "Invalid Password!!!"
};
// Judges what the prompt returned against the stored password (exact, case-sensitive).
PasswordEntry judgePasswordEntry(const QString &sPwd, const SettingsRecord &s);

enum class PasswordChange {
    InvalidCurrent,  // the current password typed is wrong
    NotConfirmed,    // new and confirmed passwords differ
    CannotStore,     // the new password holds characters the scramble cannot keep
    Accepted,
};
PasswordChange judgePasswordChange(const QString &current, const QString &newPassword, const QString &confirmed,
                                   const SettingsRecord &s);

// ---- The manufacturer's temporary password code --------------------------------------------
//
// A code is a scrambled form of the temporary password (so it can be stored as the password
// as it is) that carries a keyed check of the calendar month it was issued for. Codes contain
// no blanks or quotes; they are read out in groups of five and blanks typed in them are ignored.

// Issues a code for `temporaryPassword` valid in the month of `month`. Empty when the password
// cannot be scrambled (too long or characters outside printable ASCII).
QString issuePasswordCode(const QString &temporaryPassword, QDate month);
// The code as typed, without blanks.
QString normalisedPasswordCode(const QString &typed);
// The code in groups of five characters separated by blanks, for reading out.
QString groupedPasswordCode(const QString &code);
// Whether the code was issued for the calendar month of `day`.
bool passwordCodeIssuedFor(const QString &code, QDate day);
// Whether the code is the scrambled form of `temporaryPassword`.
bool passwordCodeMatches(const QString &code, const QString &temporaryPassword);

enum class PasswordCodeCheck {
    Accepted,
    WrongMonth,        // "Invalid password!"
    PasswordMismatch,  // "Password and code do not match!"
};
// The two checks of the reset window, in order; `today` is the program clock's date.
PasswordCodeCheck checkPasswordCode(const QString &temporaryPassword, const QString &typedCode, QDate today);

}  // namespace kor
