// Shared materials and textures by name from the assets folder, next to inline materials.

#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Scene.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace eng;

namespace {

// Loads scenes whose renderers name materials as strings, so that each name is read from a JSON
// file under materials/ and each texture name from a PNG under textures/. SetUp gives each test a
// fresh temporary folder with two materials and one texture; a test may add files of its own
// before it loads. LoadRenderers builds the scene document in memory and hands it to SceneLoader
// together with the store, and RendererOf then reaches the results by name. Sharing is judged by
// pointer equality, since equal values alone would not show that a file was loaded once.
class SharedMaterials : public ::testing::Test {
protected:
    // The registry is global to the process, so one registration serves the whole suite.
    // SceneLoader and DumpScene are both given this registry.
    static void SetUpTestSuite() { RegisterRenderTypes(TypeRegistry::Global()); }

    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "materials");
        std::filesystem::create_directories(dir.Path() / "textures");
        // One red pixel among three white ones makes a flipped image visible: row 0 is the top
        // here, while the texture counts rows from the bottom, so the red must turn up at (0, 1)
        // there.
        Bitmap checker(2, 2, {255, 255, 255, 255});
        checker.SetPixel(0, 0, {255, 0, 0, 255});  // top left
        std::string error;
        ASSERT_TRUE(checker.SavePng(dir.Path() / "textures" / "Checker.png", error)) << error;
        WriteMaterial("Wall", R"({"Shader": "Standard", "_Color": [0.8, 0.82, 0.85, 1], "_Glossiness": 0.1})");
        // The same texture is named in both forms a slot takes: an object with scale and offset,
        // and a bare string.
        WriteMaterial("Tiles", R"({"_MainTex": {"Texture": "Checker", "Scale": [4, 2], "Offset": [0.5, 0]},
                                  "_DetailTex": "Checker"})");
    }

    void WriteMaterial(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file when this returns. An existing file of that name is replaced.
        std::ofstream(dir.Path() / "materials" / (name + ".json")) << text;
    }

    // A scene of `count` objects, each with a renderer drawn with `materials`.
    void LoadRenderers(int count, const std::string& materials) {
        JsonNode objects = JsonNode::Array();
        for (int i = 0; i < count; ++i) {
            JsonNode renderer = JsonNode::Object();
            renderer.Set("type", JsonNode::String("MeshRenderer"));
            // Parsed anew for each renderer, so two renderers can come to share a Material only
            // through the loading, not through the JSON nodes.
            renderer.Set("Materials", JsonNode::Parse(materials).Root);
            JsonNode object = JsonNode::Object();
            object.Set("name", JsonNode::String(NameOf(i)));
            object.Set("components", JsonNode::Array().Append(renderer));
            objects.Append(object);
        }
        JsonNode document = JsonNode::Object();
        document.Set("name", JsonNode::String("room"));
        document.Set("objects", objects);
        // No room.json is written: the name is what error messages use for the document. A bad
        // document leaves here as a SceneFileError.
        SceneLoader(TypeRegistry::Global(), &resources).LoadJson(scene, document, "room.json");
    }

    static std::string NameOf(int i) { return std::string("R").append(std::to_string(i)); }
    // Both lookups are dereferenced as they come, so i must be below the count last loaded.
    MeshRenderer& RendererOf(int i) { return *scene.FindByPath(NameOf(i))->GetComponent<MeshRenderer>(); }

    // Must stay declared before the store: members are initialised in this order, and the store
    // takes its folder from dir.Path().
    testing_support::TempDir dir;
    ResourceStore resources{dir.Path()};
    Scene scene{"room"};
};

} // namespace

TEST_F(SharedMaterials, OneMaterialFileServesAThousandRenderersFromOneLoad) {
    LoadRenderers(1000, R"(["Wall"])");
    // Changing the file now shows whether any renderer read it after the first.
    WriteMaterial("Wall", R"({"_Color": [1, 0, 0, 1]})");
    std::shared_ptr<Material> first = RendererOf(0).SharedMaterials.at(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetShaderName(), "Standard");
    EXPECT_EQ(first->GetColor(), Color(0.8f, 0.82f, 0.85f, 1));
    EXPECT_FLOAT_EQ(first->GetFloat("_Glossiness"), 0.1f);
    // ASSERT rather than EXPECT, so a failure to share stops at the first renderer instead of
    // reporting up to 999 times.
    for (int i = 1; i < 1000; ++i) ASSERT_EQ(RendererOf(i).SharedMaterials.at(0), first) << i;
    EXPECT_EQ(first.use_count(), 1002);  // the 1,000 renderers, the store and `first`

    // A renderer that edits its material gets its own copy; the shared one stays as loaded.
    RendererOf(7).GetMaterial().SetColor({0, 1, 0, 1});
    EXPECT_EQ(first->GetColor(), Color(0.8f, 0.82f, 0.85f, 1));
    EXPECT_EQ(RendererOf(8).GetSharedMaterial(), first);
}

