// The data-file loader and the key-string scrambler.
//
// Every XML data file may ship plain, or packed under its name with a "c" appended:
//   [int32 LE uncompressed size][one LZ4 block]  (both scrambled)  [int32 LE seed]  (plain)
// The same scrambler and layout carry the save record and the cloud backups. The scramble is a
// light obfuscation of shipped and saved data, not protection: every reader treats what it
// unscrambles as untrusted and checks sizes and content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class c_DataFile {
public:
    // Largest uncompressed size a packed file or blob may claim.
    static constexpr size_t kMaxUnpackedSize = 64u << 20;
    // Largest packed file read: what the largest text may pack into, with the size and the seed.
    static constexpr size_t kMaxPackedSize = 8 + kMaxUnpackedSize + kMaxUnpackedSize / 255 + 16;

    // The 203-character key (lower-case letters and digits), fixed at build time.
    static const char* Key();

    // XORs byte i with the low 8 bits of key[i mod 203] * i * seed. Self-inverse; byte 0 never
    // changes; only the seed's low byte matters.
    static void Scramble(uint8_t* data, size_t length, int32_t seed);
    // Unscrambles a buffer whose last 4 bytes hold the seed (bytes 0..length-5, seed byte at
    // length-4). Below 5 bytes nothing changes.
    static void Unscramble(uint8_t* data, size_t length);

    // The packed layout of `data` with `seed` (LZ4 at the default level).
    static std::vector<uint8_t> Pack(const void* data, size_t length, int32_t seed);
    // Reads the packed layout. False, with the reason, when the blob is shorter than 8 bytes, claims
    // a size above `maxSize` (or below 0), or its block does not decompress to exactly that size.
    static bool Unpack(const uint8_t* blob, size_t length, std::vector<uint8_t>& out, std::string* why,
                       size_t maxSize = kMaxUnpackedSize);

    // The text of a data file as a new NUL-terminated array (release with delete[]); never null.
    // The packed form is tried first; a damaged packed file is reported ("BadPackedFile") and the
    // plain file read instead; a missing file gives an empty text. Only regular files are read, the
    // plain text up to kMaxUnpackedSize bytes and the packed form up to what that size packs into;
    // any other file is refused with a warning naming it, as if it were missing.
    static char* Load(const char* path);
    // The same, with the number of bytes before the final NUL (the text may hold a NUL sooner).
    static char* Load(const char* path, size_t* length);
};
