#pragma once
// The shaders known by name: the built-in ones, and those behaviour code registers (with their own
// program source). Materials name their shader; an unknown name draws with the error shader (flat
// magenta) and is reported once.

#include "platform/render/Shader.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class ShaderLibrary {
public:
    static ShaderLibrary& Global();

    ShaderLibrary();
    // Adds or replaces a shader.
    void Register(Shader shader);
    // The shader of this name, or nullptr.
    const Shader* Find(std::string_view name) const;
    // The shader of this name, or the error shader (reported once per name).
    const Shader& Resolve(std::string_view name) const;
    // The stand-in for unknown shaders.
    const Shader& GetErrorShader() const { return error_; }

private:
    std::unordered_map<std::string, std::unique_ptr<Shader>> shaders_;
    Shader error_;
    mutable std::unordered_map<std::string, bool> reported_;
};

} // namespace eng
