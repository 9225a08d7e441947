// Packed data files and cloud blobs: any bytes must unpack cleanly or be refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/c_DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> out;
    std::string why;
    if (c_DataFile::Unpack(data, size, out, &why, 1u << 20)) {
        // What unpacks must pack and unpack to the same text.
        auto again = c_DataFile::Pack(out.data(), out.size(), 3);
        std::vector<uint8_t> back;
        if (!c_DataFile::Unpack(again.data(), again.size(), back, &why, 1u << 20) || back != out) __builtin_trap();
    }
    return 0;
}
