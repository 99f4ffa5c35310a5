#pragma once
// Shows the busy (hourglass) pointer for as long as the object lives. The pointer itself is put
// up by a hook the program installs, so the data layer stays free of windows.
#include <functional>

namespace kor {

class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

    // hook(true) puts the busy pointer up, hook(false) takes it down again.
    static void setHook(std::function<void(bool)> hook);
};

}  // namespace kor
