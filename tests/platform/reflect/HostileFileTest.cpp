// Hostile scene files and --set values: each is refused with a loading error naming the file, the
// object path and the field, never a crash, a stack overflow or undefined behaviour.

#include "modules/Modules.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string_view>

namespace {

using namespace eng;

// Text nested `depth` levels deep: open + inner + close, repeated.
std::string Nested(std::size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
    // Built in loops, so the helper needs no deep stack itself: Nested(2, "[", "", "]") gives
    // "[[]]". With an empty inner and close it simply repeats open, which is how the expected path
    // of 63 "A/" is made.
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

// The views may point into temporaries such as the result of Nested, which live until the full
// expression ends; the text is copied before that.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// The opening brace is the first character, so the layer cases can insert another top-level member
// at index 1. The text before the objects is 25 characters long, and the expected column in the
// number overflow case counts them: 25 plus the 43 up to the end of 1e400 make 68. Changing this
// prefix changes that column.
std::string SceneOf(std::string_view objects) { return Join({R"({"name": "t", "objects": )", objects, "}"}); }

class HostileFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The loader below looks types up in this same global registry, so the components named in
        // the scenes must be registered before any Load.
        RegisterModules(TypeRegistry::Global());
    }

    // Loads `text` as the file t.json with the given --set values.
    void Load(Scene& scene, const std::string& text, const std::vector<std::string>& sets = {}) {
        const std::string file = dir_.File("t.json");
        // The stream is a temporary that is closed at the end of this statement, so the text is
        // fully on disk before LoadFile opens it.
        std::ofstream(file) << text;
        std::vector<SceneOverride> overrides;
        for (const std::string& set : sets) overrides.push_back(SceneOverride::Parse(set));
        SceneLoader(TypeRegistry::Global(), nullptr).LoadFile(scene, file, overrides);
    }

    testing_support::TempDir dir_;
};

// The error is compared as a beginning, not as the whole message, so a case can leave out the
// tail, as the deeply nested arrays do by stopping at the field's path.
struct HostileCase {
    const char* what;
    std::string text;
    std::vector<std::string> sets;
    std::string error;  // the loading error's text after the temporary folder
};

TEST_F(HostileFileTest, EachIsALoadingErrorNamingFileObjectAndField) {
    // The object has the same name as its component type, so in the --set values below the first
    // VREmulator is the object and the second the component.
    const std::string emulator = SceneOf(R"([{"name": "VREmulator", "components": [{"type": "VREmulator"}]}])");
    // In the children case the root object and its array take two JSON levels, and each further
    // object with its children array takes two more. Object n therefore opens at level 1 + 2n: the
    // 63rd at 127, its children array at 128, and the 64th would be level 129, past the limit of
    // 128. The path thus has 63 names and ends in an unnamed object, whose name was not read yet.
    const HostileCase cases[] = {
        {"enum number far out of range", SceneOf(R"([{"name":"A","components":[{"type":"MeshFilter","Mesh":1000}]}])"), {},
         "t.json: A: MeshFilter.Mesh: 1000 is not a member of PrimitiveMesh"},
        {"enum number one past the last member", SceneOf(R"([{"name":"A","components":[{"type":"MeshFilter","Mesh":6}]}])"), {},
         "t.json: A: MeshFilter.Mesh: 6 is not a member of PrimitiveMesh"},
        {"enum negative number", SceneOf(R"([{"name":"A","components":[{"type":"MeshFilter","Mesh":-1}]}])"), {},
         "t.json: A: MeshFilter.Mesh: -1 is not a member of PrimitiveMesh"},
        {"enum unknown name", SceneOf(R"([{"name":"A","components":[{"type":"MeshFilter","Mesh":"Blob"}]}])"), {},
         "t.json: A: MeshFilter.Mesh: \"Blob\" is not a member of PrimitiveMesh"},
        {"key code past the key set", emulator, {"VREmulator/VREmulator.PlayerUp=100000000"},
         "t.json: VREmulator: VREmulator.PlayerUp: 100000000 is not a member of KeyCode"},
        {"trigger key", emulator, {"VREmulator/VREmulator.RightTrigger=1000"},
         "t.json: VREmulator: VREmulator.RightTrigger: 1000 is not a member of KeyCode"},
        {"grip key", emulator, {"VREmulator/VREmulator.LeftGrip=1000"},
         "t.json: VREmulator: VREmulator.LeftGrip: 1000 is not a member of KeyCode"},
        {"thumb-near key", emulator, {"VREmulator/VREmulator.RightThumbNear=1000"},
         "t.json: VREmulator: VREmulator.RightThumbNear: 1000 is not a member of KeyCode"},
        {"number overflow", SceneOf(R"([{"name":"A","transform":{"position":[1e400,2,3]}}])"), {},
         "t.json: A: transform.position[0]: not valid JSON: malformed JSON at line 1, column 68: number out of range"},
        {"repeated member", SceneOf(R"([{"name":"A","children":[{"name":"B"}],"children":[]}])"), {},
         "t.json: A: children: not valid JSON: malformed JSON: a member name appears twice in one object"},
        {"number overflow in a component", SceneOf(R"([{"name":"A","components":[{"type":"Text","FontSize":-1e999}]}])"), {},
         "t.json: A: Text.FontSize: not valid JSON"},
        {"layer key not a number", SceneOf("[]").insert(1, R"("layers": {"abc": "X"}, )"), {},
         "t.json: layers.abc: expected a layer number 0..31"},
        {"layer key beyond int", SceneOf("[]").insert(1, R"("layers": {"99999999999": "X"}, )"), {},
         "t.json: layers.99999999999: expected a layer number 0..31"},
        {"layer key out of range", SceneOf("[]").insert(1, R"("layers": {"99": "X"}, )"), {},
         "t.json: layers.99: expected a layer number 0..31"},
        {"event entry component not a string",
         SceneOf(R"([{"name":"A","components":[{"type":"Button","OnClick":[{"target":"A","component":5,"method":"Press"}]}]}])"), {},
         "t.json: A: Button.OnClick: call 0: \"component\" must be a type name"},
        {"--set beside an object whose name is not a string",
         SceneOf(R"([{"name":5},{"name":"B","components":[{"type":"Text"}]}])"), {"B/Text.FontSize=3"},
         "t.json: (unnamed object): name: expected a string"},
        {"children nested 20,000 deep", SceneOf(Nested(20000, R"([{"name":"A","children":)", "[]", "}]")), {},
         Join({"t.json: ", Nested(63, "A/", "", ""), "(unnamed object): not valid JSON: JSON nested deeper than 128 levels"})},
        {"event argument nested 200,000 deep",
         SceneOf(Join({R"([{"name":"A","components":[{"type":"Button","OnClick":[{"target":"A","method":"SetActive","argument":)",
                       Nested(200000, "[", "", "]"), "}]}]}]"})),
         {}, "t.json: A: Button.OnClick[0].argument"},
        {"array nested 200,000 deep beside a template reference",
         SceneOf(Join({R"([{"name":"A","components":[{"type":"UIPointer","cursor":{"template":"X","extra":)", Nested(200000, "[", "", "]"),
                       "}}]}]"})),
         {}, "t.json: A: UIPointer.cursor.extra"},
        {"whole-number field far beyond int", SceneOf(R"([{"name":"A","components":[{"type":"Text","FontSize":1e300}]}])"), {},
         "t.json: A: Text.FontSize: number 1e+300 out of range"},
        {"float field beyond float", SceneOf(R"([{"name":"A","components":[{"type":"ParticleSystem","RateOverTime":1e300}]}])"), {},
         "t.json: A: ParticleSystem.RateOverTime: number 1e+300 out of range"},
        {"member of a setting struct", SceneOf(R"([{"name":"A","components":[{"type":"Button","Colors":{"NormalColor":"red"}}]}])"), {},
         "t.json: A: Button.Colors.NormalColor: expected [r, g, b, a] in 0..1 or \"#RRGGBBAA\""},
        {"unknown member of a setting struct", SceneOf(R"([{"name":"A","components":[{"type":"Button","Colors":{"Normal":[1,1,1]}}]}])"), {},
         "t.json: A: Button.Colors: unknown member \"Normal\""},
    };
    // Each case loads into a fresh scene, so the object count checked at the end belongs to that
    // case alone.
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        try {
            Load(scene, c.text, c.sets);
            // Reached only if nothing was thrown. The failure is not fatal, so the remaining cases
            // still run. An exception of a type other than SceneFileError leaves the loop and
            // fails the test.
            ADD_FAILURE() << "loaded";
        } catch (const SceneFileError& e) {
            const std::string message = e.what();
            const std::string prefix = dir_.Path().string() + "/";
            // A search with rfind from position 0 can match only at the start. It is fatal because
            // substr below would throw on a message shorter than the prefix.
            ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
            EXPECT_EQ(message.substr(prefix.size()).find(c.error), 0u) << message;
        }
        // A refused file must leave nothing behind, not even the valid objects that stand beside
        // the bad one, such as B next to the object named 5.
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}

