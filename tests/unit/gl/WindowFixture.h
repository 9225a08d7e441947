// A window backend on the offscreen video driver, fresh for each test, and helpers to build draw lists
// and read pixels back.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/GlRenderer.h"
#include "backends/sdl/SdlBackend.h"
#include "base/Director.h"
#include "render/RenderQueue.h"
#include "render/Renderer.h"

namespace vxtest {

// Offscreen video and silent audio, unless a driver was chosen outside (SDL_VIDEODRIVER=x11 under
// xvfb-run checks the X11 path).
inline void useHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

// The GL driver libraries are loaded with the context and unloaded when SDL quits, orphaning what
// they keep for the whole process; the leak checker would report that as ours. Kept mapped, their
// allocations stay reachable from their own data.
inline void keepGraphicsDriversLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libEGL") ||
                         std::strstr(name, "libgallium") || std::strstr(name, "libLLVM")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

class WindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        useHeadlessDrivers();
        vx::Director::destroyInstance();
        backend = std::make_unique<vx::SdlBackend>();
        vx::BackendOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.title = "test";
        std::string error;
        if (!backend->init(o, &error)) {
            backend.reset();
            GTEST_SKIP() << "no GL context here: " << error;
        }
        gl = backend->renderer();
        keepGraphicsDriversLoaded();
    }

    void TearDown() override {
        backend.reset();
        vx::Director::destroyInstance();
    }

    std::unique_ptr<vx::SdlBackend> backend;
    vx::GlRenderer* gl = nullptr;
};

inline bool near(vx::Color4B a, vx::Color4B b, int tolerance = 2) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
}

inline std::string str(vx::Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

// A read-back picture, rows top-down.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    vx::Color4B at(int x, int y) const {
        const uint8_t* p =
            rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

inline Pixels readBack(vx::Renderer& r, vx::TargetHandle target, int w, int h) {
    Pixels p;
    p.width = w;
    p.height = h;
    EXPECT_TRUE(r.readPixels(target, w, h, p.rgba));
    p.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return p;
}

constexpr vx::Color4B kWhite{255, 255, 255, 255};
constexpr vx::Color4B kRed{255, 0, 0, 255};
constexpr vx::Color4B kGreen{0, 255, 0, 255};
constexpr vx::Color4B kBlue{0, 0, 255, 255};
constexpr vx::Color4B kBlack{0, 0, 0, 255};

// A rectangle in world points (y up) with the texture's top row at its top edge.
inline void quad(vx::RenderQueue& q, float x0, float y0, float x1, float y1, vx::Color4B c = kWhite,
                 vx::Material m = {}, float z = 0) {
    const vx::Vertex v[4] = {
        {x0, y1, 0, 0, c},  // top-left
        {x0, y0, 0, 1, c},  // bottom-left
        {x1, y1, 1, 0, c},  // top-right
        {x1, y0, 1, 1, c},  // bottom-right
    };
    q.addQuad(z, m, v);
}

inline vx::Material textured(vx::TextureHandle t, vx::BlendMode b = vx::BlendMode::Alpha) {
    vx::Material m;
    m.texture = t;
    m.blend = b;
    return m;
}

}  // namespace vxtest
