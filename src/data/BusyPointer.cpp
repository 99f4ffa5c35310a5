/*
 * Each BusyPointer calls the installed hook with true when built and with false when destroyed;
 * with no hook set, nothing happens.
 */
#include "data/BusyPointer.h"

namespace kor {

namespace {
std::function<void(bool)> g_hook;
}

BusyPointer::BusyPointer()
{
    if (g_hook)
        g_hook(true);
}

BusyPointer::~BusyPointer()
{
    if (g_hook)
        g_hook(false);
}

void BusyPointer::setHook(std::function<void(bool)> hook) { g_hook = std::move(hook); }

}  // namespace kor
