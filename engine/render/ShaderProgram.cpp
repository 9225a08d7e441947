/*
 * Builds shader programs through the current renderer and stores the uniform values that go with
 * them. `createWithFiles` loads the sources and hands them to `createWithSources`, which wraps the
 * renderer's handle in an autoreleased object. The shorter `setUniform` forms all end in the array
 * form, the one place where a value is checked and stored.
 */
#include "render/ShaderProgram.h"

#include <algorithm>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace vx {

ShaderProgram* ShaderProgram::createWithSources(const std::string& vertexSrc, const std::string& fragmentSrc,
                                                std::string* error) {
    std::string why;
    ProgramHandle h = Renderer::current().createProgram(vertexSrc, fragmentSrc, &why);
    if (!h) {
        // Callers get a reason even when the renderer gives none.
        if (why.empty()) why = "the renderer refused the program";
        logAt(LogLevel::Warning, "shader program: %s", why.c_str());
        if (error) *error = why;
        return nullptr;
    }
    auto* p = new ShaderProgram();
    p->m_handle = h;
    p->autorelease();
    return p;
}

ShaderProgram* ShaderProgram::createWithFiles(const std::string& vertexFile, const std::string& fragmentFile,
                                              std::string* error) {
    auto& fu = FileUtils::instance();
    std::string vs = vertexFile.empty() ? std::string(defaultVertexShader()) : fu.getStringFromFile(vertexFile);
    std::string fs = fu.getStringFromFile(fragmentFile);
    // Blames the vertex file first when both sources are empty. The name is used only once a
    // source is known to be empty.
    const std::string& missing = vs.empty() ? vertexFile : fragmentFile;
    if (vs.empty() || fs.empty()) {
        std::string why = "cannot read " + (missing.empty() ? std::string("(no file name)") : missing);
        logAt(LogLevel::Warning, "shader program: %s", why.c_str());
        if (error) *error = why;
        return nullptr;
    }
    std::string why;
    ShaderProgram* p = createWithSources(vs, fs, &why);
    // The inner call knows no file names, so they are put in front here, as in "a.vert + b.frag:
    // reason".
    if (!p && error) *error = (vertexFile.empty() ? fragmentFile : vertexFile + " + " + fragmentFile) + ": " + why;
    return p;
}

ShaderProgram* ShaderProgram::getDefault() {
    // The reference from `new` is never released, which keeps this object alive for the whole run.
    // Its handle stays 0.
    static ShaderProgram* def = new ShaderProgram();
    return def;
}

ShaderProgram::~ShaderProgram() {
    if (m_handle) Renderer::current().destroyProgram(m_handle);
}

void ShaderProgram::setUniform(const std::string& name, const float* values, int count) {
    // Unusable input is ignored silently and leaves a stored value as it was.
    if (name.empty() || !values || count < 1 || count > 4) return;
    auto it = std::find_if(m_uniforms.begin(), m_uniforms.end(), [&](const Uniform& u) { return u.name == name; });
    if (it == m_uniforms.end()) {
        // Adding a name may move the elements, so a pointer from `findUniform` holds only until a
        // new uniform is added. The vector object itself stays put.
        m_uniforms.push_back({});
        it = m_uniforms.end() - 1;
        it->name = name;
    }
    it->count = count;
    // Unused components are zeroed, so going from four components to two leaves nothing of the old
    // value: {1, 2} is stored as {1, 2, 0, 0}.
    for (int i = 0; i < 4; ++i) it->v[i] = i < count ? values[i] : 0.0f;
}

void ShaderProgram::setUniform(const std::string& name, float x) { setUniform(name, &x, 1); }

void ShaderProgram::setUniform(const std::string& name, float x, float y) {
    float v[2] = {x, y};
    setUniform(name, v, 2);
}

void ShaderProgram::setUniform(const std::string& name, float x, float y, float z) {
    float v[3] = {x, y, z};
    setUniform(name, v, 3);
}

void ShaderProgram::setUniform(const std::string& name, float x, float y, float z, float w) {
    float v[4] = {x, y, z, w};
    setUniform(name, v, 4);
}

const Uniform* ShaderProgram::findUniform(const std::string& name) const {
    for (const auto& u : m_uniforms)
        if (u.name == name) return &u;
    return nullptr;
}

}  // namespace vx
