#include <unordered_map>

#include "render/Renderer.h"

namespace vx {

namespace {

// Answers like a renderer without drawing: handles, sizes and counts.
class QuietRenderer : public Renderer {
public:
    const char* name() const override { return "quiet"; }

    TextureHandle createTexture(int width, int height, const uint8_t*, TextureFilter) override {
        // One counter serves textures, programs and targets, so no two share a number. It is
        // raised before use, which keeps 0 free to mean failure in createProgram and createTarget.
        TextureHandle h = ++m_next;
        m_sizes[h] = {width, height};
        return h;
    }
    void updateTexture(TextureHandle, int, int, int, int, const uint8_t*) override {}
    void setTextureFilter(TextureHandle, TextureFilter) override {}
    void destroyTexture(TextureHandle tex) override { m_sizes.erase(tex); }

    ProgramHandle createProgram(const std::string& vs, const std::string& fs, std::string* error) override {
        if (vs.empty() || fs.empty()) {
            if (error) *error = "empty shader source";
            return 0;
        }
        return ++m_next;
    }
    void destroyProgram(ProgramHandle) override {}

    TargetHandle createTarget(TextureHandle texture, int, int) override {
        // A target needs a texture that is still registered; after destroyTexture the same handle
        // gives 0.
        return m_sizes.count(texture) ? ++m_next : 0;
    }
    void destroyTarget(TargetHandle) override {}

    void render(const DrawList& list, TargetHandle, const Viewport&, bool, const Color4F&) override {
        if (list.commands.empty() && list.vertices.empty()) return;
        for (const auto& c : list.commands) {
            // Clip markers are not draw calls. A command's count is in indices, so 12 of them add
            // 4 triangles.
            if (c.type != DrawCommand::Type::Triangles) continue;
            ++m_stats.drawCalls;
            m_stats.triangles += c.count / 3;
        }
    }
    bool readPixels(TargetHandle, int width, int height, std::vector<uint8_t>& rgba) override {
        // Gives the size a caller expects, zero-filled: 2 by 3 pixels make 24 bytes.
        rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        return true;
    }
    void present() override { ++m_stats.frames; }

private:
    struct Sz {
        int w, h;
    };
    uint32_t m_next = 0;
    std::unordered_map<TextureHandle, Sz> m_sizes;
};

// Not owned: whoever sets a renderer must clear or replace it here before destroying it.
Renderer* g_current = nullptr;

}  // namespace

std::unique_ptr<Renderer> makeQuietRenderer() { return std::make_unique<QuietRenderer>(); }

Renderer& Renderer::current() {
    if (g_current) return *g_current;
    // Built the first time it is needed, then kept. Passing null to setCurrent brings it back into
    // use.
    static std::unique_ptr<Renderer> quiet = makeQuietRenderer();
    return *quiet;
}

void Renderer::setCurrent(Renderer* r) { g_current = r; }

const char* defaultVertexShader() {
    // Nodes send vertices already in world space, so the projection is the one matrix applied.
    return R"(attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";
}

const char* defaultFragmentShader() {
    // GLSL ES gives floats no default precision in fragment shaders, hence the guarded line at the
    // top.
    return R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";
}

}  // namespace vx
