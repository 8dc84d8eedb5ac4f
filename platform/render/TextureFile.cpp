/*
 * Loads a texture by name through the resource store, choosing the file extension first and
 * handing the store a loader that decodes the image and names the texture.
 */
#include "platform/render/TextureFile.h"

#include "platform/reflect/ResourceStore.h"

namespace eng {

std::shared_ptr<Texture2D> TextureFile::Get(ResourceStore& resources, std::string_view name) {
    // A PNG, or a JPEG where there is no PNG of that name.
    const bool jpeg = !std::filesystem::is_regular_file(resources.GetRoot() / "textures" / (std::string(name) + ".png")) &&
                      std::filesystem::is_regular_file(resources.GetRoot() / "textures" / (std::string(name) + ".jpg"));
    // With neither file present this asks for the .png.
    return resources.GetShared<Texture2D>("textures", name, jpeg ? ".jpg" : ".png", [name](const std::filesystem::path& file) {
        Bitmap image;
        std::string error;
        // Failure leaves as an exception, so no texture is returned.
        if (!Bitmap::LoadPng(file, image, error)) throw FieldError(error);
        auto texture = Texture2D::FromBitmap(image);
        texture->Name = name;
        return texture;
    });
}

} // namespace eng
