// mapbake --in FILE.grid --out FILE.data [--depfile FILE]
// Writes the map file baked from a grid and its legends (see Mapbake.h for the source format).
#include <cstdio>
#include <cstring>
#include <string>

#include "Mapbake.h"

int main(int argc, char** argv) {
    std::string in, out, depfile;
    for (int i = 1; i < argc; ++i) {
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = false;
        if (!std::strcmp(argv[i], "--in")) ok = value(in);
        else if (!std::strcmp(argv[i], "--out")) ok = value(out);
        else if (!std::strcmp(argv[i], "--depfile")) ok = value(depfile);
        if (!ok) {
            std::fprintf(stderr, "mapbake: unknown or incomplete option '%s'\n", argv[i]);
            return 2;
        }
    }
    if (in.empty() || out.empty()) {
        std::fprintf(stderr, "usage: mapbake --in FILE.grid --out FILE.data [--depfile FILE]\n");
        return 2;
    }
    mapbake::Errors errors;
    const bool ok = mapbake::run(in, out, depfile, errors);
    for (const auto& e : errors) std::fprintf(stderr, "mapbake: %s\n", e.c_str());
    return ok ? 0 : 1;
}
