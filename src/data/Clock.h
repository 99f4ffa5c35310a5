#pragma once
// The program's clock. Order dates, history ranges and the monthly password code read the time
// here, so tests can set it.
#include <QDateTime>

namespace kor {

class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Tests: every later now() returns `fixed` until reset().
    static void setNow(const QDateTime &fixed);
    static void reset();
};

}  // namespace kor