// Counterpart to the refused Mesh value 6: it pins the upper bound from the inside, so a range
// check that is one too strict fails here.
TEST_F(HostileFileTest, TheLastMemberByNumberStillLoads) {
    Scene scene;
    Load(scene, SceneOf(R"([{"name":"A","components":[{"type":"MeshFilter","Mesh":5}]}])"));  // the last member
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(HostileFileTest, AComponentWhoseTemplateIsItsOwnObjectIsCopiedOnceThenRefused) {
    // Made before the load so that it is listening when the refusal is logged.
    testing_support::LogCapture log;
    Scene scene;
    // Covers both ways into the loop: A's cursor names its own object, while C's names its parent
    // B, so that copying B copies C and its reference again. The load itself must succeed, as the
    // refusal is only a log line.
    Load(scene, SceneOf(R"([{"name":"A","components":[{"type":"UIPointer","cursor":"A"}]},
                            {"name":"B","children":[{"name":"C","components":[{"type":"UIPointer","cursor":"B"}]}]}])"));
    EXPECT_TRUE(log.AnyContains("asks for a copy of itself while it is being made; refused.")) << log.Lines().size();
    EXPECT_NE(scene.Find("A"), nullptr);
    // The originals are A, B and C. One copy of A and one of B with its child add three, which
    // makes six, within the bound of eight.
    EXPECT_LE(scene.ObjectCount(), 8u);  // the originals and one copy of each, not a copy per stack frame
}

TEST_F(HostileFileTest, AHugeRateOfParticlesEmitsNoMoreThanThereIsRoomFor) {
    Scene scene;
    // 3e38 still fits in a float, so the loader accepts it, unlike the 1e300 above. One step of
    // 0.02 s then asks for about 6e36 particles, far more than an int can hold, so the amount has
    // to be limited before it becomes a count.
    Load(scene, SceneOf(R"([{"name":"A","components":[{"type":"ParticleSystem","RateOverTime":3e38,"MaxParticles":50}]}])"));
    auto* particles = scene.Find("A")->GetComponent<ParticleSystem>();
    particles->Play();
    // The first step already asks for more than 50, so the later ones run against a full system
    // and must add nothing.
    for (int i = 0; i < 3; ++i) scene.Step(0.02f);
    EXPECT_EQ(particles->GetParticleCount(), 50);
}

} // namespace
