// glTF 2.0 model files: a small model made by the test loads as the file says (nodes and their poses
// in the engine's left-handed axes, meshes of several primitives and their materials, the skin's
// joints, the clip's keys), a scene places it as an instance whose overrides reach its nodes, and
// every broken file is refused with the file and the fault named.

#include "platform/anim/AnimTypes.h"
#include "platform/anim/GltfReader.h"
#include "platform/anim/ModelFile.h"
#include "platform/anim/SkinnedMeshRenderer.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/render/skinned/SkinnedMeshFeature.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Scene.h"
#include "tests/platform/anim/GltfTestModel.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>

using namespace eng;
using gltf_test::GltfTestModel;

namespace {

// The sRGB transfer curve, written out here so that expected colours don't come from the engine's
// own conversion. Below the small threshold it is a straight line, above it a power curve: a
// linear 0.5 gives about 0.735 and 0.25 about 0.537, while 0 and 1 stay put.
float Srgb(float linear) { return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f; }

// Compares component by component, so a failure shows which axis is off and `what` says which
// vector it was. The tolerance of 1e-5 leaves room for rounding in quaternion and matrix products;
// values further from 1 than a few units would need a wider one.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Looks a node up by name. A missing name is recorded as a failure, but the function still has to
// return a reference, so the index is clamped to 0 and the first node stands in; the asset must
// therefore have at least one node. The reference points into the asset and lives only as long as
// it does.
const ModelNode& Node(const ModelAsset& asset, const char* name) {
    const int index = asset.FindNode(name);
    EXPECT_GE(index, 0) << name;
    return asset.Nodes[static_cast<std::size_t>(std::max(index, 0))];
}

// Writes one model in both containers and holds each to the same expectations, so the text and
// binary paths can't drift apart. The numbers expected below come from the GltfTestModel
// constructor; changing a value there means changing it here too.
TEST(GltfReader, LoadsTheModelAsTheFileSaysFromGltfAndGlb) {
    testing_support::TempDir dir;
    const GltfTestModel model;
    model.WriteGltf(dir.Path() / "Gun.gltf");
    model.WriteGlb(dir.Path() / "Gun.glb");
    for (const char* file : {"Gun.gltf", "Gun.glb"}) {
        SCOPED_TRACE(file);
        // The asset is named after the file without its extension, which is why both containers
        // give "Gun".
        const std::shared_ptr<ModelAsset> asset = GltfReader::Load(dir.Path() / file);
        EXPECT_EQ(asset->Name, "Gun");

        // Nodes, parents first, named as in the file, with z mirrored.
        std::vector<std::string> names;
        for (const ModelNode& node : asset->Nodes) names.push_back(node.Name);
        // Root lists Body, Arm and Skin as children, and each child's own subtree comes before its
        // next sibling. The joint and clip checks below look indices up by name rather than
        // relying on this order.
        EXPECT_EQ(names, (std::vector<std::string>{"Root", "Body", "Muzzle", "Arm", "Forearm", "Hand", "Skin"}));
        EXPECT_EQ(asset->GetNodePath(asset->FindNode("Muzzle")), "Root/Body/Muzzle");
        const ModelNode& body = Node(*asset, "Body");
        // The file's translation is (1, 2, 3); mirroring z gives (1, 2, -3).
        ExpectNear(body.Local.Position, {1, 2, -3}, "body position");
        // A quarter turn about y that takes glTF's +z to +x takes the engine's -z to +x.
        ExpectNear(body.Local.Rotation * Vec3{0, 0, -1}, {1, 0, 0}, "body rotation");

        // The body's mesh: one submesh per primitive with its own material; a textured quad and a
        // triangle whose normals are made from its face.
        ASSERT_GE(body.Mesh, 0);
        // A node holds an index into the asset's mesh list, not the mesh itself; the assertion
        // above keeps a node without a mesh from becoming a huge unsigned index.
        const ModelMesh& mesh = asset->Meshes[static_cast<std::size_t>(body.Mesh)];
        ASSERT_EQ(mesh.Mesh->GetSubMeshCount(), 2);
        // Both primitives share one vertex list: four vertices of the quad, then three of the
        // triangle, so the triangle's start at 4.
        EXPECT_EQ(mesh.Mesh->Vertices.size(), 7u);
        // Mirroring z turns each triangle inside out, so the loader swaps its last two corners: 0
        // 1 2 becomes 0 2 1, and 0 2 3 becomes 0 3 2.
        EXPECT_EQ(mesh.Mesh->GetTriangles(0), (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2})) << "turned to wind clockwise";
        // This primitive has no indices in the file. It counts as 0 1 2, moves up by the quad's
        // four vertices to 4 5 6, and is then turned to 4 6 5.
        EXPECT_EQ(mesh.Mesh->GetTriangles(1), (std::vector<std::uint32_t>{4, 6, 5}));
        ExpectNear(mesh.Mesh->Normals[0], {0, 0, -1}, "the quad faces the engine's -z");
        // Vertex 4 is the triangle's first. Its edges along +x and +y give a face normal of +z in
        // the file's axes, which becomes -z once mirrored.
        ExpectNear(mesh.Mesh->Normals[4], {0, 0, -1}, "a made normal faces out of the front");
        // The first vertex has v = 1 in the file and the third v = 0; the loader stores 1 - v,
        // giving 0 and 1.
        EXPECT_FLOAT_EQ(mesh.Mesh->UV[0].y, 0.0f) << "glTF's v runs down the image";
        EXPECT_FLOAT_EQ(mesh.Mesh->UV[2].y, 1.0f);

        // Materials: linear factors become the engine's sRGB colours.
        ASSERT_EQ(mesh.Materials.size(), 2u);
        const Material& painted = *mesh.Materials[0];
        EXPECT_EQ(painted.Name, "Painted");
        // The base colour factor 0.5 is linear, so the stored red is about 0.735. Blue is 1 on
        // both scales.
        EXPECT_NEAR(painted.GetColor().r, Srgb(0.5f), 1e-4f);
        EXPECT_NEAR(painted.GetColor().g, Srgb(0.25f), 1e-4f);
        EXPECT_NEAR(painted.GetColor().b, 1.0f, 1e-4f);
        EXPECT_NEAR(painted.GetFloat("_Metallic"), 0.3f, 1e-6f);
        // The file gives roughness and the engine keeps its opposite: 1 - 0.6 = 0.4.
        EXPECT_NEAR(painted.GetFloat("_Glossiness"), 0.4f, 1e-6f);
        EXPECT_NEAR(painted.GetColor("_EmissionColor").r, Srgb(0.1f), 1e-4f);
        EXPECT_NEAR(painted.GetFloat("_Cutoff"), 0.4f, 1e-6f);
        // The file's MASK alpha mode puts the material in the alpha-tested queue, with the file's
        // cutoff of 0.4 checked just above.
        EXPECT_EQ(painted.GetRenderQueue(), RenderQueue::AlphaTest);
        EXPECT_EQ(painted.GetFloat("_Cull"), static_cast<float>(CullMode::Off)) << "double-sided";
        auto texture = std::dynamic_pointer_cast<Texture2D>(painted.GetMainTexture());
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), 2);
        EXPECT_EQ(texture->Filter, FilterMode::Point);
        EXPECT_EQ(texture->Wrap, TextureWrapMode::Clamp);
        // Texture rows count from the bottom while the image's count from the top. In this 2 by 2
        // image the red pixel at image (0, 0) is therefore at texture (0, 1), and the white one at
        // image (1, 1) is at texture (1, 0).
        EXPECT_EQ(texture->GetPixel(0, 1), (Color32{255, 0, 0, 255})) << "the image's top row is the texture's top";
        EXPECT_EQ(texture->GetPixel(1, 0), (Color32{255, 255, 255, 255}));
        const Material& glass = *mesh.Materials[1];
        // The BLEND mode means three settings together: the transparent queue, blending by source
        // alpha, and no depth writes.
        EXPECT_EQ(glass.GetRenderQueue(), RenderQueue::Transparent);
        EXPECT_EQ(glass.GetFloat("_SrcBlend"), static_cast<float>(BlendFactor::SrcAlpha));
        EXPECT_EQ(glass.GetFloat("_ZWrite"), 0.0f);
        // Alpha is coverage, not light, so it skips the sRGB curve: 0.5 stays 0.5, where a colour
        // channel would become about 0.735.
        EXPECT_FLOAT_EQ(glass.GetColor().a, 0.5f);

        // The skin: three joints, their inverse bind matrices, and the skinned mesh's model whose
        // palette follows them.
        ASSERT_EQ(asset->Skins.size(), 1u);
        const ModelSkin& skin = asset->Skins[0];
        // Joints are indices into the asset's nodes, in the skin's own order. That order is what
        // vertex bone numbers and palette slots refer to.
        EXPECT_EQ(skin.Joints, (std::vector<int>{asset->FindNode("Arm"), asset->FindNode("Forearm"), asset->FindNode("Hand")}));
        // The arm, forearm and hand stack up at heights 1, 1.5 and 2, so the hand's inverse bind
        // matrix must bring (0, 2, 0) back to the origin.
        ExpectNear(skin.InverseBindMatrices[2].MultiplyPoint3x4({0, 2, 0}), Vec3::Zero(), "the hand's inverse bind pose");
        const ModelNode& skinned = Node(*asset, "Skin");
        std::shared_ptr<AnimModel> skinModel = asset->MakeSkinModel(skinned.Skin, skinned.Mesh);
        EXPECT_EQ(skinModel->Skeleton.GetBoneCount(), 4) << "the joints and the root above them";
        ASSERT_EQ(skinModel->PaletteBones.size(), 3u);
        // A palette slot and a skeleton bone are numbered differently, because the skeleton also
        // holds Root; PaletteBones translates from slot to bone.
        EXPECT_EQ(skinModel->Skeleton.GetBone(skinModel->PaletteBones[2]).Name, "Hand");
        // The arm mesh has three vertices per joint, so vertex 6 opens the third triangle, whose
        // weight lies wholly on joint 2.
        EXPECT_EQ(skinModel->Mesh->BoneWeights[6].Bones[0], 2) << "the third triangle follows the third joint";

        // The clip: the forearm's rotation keys, the arm's stepped translation held until its next key.
        ASSERT_EQ(asset->Clips.size(), 1u);
        const AnimationClip& wave = *asset->Clips[0];
        EXPECT_EQ(wave.Name, "Wave");
        EXPECT_FLOAT_EQ(wave.Length, 1.0f);
        // One pose per node: the clip's bones are numbered as the asset's nodes, so a shorter
        // vector would leave no room for the later ones.
        std::vector<BonePose> pose(asset->Nodes.size());
        wave.Sample(0.5f, pose);
        const std::size_t forearm = static_cast<std::size_t>(asset->FindNode("Forearm"));
        const std::size_t arm = static_cast<std::size_t>(asset->FindNode("Arm"));
        // Halfway between no turn and a quarter turn is 45 degrees. The angle has no sign, so this
        // check says how far the forearm turned, not which way.
        EXPECT_NEAR(Quat::Angle(pose[forearm].Rotation, Quat::Identity()), 45.0f, 0.01f);
        // At 0.5 a stepped channel still has its first key's height of 1; blending would have
        // given 1.1.
        ExpectNear(pose[arm].Position, {0, 1, 0}, "a step holds its value");
        wave.Sample(1.0f, pose);
        ExpectNear(pose[arm].Position, {0, 1.2f, 0}, "until the next key");
    }
}

