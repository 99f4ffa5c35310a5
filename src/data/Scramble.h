#pragma once
// The program's own reversible scrambling of stored secrets (database password, prices-update
// password, SMTP password). A scrambled text is always exactly 20 printable ASCII characters and
// carries a random salt, so scrambling the same text twice gives different results.
#include <QString>

namespace kor {

constexpr int kScrambledLength = 20;
// The longest plain text the pair accepts; longer texts are refused where a user types them.
constexpr int kMaxPlainLength = 18;

// True when `plain` can be scrambled: at most kMaxPlainLength characters, each printable ASCII
// (space to tilde).
bool canScramble(const QString &plain);
// The message shown to a user who typed a secret that cannot be scrambled.
QString scrambleLimitMessage();

// Scrambles `plain`; texts that cannot be scrambled are cut to the accepted characters first.
QString ScrambleText(const QString &plain);
// Scrambles until the result holds no apostrophe, at most 1000 attempts.
QString ScrambleTextWithoutApostrophe(const QString &plain);
// The plain text of a scrambled text; an empty text for anything that is not a scrambled text.
QString DescrambleText(const QString &scrambled);

}  // namespace kor
