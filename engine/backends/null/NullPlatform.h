// The device as the headless backend shows it: a fixed language, and the base journaling of every
// other service (nothing happens on screen or in a browser).
#pragma once

#include "platform/Application.h"

namespace vx {

class NullPlatform : public Platform {
public:
    explicit NullPlatform(int languageCode) : m_language(languageCode) {}
    int languageCode() const override { return m_language; }

    // The language from a command-line code when one was given (>= 0), else from LANG.
    static int languageFromEnvironment(int given);

private:
    int m_language;
};

}  // namespace vx