// The controllers' models as fetched: every profile's loads, with its textures decoded (the generic
// one's are JPEG, the others' PNG) and every primitive a material.
TEST(GltfReader, LoadsTheControllerModelsWithTheirTextures) {
    // Reads the real assets folder rather than a temporary one, so the controller models have to
    // be present there for this test to pass.
    ResourceStore store(ResourceStore::DefaultAssetsRoot());
    for (const char* name : {"controllers/generic-trigger-squeeze-thumbstick/left", "controllers/oculus-touch/right",
                             "controllers/valve-index/left", "controllers/htc-vive/none"}) {
        SCOPED_TRACE(name);
        const std::shared_ptr<const ModelAsset> asset = ModelFile::Get(store, name);
        ASSERT_FALSE(asset->Meshes.empty());
        // A set of pointers, so a texture used by several materials is examined once. The asset,
        // held by the loop, keeps the textures alive.
        std::set<const Texture2D*> textures;
        for (const ModelMesh& mesh : asset->Meshes) {
            // Materials run parallel to submeshes, one slot for each, even where a slot is null.
            ASSERT_EQ(mesh.Materials.size(), static_cast<std::size_t>(mesh.Mesh->GetSubMeshCount()));
            for (const auto& material : mesh.Materials) {
                if (!material) continue;
                if (auto texture = std::dynamic_pointer_cast<Texture2D>(material->GetMainTexture())) textures.insert(texture.get());
            }
        }
        ASSERT_FALSE(textures.empty());
        for (const Texture2D* texture : textures) {
            // Decoded pixels vary across the image; a failed decode would leave none.
            std::set<std::uint32_t> colours;
            for (int i = 0; i < 64; ++i) {
                // Walks the diagonal in 64 steps. Multiplying before dividing keeps the position
                // inside the image at any size: for a width of 1024 the last sample is 63 * 1024 /
                // 64 = 1008.
                const Color32 c = texture->GetPixel(i * texture->GetWidth() / 64, i * texture->GetHeight() / 64);
                // Packs red, green and blue into one number so the set can count distinct colours.
                // Alpha is left out, so a picture that varies only in alpha would count as one
                // colour.
                colours.insert(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b);
            }
            EXPECT_GT(colours.size(), 1u) << texture->Name;
        }
    }
}

