// The text catalogue over any text.data: loading never crashes, a failed load leaves the catalogue
// empty, and every key read looks up the first text of its suffixed form, else its own first text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "base/Log.h"
#include "core/c_Localization.h"
#include "platform/FileUtils.h"

namespace {

// The file's path in an asset root of its own, in memory (tmpfs) where there is one.
std::string catalogueFile() {
    static const std::string path = [] {
        vx::setLogLevel(vx::LogLevel::Error);
        std::string root = newScratchFolder("text");
        std::filesystem::create_directories(root + "/tolm_scenes");
        vx::FileUtils::instance().setAssetRoot(root);
        return root + "/" + c_Localization::kFile;
    }();
    return path;
}

// The first text of a key in the catalogue, or null.
const std::string* firstText(const c_Localization& l, const std::string& key) {
    auto it = l.m_Texts.lower_bound(key);
    return it != l.m_Texts.end() && it->first == key ? &it->second : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string path = catalogueFile();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    vx::Journal::clearAll();
    c_Localization l;
    // English, a language of its own element, and one that falls back to English.
    for (int code : {0, 2, 20}) {
        if (!l.Load(code) && !l.m_Texts.empty()) __builtin_trap();
        if (std::strcmp(l.GetString(nullptr), " ") != 0) __builtin_trap();
        for (const auto& [key, text] : l.m_Texts) {
            const std::string* suffixed = firstText(l, key + l.m_KeySuffix);
            const std::string* own = firstText(l, key);
            const std::string& expected = suffixed ? *suffixed : *own;
            if (expected != l.GetString(key.c_str())) __builtin_trap();
        }
    }
    return 0;
}
