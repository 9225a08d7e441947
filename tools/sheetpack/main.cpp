// sheetpack --manifest FILE --name SHEET --out-dir DIR [--depfile FILE]
// Writes DIR/SHEET.png and DIR/SHEET.plist from the manifest (see Sheetpack.h for the formats).
#include <cstdio>
#include <cstring>
#include <string>

#include "Sheetpack.h"

// Turns the command line into one call of sheetpack::run and prints the messages it collects,
// whatever its result. A bad or missing option ends with exit code 2 before any work starts, a
// failed run with 1.
int main(int argc, char** argv) {
    std::string manifest, name, outDir, depfile;
    for (int i = 1; i < argc; ++i) {
        // Takes the argument after the option and moves i onto it. With nothing left it leaves i
        // alone, so the message below still names the option itself.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        bool ok = false;
        if (!std::strcmp(argv[i], "--manifest")) ok = value(manifest);
        else if (!std::strcmp(argv[i], "--name")) ok = value(name);
        else if (!std::strcmp(argv[i], "--out-dir")) ok = value(outDir);
        else if (!std::strcmp(argv[i], "--depfile")) ok = value(depfile);
        if (!ok) {
            std::fprintf(stderr, "sheetpack: unknown or incomplete option '%s'\n", argv[i]);
            return 2;
        }
    }
    if (manifest.empty() || name.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: sheetpack --manifest FILE --name SHEET --out-dir DIR [--depfile FILE]\n");
        return 2;
    }
    sheetpack::Errors errors;
    bool ok = sheetpack::run(manifest, name, outDir, depfile, errors);
    for (const auto& e : errors) std::fprintf(stderr, "sheetpack: %s\n", e.c_str());
    return ok ? 0 : 1;
}
