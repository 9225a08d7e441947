/*
 * Draws lists of triangle and clip commands with OpenGL ES, into the window or into a texture, and
 * keeps the textures, programs and targets that the lists name by handle. init() needs a current
 * context and comes before creating or drawing; release() frees the GL objects. A render() picks
 * the surface, saves GL state, clears, cuts the commands into pieces the index type can address,
 * uploads them and lets a DrawPass issue the draws, then restores the state. Those steps share the
 * pieces, the buffers and the stencil's dirty mark in Impl, so their order matters.
 */
#include "backends/sdl/GlRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>
#include <unordered_map>

#include "base/Log.h"

namespace vx {

namespace {

// The slots are fixed so that one set of vertex pointers serves whichever program is bound;
// buildProgram() ties the shaders' attribute names to them.
constexpr GLuint kPositionAttrib = 0;
constexpr GLuint kTexCoordAttrib = 1;
constexpr GLuint kColorAttrib = 2;
constexpr GLsizei kStride = sizeof(Vertex);

// Stencil shapes cut from a picture: only texels more opaque than the threshold mark the stencil.
const char* kThresholdFragmentShader = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a <= u_alphaThreshold) discard;
    gl_FragColor = v_color * texel;
}
)";

// The size kept here is the one updateTexture() checks against and createTarget() takes for its
// target.
struct TextureInfo {
    GLuint id = 0;
    int width = 0, height = 0;
};

struct ProgramInfo {
    GLuint id = 0;
    // GL gives -1 for a uniform the linked program does not use, and the projection upload is
    // skipped then.
    GLint projection = -1;
    GLint texture = -1;
    std::unordered_map<std::string, GLint> uniforms;  // -1 cached too, so a missing name is asked once

    // Asks the driver for a name once and answers from the map afterwards. The cached locations
    // stay valid because a program is linked a single time, in buildProgram().
    GLint location(const std::string& name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name.c_str());
        uniforms.emplace(name, loc);
        return loc;
    }
};

// The texture is named by handle and not owned: it may be destroyed before the target, and
// surfaceOf() then refuses to draw into it.
struct TargetInfo {
    GLuint fbo = 0;
    GLuint depthStencil = 0;     // 0 until a list drawn into the target clips
    bool stencilRefused = false;  // the driver would not attach one: clips draw unclipped
    TextureHandle texture = 0;
    int width = 0, height = 0;
};

// One glDrawElements of a command: a run in the index buffer and the vertex its indices count from
// (always 0 with 32-bit indices; 16-bit batches rebase so that each fits).
struct Piece {
    // A byte offset into the bound index buffer, which glDrawElements takes in the form of a
    // pointer.
    uintptr_t offset;
    GLsizei count;
    uint32_t baseVertex;
};
// The slice of Impl::pieces that belongs to one command. A count of 0 means nothing to draw, as
// for clip commands and for triangles that were refused.
struct PieceRange {
    uint32_t first = 0, count = 0;
};

// Matches whole words of a space-separated list. Looking for "GL_OES_depth" in "GL_OES_depth24
// GL_OES_depth", the first hit is followed by '2' and is passed over, and the second one counts. A
// null list has no extension.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        bool startOk = p == list || p[-1] == ' ';
        bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

// The GL state render() touches, so it can be put back as it was.
struct SavedState {
    GLint fbo = 0, viewport[4] = {0, 0, 0, 0}, program = 0, arrayBuffer = 0, elementBuffer = 0;
    GLint activeTexture = GL_TEXTURE0, texture = 0;
    GLboolean blend = GL_FALSE, stencil = GL_FALSE, depth = GL_FALSE, cull = GL_FALSE, scissor = GL_FALSE;
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint stencilWriteMask = 0xFF, stencilFunc = GL_ALWAYS, stencilRef = 0, stencilValueMask = 0xFF;
    GLint stencilFail = GL_KEEP, stencilZFail = GL_KEEP, stencilZPass = GL_KEEP;
    GLint blendSrcRgb = GL_ONE, blendDstRgb = GL_ZERO, blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ZERO;
    GLfloat clearColor[4] = {0, 0, 0, 0};
    GLint clearStencil = 0;
    GLint attribEnabled[3] = {0, 0, 0};

    void save() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        // The caller's active unit has to be read before switching to unit 0, whose binding is the
        // one saved. Unit 0 is left active afterwards.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        blend = glIsEnabled(GL_BLEND);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWriteMask);
        glGetIntegerv(GL_STENCIL_FUNC, &stencilFunc);
        glGetIntegerv(GL_STENCIL_REF, &stencilRef);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &stencilValueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &stencilFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &stencilZFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &stencilZPass);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearStencil);
        for (GLuint i = 0; i < 3; ++i)
            glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &attribEnabled[i]);
    }

    static void setEnabled(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }

    void restore() const {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glUseProgram(static_cast<GLuint>(program));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer));
        // The saved texture belongs to unit 0, so it is bound there first and the caller's active
        // unit is chosen after that; the other way round would bind it to the wrong unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        setEnabled(GL_BLEND, blend);
        setEnabled(GL_STENCIL_TEST, stencil);
        setEnabled(GL_DEPTH_TEST, depth);
        setEnabled(GL_CULL_FACE, cull);
        setEnabled(GL_SCISSOR_TEST, scissor);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glStencilMask(static_cast<GLuint>(stencilWriteMask));
        glStencilFunc(static_cast<GLenum>(stencilFunc), stencilRef, static_cast<GLuint>(stencilValueMask));
        glStencilOp(static_cast<GLenum>(stencilFail), static_cast<GLenum>(stencilZFail),
                    static_cast<GLenum>(stencilZPass));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        glClearStencil(clearStencil);
        for (GLuint i = 0; i < 3; ++i)
            attribEnabled[i] ? glEnableVertexAttribArray(i) : glDisableVertexAttribArray(i);
    }
};

