// Materials, the renderers' shared and own materials, and how both appear in scene files.

#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/scene/Scene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace eng;

namespace {

// Checks materials from three sides: as bags of named properties, as objects that renderers share
// until one asks for its own copy, and as data read from and written to scene files. Mesh filters
// follow the same copy-on-request rule and are tested beside them. The sharing tests change one
// copy and then look at the other holders, comparing addresses where equal values would prove too
// little. The file tests write JSON to a temporary folder, load it without a resource store and
// inspect the components or the error text.
TEST(Material, NamedPropertiesKeepTheirValuesAndUnsetOnesReadEmpty) {
    Material m(Shaders::UnlitTransparent);
    EXPECT_EQ(m.GetColor(), Color::White());
    // A new material already has _Color, which is why it reads white, while an unset colour such
    // as _LineColor1 reads clear and an unset number reads 0.
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_FALSE(m.HasProperty("_WobbleX"));
    EXPECT_EQ(m.GetFloat("_WobbleX"), 0.0f);
    EXPECT_EQ(m.GetColor("_LineColor1"), Color::Clear());
    m.SetFloat("_WobbleX", 0.25f);
    m.SetInt("_SrcBlend", 5);
    m.SetColor("_LineColor1", {1, 0, 0, 1});
    m.SetMainTextureScale({2, 3});
    m.SetMainTextureOffset({0.5f, 0});
    EXPECT_EQ(m.GetFloat("_WobbleX"), 0.25f);
    EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
    EXPECT_EQ(m.GetColor("_LineColor1"), Color(1, 0, 0, 1));
    EXPECT_EQ(m.GetMainTextureScale(), Vec2(2, 3));
    EXPECT_EQ(m.GetMainTextureOffset(), Vec2(0.5f, 0));
    EXPECT_EQ(m.GetMainTexture(), nullptr);
    m.EnableKeyword("_ALPHABLEND_ON");
    EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    m.DisableKeyword("_ALPHABLEND_ON");
    EXPECT_FALSE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
    // With no queue set on it, this material reads the transparent queue; SetRenderQueue then
    // takes over with any number, such as 2500.
    EXPECT_EQ(m.GetRenderQueue(), RenderQueue::Transparent);
    m.SetRenderQueue(2500);
    EXPECT_EQ(m.GetRenderQueue(), 2500);
}

TEST(Material, AnUnknownShaderDrawsAsTheErrorShaderAndIsReportedOnce) {
    // Must exist before the first shader lookup, or the message would be logged before capturing
    // starts.
    testing_support::LogCapture log;
    Material m("No/Such");
    // Compares addresses, so it has to be the library's own error shader and not an equal copy.
    EXPECT_EQ(&m.GetShader(), &ShaderLibrary::Global().GetErrorShader());
    // A second lookup of the same missing name; the count below must stay at 1.
    m.GetShader();
    EXPECT_EQ(log.Count("Unknown shader \"No/Such\"; drawing with the error shader"), 1);
}

TEST(Material, ARendererChangesOnlyItsOwnCopyOfASharedMaterial) {
    Scene scene;
    auto shared = std::make_shared<Material>();
    shared->SetColor(Color(0, 0, 1));
    auto& a = scene.CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = scene.CreateObject("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // Asking for the material is what makes the copy, even before anything is changed. Code that
    // just wants to read should use GetDrawMaterial or GetSharedMaterial, or the renderer stops
    // sharing.
    Material& own = a.GetMaterial();
    own.SetColor(Color(1, 0, 0));
    EXPECT_EQ(&a.GetMaterial(), &own) << "the copy is made once";
    EXPECT_EQ(shared->GetColor(), Color(0, 0, 1));
    EXPECT_EQ(b.GetDrawMaterial().GetColor(), Color(0, 0, 1));
    EXPECT_EQ(a.GetDrawMaterial().GetColor(), Color(1, 0, 0));
    // New shared materials replace the copy; the next GetMaterial copies again.
    a.SetSharedMaterials({shared, shared});
    EXPECT_EQ(a.GetDrawMaterial(1).GetColor(), Color(0, 0, 1));
    // The list has two entries, so index 7 falls back to entry 1.
    EXPECT_EQ(a.GetDrawMaterial(7).GetColor(), Color(0, 0, 1)) << "submeshes beyond the list take the last material";
    EXPECT_NE(&a.GetMaterial(), shared.get());
    // GetMaterials copies the whole list, so slot 1, not yet asked for on its own, must also
    // differ from the shared material.
    for (const auto& m : a.GetMaterials()) EXPECT_NE(m.get(), shared.get());

    // Without materials each kind of renderer draws with its default, and copies that.
    auto& line = scene.CreateObject("L").AddComponent<LineRenderer>();
    EXPECT_EQ(line.GetDrawMaterial().GetShaderName(), Shaders::UnlitTransparent);
    auto& particles = scene.CreateObject("P").AddComponent<ParticleSystem>();
    EXPECT_EQ(particles.GetDrawMaterial().GetShaderName(), Shaders::Particles);
    auto& plain = scene.CreateObject("M").AddComponent<MeshRenderer>();
    EXPECT_EQ(plain.GetDrawMaterial().GetShaderName(), Shaders::Standard);
    // This renderer has no material, so the green goes into a copy of the default. Without that
    // copy, each MeshRenderer drawing with the default would turn green.
    plain.GetMaterial().SetColor(Color(0, 1, 0));
    EXPECT_EQ(b.GetSharedMaterial()->GetColor(), Color(0, 0, 1));
    // A renderer outside any scene can still be asked for its draw material, and a fresh one shows
    // the default as it is now.
    EXPECT_EQ(MeshRenderer().GetDrawMaterial().GetColor(), Color::White()) << "the default is untouched";
}

TEST(Material, MeshFiltersShareMeshesUntilOneIsEdited) {
    Scene scene;
    GameObject& go = scene.CreateObject("Thing");
    auto& renderer = go.AddComponent<MeshRenderer>();
    // The renderer's own mesh choice counts while the object has no MeshFilter. Once the filter
    // below has a mesh, that one is drawn and Sphere is ignored.
    renderer.Mesh = PrimitiveMesh::Sphere;
    EXPECT_EQ(renderer.GetDrawnMesh(), Mesh::GetPrimitive(PrimitiveMesh::Sphere));
    auto& filter = go.AddComponent<MeshFilter>();
    filter.SharedMesh = Mesh::GetPrimitive(PrimitiveMesh::Cube);
    EXPECT_EQ(renderer.GetDrawnMesh(), Mesh::GetPrimitive(PrimitiveMesh::Cube));
    // Copies the shared cube on the first call and returns the same copy afterwards, as the
    // address check below confirms.
    Mesh& own = filter.GetMesh();
    own.Vertices[0] = {9, 9, 9};
    EXPECT_EQ(&filter.GetMesh(), &own);
    // The renderer was not told about the edit; it finds the new mesh through the filter when
    // asked.
    EXPECT_EQ(renderer.GetDrawnMesh().get(), &own);
    // The primitive is shared by its users, so an edit that reached it would deform other cubes
    // too.
    EXPECT_NE(Mesh::GetPrimitive(PrimitiveMesh::Cube)->Vertices[0], Vec3(9, 9, 9));
}

// Fixture for scenes loaded from a real file with no resource store, so materials have to be
// written inline. A name in their place is an error, which one of the bad cases uses.
class MaterialFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRenderTypes(TypeRegistry::Global()); }

