// The length of a sound file, read from its header without decoding it.
//
// The quiet audio device has no clock of its own: it ends a one-shot voice after the file's length.
// Two containers are understood: RIFF/WAVE (fmt and data chunks) and Ogg Vorbis (sample rate from the
// identification header, length from the granule position of the stream's last page). Anything else,
// or a header that does not hold together, is refused with the reason and the byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

struct AudioHeader {
    const char* format = "";  // "wav" or "ogg"
    int channels = 0;
    int sampleRate = 0;
    uint64_t frames = 0;  // samples per channel
    double seconds = 0;
};

// Each returns false and sets `error` (when given) when the data is not a readable file of that kind.
bool readWavHeader(const uint8_t* data, size_t size, AudioHeader& out, std::string* error);
bool readOggHeader(const uint8_t* data, size_t size, AudioHeader& out, std::string* error);
// Chooses the reader by the first bytes ("RIFF" or "OggS").
bool readAudioHeader(const uint8_t* data, size_t size, AudioHeader& out, std::string* error);

}  // namespace vx
