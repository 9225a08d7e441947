// Scripted input for the headless backend, from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "backends/null/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    vx::InputScript script;
    std::string error;
    if (vx::InputScript::parse(text, "fuzz", &script, &error)) {
        // Accepted scripts keep their promises: frames never go back.
        int64_t last = 0;
        for (const auto& e : script.events()) {
            if (e.frame < last) __builtin_trap();
            last = e.frame;
        }
    } else if (error.rfind("fuzz:", 0) != 0) {
        __builtin_trap();
    }
    return 0;
}
