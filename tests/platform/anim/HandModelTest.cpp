// The hand models in assets/models, loaded by name through the resource store: the bones, roles and
// animator contract the hand components rely on, and what closing the hand does to its fingers.
// Also the refusals of bad side files (roles, looping clips, controller).

#include "platform/anim/AnimModelFile.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ModelFile.h"
#include "platform/reflect/ReadContext.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "grab/HandPoseId.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace eng;

namespace {

// Model is the resource name handed to AnimModelFile::Get; Side is the prefix that Role joins to a
// bone suffix. The tests loop over both hands, so their messages carry Model to tell which one
// failed.
struct HandCase {
    const char* Model;
    const char* Side;
};
const HandCase kHands[] = {{"LeftHand", "Left"}, {"RightHand", "Right"}};

// Joins side and suffix, so "Left" and "ThumbDistal" give the role LeftThumbDistal. The parse
// result is dereferenced unchecked: the joined name has to be a known humanoid role.
HumanBodyBones Role(const std::string& side, const std::string& bone) { return *ParseHumanBodyBone(side + bone); }

TEST(HandModels, HaveAPalmAndThreeSegmentsPerFingerWithTheirHumanoidRoles) {
    ResourceStore store(ResourceStore::DefaultAssetsRoot());
    for (const HandCase& hand : kHands) {
        std::shared_ptr<const AnimModel> model = AnimModelFile::Get(store, hand.Model);
        // Compares pointers, not contents. The first one is still held here, so a second load
        // could not land on the same address and pass by chance.
        EXPECT_EQ(AnimModelFile::Get(store, hand.Model), model) << "loaded once and shared";
        const Skeleton& skeleton = model->Skeleton;
        // One palm bone plus five fingers of three segments: 1 + 5 * 3 = 16.
        EXPECT_EQ(skeleton.GetBoneCount(), 16) << hand.Model;
        EXPECT_EQ(skeleton.FindBone(Role(hand.Side, "Hand")), 0) << hand.Model;
        for (const char* finger : {"Thumb", "Index", "Middle", "Ring", "Little"}) {
            // Walks down the finger: Proximal must hang from bone 0, the palm, then each further
            // segment from the one found just before it. A finger with its segments in the wrong
            // order fails at the parent check.
            int parent = 0;
            for (const char* segment : {"Proximal", "Intermediate", "Distal"}) {
                const int bone = skeleton.FindBone(Role(hand.Side, std::string(finger) + segment));
                // Fatal, because a negative index must not reach GetBone or become the next
                // parent. It ends the whole test, so later fingers and hands go unchecked.
                ASSERT_GE(bone, 0) << hand.Model << " " << finger << segment;
                EXPECT_EQ(skeleton.GetBone(bone).Parent, parent) << hand.Model << " " << finger << segment;
                parent = bone;
            }
        }
        ASSERT_TRUE(model->Mesh);
        // Three indices make a triangle, so the mesh needs more than 1500 indices.
        EXPECT_GT(model->Mesh->GetIndexCount() / 3, 500u) << "a shaped hand, not a single block";
        EXPECT_EQ(model->Mesh->BoneWeights.size(), model->Mesh->Vertices.size()) << "every vertex follows its bones";
    }
}

TEST(HandModels, TheRightHandIsTheLeftHandMirrored) {
    ResourceStore store(ResourceStore::DefaultAssetsRoot());
    auto left = AnimModelFile::Get(store, "LeftHand");
    auto right = AnimModelFile::Get(store, "RightHand");
    // Multiplying the origin by a joint's bind matrix gives the joint's position in the bind pose,
    // so no animator or scene is needed. The point is the last thumb joint, not the end of the
    // skin.
    const auto thumbTip = [](const AnimModel& m, const char* side) {
        const Mat4& bind = m.Skeleton.GetBindMatrices()[static_cast<std::size_t>(m.Skeleton.FindBone(Role(side, "ThumbDistal")))];
        return bind.MultiplyPoint3x4(Vec3::Zero());
    };
    const Vec3 l = thumbTip(*left, "Left");
    const Vec3 r = thumbTip(*right, "Right");
    // The sign is checked first because the mirror checks below would also pass with both thumbs
    // at x = 0 or with the two hands swapped. With r.x at -0.03, l.x must then be 0.03, while y
    // and z stay equal.
    EXPECT_LT(r.x, -0.02f) << "the right thumb is on the left of the back of the hand";
    EXPECT_NEAR(l.x, -r.x, 1e-5f);
    EXPECT_NEAR(l.y, r.y, 1e-5f);
    EXPECT_NEAR(l.z, r.z, 1e-5f);
}

// A hand model on an animator in a scene, stepped directly.
struct HandScene {
    explicit HandScene(const char* model, const char* side) : side(side) {
        auto& go = scene.CreateObject(model);
        animator = &go.AddComponent<Animator>();
        animator->Model = AnimModelFile::Get(store, model);
        // A step of no time poses the bones once, so TipOf can read the open hand before a test
        // changes any parameter.
        animator->Evaluate(0.0f);
    }
    // How far a finger's tip joint is from the knuckle line of the palm's top, in the palm's forward axis.
    Vec3 TipOf(const char* finger) const {
        // Takes the joint's world position into the animator's own space, so results compare
        // between poses wherever the hand stands. Here z runs towards the fingertips and y towards
        // the back of the hand.
        return animator->GetTransform().InverseTransformPoint(animator->GetBoneTransform(Role(side, std::string(finger) + "Distal"))->GetPosition());
    }
    ResourceStore store{ResourceStore::DefaultAssetsRoot()};
    Scene scene{"hand-test"};
    // Owned by its object in the scene; this is only a shortcut to it.
    Animator* animator = nullptr;
    std::string side;
};

TEST(HandModels, KeepTheAnimatorContractOfFlexPoseAndTheThumbAndIndexLayers) {
    for (const HandCase& hand : kHands) {
        HandScene t(hand.Model, hand.Side);
        const AnimatorController& controller = *t.animator->Model->Controller;
        EXPECT_EQ(controller.Parameters[static_cast<std::size_t>(controller.FindParameter("Flex"))].Type, AnimatorParameterType::Float);
        EXPECT_EQ(controller.Parameters[static_cast<std::size_t>(controller.FindParameter("Pose"))].Type, AnimatorParameterType::Int);
        // Fatal, as layers 1 and 2 are indexed next. Their order is part of the contract too:
        // SetLayerWeight picks a layer by number, not by name.
        ASSERT_EQ(t.animator->GetLayerCount(), 3);
        EXPECT_EQ(controller.Layers[1].Name, "Thumb");
        EXPECT_EQ(controller.Layers[2].Name, "Index");
        // Pairs each enum value, passed to the animator as a plain int, with the state it must
        // select. Renumbering the enum without the controller breaks this match.
        const std::pair<Orvo::HandPoseId, const char*> poses[] = {
            {Orvo::HandPoseId::Default, "Default"}, {Orvo::HandPoseId::Generic, "Generic"},
            {Orvo::HandPoseId::PingPongBall, "PingPongBall"}, {Orvo::HandPoseId::Controller, "Controller"},
            {Orvo::HandPoseId::Rock, "Rock"}, {Orvo::HandPoseId::PistolGrip, "PistolGrip"}};
        for (auto [id, state] : poses) {
            t.animator->SetInteger("Pose", static_cast<int>(id));
            // One animator runs through the whole list, so each pose is entered from the one
            // before, and a single 0.02 s step must be enough for the base layer to report the new
            // state.
            t.animator->Evaluate(0.02f);
            EXPECT_EQ(t.animator->GetCurrentStateName(0), state) << hand.Model;
        }
    }
}

TEST(HandModels, FlexClosesTheFingersAndTheLayersLiftTheThumbAndStretchTheIndex) {
    for (const HandCase& hand : kHands) {
        HandScene t(hand.Model, hand.Side);
        const Vec3 openIndex = t.TipOf("Index");
        const Vec3 openMiddle = t.TipOf("Middle");
        const Vec3 openThumb = t.TipOf("Thumb");
        t.animator->SetFloat("Flex", 1.0f);
        t.animator->Evaluate(0.02f);
        const Vec3 fistIndex = t.TipOf("Index");
        // Limits are relative to the open hand: a middle joint that starts at z = 0.12 has to end
        // below 0.08.
        EXPECT_LT(t.TipOf("Middle").z, openMiddle.z - 0.04f) << hand.Model << ": the fist pulls the fingertips back";
        EXPECT_LT(t.TipOf("Middle").y, openMiddle.y - 0.02f) << hand.Model << ": towards the palm side";
        EXPECT_LT(fistIndex.z, openIndex.z - 0.04f) << hand.Model;

        // Pointing: a fist with the index layer in full stretches the index straight out.
        t.animator->SetLayerWeight(2, 1.0f);
        t.animator->Evaluate(0.02f);
        EXPECT_GT(t.TipOf("Index").z, openIndex.z) << hand.Model << ": straighter than the relaxed open hand";
        // The middle finger is held against the closed index finger's z, so the 0.03 band also has
        // to take in the difference between the two fingers.
        EXPECT_NEAR(t.TipOf("Middle").z, fistIndex.z, 0.03f) << hand.Model << ": the other fingers stay closed";

        // The thumb layer moves only the thumb.
        const Vec3 thumbDown = t.TipOf("Thumb");
        t.animator->SetLayerWeight(1, 1.0f);
        t.animator->Evaluate(0.02f);
        EXPECT_GT(Vec3::Distance(t.TipOf("Thumb"), thumbDown), 0.02f) << hand.Model;
        EXPECT_GT(t.TipOf("Thumb").y, thumbDown.y) << hand.Model << ": lifted away from the palm";
        EXPECT_GT(Vec3::Distance(openThumb, thumbDown), 0.01f) << hand.Model << ": the fist wraps the thumb";
    }
}

TEST(AnimModelFile, RefusesBadSideFilesNamingTheFileAndTheMember) {
    ResourceStore store(ResourceStore::DefaultAssetsRoot());
    // Text is well-formed JSON with a mistake in its content; Expected is the message without the
    // file name in front.
    struct Case {
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {R"([])", "a model's side file holds one object"},
        {R"({"Bones": []})", "Bones: unknown key (Roles, Loop, Controller)"},
        {R"({"Roles": {"Hand": "Tail"}})", "Roles.Hand: unknown humanoid role \"Tail\""},
        {R"({"Roles": {"Palm": "RightHand"}})", "Roles.Palm: no bone is named \"Palm\""},
        {R"({"Roles": {"Index1": "RightHand", "Index2": "RightHand"}})", "Roles: two bones have the role RightHand"},
        {R"({"Loop": ["Wave"]})", "Loop: no clip is named \"Wave\""},
        {R"({"Controller": {"Layers": [{"Name": "L", "States": [{"Name": "S", "Clip": "Nope"}]}]}})",
         "Controller.Layers[0].States[0].Clip: no clip is named \"Nope\""},
        {R"({"Controller": {"Parameters": [{"Name": "P", "Type": "Int"}],
             "Layers": [{"Name": "L", "States": [{"Name": "S", "BlendParameter": "P", "Blend": []}]}]}})",
         "Controller.Layers[0].States[0].BlendParameter: \"P\" is not a Float parameter"},
        {R"({"Controller": {"Layers": [{"Name": "L", "States": []}]}})", "Controller.Layers[0].States: a layer needs at least one state"},
        {R"({"Controller": {"Layers": [{"Name": "L", "Mask": ["Tail"], "States": [{"Name": "S", "Clip": "Fist"}]}]}})",
         "Controller.Layers[0].Mask: no bone is named \"Tail\""},
    };
    for (const Case& c : cases) {
        const JsonParseResult parsed = JsonNode::Parse(c.Text);
        ASSERT_TRUE(parsed.Ok()) << c.Text;
        // A fresh model for each case, since ReadSideFile writes into it and may throw partway;
        // nothing left by one refused file can affect the next.
        std::shared_ptr<AnimModel> model = AnimModelFile::FromModel(*ModelFile::Get(store, "RightHand"));
        try {
            AnimModelFile::ReadSideFile(parsed.Root, "RightHand.json", *model);
            // Not fatal, so the remaining cases still run when one text is wrongly accepted.
            ADD_FAILURE() << "accepted " << c.Text;
        } catch (const FieldError& e) {
            // The whole message must match, including the path to the member, as in
            // "RightHand.json: Roles.Palm: no bone is named" followed by the quoted name.
            EXPECT_EQ(std::string(e.what()), std::string("RightHand.json: ") + c.Expected);
        }
    }
}

