/*
 * Picks the headless run's language; without a given code or LANG it is 0.
 */
#include "backends/null/NullPlatform.h"

#include <cstdlib>

namespace vx {

int NullPlatform::languageFromEnvironment(int given) {
    if (given >= 0) return given;
    const char* lang = std::getenv("LANG");
    return lang ? languageCodeForLocale(lang) : 0;
}

}  // namespace vx