    void Load(const std::string& json) {
        // The temporary stream is closed when this statement ends, so the loader on the next line
        // sees the complete file.
        std::ofstream(dir.File("scene.json")) << json;
        SceneLoader(TypeRegistry::Global(), nullptr).LoadFile(scene, dir.File("scene.json"));
    }

    testing_support::TempDir dir;
    Scene scene{"files"};
};

TEST_F(MaterialFiles, MaterialsAndMeshesAreReadAndDumped) {
    // Board names two meshes on purpose, Capsule on the filter and Cube on the renderer, to show
    // which one wins after loading.
    Load(R"({"name": "files", "objects": [
        {"name": "Board", "components": [
            {"type": "MeshFilter", "Mesh": "Capsule"},
            {"type": "MeshRenderer", "Mesh": "Cube",
             "Materials": [{"Shader": "Unlit/Color", "Name": "Chalk", "_Color": [0.13, 0.27, 0.2, 1], "_Glossiness": 0.2,
                            "Keywords": ["_EMISSION"], "RenderQueue": 2100}]}]},
        {"name": "Sparks", "components": [
            {"type": "ParticleSystem", "Bursts": [{"Time": 0.5, "Count": 20}], "PlayOnAwake": false}]},
        {"name": "Line", "components": [{"type": "LineRenderer", "Alignment": "TransformZ", "NumCapVertices": 5}]}]})");
    auto* renderer = scene.FindByPath("Board")->GetComponent<MeshRenderer>();
    // Stops the test before index 0 is read from an empty list.
    ASSERT_EQ(renderer->SharedMaterials.size(), 1u);
    const Material& m = *renderer->SharedMaterials[0];
    EXPECT_EQ(m.GetShaderName(), Shaders::UnlitColor);
    EXPECT_EQ(m.Name, "Chalk");
    EXPECT_EQ(m.GetColor(), Color(0.13f, 0.27f, 0.2f, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.2f);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.GetRenderQueue(), 2100);
    // The filter's Capsule is drawn, although the renderer itself says Cube.
    EXPECT_EQ(renderer->GetDrawnMesh(), Mesh::GetPrimitive(PrimitiveMesh::Capsule));
    auto* sparks = scene.FindByPath("Sparks")->GetComponent<ParticleSystem>();
    ASSERT_EQ(sparks->Bursts.size(), 1u);
    EXPECT_EQ(sparks->Bursts[0], (ParticleBurst{0.5f, 20}));
    // The file sets PlayOnAwake to false, so loading must not start the system.
    EXPECT_FALSE(sparks->IsPlaying());
    auto* line = scene.FindByPath("Line")->GetComponent<LineRenderer>();
    EXPECT_EQ(line->Alignment, LineAlignment::TransformZ);
    EXPECT_EQ(line->NumCapVertices, 5);

    const std::string dump = DumpScene(scene, TypeRegistry::Global()).Dump();
    // The searched text has no space after the colon because Dump writes compact JSON.
    EXPECT_NE(dump.find("\"Shader\":\"Unlit/Color\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Mesh\":\"Capsule\""), std::string::npos) << dump;
}