TEST(AnimModelFile, ScenesNameModelsThroughTheResourceStore) {
    TypeRegistry registry;
    // Registration comes before loading, because scene files name their components by type.
    RegisterRenderTypes(registry);
    RegisterAnimTypes(registry);
    testing_support::TempDir dir;
    ResourceStore store(ResourceStore::DefaultAssetsRoot(), registry);
    const SceneLoader loader(registry, &store);

    const auto good = dir.Path() / "hands.json";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before LoadFile opens it.
    std::ofstream(good) << R"({"name": "hands", "objects": [
        {"name": "Right", "components": [{"type": "Animator", "Model": "RightHand"},
                                         {"type": "SkinnedMeshRenderer", "Model": "RightHand", "Materials": ["Skin"]}]}]})";
    Scene scene("hands");
    loader.LoadFile(scene, good);
    GameObject* right = scene.Find("Right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetComponent<Animator>()->Model, AnimModelFile::Get(store, "RightHand"));
    // Nothing has stepped the scene or called Evaluate here, so loading alone must have created
    // the bone objects, nested as in the skeleton.
    EXPECT_NE(right->GetTransform().Find("Hand/Index1/Index2/Index3"), nullptr) << "the bones are objects below the model";

    const auto bad = dir.Path() / "bad.json";
    std::ofstream(bad) << R"({"name": "bad", "objects": [{"name": "Bad", "components": [{"type": "Animator", "Model": "NoSuchHand"}]}]})";
    Scene other("bad");
    try {
        loader.LoadFile(other, bad);
        ADD_FAILURE() << "a missing model loaded";
    } catch (const SceneFileError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchHand"), std::string::npos) << e.what();
        // The search is case-sensitive, so the capital letter tells the object's name from the
        // scene "bad" and the file bad.json. The error must name both the missing model and the
        // object that asked for it.
        EXPECT_NE(std::string(e.what()).find("Bad"), std::string::npos) << e.what();
    }
}

} // namespace