// Restores the 2D texture binding of unit 0 when it goes out of scope.
class TextureBindingGuard {
public:
    // Unit 0 stays active while the guard lives, so the code it protects can bind a texture
    // without choosing a unit.
    TextureBindingGuard() {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_active);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
    }
    ~TextureBindingGuard() {
        // The bind goes to the active unit, so it must come before the caller's unit is made
        // active again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
        glActiveTexture(static_cast<GLenum>(m_active));
    }
    // A copy would put the binding back a second time, over whatever had been bound in between.
    TextureBindingGuard(const TextureBindingGuard&) = delete;
    TextureBindingGuard& operator=(const TextureBindingGuard&) = delete;

private:
    GLint m_active = GL_TEXTURE0, m_texture = 0;
};

// Neither choice is a mipmap filter: the textures here have level 0 alone, and GL treats a texture
// as incomplete when its filter asks for levels it lacks.
GLint glFilter(TextureFilter f) { return f == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR; }

// Handles are unique across renderers, so an object that outlived one renderer cannot free another's.
uint32_t newHandle() {
    // Counting starts at 1, which leaves 0 free to mean the window as a target, the white texel as
    // a texture and the default shaders as a program.
    static uint32_t next = 0;
    return ++next;
}

}  // namespace

struct GlRenderer::Impl {
    std::unordered_map<TextureHandle, TextureInfo> textures;
    std::unordered_map<ProgramHandle, ProgramInfo> programs;
    std::unordered_map<TargetHandle, TargetInfo> targets;
    ProgramInfo defaultProgram;
    ProgramInfo thresholdProgram;
    GLint thresholdLocation = -1;
    GLuint white = 0;
    GLuint vbo = 0, ibo = 0;
    GLuint coverVbo = 0;  // four vertices covering the viewport, for stencil passes over all of it
    GLint windowFbo = 0;
    int windowWidth = 0, windowHeight = 0;
    int windowStencilBits = 8;
    bool windowStencilDirty = true;  // a swap leaves the back buffer's stencil undefined
    bool packedDepthStencil = false;
    bool ready = false;

    // Working storage for one render(): cutBatches() refills these three and DrawPass reads them.
    // They are members so that their memory is reused from one call to the next.
    std::vector<uint16_t> shortIndices;
    std::vector<Piece> pieces;
    // Runs parallel to the list's commands: entry i tells which pieces draw command i.
    std::vector<PieceRange> commandPieces;
    std::set<std::string> reported;
    std::set<GLenum> glErrorsSeen;

    // The key, not the message, decides whether a warning is a repeat. A fault that recurs on
    // every frame is logged once, and keys that contain a handle give each handle its own warning.
    void warnOnce(const std::string& key, const std::string& message) {
        if (reported.insert(key).second) logAt(LogLevel::Warning, "gl: %s", message.c_str());
    }

    // Debug builds empty GL's error queue here and log each error code the first time it appears.
    // With NDEBUG nothing is read, so errors stay pending until something drains them.
    void checkErrors(const char* where) {
#ifndef NDEBUG
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            if (glErrorsSeen.insert(e).second)
                logAt(LogLevel::Warning, "gl: error 0x%04x after %s", e, where);
#else
        (void)where;
#endif
    }

    // Clears pending errors so the next glGetError() speaks for the call that follows.
    void drainErrors(const char* where) {
        checkErrors(where);
        // In NDEBUG builds checkErrors() reads nothing, so this loop is what actually clears the
        // queue there.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // The steps of render(): the surface drawn into, its state, the list cut into draws and
    // uploaded, then the draws themselves.
    struct Surface;
    class DrawPass;
    bool surfaceOf(TargetHandle target, const DrawList& list, Surface& out);
    // Gives the target its stencil buffer, cleared, when it has none yet; false when it cannot.
    bool attachStencil(TargetInfo& t);
    void beginSurface(const Surface& s, bool clear, const Color4F& clearColor);
    void cutBatches(const DrawList& list, bool use16);
    void cutWholePiece(const DrawList& list, const DrawCommand& c);
    void cutShortPieces(const DrawList& list, const DrawCommand& c);
    void uploadBatches(const DrawList& list, bool use16);
};

namespace {

// Returns the shader's name, or 0 on failure, which GL never gives to a shader. A failed shader is
// deleted here, so the caller has nothing to clean up.
GLuint compileShader(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The driver may report a log length of 0, hence at least one byte; the resize below then cuts
    // the text at its terminating zero.
    std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, info.data());
    info.resize(std::strlen(info.c_str()));
    if (error)
        *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader does not compile: " + info;
    glDeleteShader(s);
    return 0;
}

// Fills `out` on success alone, and deletes what it had made on each failing path.
bool buildProgram(const std::string& vs, const std::string& fs, ProgramInfo& out, std::string* error) {
    if (vs.empty() || fs.empty()) {
        if (error) *error = "empty shader source";
        return false;
    }
    GLuint v = compileShader(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compileShader(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Attribute bindings take effect when the program is linked, so they must be set before
    // glLinkProgram().
    glBindAttribLocation(p, kPositionAttrib, "a_position");
    glBindAttribLocation(p, kTexCoordAttrib, "a_texCoord");
    glBindAttribLocation(p, kColorAttrib, "a_color");
    glLinkProgram(p);
    // A linked program keeps its own code. Detaching first lets the deletes below free the shaders
    // at once, not when the program goes.
    glDetachShader(p, v);
    glDetachShader(p, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, info.data());
        info.resize(std::strlen(info.c_str()));
        if (error) *error = "program does not link: " + info;
        glDeleteProgram(p);
        return false;
    }
    out.id = p;
    out.projection = glGetUniformLocation(p, "u_projection");
    out.texture = glGetUniformLocation(p, "u_texture");
    if (out.texture >= 0) {
        // glUniform1i() acts on the program in use, so this one is put in use for a moment and the
        // caller's put back. The sampler is set to unit 0 for good, which is the unit DrawPass
        // binds its textures to.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(p);
        glUniform1i(out.texture, 0);
        glUseProgram(static_cast<GLuint>(previous));
    }
    return true;
}

}  // namespace

GlRenderer::GlRenderer() : m(std::make_unique<Impl>()) {}

// Makes no GL calls: the GL objects are deleted by release(), which needs the context still
// current.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::init(std::string* error) {
    if (m->ready) return true;
    // glGetString() gives null when no context is current on this thread.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        if (error) *error = "no current GL context";
        return false;
    }
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // ES 3 has both in core; ES 2 needs the extensions.
    bool es3 = std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3' && version[10] <= '9';
    m_uintIndices = es3 || hasExtension(extensions, "GL_OES_element_index_uint");
    m_packedDepthStencil = es3 || hasExtension(extensions, "GL_OES_packed_depth_stencil");
    m->packedDepthStencil = m_packedDepthStencil;

    GLint maxTex = 0, maxRb = 0;
    // A target's stencil renderbuffer must be as large as its texture, so the smaller limit counts
    // for both: with 8192 for textures and 4096 for renderbuffers, sides stop at 4096.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    if (maxTex > 0) m_maxTextureSize = maxRb > 0 ? std::min(maxTex, maxRb) : maxTex;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    if (maxViewport[0] > 0 && maxViewport[1] > 0) m_maxViewportSide = std::min(maxViewport[0], maxViewport[1]);

    // The framebuffer bound at this moment is taken to be the window's, since on some platforms
    // that is not 0. init() therefore has to run before anything else is bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m->windowFbo);
    m->drainErrors("context setup");
    GLint stencilBits = 8;
    // If the driver answers this query with an error, the assumed 8 bits stand. The drain above
    // makes sure that the error seen belongs to this call.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (glGetError() == GL_NO_ERROR) m->windowStencilBits = stencilBits;
    if (m->windowStencilBits <= 0)
        m->warnOnce("nostencil", "the window has no stencil buffer; clipped nodes draw unclipped");

    if (!buildProgram(defaultVertexShader(), defaultFragmentShader(), m->defaultProgram, error)) return false;
    if (!buildProgram(defaultVertexShader(), kThresholdFragmentShader, m->thresholdProgram, error))
        return false;
    m->thresholdLocation = glGetUniformLocation(m->thresholdProgram.id, "u_alphaThreshold");

    {
        // Commands with texture 0 sample this one white texel, so the same shaders serve plain
        // triangles too: a colour multiplied by white stays as it is.
        TextureBindingGuard guard;
        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &m->white);
        glBindTexture(GL_TEXTURE_2D, m->white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    }
    glGenBuffers(1, &m->vbo);
    glGenBuffers(1, &m->ibo);
    glGenBuffers(1, &m->coverVbo);
    m->checkErrors("renderer setup");
    // Set last, so after a failure above the renderer still counts as not ready and refuses to
    // create or draw anything.
    m->ready = true;
    return true;
}

