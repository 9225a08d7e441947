// The cloud backup blob, for every writer and reader of it:
//
//   [int32 U][LZ4 block of the payload, c bytes]   scrambled with the seed
//   [int32 seed 0..31999]                           plain
//
// and the payload of U bytes: [int32 n][n bytes of save XML][461,952-byte world-state block].
// All integers little-endian. A blob comes from outside: the reader bounds every size before it
// uses it and takes a blob only when its block decompresses to exactly the stated size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "save/BigData.h"

class c_CloudPayload {
public:
    static constexpr const char* kSlotName = "VantorSaveGame";
    // The largest save XML a blob may carry.
    static constexpr size_t kMaxXml = 1u << 20;

    // The blob of the save XML (n bytes) and the block, scrambled with seed. Empty on failure.
    static std::vector<uint8_t> Pack(const char* xml, size_t n, const BigData& block, int32_t seed);
    // Reads a blob. False, with the reason, when it is too short, its size fields are out of
    // bounds, its block does not decompress to exactly the stated size, or fewer than 461,952
    // bytes follow the XML (that case also sends "Wrong Cloud save bigdata size" with the count).
    static bool Unpack(const uint8_t* blob, size_t size, std::string& xml, BigData& block, std::string* why);
    // The same, into the buffers c_UserData::Reset(char*, BigData*) takes (new[] and new).
    static bool Unpack(const uint8_t* blob, size_t size, char*& xml, BigData*& block, std::string* why);
};
