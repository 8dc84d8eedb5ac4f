// What a person sees of a model in a headset: a textured glTF tile hovering over a floor, lit by a
// sun that casts its shadow, drawn in both eyes of a stereo frame by the OpenGL backend.

#include "platform/anim/AnimTypes.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/EyeView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/StereoDisplay.h"
#include "tests/platform/anim/GltfTestModel.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace eng;

namespace {

constexpr int kEyeSize = 160;

float Srgb(float linear) { return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f; }

// Two eyes 6.4 cm apart, each into an image of its own.
class Headset final : public StereoDisplay {
public:
    Headset() {
        for (int i = 0; i < 2; ++i) {
            Eyes[i].Target = std::make_shared<RenderTexture>(kEyeSize, kEyeSize);
            Eyes[i].Position = {i == 0 ? -0.032f : 0.032f, 0.0f, 0.0f};
            Eyes[i].TanLeft = Eyes[i].TanDown = -0.6f;
            Eyes[i].TanRight = Eyes[i].TanUp = 0.6f;
        }
    }
    bool BeginEyes(std::vector<EyeView>& eyes) override {
        eyes.assign(std::begin(Eyes), std::end(Eyes));
        return true;
    }
    void EndEyes() override {}

    EyeView Eyes[2];
};

float Luminance(Color32 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

struct TileRoom {
    explicit TileRoom(std::unique_ptr<RenderBackend> backend) : t(std::move(backend)) {
        RegisterRenderTypes(registry);
        RegisterAnimTypes(registry);
        // The test model's textured quad alone, as a tile at the model's origin.
        gltf_test::GltfTestModel tile;
        tile.Document["meshes"][0]["primitives"].erase(1);
        tile.Document["nodes"][0]["children"] = {1};
        tile.Document.erase("skins");
        tile.Document.erase("animations");
        tile.Document["nodes"][1].erase("translation");
        tile.Document["nodes"][1].erase("rotation");
        std::filesystem::create_directories(dir.Path() / "models");
        tile.WriteGlb(dir.Path() / "models" / "Tile.glb");
        std::ofstream(dir.Path() / "room.json") << R"({"name": "room", "objects": [
            {"name": "Floor", "transform": {"position": [0, 0, 1.6], "scale": [6, 1, 6]},
             "components": [{"type": "MeshRenderer", "Mesh": "Plane", "Materials": [{"_Color": [0.8, 0.8, 0.8, 1]}]}]},
            {"name": "Sun", "transform": {"rotation": [50, 30, 0]},
             "components": [{"type": "Light", "Type": "Directional", "Shadows": "Soft"}]},
            {"name": "Tile", "model": "Tile", "transform": {"position": [0, 1, 1.6], "rotation": [90, 0, 0], "scale": [0.5, 0.5, 0.5]}}]})";
        SceneLoader(registry, &store).LoadFile(t.Scene, dir.Path() / "room.json");
        t.Render->SetAmbientLight({0.25f, 0.25f, 0.25f, 1});
        t.Render->SetStereoDisplay(&headset);
        t.Camera->GetTransform().SetPosition({0, 2.2f, -0.6f});
        t.Camera->GetTransform().SetRotation(Quat::Euler(45, 0, 0));
        sun = t.Scene.Find("Sun")->GetComponent<Light>();
    }

    // Where a world point shows in an eye's image, rows from the top.
    void ToEyePixel(int eye, Vec3 world, int& x, int& y) const {
        const Transform& head = t.Camera->GetTransform();
        const EyeView& e = headset.Eyes[eye];
        const Mat4 view = e.GetEyeToWorld(head.GetPosition(), head.GetRotation()).Inverse();
        const Vec3 ndc = (e.GetProjectionMatrix(t.Camera->NearClipPlane, t.Camera->FarClipPlane) * view).MultiplyPoint(world);
        x = static_cast<int>((ndc.x + 1.0f) * 0.5f * kEyeSize);
        y = static_cast<int>((1.0f - ndc.y) * 0.5f * kEyeSize);
    }
    Color32 At(const Bitmap& image, int eye, Vec3 world) const {
        int x = 0, y = 0;
        ToEyePixel(eye, world, x, y);
        return render_test::MedianColor(image, {x - 1, y - 1, x + 2, y + 2});
    }
    // Draws a frame and reads both eyes.
    std::array<Bitmap, 2> Draw() {
        t.Draw();
        std::array<Bitmap, 2> eyes;
        for (int i = 0; i < 2; ++i) {
            std::string error;
            EXPECT_TRUE(t.Render->GetBackend().ReadTexture(*headset.Eyes[i].Target, eyes[static_cast<std::size_t>(i)], error)) << error;
        }
        return eyes;
    }

    testing_support::TempDir dir;
    TypeRegistry registry;
    ResourceStore store{dir.Path(), registry};
    Headset headset;
    render_test::TestScene t;
    Light* sun = nullptr;
};

