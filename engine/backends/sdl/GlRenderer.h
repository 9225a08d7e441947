// The renderer of the window backend: OpenGL ES 2.0 calls only, on the context the backend made
// current. No GL types in this header, so the rest of the engine can hold one without GL headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Renderer.h"

namespace vx {

class GlRenderer : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current context. Creates the built-in programs, the white texture and the buffers.
    bool init(std::string* error);
    // Deletes every GL object while the context is still current. The renderer is unusable after.
    void release();

    // The window's drawable size in pixels (the window target's viewport).
    void setWindowPixelSize(int width, int height);
    // Called by present() to show the frame (the backend swaps its window here).
    void setPresentHook(std::function<void()> hook) { m_presentHook = std::move(hook); }

    const char* name() const override { return "gl"; }
    TextureHandle createTexture(int width, int height, const uint8_t* rgba, TextureFilter filter) override;
    void updateTexture(TextureHandle tex, int x, int y, int width, int height, const uint8_t* rgba) override;
    void setTextureFilter(TextureHandle tex, TextureFilter filter) override;
    void destroyTexture(TextureHandle tex) override;

    ProgramHandle createProgram(const std::string& vertexSrc, const std::string& fragmentSrc,
                                std::string* error) override;
    void destroyProgram(ProgramHandle program) override;

    TargetHandle createTarget(TextureHandle texture, int width, int height) override;
    void destroyTarget(TargetHandle target) override;

    void render(const DrawList& list, TargetHandle target, const Viewport& viewport, bool clear,
                const Color4F& clearColor) override;
    bool readPixels(TargetHandle target, int width, int height, std::vector<uint8_t>& rgba) override;
    void present() override;
    int maxTextureSize() const override { return m_maxTextureSize; }
    // The largest side the window's viewport can have; beyond it nothing is drawn.
    int maxViewportSide() const { return m_maxViewportSide; }

    // What the context offers, as found by init().
    bool hasUintIndices() const { return m_uintIndices; }
    bool hasPackedDepthStencil() const { return m_packedDepthStencil; }
    // Draws with 16-bit index batches even where 32-bit indices exist (lets the fallback be tested
    // on drivers that have them).
    void forceShortIndices(bool on) { m_forceShort = on; }

private:
    struct Impl;
    std::unique_ptr<Impl> m;
    std::function<void()> m_presentHook;
    int m_maxTextureSize = 2048;
    int m_maxViewportSide = 2048;
    bool m_uintIndices = false;
    bool m_packedDepthStencil = false;
    bool m_forceShort = false;
};

}  // namespace vx
