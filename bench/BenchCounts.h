#pragma once
// How many items (or order lines) a benchmark generates: its own default, or the number in an
// environment variable, so the same benchmark also runs at a larger catalogue
// (KOR_BENCH_ITEMS=200000 build/bench/bench_creator).
#include <QtGlobal>

namespace korbench {

inline int countFromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// KOR_BENCH_ITEMS: the catalogue's items.
inline int itemCount(int fallback) { return countFromEnvironment("KOR_BENCH_ITEMS", fallback); }
// KOR_BENCH_ORDER_LINES: the lines of the order a document benchmark writes.
inline int orderLineCount(int fallback) { return countFromEnvironment("KOR_BENCH_ORDER_LINES", fallback); }

}  // namespace korbench
