// The cloud backup reader: any blob must unpack into a save text and a whole world block, or be
// refused; an unpacked blob must pack and unpack to the same contents.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "save/c_CloudPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string xml;
    auto block = std::make_unique<BigData>();
    std::string why;
    if (!c_CloudPayload::Unpack(data, size, xml, *block, &why)) return 0;
    std::vector<uint8_t> again = c_CloudPayload::Pack(xml.data(), xml.size(), *block, 1234);
    std::string xml2;
    auto block2 = std::make_unique<BigData>();
    if (!c_CloudPayload::Unpack(again.data(), again.size(), xml2, *block2, &why)) __builtin_trap();
    if (xml2 != xml || std::memcmp(block.get(), block2.get(), sizeof(BigData)) != 0) __builtin_trap();
    return 0;
}
