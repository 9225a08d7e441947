// The save XML reader: any text must be read or refused whole, never crash; what reads must
// write and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "save/c_UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static bool ready = [] {
        g_UserData = nullptr;
        return true;
    }();
    (void)ready;
    c_UserData user;
    user.Init();
    if (!user.ParseXML(reinterpret_cast<const char*>(data), static_cast<int>(size))) return 0;
    int n = 0;
    std::unique_ptr<char[]> first(user.GenerateXML(n));
    c_UserData again;
    again.Init();
    if (!again.ParseXML(first.get(), n)) __builtin_trap();
    int m = 0;
    std::unique_ptr<char[]> second(again.GenerateXML(m));
    // Pins are appended to those already there, so only a second pass may differ by them.
    if (user.MiniMapPins.size() == again.MiniMapPins.size() &&
        (n != m || std::string(first.get(), static_cast<size_t>(n)) != std::string(second.get(), static_cast<size_t>(m))))
        __builtin_trap();
    user.RepairLoadedState(true);
    return 0;
}