TEST_F(MaterialFiles, BadMaterialsAreErrorsNamingTheField) {
    struct Case {
        const char* Materials;
        const char* Message;
    };
    // Each row is a full Materials array and a part of the message it must cause. The string "red"
    // is read as the name of a shared material, not as a colour, so it fails for want of a store.
    const Case cases[] = {
        {R"([3])", "expected a material"},
        {R"(["red"])", "no resource store to load material \"red\""},
        {R"([{"_Color": true}])", "material property \"_Color\" must be a colour, a number or a texture"},
        {R"([{"_Color": [1, 2]}])", "expected [r, g, b, a]"},
        {R"([{"Shader": 3}])", "expected a string"},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so nothing from an earlier failed load can affect the next.
        Scene fresh{"bad"};
        // The row is spliced in as raw JSON. The closing text then ends, in order, the component,
        // its array, the object, the object array and the document.
        std::ofstream(dir.File("bad.json")) << R"({"name": "bad", "objects": [{"name": "Wall", "components": [
            {"type": "MeshRenderer", "Materials": )" << c.Materials << "}]}]}";
        try {
            SceneLoader(TypeRegistry::Global(), nullptr).LoadFile(fresh, dir.File("bad.json"));
            // Reached only if the load didn't throw. The failure is recorded and the loop goes on,
            // so one run reports each row that was wrongly accepted.
            ADD_FAILURE() << c.Materials << " was accepted";
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
            // The message must also name the field, so that someone editing a scene file can find
            // the bad value.
            EXPECT_NE(std::string(e.what()).find("Materials"), std::string::npos) << e.what();
        }
    }
}

} // namespace
