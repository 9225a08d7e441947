// sndgen --in <notes> --out <file.wav|file.ogg> [--mono]: see Sndgen.h.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "Sndgen.h"

// Reads a note file, parses and renders it, and writes the encoded sound to the output path. Each
// stage runs only if the one before it succeeded, so a note file with mistakes leaves existing
// output untouched. Exit code 2 means wrong usage, 1 a failure while working.
int main(int argc, char** argv) {
    std::string in, out;
    bool mono = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--in" && i + 1 < argc) in = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--mono") mono = true;
        else {
            std::fprintf(stderr, "usage: sndgen --in <notes> --out <file.wav|file.ogg> [--mono]\n");
            return 2;
        }
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: sndgen --in <notes> --out <file.wav|file.ogg> [--mono]\n");
        return 2;
    }
    std::ifstream f(in, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "sndgen: cannot read %s\n", in.c_str());
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(f)), {});
    sndgen::Song song;
    std::vector<std::string> errors;
    if (!sndgen::parse(text, in, song, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    // With --mono the song is rendered straight into one channel, which leaves out panning, rather
    // than being mixed down afterwards.
    const int channels = mono ? 1 : song.channels;
    std::vector<float> samples = sndgen::render(song, channels);
    std::vector<uint8_t> bytes;
    // The ending is compared case-sensitively, and a bare ".ogg" doesn't count.
    const bool ogg = out.size() > 4 && out.compare(out.size() - 4, 4, ".ogg") == 0;
    if (!ogg || !sndgen::oggBytes(samples, channels, song.rate, bytes)) bytes = sndgen::wavBytes(samples, channels, song.rate);
    // The data goes to a neighbouring file first, and the inner block closes the stream before the
    // rename, so the final name is not given to a half-written file.
    const std::string tmp = out + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!o) {
            std::fprintf(stderr, "sndgen: cannot write %s\n", tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "sndgen: cannot rename %s to %s\n", tmp.c_str(), out.c_str());
        return 1;
    }
    return 0;
}
