// datapack: writes the packed form of data files (the name with "c" appended) or reads one back.
//   datapack pack <in> <out> [seed]     datapack unpack <in> <out>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/c_DataFile.h"

namespace {

bool readFile(const char* path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), {});
    return !f.bad();
}

bool writeFile(const char* path, const std::vector<uint8_t>& data) {
    std::string tmp = std::string(path) + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!f) return false;
    }
    return std::rename(tmp.c_str(), path) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: datapack pack <in> <out> [seed] | datapack unpack <in> <out>\n");
        return 2;
    }
    std::string mode = argv[1];
    std::vector<uint8_t> in;
    if (!readFile(argv[2], in)) {
        std::fprintf(stderr, "datapack: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<uint8_t> out;
    if (mode == "pack") {
        // A fixed default seed keeps the build's output the same from run to run.
        int32_t seed = argc > 4 ? static_cast<int32_t>(std::strtol(argv[4], nullptr, 10)) : 173;
        out = c_DataFile::Pack(in.data(), in.size(), seed);
        if (out.empty()) {
            std::fprintf(stderr, "datapack: %s is too large to pack\n", argv[2]);
            return 1;
        }
    } else if (mode == "unpack") {
        std::string why;
        if (!c_DataFile::Unpack(in.data(), in.size(), out, &why)) {
            std::fprintf(stderr, "datapack: %s: %s\n", argv[2], why.c_str());
            return 1;
        }
    } else {
        std::fprintf(stderr, "datapack: unknown mode %s\n", mode.c_str());
        return 2;
    }
    if (!writeFile(argv[3], out)) {
        std::fprintf(stderr, "datapack: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