// A store over a folder with the test model as assets/models/Gun.gltf.
struct ModelScene {
    // The component types have to be registered before Load is called, since the loader finds them
    // through the registry. The model file is written here too, and a test may overwrite it before
    // its first Load.
    ModelScene() {
        RegisterRenderTypes(registry);
        RegisterAnimTypes(registry);
        std::filesystem::create_directories(dir.Path() / "models");
        GltfTestModel().WriteGltf(dir.Path() / "models" / "Gun.gltf");
    }
    // Takes the scene's objects as JSON text, separated by commas, and wraps them into a whole
    // scene file. The stream is a temporary that closes at the end of its statement, so the text
    // is on disk before the loader opens it. Loader errors pass through to the caller.
    void Load(const std::string& objects) {
        std::ofstream(dir.Path() / "room.json") << R"({"name": "room", "objects": [)" + objects + "]}";
        SceneLoader(registry, &store).LoadFile(scene, dir.Path() / "room.json");
    }
    // Declared first because the store below is built from its path; members are built in order of
    // declaration and destroyed in reverse, so the scene goes first and the folder last.
    testing_support::TempDir dir;
    TypeRegistry registry;
    ResourceStore store{dir.Path(), registry};
    Scene scene{"room"};
};

TEST(ModelFile, AScenePlacesModelsWhoseOverridesReachTheirNodesAndWhoseMeshesAreShared) {
    ModelScene t;
    t.Load(R"({"name": "Gun", "model": "Gun", "transform": {"position": [0, 0, 5]},
               "overrides": {"Root/Body/Muzzle/transform.position": [0, 0, 1], "Root/Body/MeshRenderer.Materials": [{"_Color": [1, 0, 0, 1]}]}},
              {"name": "Spare", "model": "Gun"})");
    GameObject* gun = t.scene.FindByPath("Gun");
    ASSERT_NE(gun, nullptr);
    GameObject* muzzle = t.scene.FindByPath("Gun/Root/Body/Muzzle");
    ASSERT_NE(muzzle, nullptr) << "node names are kept, so a script finds a named point";
    // Overrides are written in the engine's axes and replace the value outright, so z is 1 here
    // and is not mirrored.
    EXPECT_EQ(muzzle->GetTransform().GetLocalPosition(), (Vec3{0, 0, 1}));
    // The spare keeps the file's muzzle: in glTF 0.5 ahead of the body turned a quarter about y.
    ExpectNear(t.scene.FindByPath("Spare/Root/Body/Muzzle")->GetTransform().GetPosition(), {1.5f, 2.1f, -3}, "the spare's muzzle");

    auto* body = t.scene.FindByPath("Gun/Root/Body")->GetComponent<MeshRenderer>();
    auto* spareBody = t.scene.FindByPath("Spare/Root/Body")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(body && spareBody);
    // Overriding the list replaces it whole: one entry given leaves one material, not the model's
    // two with the first changed.
    ASSERT_EQ(body->SharedMaterials.size(), 1u) << "overridden";
    EXPECT_EQ(body->SharedMaterials[0]->GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(spareBody->SharedMaterials.size(), 2u) << "the model's own";
    // Asking the store for the same name again should give the same asset, so the pointers can be
    // compared directly with what the two instances hold.
    const auto sharedMesh = ModelFile::Get(t.store, "Gun")->Meshes[0].Mesh;
    EXPECT_EQ(t.scene.FindByPath("Gun/Root/Body")->GetComponent<MeshFilter>()->SharedMesh, sharedMesh) << "read once and shared";
    EXPECT_EQ(t.scene.FindByPath("Spare/Root/Body")->GetComponent<MeshFilter>()->SharedMesh, sharedMesh);
    // The spare still points at the model's own material, so the gun's red override did not
    // replace what other instances use.
    EXPECT_EQ(spareBody->SharedMaterials[0], ModelFile::Get(t.store, "Gun")->Meshes[0].Materials[0]);

    // The skinned mesh follows the node objects of its joints, below the instance's root.
    auto* skin = t.scene.FindByPath("Gun/Root/Skin")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->RootBone.Get(), &gun->GetTransform());
    std::vector<Mat4> palette = skin->GetSkinMatrices();
    ASSERT_EQ(palette.size(), 3u);
    // The hand's inverse bind matrix takes (0, 2, 0) to the hand's origin, and the hand's place in
    // the scene takes that to height 2 at the instance's z of 5.
    ExpectNear(palette[2].MultiplyPoint3x4({0, 2, 0}), {0, 2, 5}, "at rest the hand's vertices sit on the hand");
    Transform* forearm = gun->GetTransform().Find("Root/Arm/Forearm");
    ASSERT_NE(forearm, nullptr);
    forearm->SetLocalRotation(Quat::Euler(0, 0, 90));
    // The palette is a copy taken at the time of the call, so it has to be fetched again after the
    // bone moves.
    palette = skin->GetSkinMatrices();
    // The vertex sits at the hand's origin in the bind pose, so wherever the forearm carries the
    // hand, the vertex must land there too. The expected place is read from the hand's transform
    // instead of being worked out by hand.
    ExpectNear(palette[2].MultiplyPoint3x4({0, 2, 0}), forearm->GetTransform().Find("Hand")->GetPosition(), "turned with the forearm");
    // Only bones below the turned one move; the arm is the forearm's parent, so its vertices stay
    // at height 1.
    ExpectNear(palette[0].MultiplyPoint3x4({0, 1, 0}), {0, 1, 5}, "the arm above stays");
}

