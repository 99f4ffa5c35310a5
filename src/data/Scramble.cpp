/*
 * Turns a short printable-ASCII text into exactly 20 characters from the same 95-character
 * alphabet, and back. ScrambleText drops characters outside the alphabet and cuts the text to 18.
 * It draws a random salt and writes it as the first character, then the length, then each plain
 * character, each shifted by a key that depends on the salt and the position, modulo 95. Random
 * filler pads the rest. DescrambleText reads the salt back, undoes the shifts for the stored
 * length and ignores the filler. ScrambleTextWithoutApostrophe repeats ScrambleText, drawing a new
 * salt and filler each time.
 */
#include "data/Scramble.h"

#include <QRandomGenerator>

namespace kor {

namespace {

// Alphabet: the 95 printable ASCII characters from space to tilde.
constexpr int kFirst = 32;
// Also the modulus of every shift, so a shifted index always lands back inside the alphabet.
constexpr int kBase = 95;
// Layout: position 0 salt, position 1 length, positions 2..19 payload (plain characters first,
// random filler after them).

int keyAt(int salt, int position) { return (salt * 7 + position * 31 + position * position * 3 + 11) % kBase; }

int indexOf(QChar c)
{
    const int u = c.unicode();
    return (u >= kFirst && u < kFirst + kBase) ? u - kFirst : -1;
}

// The double modulo wraps negative indexes too: -29 becomes 66, the character with code 98.
QChar charOf(int index) { return QChar(kFirst + ((index % kBase) + kBase) % kBase); }

}  // namespace

bool canScramble(const QString &plain)
{
    if (plain.size() > kMaxPlainLength)
        return false;
    for (QChar c : plain)
        if (indexOf(c) < 0)
            return false;
    return true;
}

QString scrambleLimitMessage()
{
    return QStringLiteral("A password may have at most %1 characters: letters, digits, spaces and the "
                          "symbols of the keyboard.")
        .arg(kMaxPlainLength);
}

QString ScrambleText(const QString &plain)
{
    QString accepted;
    for (QChar c : plain)
        if (indexOf(c) >= 0 && accepted.size() < kMaxPlainLength)
            accepted.append(c);

    auto *rng = QRandomGenerator::global();
    const int salt = static_cast<int>(rng->bounded(kBase));
    QString out;
    out.reserve(kScrambledLength);
    out.append(charOf(salt));
    // With salt 0, keyAt(0, 1) is 45, so a 3-character text stores index 48, the character 'P'.
    out.append(charOf(accepted.size() + keyAt(salt, 1)));
    for (int pos = 2; pos < kScrambledLength; ++pos) {
        const int i = pos - 2;
        if (i < accepted.size())
            out.append(charOf(indexOf(accepted[i]) + keyAt(salt, pos)));
        else
            out.append(charOf(static_cast<int>(rng->bounded(kBase))));
    }
    return out;
}

QString ScrambleTextWithoutApostrophe(const QString &plain)
{
    QString s;
    // When all 1000 attempts hold an apostrophe, the last one is returned as it is.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        s = ScrambleText(plain);
        if (!s.contains('\''))
            break;
    }
    return s;
}

QString DescrambleText(const QString &scrambled)
{
    if (scrambled.size() != kScrambledLength)
        return {};
    for (QChar c : scrambled)
        if (indexOf(c) < 0)
            return {};
    const int salt = indexOf(scrambled[0]);
    // Undoes the length shift with a wrap: 'P' is index 48, 48 - 45 = 3. A result above 18 cannot
    // have come from ScrambleText, so the text is refused.
    const int length = ((indexOf(scrambled[1]) - keyAt(salt, 1)) % kBase + kBase) % kBase;
    if (length > kMaxPlainLength)
        return {};
    QString plain;
    for (int i = 0; i < length; ++i) {
        const int pos = i + 2;
        plain.append(charOf(indexOf(scrambled[pos]) - keyAt(salt, pos)));
    }
    return plain;
}

}  // namespace kor
