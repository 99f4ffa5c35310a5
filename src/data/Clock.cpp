/*
 * Returns the current time, or the fixed time that setNow stored until reset clears it.
 */
#include "data/Clock.h"

namespace kor {

namespace {
QDateTime g_fixed;
}

QDateTime Clock::now() { return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime(); }

void Clock::setNow(const QDateTime &fixed) { g_fixed = fixed; }

void Clock::reset() { g_fixed = QDateTime(); }

}  // namespace kor