TEST(ModelFile, ASkinnedMeshOfSeveralPrimitivesDrawsEachWithItsMaterial) {
    ModelScene t;
    GltfTestModel model;
    // A deep copy of the arm's only primitive, sharing its accessors. The copy gets the glass
    // material and the first one the painted material, so the two draws can be told apart by
    // colour.
    nlohmann::json second = model.Document["meshes"][1]["primitives"][0];
    second["material"] = 1;
    model.Document["meshes"][1]["primitives"].push_back(second);
    model.Document["meshes"][1]["primitives"][0]["material"] = 0;
    // Replaces the plain model that ModelScene wrote. This must come before Load, which reads the
    // file and shares what it read.
    model.WriteGltf(t.dir.Path() / "models" / "Gun.gltf");
    auto& render = t.scene.AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(64, 64));
    render.AddFeature(std::make_unique<SkinnedMeshFeature>());
    GameObject& eye = t.scene.CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    t.Load(R"({"name": "Gun", "model": "Gun", "transform": {"position": [0, 0, 5]}})");
    // One step draws one frame, and the backend then holds that frame's draws for the checks
    // below.
    t.scene.Step(0.02f);
    // The cast holds because this test gave the render system a NullRenderBackend itself.
    const auto& backend = static_cast<const NullRenderBackend&>(render.GetBackend());
    std::vector<Color> colours;
    for (const auto& draw : backend.GetLastDraws()) {
        if (draw.Object == "Gun/Root/Skin") {
            colours.push_back(draw.MainColor);
            // Both primitives belong to one skin, so each draw must carry the full palette of
            // three joints.
            EXPECT_EQ(draw.BonePalette.size(), 3u);
        }
    }
    ASSERT_EQ(colours.size(), 2u) << "one draw per primitive";
    // Painted has alpha 1 and glass 0.5. Adding them makes the check independent of which was
    // drawn first, while two draws with the same material would give 2 or 1.
    EXPECT_FLOAT_EQ(colours[0].a + colours[1].a, 1.5f) << "the painted material and the glass";
}