void GlRenderer::release() {
    if (!m->ready) return;
    for (auto& [h, t] : m->targets) {
        glDeleteFramebuffers(1, &t.fbo);
        if (t.depthStencil) glDeleteRenderbuffers(1, &t.depthStencil);
    }
    for (auto& [h, t] : m->textures) glDeleteTextures(1, &t.id);
    for (auto& [h, p] : m->programs) glDeleteProgram(p.id);
    // With the maps empty, handles that callers still hold find nothing, and destroying them later
    // does nothing.
    m->targets.clear();
    m->textures.clear();
    m->programs.clear();
    glDeleteProgram(m->defaultProgram.id);
    glDeleteProgram(m->thresholdProgram.id);
    glDeleteTextures(1, &m->white);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
    glDeleteBuffers(1, &m->coverVbo);
    m->ready = false;
}

void GlRenderer::setWindowPixelSize(int width, int height) {
    // A negative size becomes 0, and render() then skips the window. The stencil is marked dirty
    // because the contents of a resized back buffer are not known.
    m->windowWidth = std::max(width, 0);
    m->windowHeight = std::max(height, 0);
    m->windowStencilDirty = true;
}

// --- textures ---------------------------------------------------------------------------------------

TextureHandle GlRenderer::createTexture(int width, int height, const uint8_t* rgba, TextureFilter filter) {
    if (!m->ready) return 0;
    if (width <= 0 || height <= 0 || width > m_maxTextureSize || height > m_maxTextureSize) {
        logAt(LogLevel::Warning, "gl: texture of %dx%d refused (sides 1..%d)", width, height,
              m_maxTextureSize);
        return 0;
    }
    TextureBindingGuard guard;
    // Clears older errors so that the check after glTexImage2D() reports on this upload.
    m->drainErrors("before texture upload");
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(filter));
    // ES 2 samples textures whose sides are not powers of two only with clamped edges and without
    // mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A pixel is 4 bytes, so with this alignment rows follow each other without padding at any
    // width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // With null for `rgba` GL reserves the storage and leaves its contents undefined, which suits
    // a texture that will be drawn into.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The driver can still refuse a size within the limits, for want of memory for example. The
    // caller then gets 0 and no texture is left behind.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        logAt(LogLevel::Warning, "gl: texture of %dx%d refused (error 0x%04x)", width, height, e);
        glDeleteTextures(1, &id);
        return 0;
    }
    TextureHandle h = newHandle();
    m->textures[h] = {id, width, height};
    return h;
}

void GlRenderer::updateTexture(TextureHandle tex, int x, int y, int width, int height, const uint8_t* rgba) {
    auto it = m->textures.find(tex);
    if (it == m->textures.end() || !rgba) return;
    const TextureInfo& t = it->second;
    // Subtracting from the picture's size avoids the overflow that x + width could cause. In a
    // picture 100 wide, x 90 leaves 10 columns, so a width of 20 is refused as a whole and not
    // cropped.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || width > t.width - x || height > t.height - y) {
        logAt(LogLevel::Warning, "gl: texture update %d,%d %dx%d outside its %dx%d picture", x, y, width,
              height, t.width, t.height);
        return;
    }
    TextureBindingGuard guard;
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    m->checkErrors("texture update");
}

void GlRenderer::setTextureFilter(TextureHandle tex, TextureFilter filter) {
    auto it = m->textures.find(tex);
    if (it == m->textures.end()) return;
    TextureBindingGuard guard;
    glBindTexture(GL_TEXTURE_2D, it->second.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(filter));
}