TEST_F(SharedMaterials, TextureSlotsLoadEachPngOnceWithItsScaleAndOffset) {
    // Checker is reached by three routes: both slots of Tiles and the bare string in the inline
    // material. All must lead to one Texture2D.
    LoadRenderers(2, R"(["Tiles", {"_Color": [0, 0, 1, 1], "_MainTex": "Checker"}])");
    const Material& tiles = *RendererOf(0).SharedMaterials.at(0);
    const Material& inlined = *RendererOf(1).SharedMaterials.at(1);
    // The cast gives null for another kind of texture, and the assertion below stops the test
    // before the pointer is used.
    auto texture = std::dynamic_pointer_cast<Texture2D>(tiles.GetMainTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_EQ(texture->GetPixel(0, 1), Color32(255, 0, 0, 255));  // rows from the bottom: the image's top left
    EXPECT_EQ(texture->GetPixel(1, 0), Color32(255, 255, 255, 255));
    EXPECT_EQ(tiles.GetMainTextureScale(), Vec2(4, 2));
    EXPECT_EQ(tiles.GetMainTextureOffset(), Vec2(0.5f, 0));
    EXPECT_EQ(tiles.GetTexture("_DetailTex"), texture);  // one texture, however many slots and materials name it
    EXPECT_EQ(inlined.GetMainTexture(), texture);
    EXPECT_EQ(inlined.GetColor(), Color(0, 0, 1, 1));  // inline materials keep working beside named ones
    EXPECT_EQ(RendererOf(1).SharedMaterials.at(0), RendererOf(0).SharedMaterials.at(0));

    // The dump shows each slot by the texture's name, in the form a file gives it.
    JsonNode dumped = DumpScene(scene, TypeRegistry::Global())["objects"][0]["components"][0]["Materials"][0]["_MainTex"];
    // Compared as text, so this also pins the key order (Offset, Scale, Texture, unlike the order
    // in the file) and the number form: 4 in the file comes out as 4.0.
    EXPECT_EQ(dumped.Dump(), R"({"Offset":[0.5,0.0],"Scale":[4.0,2.0],"Texture":"Checker"})");
}

// The keys glTF's materials have: hand-written materials take them too, and come out as imported
// ones do.
TEST_F(SharedMaterials, AlphaModesAndDoubleSidedSetWhatTheImportedMaterialsSet) {
    WriteMaterial("Leaf", R"({"_Color": [0.3, 0.6, 0.2, 1], "_Metallic": 0, "_Glossiness": 0.3, "AlphaMode": "Mask",
                             "_Cutoff": 0.3, "DoubleSided": true})");
    WriteMaterial("Glass", R"({"AlphaMode": "Blend", "_Color": [1, 1, 1, 0.4]})");
    LoadRenderers(1, R"(["Leaf", "Glass", {"AlphaMode": "Opaque"}])");
    const auto& materials = RendererOf(0).SharedMaterials;
    ASSERT_EQ(materials.size(), 3u);
    // A reference built through the setters, so the queue and cull values need not be written out
    // as numbers here.
    Material imported;
    imported.SetAlphaMode(AlphaMode::Mask, 0.3f);
    imported.SetDoubleSided(true);
    EXPECT_EQ(materials[0]->GetRenderQueue(), imported.GetRenderQueue());
    EXPECT_FLOAT_EQ(materials[0]->GetFloat("_Cutoff"), 0.3f) << "the file's own cut-off, not the mode's default";
    EXPECT_EQ(materials[0]->GetFloat("_Cull"), imported.GetFloat("_Cull"));
    EXPECT_EQ(materials[1]->GetRenderQueue(), RenderQueue::Transparent);
    EXPECT_EQ(materials[1]->GetFloat("_DstBlend"), static_cast<float>(BlendFactor::OneMinusSrcAlpha));
    // A blended surface must not write depth, or it would hide what is drawn behind it later.
    EXPECT_EQ(materials[1]->GetFloat("_ZWrite"), 0.0f);
    EXPECT_EQ(materials[2]->GetRenderQueue(), RenderQueue::Geometry);
    EXPECT_FALSE(materials[2]->HasProperty("_Cutoff"));
}

TEST_F(SharedMaterials, BadNamesAndFilesAreErrorsNamingTheFieldAndTheFile) {
    // The text ends after a comma with its brace still open, so it fails in the JSON parser; the
    // Odd file parses and fails on the colour's length instead.
    WriteMaterial("Broken", R"({"_Color": [1, 0, 0, 1],)");
    WriteMaterial("Odd", R"({"_Color": [1, 2]})");
    WriteMaterial("NoImage", R"({"_MainTex": "Missing"})");
    std::ofstream(dir.Path() / "textures" / "Garbage.png") << "not an image";
    WriteMaterial("BadImage", R"({"_MainTex": "Garbage"})");
    WriteMaterial("BadSlot", R"({"_MainTex": {"Texture": "Checker", "Tiling": [2, 2]}})");
    // A row is the Materials array of one renderer and a fragment its error must contain. Only the
    // broken JSON row gives a second fragment, for the parser's own complaint after the file name.
    struct Case {
        const char* materials;
        const char* message;
        const char* alsoSays = "";
    };
    const Case cases[] = {
        {R"(["Nope"])", "room.json: R0: MeshRenderer.Materials[0]: no materials/Nope asset"},
        {R"(["../scenes/x"])", "\"../scenes/x\" is not an asset name"},
        {R"(["Broken"])", "materials/Broken.json: ", "not valid JSON"},
        {R"(["Odd"])", "Odd.json: expected [r, g, b, a]"},
        {R"(["NoImage"])", "no textures/Missing asset"},
        {R"(["BadImage"])", "Garbage.png"},
        {R"(["BadSlot"])", "texture slot \"_MainTex\": unknown key \"Tiling\""},
        {R"([{"AlphaMode": "Cutout"}])", "AlphaMode: expected Opaque, Mask or Blend"},
        {R"([{"DoubleSided": 1}])", "DoubleSided: expected true or false"},
    };
    for (const Case& c : cases) {
        // Stays empty if the load does not throw, and then the search for the message fails and
        // reports the case.
        std::string error;
        try {
            LoadRenderers(1, c.materials);
        } catch (const SceneFileError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << c.materials << "\n  gave: " << error;
        EXPECT_NE(error.find(c.alsoSays), std::string::npos) << c.materials << "\n  gave: " << error;
        // A failed load must leave no objects behind. The next case depends on it too, as all
        // cases load into the same scene.
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}