TEST(ModelFile, PlacingAModelReportsTheFileTheObjectAndTheFault) {
    // Expected is a part of the message, not the whole of it, so wording around it may change
    // freely.
    struct Case {
        const char* Objects;
        const char* Expected;
    };
    const Case cases[] = {
        {R"({"name": "Gun", "model": "Nope"})", "Gun: model: no model \"Nope\""},
        {R"({"name": "Gun", "model": "Gun", "overrides": {"Root/Barrel/transform.position": [0, 0, 1]}})",
         "model \"Gun\" has no object \"Root/Barrel\""},
        {R"({"name": "Gun", "model": "Gun", "overrides": {"Root/Body/Light.Intensity": 2}})", "\"Root/Body\" in model \"Gun\" has no Light"},
        {R"({"name": "Gun", "model": "Gun", "template": "Gun"})", "an object is an instance of a template or of a model, not both"},
        {R"({"name": "Gun", "model": "../Gun"})", "\"../Gun\" is not a model name"},
    };
    for (const Case& c : cases) {
        // A fresh scene and folder for each case, so an object left by one failure can't hide or
        // cause another.
        ModelScene t;
        try {
            t.Load(c.Objects);
            // Reached only if Load returns without throwing. An exception of another type isn't
            // caught here and fails the test by itself.
            ADD_FAILURE() << "loaded " << c.Objects;
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find("room.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
        // The load fails partway through an object, and that object must not stay in the scene.
        EXPECT_EQ(t.scene.FindByPath("Gun"), nullptr) << "nothing half-built is left";
    }
}

// The broken files: each a good model with one fault, refused with the file and the fault named.
TEST(GltfReader, RefusesBrokenFilesNamingTheFileAndWhatIsWrong) {
    using nlohmann::json;
    struct Case {
        const char* Name;
        // Spoils a fresh, good model in place. Faults that need new data append an accessor or
        // buffer view and point at it, leaving the existing ones and their indices as they were.
        std::function<void(GltfTestModel&)> Break;
        const char* Expected;
    };
    // Several faults depend on their numbers. 1e39 is a valid double but beyond a float's range,
    // so it turns infinite when narrowed. Making node 3 a child of node 5 closes the loop 3, 4, 5,
    // 3. The skin cut to one joint also drops its inverse bind matrices, since three of them would
    // no longer match, and the mesh's joint number becomes the fault that is met.
    const Case cases[] = {
        {"an index out of range", [](GltfTestModel& m) { m.Document["meshes"][0]["primitives"][0]["indices"] = m.AddUnsigned({0, 1, 99}, "SCALAR", 5125); },
         "mesh 0 primitive 0: index 99 is out of range (4 vertices)"},
        {"a non-finite inverse bind matrix",
         [](GltfTestModel& m) { m.Document["skins"][0]["inverseBindMatrices"] = m.AddFloats(std::vector<float>(48, std::nanf("")), "MAT4"); },
         "holds a value that is not finite"},
        {"a non-finite node matrix", [](GltfTestModel& m) { m.Document["nodes"][2]["matrix"] = {1e39, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; },
         "node 2: the matrix is not finite"},
        {"an accessor past its buffer view", [](GltfTestModel& m) { m.Document["accessors"][0]["count"] = 400; },
         "accessor 0: reaches past the end of its buffer view"},
        {"a buffer view past its buffer", [](GltfTestModel& m) { m.Document["bufferViews"][0]["byteLength"] = 1 << 20; },
         "buffer view 0: reaches past the end of buffer 0"},
        {"a node that is its own ancestor", [](GltfTestModel& m) { m.Document["nodes"][5]["children"] = {3}; }, "node 3: appears twice in the hierarchy"},
        {"a node that does not exist", [](GltfTestModel& m) { m.Document["scenes"][0]["nodes"] = {42}; }, "node 42 does not exist"},
        {"a material that does not exist", [](GltfTestModel& m) { m.Document["meshes"][0]["primitives"][1]["material"] = 7; }, "material 7 does not exist"},
        {"a joint beyond the skin", [](GltfTestModel& m) { m.Document["skins"][0]["joints"] = {3}; m.Document["skins"][0].erase("inverseBindMatrices"); },
         "its mesh names joint 1 of a skin of 1"},
        {"an image that is no image", [](GltfTestModel& m) { m.Document["images"][0]["bufferView"] = m.AddBytes({'n', 'o', 'p', 'e'}); },
         "image 0: not a PNG or JPEG image"},
        {"an extension it needs", [](GltfTestModel& m) { m.Document["extensionsRequired"] = {"KHR_draco_mesh_compression"}; },
         "needs the extension KHR_draco_mesh_compression"},
        {"key times that fall", [](GltfTestModel& m) { m.Document["animations"][0]["samplers"][0]["input"] = m.AddFloats({1, 0}, "SCALAR", true); },
         "animation 0 channel 0: key times must rise"},
        {"a position that is not a vector", [](GltfTestModel& m) { m.Document["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 2; },
         "has the wrong type for mesh 0 primitive 0 POSITION"},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GltfTestModel model;
        c.Break(model);
        // Each fault is tried in both containers, since they share the document but reach their
        // buffer by different routes.
        for (bool binary : {false, true}) {
            const auto file = dir.Path() / (binary ? "Broken.glb" : "Broken.gltf");
            if (binary) model.WriteGlb(file);
            else model.WriteGltf(file);
            try {
                GltfReader::Load(file);
                ADD_FAILURE() << "accepted " << file;
            } catch (const FieldError& e) {
                const std::string what = e.what();
                // Searching backwards from position 0 can only match at the start, so this asks
                // that the message begin with the file's path and a colon.
                EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0u) << what;
                EXPECT_NE(what.find(c.Expected), std::string::npos) << what;
            }
        }
    }

    // Files that are not glTF, or reach for buffers that are missing or outside their folder.
    const auto outside = dir.Path() / "outside.bin";
    // Exists and is far larger than the 16 bytes asked for, so neither a missing file nor a short
    // one can be the reason that case is refused. It lies one level above the models folder, where
    // "../outside.bin" leads.
    std::ofstream(outside) << std::string(4096, 'x');
    std::filesystem::create_directories(dir.Path() / "models");
    struct FileCase {
        const char* Name;
        std::string Text;
        const char* Expected;
    };
    const std::vector<std::uint8_t> glb = GltfTestModel().GlbBytes();
    // Forty bytes of the binary file are its 12-byte header, the 8-byte head of the JSON chunk and
    // only 20 bytes of JSON, while the header still states the full length.
    const FileCase files[] = {
        {"not glTF at all", "hello", "not a readable glTF file"},
        {"a cut-off binary file", std::string(glb.begin(), glb.begin() + 40), "not a readable glTF file"},
        {"a missing buffer", R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 16, "uri": "gone.bin"}]})", "gone.bin"},
        {"a buffer outside its folder", R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 16, "uri": "../outside.bin"}]})", "outside.bin"},
    };
    for (const FileCase& c : files) {
        SCOPED_TRACE(c.Name);
        const auto file = dir.Path() / "models" / "Broken.gltf";
        // Binary mode keeps the cut-off file's bytes exactly as they are. The temporary stream
        // closes here, before the reader opens the file.
        std::ofstream(file, std::ios::binary) << c.Text;
        try {
            GltfReader::Load(file);
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << e.what();
        }
    }
}

} // namespace
