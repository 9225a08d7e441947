// A shader program on the renderer, with the uniform values the nodes drawing with it pass along.
//
// Programs are built from GLSL ES 1.00 sources; a game fragment shader is usually paired with the
// default position-texture-colour vertex shader (`defaultVertexShader()`). The program with handle 0
// is the renderer's own default; `getDefault()` stands for it and is never destroyed.
//
// Uniforms live in one vector per program whose address never changes, so a draw command can point
// at it (Material::uniforms) and see the values that hold when the frame is drawn.
#pragma once

#include <string>
#include <vector>

#include "base/Ref.h"
#include "render/Renderer.h"

namespace vx {

class ShaderProgram : public Ref {
public:
    // Autoreleased; nullptr when the sources do not compile or link (the reason in `error` when given,
    // and in a warning).
    static ShaderProgram* createWithSources(const std::string& vertexSrc, const std::string& fragmentSrc,
                                            std::string* error = nullptr);
    // Sources read from files under the asset root; an empty vertex file name takes the default
    // vertex shader.
    static ShaderProgram* createWithFiles(const std::string& vertexFile, const std::string& fragmentFile,
                                          std::string* error = nullptr);
    // The renderer's default program (handle 0).
    static ShaderProgram* getDefault();
    ~ShaderProgram() override;

    ProgramHandle handle() const { return m_handle; }
    bool isDefault() const { return m_handle == 0; }

    // Sets a float uniform of 1 to 4 components; a name set again keeps its place.
    void setUniform(const std::string& name, float x);
    void setUniform(const std::string& name, float x, float y);
    void setUniform(const std::string& name, float x, float y, float z);
    void setUniform(const std::string& name, float x, float y, float z, float w);
    void setUniform(const std::string& name, const float* values, int count);
    const std::vector<Uniform>& uniforms() const { return m_uniforms; }
    // The value of a uniform, nullptr when it was never set.
    const Uniform* findUniform(const std::string& name) const;

private:
    ShaderProgram() = default;
    ProgramHandle m_handle = 0;
    std::vector<Uniform> m_uniforms;
};

}  // namespace vx