void GlRenderer::destroyTexture(TextureHandle tex) {
    auto it = m->textures.find(tex);
    if (it == m->textures.end()) return;
    // A target made on this texture stays in the map; drawing into it is refused from now on, but
    // it still has to be destroyed itself.
    glDeleteTextures(1, &it->second.id);
    m->textures.erase(it);
}

// --- programs ---------------------------------------------------------------------------------------

ProgramHandle GlRenderer::createProgram(const std::string& vertexSrc, const std::string& fragmentSrc,
                                        std::string* error) {
    if (!m->ready) {
        if (error) *error = "renderer not ready";
        return 0;
    }
    ProgramInfo p;
    if (!buildProgram(vertexSrc, fragmentSrc, p, error)) return 0;
    ProgramHandle h = newHandle();
    m->programs[h] = std::move(p);
    return h;
}

void GlRenderer::destroyProgram(ProgramHandle program) {
    auto it = m->programs.find(program);
    if (it == m->programs.end()) return;
    // Commands that still name this handle are drawn with the default program, after one warning.
    glDeleteProgram(it->second.id);
    m->programs.erase(it);
}

// --- targets ----------------------------------------------------------------------------------------

TargetHandle GlRenderer::createTarget(TextureHandle texture, int width, int height) {
    auto tex = m->textures.find(texture);
    if (tex == m->textures.end()) {
        logAt(LogLevel::Warning, "gl: render target on unknown texture %u", texture);
        return 0;
    }
    // The texture's own size is what counts; the size asked for is merely compared and logged.
    const int w = tex->second.width, h = tex->second.height;
    if (width != w || height != h)
        logAt(LogLevel::Debug, "gl: render target asked %dx%d, its texture is %dx%d", width, height, w, h);

    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    m->drainErrors("before render target");

    // The stencil comes with the first list that clips (Impl::attachStencil): a picture drawn
    // without clips, such as a whole map, need not allocate and clear one as large as itself.
    TargetInfo t;
    t.texture = texture;
    t.width = w;
    t.height = h;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex->second.id, 0);
    // The status is read while the new framebuffer is bound, and the caller's is bound again
    // before either way out.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    if (!complete) {
        logAt(LogLevel::Warning, "gl: render target of %dx%d is incomplete", w, h);
        glDeleteFramebuffers(1, &t.fbo);
        return 0;
    }
    m->checkErrors("render target");
    TargetHandle handle = newHandle();
    m->targets[handle] = t;
    return handle;
}

// Tries packed depth and stencil first where the driver has it, then a stencil alone. A refusal is
// remembered in the target, so a list that clips on every frame does not ask the driver each time.
bool GlRenderer::Impl::attachStencil(TargetInfo& t) {
    if (t.depthStencil) return true;
    if (t.stencilRefused) return false;
    GLint prevFbo = 0, prevRb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &prevRb);
    drainErrors("before stencil");
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // Makes and attaches one renderbuffer of the given format. On failure it detaches and deletes
    // it again, so the next format starts from a framebuffer with its colour texture alone.
    auto attach = [&](GLenum format, bool withDepth) {
        glGenRenderbuffers(1, &t.depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, format, t.width, t.height);
        // An error here means the format or the size was refused, and there is nothing to attach.
        if (glGetError() == GL_NO_ERROR) {
            if (withDepth)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depthStencil);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
            if (withDepth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        glDeleteRenderbuffers(1, &t.depthStencil);
        // A non-zero name is the sign that the target has a stencil, so it must not survive a
        // failed attempt.
        t.depthStencil = 0;
        return false;
    };
    const bool complete =
        (packedDepthStencil && attach(GL_DEPTH24_STENCIL8_OES, true)) || attach(GL_STENCIL_INDEX8, false);
    if (complete) {
        // A new renderbuffer holds anything; clipping relies on the stencil starting at zero.
        GLint prevMask = 0, prevClear = 0;
        glGetIntegerv(GL_STENCIL_WRITEMASK, &prevMask);
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &prevClear);
        // glClear() obeys the stencil write mask: under the mask 0 that content is drawn with, the
        // clear would change nothing. The caller's mask and clear value are put back afterwards.
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT | (packedDepthStencil ? GL_DEPTH_BUFFER_BIT : 0));
        glStencilMask(static_cast<GLuint>(prevMask));
        glClearStencil(prevClear);
    } else {
        t.stencilRefused = true;
        warnOnce("targetstencil", "a render target of " + std::to_string(t.width) + "x" + std::to_string(t.height) +
                                      " cannot have a stencil buffer; its clipped nodes draw unclipped");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(prevRb));
    checkErrors("render target stencil");
    return complete;
}

void GlRenderer::destroyTarget(TargetHandle target) {
    auto it = m->targets.find(target);
    if (it == m->targets.end()) return;
    // The texture is not the target's to delete and keeps the picture drawn into it.
    glDeleteFramebuffers(1, &it->second.fbo);
    if (it->second.depthStencil) glDeleteRenderbuffers(1, &it->second.depthStencil);
    m->targets.erase(it);
}

// --- drawing ----------------------------------------------------------------------------------------

// Where one render() call draws: the window's framebuffer or a target's.
struct GlRenderer::Impl::Surface {
    GLuint fbo = 0;
    int width = 0, height = 0;
    // 0 bits tells DrawPass that there is no stencil, and clips then let their content through
    // unclipped.
    int stencilBits = 8;
    bool window = true;
};

// Fills `out` with what to draw into, or returns false for an unknown target or one whose texture
// is gone. It may give the target its stencil on the way, so it needs the whole list and not just
// the handle.
bool GlRenderer::Impl::surfaceOf(TargetHandle target, const DrawList& list, Surface& out) {
    out = {static_cast<GLuint>(windowFbo), windowWidth, windowHeight, windowStencilBits, true};
    if (target == 0) return true;
    auto it = targets.find(target);
    if (it == targets.end()) {
        warnOnce("target" + std::to_string(target), "drawing into unknown target " + std::to_string(target));
        return false;
    }
    if (!textures.count(it->second.texture)) {
        warnOnce("targettex" + std::to_string(target),
                 "render target " + std::to_string(target) + " lost its texture");
        return false;
    }
    TargetInfo& t = it->second;
    // A target without a stencil gets one when the list opens a clip; one attached for an earlier
    // list is used again.
    const bool clips = std::any_of(list.commands.begin(), list.commands.end(),
                                   [](const DrawCommand& c) { return c.type == DrawCommand::Type::ClipBegin; });
    const bool stencil = t.depthStencil != 0 || (clips && attachStencil(t));
    // Both formats attachStencil() tries hold 8 stencil bits.
    out = {t.fbo, t.width, t.height, stencil ? 8 : 0, false};
    return true;
}

