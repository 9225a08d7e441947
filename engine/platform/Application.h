// The application and its delegate, and the device services every backend answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vx {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisampling = 0;
};

// The game's side of the application: launch, and the moves to and from the background.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Called before the backend creates its GL context; set the attributes with
    // Application::setGLContextAttrs.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// The device as the backend sees it. Each call is also written to the "device" journal.
class Platform {
public:
    virtual ~Platform() = default;
    // The device language in the game's codes: 0 English, 1 Chinese, 2 French, 3 Italian, 4 German,
    // 5 Spanish, 7 Russian, 8 Korean, 9 Japanese, 11 Portuguese, 14 Polish, 15 Turkish, 20 Thai,
    // 21 Indonesian.
    virtual int languageCode() const;
    virtual void setKeepScreenOn(bool on);
    virtual bool openURL(const std::string& url);
};

// Maps a locale name ("fr_FR.UTF-8", "pt-BR", "zh") to the game's language code; unknown is 0.
int languageCodeForLocale(const std::string& locale);

class Application {
public:
    static Application& instance();

    void setDelegate(ApplicationDelegate* d) { m_delegate = d; }
    ApplicationDelegate* delegate() const { return m_delegate; }

    static void setGLContextAttrs(const GLContextAttrs& a) { instance().m_attrs = a; }
    static GLContextAttrs getGLContextAttrs() { return instance().m_attrs; }

    // Device services, answered by the platform the backend installed (a quiet one before that).
    int getCurrentLanguageCode() const { return platform().languageCode(); }
    void setKeepScreenOn(bool on) { platform().setKeepScreenOn(on); }
    bool openURL(const std::string& url) { return platform().openURL(url); }

    void setPlatform(std::unique_ptr<Platform> p) { m_platform = std::move(p); }
    Platform& platform() const;

    // The seed for the C library's generator: the one given on the command line, else the time.
    void setFixedRandomSeed(std::optional<uint32_t> seed) { m_seed = seed; }
    std::optional<uint32_t> fixedRandomSeed() const { return m_seed; }
    uint32_t randomSeed() const;

    // Forwarded by the backend from the operating system.
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return m_background; }

private:
    ApplicationDelegate* m_delegate = nullptr;
    GLContextAttrs m_attrs;
    std::unique_ptr<Platform> m_platform;
    std::optional<uint32_t> m_seed;
    bool m_background = false;
};

}  // namespace vx
