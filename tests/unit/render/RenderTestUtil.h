// Shared helpers of the render tests: a scratch folder with generated pictures, a clean engine state
// per test, and the draw list of a tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Director.h"
#include "base/Ref.h"
#include "render/Image.h"
#include "render/RenderQueue.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

namespace vxtest {

// Owns one folder under the system's temp directory: the constructor makes it empty and the
// destructor deletes it with its contents. Keep one object per folder, since a copy would delete
// the same folder when it dies.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag) {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter keeps
        // objects within one program apart. In process 4242 the first object, made with tag
        // "shader", gets vx_render_shader_4242_1.
        m_path = std::filesystem::temp_directory_path() /
                 ("vx_render_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // Process ids are reused, so a folder left by a run that died may already have this name.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string path(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& text) const {
        std::string p = path(name);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // A PNG of one colour.
    std::string writePng(const std::string& name, int w, int h, vx::Color4B fill = {255, 255, 255, 255}) const {
        vx::Image img;
        img.initWithRaw(w, h, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img.setPixel(x, y, fill);
        std::string p = path(name);
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        // ASSERT cannot be used in a function that returns a value, so a failed save is recorded
        // and the path still comes back.
        EXPECT_TRUE(img.saveToPng(p)) << p;
        return p;
    }

private:
    std::filesystem::path m_path;
};

// Each test starts with no director, no sheets and no cached textures, and leaves none behind.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        // Sheets and director go first, then the drain lets go of objects still waiting in the
        // pool, and the texture cache is emptied last, when those users are gone.
        vx::SpriteFrameCache::instance().removeAll();
        vx::Director::destroyInstance();
        vx::AutoreleasePool::instance().drain();
        vx::TextureCache::instance().removeAll();
    }
    static void drain() { vx::AutoreleasePool::instance().drain(); }
};

// A quiet renderer that also remembers what it was asked to draw and build.
class RecordingRenderer : public vx::Renderer {
public:
    struct RenderCall {
        vx::TargetHandle target;
        vx::Viewport viewport;
        bool clear;
        vx::Color4F clearColor;
        vx::DrawList list;
    };
    // Becomes the current renderer on construction, so a test declares it before the objects that
    // should use it. The destructor sets none rather than the previous one. It runs at the end of
    // the test body, before TearDown drains the pool.
    RecordingRenderer() : m_quiet(vx::makeQuietRenderer()) { vx::Renderer::setCurrent(this); }
    ~RecordingRenderer() override { vx::Renderer::setCurrent(nullptr); }

    const char* name() const override { return "recording"; }
    vx::TextureHandle createTexture(int w, int h, const uint8_t* rgba, vx::TextureFilter f) override {
        return m_quiet->createTexture(w, h, rgba, f);
    }
    void updateTexture(vx::TextureHandle t, int x, int y, int w, int h, const uint8_t* rgba) override {
        m_quiet->updateTexture(t, x, y, w, h, rgba);
    }
    void setTextureFilter(vx::TextureHandle t, vx::TextureFilter f) override { m_quiet->setTextureFilter(t, f); }
    void destroyTexture(vx::TextureHandle t) override { m_quiet->destroyTexture(t); }
    vx::ProgramHandle createProgram(const std::string& vs, const std::string& fs, std::string* error) override {
        lastVertexSource = vs;
        lastFragmentSource = fs;
        return m_quiet->createProgram(vs, fs, error);
    }
    void destroyProgram(vx::ProgramHandle p) override {
        destroyedPrograms.push_back(p);
        m_quiet->destroyProgram(p);
    }
    vx::TargetHandle createTarget(vx::TextureHandle t, int w, int h) override { return m_quiet->createTarget(t, w, h); }
    void destroyTarget(vx::TargetHandle t) override {
        destroyedTargets.push_back(t);
        m_quiet->destroyTarget(t);
    }
    void render(const vx::DrawList& list, vx::TargetHandle target, const vx::Viewport& vp, bool clear,
                const vx::Color4F& color) override {
        // Nothing is passed on to the quiet renderer here. The list is copied, so a recorded call
        // can be inspected after its queue is gone.
        calls.push_back({target, vp, clear, color, list});
    }
    bool readPixels(vx::TargetHandle t, int w, int h, std::vector<uint8_t>& rgba) override {
        ++reads;
        return m_quiet->readPixels(t, w, h, rgba);
    }
    int maxTextureSize() const override { return maxSize; }

    std::vector<RenderCall> calls;
    std::string lastVertexSource, lastFragmentSource;
    std::vector<vx::ProgramHandle> destroyedPrograms;
    std::vector<vx::TargetHandle> destroyedTargets;
    int reads = 0;
    // Tests may lower this to reach the size limit with small numbers.
    int maxSize = 4096;

private:
    std::unique_ptr<vx::Renderer> m_quiet;
};

// What one visit of `root` puts in a draw list.
inline vx::DrawList drawListOf(vx::Node* root) {
    vx::RenderQueue q;
    root->visit(q, vx::Affine{});
    vx::DrawList list;
    q.flatten(list);
    return list;
}

}  // namespace vxtest