// Leaves the surface bound with a known state. The order matters: glClear() obeys the scissor test
// and the write masks, so leftovers of the caller's state have to be reset before it.
void GlRenderer::Impl::beginSurface(const Surface& s, bool clear, const Color4F& clearColor) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
    glViewport(0, 0, s.width, s.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    if (clear) {
        glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (s.window && windowStencilDirty) {
        // A list drawn without clearing still needs the window's stencil at zero. Once per frame
        // is enough, because a pass takes its own marks back out before the next list comes.
        glClear(GL_STENCIL_BUFFER_BIT);
    }
    if (s.window) windowStencilDirty = false;
}

// Cuts every triangle command into draws the index type can address; refuses ranges and indices
// outside the list so a bad list cannot make the driver read past its buffers.
void GlRenderer::Impl::cutBatches(const DrawList& list, bool use16) {
    pieces.clear();
    shortIndices.clear();
    commandPieces.assign(list.commands.size(), PieceRange{});
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const DrawCommand& c = list.commands[i];
        // Commands skipped here keep an empty range, which draw() takes as nothing to do.
        if (c.type != DrawCommand::Type::Triangles || c.count < 3) continue;
        // The sum is made in 64 bits so that a huge `first` cannot wrap round to a small number
        // and pass the test.
        if (uint64_t{c.first} + c.count > list.indices.size()) {
            warnOnce("range", "draw command reaches past the index list");
            continue;
        }
        PieceRange& range = commandPieces[i];
        range.first = static_cast<uint32_t>(pieces.size());
        if (use16)
            cutShortPieces(list, c);
        else
            cutWholePiece(list, c);
        // The range is whatever the call above added to `pieces`: one entry, several, or none when
        // the command was refused.
        range.count = static_cast<uint32_t>(pieces.size()) - range.first;
    }
}

// With 32-bit indices a command is one draw straight from the list's index buffer.
void GlRenderer::Impl::cutWholePiece(const DrawList& list, const DrawCommand& c) {
    const uint32_t* idx = list.indices.data() + c.first;
    // Indices left over after the last whole triangle are dropped: of 8 indices 6 are used.
    const uint32_t n = c.count - c.count % 3;
    uint32_t maxIndex = 0;
    for (uint32_t k = 0; k < n; ++k) maxIndex = std::max(maxIndex, idx[k]);
    // One index outside the vertex list refuses the whole command, since it is issued as a single
    // draw.
    if (maxIndex >= list.vertices.size()) {
        warnOnce("index", "draw command names a vertex past the vertex list");
        return;
    }
    // The offset is in bytes: a command whose first index is number 6 starts at byte 24.
    pieces.push_back({uintptr_t{c.first} * sizeof(uint32_t), static_cast<GLsizei>(n), 0});
}

// With 16-bit indices a command becomes runs of whole triangles whose vertices lie within 65536 of
// each other, each rebased to its lowest vertex. A triangle no run can hold is skipped.
void GlRenderer::Impl::cutShortPieces(const DrawList& list, const DrawCommand& c) {
    const uint32_t* idx = list.indices.data() + c.first;
    const uint32_t n = c.count - c.count % 3;
    const uint64_t vertexCount = list.vertices.size();
    // The current run is the indices from `start` on, with vertices from `lo` to `hi`. An empty
    // run has `lo` at the maximum and `hi` at 0, so its first triangle sets both.
    uint32_t start = 0, lo = std::numeric_limits<uint32_t>::max(), hi = 0;
    // Ends the run before index `end` and stores it relative to `lo`. It reads `lo` at the time of
    // the call, so callers must flush before they change it. An empty run adds nothing.
    auto flush = [&](uint32_t end) {
        if (end <= start) return;
        uintptr_t offset = shortIndices.size() * sizeof(uint16_t);
        for (uint32_t k = start; k < end; ++k) shortIndices.push_back(static_cast<uint16_t>(idx[k] - lo));
        pieces.push_back({offset, static_cast<GLsizei>(end - start), lo});
    };
    for (uint32_t k = 0; k < n; k += 3) {
        uint32_t tlo = std::min({idx[k], idx[k + 1], idx[k + 2]});
        uint32_t thi = std::max({idx[k], idx[k + 1], idx[k + 2]});
        // Such a triangle names a missing vertex or spans more than 16 bits by itself. The run
        // before it is closed and the next one starts behind it, so the rest of the command is
        // still drawn.
        if (thi >= vertexCount || thi - tlo > 0xFFFF) {
            warnOnce("index16", "a triangle cannot be drawn with 16-bit indices");
            flush(k);
            start = k + 3;
            lo = std::numeric_limits<uint32_t>::max();
            hi = 0;
            continue;
        }
        // Tries the run widened by this triangle. After 0,1,2 the triangle 70000,70001,70002 would
        // make it span 70002, past 65535: the first is flushed with base 0, and the second starts
        // a run with base 70000, stored as 0,1,2.
        uint32_t nlo = std::min(lo, tlo), nhi = std::max(hi, thi);
        if (nhi - nlo > 0xFFFF) {
            flush(k);
            start = k;
            nlo = tlo;
            nhi = thi;
        }
        lo = nlo;
        hi = nhi;
    }
    // The last run has no following triangle to close it.
    flush(n);
}

// Puts the vertices and indices into the shared buffers, replacing those of the previous list. The
// vertex buffer must stay bound afterwards, because setBaseVertex() records its pointers against
// the buffer bound at that time.
void GlRenderer::Impl::uploadBatches(const DrawList& list, bool use16) {
    // Without pieces draw() returns before it touches a buffer, and drawCover() binds its own.
    if (pieces.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    if (use16)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices.size() * sizeof(uint16_t)),
                     shortIndices.data(), GL_STREAM_DRAW);
    else
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPositionAttrib);
    glEnableVertexAttribArray(kTexCoordAttrib);
    glEnableVertexAttribArray(kColorAttrib);
}

