/*
 * Holds the single application object, the fallback device services and the mapping from locale
 * names to language codes. Device calls go through platform() to the installed backend, or to the
 * fallback when there is none, while background and foreground moves are journaled and then passed
 * to the delegate.
 */
#include "platform/Application.h"

#include <cctype>
#include <ctime>

#include "base/Log.h"

namespace vx {

int Platform::languageCode() const { return 0; }

void Platform::setKeepScreenOn(bool on) { Journal::get("device").addf("keepScreenOn %d", on ? 1 : 0); }

bool Platform::openURL(const std::string& url) {
    Journal::get("device").add("openURL " + url);
    return false;
}

// Only the leading letters count, in lower case: "pt-BR" stops at '-' and gives "pt", so 11. An
// empty name gives 0, the same as English.
int languageCodeForLocale(const std::string& locale) {
    std::string lang;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Entry {
        const char* code;
        int value;
    };
    static const Entry table[] = {{"en", 0}, {"zh", 1}, {"fr", 2},  {"it", 3},  {"de", 4},
                                  {"es", 5}, {"ru", 7}, {"ko", 8},  {"ja", 9},  {"pt", 11},
                                  {"pl", 14}, {"tr", 15}, {"th", 20}, {"id", 21}, {"in", 21}};
    for (const auto& e : table)
        if (lang == e.code) return e.value;
    return 0;
}

Application& Application::instance() {
    static Application app;
    return app;
}

Platform& Application::platform() const {
    static Platform quiet;
    return m_platform ? *m_platform : quiet;
}

uint32_t Application::randomSeed() const {
    // A fixed seed of 0 is still used, since the test is for presence, not value.
    return m_seed ? *m_seed : static_cast<uint32_t>(std::time(nullptr));
}

void Application::enterBackground() {
    // A repeated notice is ignored, so the delegate sees strictly alternating moves. The flag
    // changes before the delegate runs, so inBackground() is already true inside its callback.
    if (m_background) return;
    m_background = true;
    Journal::get("device").add("background");
    if (m_delegate) m_delegate->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!m_background) return;
    m_background = false;
    Journal::get("device").add("foreground");
    if (m_delegate) m_delegate->applicationWillEnterForeground();
}

}  // namespace vx