TEST(ModelRender, ATexturedModelIsLitAndItsShadowDarkensTheFloorInBothEyes) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, 320, 160);
    TileRoom room(std::move(backend));
    // The tile's shadow lies where the sun's rays through its middle meet the floor; the floor as far
    // the other way is in the open.
    const Vec3 tile{0, 1, 1.6f};
    const Vec3 ray = room.sun->GetTransform().GetForward();
    const Vec3 shadow = tile + ray * (tile.y / -ray.y);
    const Vec3 open{2 * tile.x - shadow.x, 0, 2 * tile.z - shadow.z};

    const std::array<Bitmap, 2> eyes = room.Draw();
    for (int eye = 0; eye < 2; ++eye) {
        SCOPED_TRACE(eye == 0 ? "left eye" : "right eye");
        const Bitmap& image = eyes[static_cast<std::size_t>(eye)];
        const float shaded = Luminance(room.At(image, eye, shadow));
        const float lit = Luminance(room.At(image, eye, open));
        EXPECT_LT(shaded, lit * 0.7f) << "the shadow is darker than the lit floor beside it";
        EXPECT_GT(shaded, 10.0f) << "the ambient light still reaches into the shadow";
        // The tile shows its texture's quarters (red, green, blue and white, tinted by the material's
        // blue-violet base colour): the strongest channel of each is red, green, blue and blue.
        int red = 0, green = 0, blue = 0;
        for (float dx : {-0.125f, 0.125f}) {
            for (float dz : {-0.125f, 0.125f}) {
                const Color32 c = room.At(image, eye, tile + Vec3{dx, 0, dz});
                red += c.r > c.g && c.r > c.b;
                green += c.g > c.r && c.g > c.b;
                blue += c.b > c.r && c.b > c.g;
            }
        }
        EXPECT_EQ(red, 1);
        EXPECT_EQ(green, 1);
        EXPECT_EQ(blue, 2);
    }

    // Switched off for the renderer, and for the light, the floor under the tile is lit like the rest.
    for (const char* off : {"renderer", "light"}) {
        SCOPED_TRACE(off);
        room.t.Render->SetShadows(std::string(off) != "renderer");
        room.sun->Shadows = std::string(off) == "light" ? LightShadows::None : LightShadows::Soft;
        const std::array<Bitmap, 2> unshadowed = room.Draw();
        for (int eye = 0; eye < 2; ++eye) {
            const Bitmap& image = unshadowed[static_cast<std::size_t>(eye)];
            EXPECT_NEAR(Luminance(room.At(image, eye, shadow)), Luminance(room.At(image, eye, open)), 20.0f) << "eye " << eye;
        }
    }
}

} // namespace

namespace {

// Lighting runs in linear light, colours stay as painted: a matte surface that faces a white light
// of intensity 1 shows its own sRGB colour, whether that comes from the material or its texture.
TEST(ModelRender, AMatteSurfaceFacingAWhiteLightShowsItsColourAsPainted) {
    RENDER_TEST_OFFSCREEN_OR_SKIP(backend, 64, 64);
    render_test::TestScene t(std::move(backend));
    t.Render->SetAmbientLight(Color::Black());
    Light& sun = t.Scene.CreateObject("Sun").AddComponent<Light>();
    sun.Type = LightType::Directional;  // travelling +z, onto the quad's face
    GameObject& quad = t.AddShape("quad", PrimitiveMesh::Quad, {0, 0, 2}, {3, 3, 1}, Color::White(), Shaders::Standard);
    Material& material = quad.GetComponent<MeshRenderer>()->GetMaterial();
    for (std::uint8_t painted : {std::uint8_t{102}, std::uint8_t{153}, std::uint8_t{204}}) {
        SCOPED_TRACE(static_cast<int>(painted));
        const float value = painted / 255.0f;
        material.SetMainTexture(nullptr);
        material.SetColor({value, value, value, 1});
        const Color32 fromColour = render_test::MedianColor(t.Draw(), {28, 28, 36, 36});
        auto texture = std::make_shared<Texture2D>(1, 1);
        texture->SetPixel(0, 0, {painted, painted, painted, 255});
        material.SetColor(Color::White());
        material.SetMainTexture(texture);
        const Color32 fromTexture = render_test::MedianColor(t.Draw(), {28, 28, 36, 36});
        // A dielectric's own reflection takes a few percent of the light from the diffuse share and
        // gives about as much back: within 3 of 255 for these mid tones.
        EXPECT_TRUE(render_test::ColorNear(fromColour, {painted, painted, painted, 255}, 3));
        EXPECT_TRUE(render_test::ColorNear(fromTexture, fromColour, 1)) << "a texture is decoded as the colour is";
        // Half the light is half the light's energy, not half the painted value.
        sun.Intensity = 0.5f;
        const float linear = value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
        const auto half = static_cast<std::uint8_t>(std::lround(Srgb(0.5f * linear) * 255.0f));
        EXPECT_TRUE(render_test::ColorNear(render_test::MedianColor(t.Draw(), {28, 28, 36, 36}), {half, half, half, 255}, 3));
        sun.Intensity = 1.0f;
    }
}

} // namespace