// The draws of one list on a begun surface: the commands in order, with the GL state they need set
// only when it changes, and the stencil clips they open and close.
//
// Stencil clipping. Level n is the stencil value where the enclosing content may draw (0 outside
// every clip). A stencil raises n to n+1 only where it is n, so overlapping stencil shapes and
// nested clips both stay exact, and drawing the stencil again with decrement puts n back. An
// inverted clip first raises the whole enclosing area to n+1 and then lowers its shape back to
// n, so that its content, and any clip nested in it, works at n+1 as a plain clip's does; at its
// end the area is lowered back to n.
class GlRenderer::Impl::DrawPass {
public:
    // Takes the surface as beginSurface() left it. The deepest level is the largest value the
    // stencil can hold: 255 with 8 bits, 15 with 4, and 0 without a stencil, where no clip becomes
    // active.
    DrawPass(Impl& impl, RenderStats& stats, const DrawList& list, const Surface& surface,
             const Viewport& viewport, bool use16)
        : m(impl),
          m_stats(stats),
          m_list(list),
          m_viewport(viewport),
          m_indexType(use16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT),
          m_stencilBits(surface.stencilBits),
          m_maxLevel(surface.stencilBits >= 8 ? 255 : (1 << std::max(surface.stencilBits, 0)) - 1) {
        // World points to clip space: y up in the window; flipped in a target so that its texture
        // holds the picture top row first, like an uploaded one.
        const float sy = surface.window ? 2.0f / viewport.height : -2.0f / viewport.height;
        // With a viewport 600 high, y 600 gives +1 in the window, its top edge. In a target it
        // gives -1, which is the texture's first row.
        const float ty = surface.window ? -1.0f : 1.0f;
        // GL reads the matrix column by column, so the offsets -1 and `ty` stand in the last four
        // numbers. x runs from -1 at 0 to +1 at the viewport's width.
        const GLfloat projection[16] = {2.0f / viewport.width, 0, 0, 0, 0, sy, 0, 0, 0, 0, -1, 0, -1, ty, 0, 1};
        std::memcpy(m_projection, projection, sizeof projection);
        // The samplers read unit 0, so bindTexture() must find it active.
        glActiveTexture(GL_TEXTURE0);
    }

