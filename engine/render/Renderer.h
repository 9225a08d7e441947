// The drawing backend seen from the engine: textures, shader programs, offscreen targets, and the
// execution of a flattened draw list. One implementation per backend (GL on the window backend, a
// quiet one that only keeps sizes and counts on the null backend).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Math.h"

namespace vx {

enum class TextureFilter : uint8_t { Nearest, Linear };
enum class BlendMode : uint8_t { Alpha, Additive, Opaque };

struct Vertex {
    float x, y;   // world position in points
    float u, v;   // texture coordinates, 0..1, v = 0 at the top row of the image
    Color4B color;
};
static_assert(sizeof(Vertex) == 20);

using TextureHandle = uint32_t;  // 0 = none
using ProgramHandle = uint32_t;  // 0 = the default position-texture-colour program
using TargetHandle = uint32_t;   // 0 = the window

// A uniform value set on a program (floats only: the game's shaders need no more).
struct Uniform {
    std::string name;
    int count = 1;  // 1..4 components
    float v[4] = {0, 0, 0, 0};
};

struct DrawCommand {
    enum class Type : uint8_t {
        Triangles,    // `count` indices from `first` in DrawList::indices, three per triangle
        ClipBegin,    // start drawing a stencil: the following triangles mark stencil level n+1
        ClipContent,  // stencil done: the following triangles draw where the stencil level is n+1
        ClipEnd,      // content done: the stencil commands [first, first+count) of `commands` are drawn
                      // again to take the level back to n
    };
    Type type = Type::Triangles;
    BlendMode blend = BlendMode::Alpha;
    TextureHandle texture = 0;  // 0 = untextured (vertex colour only)
    ProgramHandle program = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    float alphaThreshold = 1.0f;  // ClipBegin: stencil pixels with alpha <= threshold are skipped (1 = none)
    bool inverted = false;        // ClipBegin: draw outside the stencil
    const std::vector<Uniform>* uniforms = nullptr;  // program uniforms, alive during the render call
};

struct DrawList {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCommand> commands;
    void clear() { vertices.clear(); indices.clear(); commands.clear(); }
};

// How world points map to the target: the visible rectangle [0,w]x[0,h], y up.
//
// Orientation: textures hold pictures top row first (v = 0 is the top), whether uploaded or drawn
// into as a target; the renderer flips its projection when drawing into a target so that a target's
// texture shows upright when drawn like any other. `readPixels` returns rows top-down for targets and
// for the window alike. An untextured command (texture 0) samples white.
struct Viewport {
    float width = 0, height = 0;
};

struct RenderStats {
    uint64_t frames = 0;
    uint64_t drawCalls = 0;
    uint64_t triangles = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual const char* name() const = 0;
    // Pixels are RGBA8, rows top-down. Null pixels create an uninitialised texture.
    virtual TextureHandle createTexture(int width, int height, const uint8_t* rgba, TextureFilter filter) = 0;
    virtual void updateTexture(TextureHandle tex, int x, int y, int width, int height, const uint8_t* rgba) = 0;
    virtual void setTextureFilter(TextureHandle tex, TextureFilter filter) = 0;
    virtual void destroyTexture(TextureHandle tex) = 0;

    // Returns 0 and fills `error` when the sources do not compile or link.
    virtual ProgramHandle createProgram(const std::string& vertexSrc, const std::string& fragmentSrc,
                                        std::string* error) = 0;
    virtual void destroyProgram(ProgramHandle program) = 0;

    // An offscreen target drawing into `texture` (its size), with its own stencil buffer.
    virtual TargetHandle createTarget(TextureHandle texture, int width, int height) = 0;
    virtual void destroyTarget(TargetHandle target) = 0;

    // Draws the list into the target now. With `clear`, the target is cleared first.
    virtual void render(const DrawList& list, TargetHandle target, const Viewport& viewport, bool clear,
                        const Color4F& clearColor) = 0;
    // Reads a target back as RGBA8 with rows top-down. False when the target cannot be read.
    virtual bool readPixels(TargetHandle target, int width, int height, std::vector<uint8_t>& rgba) = 0;

    // Window targets only: shows the frame drawn since the last present.
    virtual void present() {}

    // The largest texture side the backend accepts.
    virtual int maxTextureSize() const { return 4096; }

    const RenderStats& stats() const { return m_stats; }

    // The renderer of the running backend. Before a backend sets one, a quiet renderer answers.
    static Renderer& current();
    static void setCurrent(Renderer* r);  // nullptr restores the quiet one

protected:
    RenderStats m_stats;
};

// Keeps texture sizes and counts draws; draws nothing. Reads back transparent pixels.
std::unique_ptr<Renderer> makeQuietRenderer();

// The default shaders (GLSL ES 1.00). Game fragment shaders receive `v_color` (vec4), `v_texCoord`
// (vec2) and sample `u_texture`.
const char* defaultVertexShader();
const char* defaultFragmentShader();

}  // namespace vx
