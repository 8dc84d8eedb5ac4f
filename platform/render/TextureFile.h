#pragma once
// Textures by name: assets/textures/<name>.png (or <name>.jpg), read through stb_image, loaded once
// per resource store and shared by every material that samples them.

#include "platform/render/Texture2D.h"

#include <memory>
#include <string_view>

namespace eng {

class ResourceStore;

class TextureFile {
public:
    // The texture named `name`; throws FieldError when it is missing or not an image.
    static std::shared_ptr<Texture2D> Get(ResourceStore& resources, std::string_view name);
};

} // namespace eng