    void run() {
        for (size_t i = 0; i < m_list.commands.size(); ++i) {
            const DrawCommand& c = m_list.commands[i];
            switch (c.type) {
            case DrawCommand::Type::Triangles:
                // Between a clip's begin and its content, triangles are its shape and go to the
                // stencil. beginClip() opens the entry before it sets the flag, so back() has one
                // here.
                if (m_inStencil)
                    draw(i, true, m_clips.back().threshold);
                else
                    draw(i, false, 1.0f);
                break;
            case DrawCommand::Type::ClipBegin: beginClip(c); break;
            case DrawCommand::Type::ClipContent: clipContent(); break;
            case DrawCommand::Type::ClipEnd: endClip(i, c); break;
            }
        }
        if (!m_clips.empty() || m_inStencil) {
            // An unbalanced list would leave marks that clip the next frame.
            m.warnOnce("unbalanced", "draw list leaves a clip open");
            // The pass may have ended with stencil writes masked off, and glClear() would then
            // leave the marks in place.
            glStencilMask(0xFF);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
    }

private:
    // What endClip() needs to undo a clip. `level` is the value the enclosing content draws at, so
    // the clip's own content draws one above it when `active` is set.
    struct OpenClip {
        int level;
        float threshold;
        bool inverted;
        bool active;  // false when the stencil has no room for another level: content draws unclipped
    };

    // --- clips ---

    void beginClip(const DrawCommand& c) {
        // A clip opened inside a shape adds no level. It is counted so that its content and end
        // commands are skipped as well and not taken for the outer clip's.
        if (m_inStencil) {
            ++m_ignoredClips;
            return;
        }
        // A level n can be raised while n + 1 still fits: with 4 bits, clips at levels 0 to 14
        // work and one opened at 15 is inactive. Its content then draws at the enclosing level,
        // still cut by the clips around it.
        bool active = m_level < m_maxLevel && m_stencilBits > 0;
        if (!active && m_stencilBits > 0) m.warnOnce("depth", "clips nested deeper than the stencil allows");
        m_clips.push_back({m_level, c.alphaThreshold, c.inverted, active});
        m_inStencil = true;
        glEnable(GL_STENCIL_TEST);
        // The shape must not show, so colour is off even for an inactive clip, and the zero
        // stencil mask below keeps that one from leaving marks either.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilMask(active ? 0xFF : 0);
        glStencilFunc(GL_EQUAL, m_level, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        if (c.inverted && active) {
            // The cover uses the increment set above, so it must be drawn before the operation
            // turns to decrement. At level 2 the enclosing area goes to 3, then the shape's pixels
            // go back to 2.
            drawCover();
            // The shape's pieces lower their pixels once, however many of them overlap.
            glStencilFunc(GL_EQUAL, m_level + 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        }
    }

    // Ends the shape and starts the content it cuts. The test for ignored clips comes first, since
    // their content command arrives while the outer shape is still being drawn.
    void clipContent() {
        if (m_inStencil && m_ignoredClips > 0) return;
        if (!m_inStencil || m_clips.empty()) {
            m.warnOnce("content", "clip content without a clip");
            return;
        }
        m_inStencil = false;
        // Plain and inverted clips both leave their visible area one level up; an inactive clip
        // leaves the level alone.
        if (m_clips.back().active) m_level = m_clips.back().level + 1;
        drawContentAt();
    }

    // `i` is the ClipEnd command; its range names the stencil commands to draw again.
    void endClip(size_t i, const DrawCommand& c) {
        // The counter is above zero just while an inner clip of a shape is open, so this end
        // belongs to that clip.
        if (m_inStencil && m_ignoredClips > 0) {
            --m_ignoredClips;
            return;
        }
        if (m_clips.empty()) {
            m.warnOnce("end", "clip end without a clip");
            return;
        }
        // The entry is copied and removed first, because drawContentAt() looks at the remaining
        // clips to decide whether the stencil test stays on.
        OpenClip clip = m_clips.back();
        m_clips.pop_back();
        m_inStencil = false;
        if (clip.active) {
            glEnable(GL_STENCIL_TEST);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            glStencilMask(0xFF);
            // Clips nested in the content have put their marks back by now, so this clip's visible
            // area stands at level + 1. The decrement takes a pixel out of the test, so
            // overlapping triangles lower it once.
            glStencilFunc(GL_EQUAL, clip.level + 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            if (clip.inverted) {
                drawCover();  // the shape is at the enclosing level already
            } else {
                // The range is cut off at the ClipEnd command itself, which also keeps it inside
                // the list whatever count the command carries.
                uint64_t end = std::min<uint64_t>(uint64_t{c.first} + c.count, i);
                for (uint64_t k = c.first; k < end; ++k)
                    if (m_list.commands[k].type == DrawCommand::Type::Triangles)
                        draw(static_cast<size_t>(k), true, clip.threshold);
            }
        }
        m_level = clip.level;  // back to where the enclosing content draws
        drawContentAt();
    }

    // Colour on, stencil read-only at the current level (or off outside every clip).
    void drawContentAt() {
        // Undoes what the shape pass set. With writes masked, content cannot disturb the marks
        // that the end of the clip relies on.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        if (m_clips.empty()) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, m_level, 0xFF);
        }
    }

    // --- draws ---

    void useProgram(ProgramInfo* p) {
        // Uniforms belong to a program, so the projection is sent again on each switch; it stays
        // the same for the whole pass. The pointers compared here are stable, since entries of an
        // unordered_map do not move.
        if (p == m_program) return;
        m_program = p;
        glUseProgram(p->id);
        if (p->projection >= 0) glUniformMatrix4fv(p->projection, 1, GL_FALSE, m_projection);
    }

    void bindTexture(GLuint tex) {
        // Before the pass has bound anything it does not know what unit 0 holds, so the flag
        // forces the first bind through.
        if (m_textureBound && tex == m_texture) return;
        glBindTexture(GL_TEXTURE_2D, tex);
        m_texture = tex;
        m_textureBound = true;
    }

    void setBlend(BlendMode b) {
        // The mode starts as -1, which equals no BlendMode, so the first colour draw always sets
        // it.
        if (m_blend == static_cast<int>(b)) return;
        m_blend = static_cast<int>(b);
        switch (b) {
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // The colour is expected without its alpha multiplied in: at alpha 0.25 the result is
            // a quarter of the new colour and three quarters of the old.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        }
    }

    // The command's own program with its uniforms; the default one for a program not known.
    void useCommandProgram(const DrawCommand& c) {
        ProgramInfo* p = &m.defaultProgram;
        if (c.program != 0) {
            auto it = m.programs.find(c.program);
            if (it != m.programs.end())
                p = &it->second;
            else
                m.warnOnce("program" + std::to_string(c.program),
                           "unknown program " + std::to_string(c.program) + ", drawing with the default");
        }
        useProgram(p);
        if (!c.uniforms) return;
        for (const Uniform& u : *c.uniforms) {
            GLint loc = p->location(u.name);
            // A name the program does not use is passed over without a warning.
            if (loc < 0) continue;
            switch (u.count) {
            case 1: glUniform1fv(loc, 1, u.v); break;
            case 2: glUniform2fv(loc, 1, u.v); break;
            case 3: glUniform3fv(loc, 1, u.v); break;
            case 4: glUniform4fv(loc, 1, u.v); break;
            default: break;
            }
        }
    }

    GLuint textureOf(const DrawCommand& c) {
        if (c.texture == 0) return m.white;
        auto it = m.textures.find(c.texture);
        if (it != m.textures.end()) return it->second.id;
        m.warnOnce("texture" + std::to_string(c.texture),
                   "unknown texture " + std::to_string(c.texture) + ", drawing white");
        return m.white;
    }

    // Points the attributes at the vertex a piece's indices count from.
    void setBaseVertex(uint32_t baseVertex) {
        // Attribute pointers stay in GL between draws, so pieces with the same base need no new
        // ones.
        if (baseVertex == m_base) return;
        m_base = baseVertex;
        // ES 2 has no draw call that adds a base to the indices, so the pointers are moved
        // instead: with base 70000 they start 70000 vertices in, and index 2 reads vertex 70002.
        auto base = static_cast<uintptr_t>(baseVertex) * sizeof(Vertex);
        glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
        glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, kStride,
                              reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
        // The colour bytes are normalized, so the shader sees 0 to 255 as 0.0 to 1.0.
        glVertexAttribPointer(kColorAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
    }

    // Draws command `i`, as colour or (stencilPass) as a stencil shape with that alpha threshold.
    void draw(size_t i, bool stencilPass, float threshold) {
        const PieceRange& range = m.commandPieces[i];
        if (range.count == 0) return;
        const DrawCommand& c = m_list.commands[i];
        // No texel is more opaque than 1, so a threshold of 1 stands for no alpha test: the shape
        // is then drawn with the command's own program and marks the pixels its triangles cover.
        if (stencilPass && threshold < 1.0f) {
            useProgram(&m.thresholdProgram);
            if (m.thresholdLocation >= 0) glUniform1f(m.thresholdLocation, threshold);
        } else {
            useCommandProgram(c);
        }
        // Needed in stencil passes too, because the threshold shader reads the picture's alpha.
        bindTexture(textureOf(c));
        // Colour writes are off in a stencil pass, so the blend mode makes no difference there.
        if (!stencilPass) setBlend(c.blend);
        for (uint32_t k = range.first; k < range.first + range.count; ++k) {
            const Piece& piece = m.pieces[k];
            setBaseVertex(piece.baseVertex);
            glDrawElements(GL_TRIANGLES, piece.count, m_indexType, reinterpret_cast<const void*>(piece.offset));
            ++m_stats.drawCalls;
            m_stats.triangles += static_cast<uint64_t>(piece.count) / 3;
        }
    }

    // Draws the whole viewport as a stencil shape (colour writes are off in stencil passes).
    void drawCover() {
        const float w = m_viewport.width, h = m_viewport.height;
        // Reaches one unit past the viewport on each side, so rounding at the edge cannot leave a
        // border pixel unmarked. The order of the corners suits a triangle strip.
        const Vertex cover[4] = {{-1, -1, 0, 0, {255, 255, 255, 255}},
                                 {w + 1, -1, 0, 0, {255, 255, 255, 255}},
                                 {-1, h + 1, 0, 0, {255, 255, 255, 255}},
                                 {w + 1, h + 1, 0, 0, {255, 255, 255, 255}}};
        useProgram(&m.defaultProgram);
        bindTexture(m.white);
        glBindBuffer(GL_ARRAY_BUFFER, m.coverVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof cover, cover, GL_STREAM_DRAW);
        glEnableVertexAttribArray(kPositionAttrib);
        glEnableVertexAttribArray(kTexCoordAttrib);
        glEnableVertexAttribArray(kColorAttrib);
        // The pointers still refer to the list's buffer. Forgetting the base makes setBaseVertex()
        // record them anew against the cover's buffer, even when the base was 0 already.
        m_base = std::numeric_limits<uint64_t>::max();
        setBaseVertex(0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++m_stats.drawCalls;
        m_stats.triangles += 2;
        // The list's vertices again for the next draw.
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        // The pointers now refer to the cover's vertices, so the next draw has to set them again.
        m_base = std::numeric_limits<uint64_t>::max();
    }

    Impl& m;
    RenderStats& m_stats;
    const DrawList& m_list;
    const Viewport m_viewport;
    const GLenum m_indexType;
    GLfloat m_projection[16];

    ProgramInfo* m_program = nullptr;
    GLuint m_texture = 0;
    bool m_textureBound = false;
    int m_blend = -1;
    // Wider than a vertex number, so that its largest value can mean "not set" without matching a
    // real base.
    uint64_t m_base = std::numeric_limits<uint64_t>::max();

    const int m_stencilBits;
    const int m_maxLevel;
    std::vector<OpenClip> m_clips;
    int m_level = 0;  // where content draws now
    bool m_inStencil = false;
    int m_ignoredClips = 0;  // clips inside a stencil: their geometry just marks the outer stencil
};

void GlRenderer::render(const DrawList& list, TargetHandle target, const Viewport& viewport, bool clear,
                        const Color4F& clearColor) {
    // The viewport's size is in world units and divides the projection, so 0 must not get through.
    if (!m->ready || viewport.width <= 0 || viewport.height <= 0) return;
    Impl::Surface surface;
    // Comes before the state is saved: it may attach a stencil, and that step puts back the
    // bindings it changes.
    if (!m->surfaceOf(target, list, surface) || surface.width <= 0 || surface.height <= 0) return;

    SavedState saved;
    saved.save();
    m->beginSurface(surface, clear, clearColor);
    // 32-bit indices are used where the driver has them, unless the short path is forced. Cutting,
    // uploading and drawing must all get the same answer, or the draw would misread the index
    // buffer.
    const bool use16 = m_forceShort || !m_uintIndices;
    m->cutBatches(list, use16);
    m->uploadBatches(list, use16);
    // The pass holds references to this list and surface, so it is made and used up within the
    // call.
    Impl::DrawPass(*m, m_stats, list, surface, viewport, use16).run();
    // A target's drawing is sent off at once: its pixels are wanted next (read back or drawn from),
    // and the driver can draw them while the caller prepares for that.
    if (!surface.window && !list.commands.empty()) glFlush();
    m->checkErrors("render");
    saved.restore();
}

// Reads a width by height block from the picture's upper left corner, top row first, for the
// window and targets alike. After a failed read `rgba` may already have its new size, so callers
// go by the result.
bool GlRenderer::readPixels(TargetHandle target, int width, int height, std::vector<uint8_t>& rgba) {
    if (!m->ready || width <= 0 || height <= 0) return false;
    GLuint fbo = static_cast<GLuint>(m->windowFbo);
    int surfaceWidth = m->windowWidth, surfaceHeight = m->windowHeight;
    if (target != 0) {
        auto it = m->targets.find(target);
        if (it == m->targets.end()) return false;
        fbo = it->second.fbo;
        surfaceWidth = it->second.width;
        surfaceHeight = it->second.height;
    }
    // A block larger than the surface is refused, because GL leaves the pixels outside a
    // framebuffer undefined.
    if (width > surfaceWidth || height > surfaceHeight) return false;

    GLint prevFbo = 0, prevAlign = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glGetIntegerv(GL_PACK_ALIGNMENT, &prevAlign);
    m->drainErrors("before read back");
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * static_cast<size_t>(height));
    // A target's first row is the top of its picture; the window's is the bottom of the screen.
    const int y0 = target == 0 ? surfaceHeight - height : 0;
    // GL counts the window's rows from the bottom: for the top 100 rows of a window 600 high,
    // reading starts at row 500.
    glReadPixels(0, y0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    bool ok = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    glPixelStorei(GL_PACK_ALIGNMENT, prevAlign);
    if (!ok) return false;
    if (target == 0) {
        std::vector<uint8_t> tmp(row);
        // The window's rows arrive bottom first and are swapped in pairs from the outside in; with
        // an odd height the middle row stays where it is.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = rgba.data() + row * static_cast<size_t>(top);
            uint8_t* b = rgba.data() + row * static_cast<size_t>(bottom);
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }
    return true;
}

void GlRenderer::present() {
    ++m_stats.frames;
    // The next list drawn into the window will clear the stencil first, even when it keeps the
    // colours.
    m->windowStencilDirty = true;
    // A swap shows the frame and sends its drawing off, except on a surface with nothing to show
    // (the offscreen video driver), where it does nothing: there the driver would pile frames up
    // and draw many of them at once, in one very long frame.
    glFlush();
    // Called last, with this frame counted and its drawing already handed to the driver.
    if (m_presentHook) m_presentHook();
}

}  // namespace vx
