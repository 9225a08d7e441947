// Sound file headers: the WAV and Ogg readers must refuse or accept any bytes without reading past
// them, and an accepted file must give a length that makes sense.
#include <cmath>
#include <cstdlib>
#include <string>

#include "audio/AudioHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::AudioHeader h;
    std::string error;
    for (auto reader : {vx::readWavHeader, vx::readOggHeader, vx::readAudioHeader}) {
        error.clear();
        if (reader(data, size, h, &error)) {
            if (h.sampleRate <= 0 || h.channels <= 0 || !(h.seconds >= 0) || !std::isfinite(h.seconds))
                std::abort();
        } else if (error.empty()) {
            std::abort();  // a refusal always says why
        }
    }
    return 0;
}
