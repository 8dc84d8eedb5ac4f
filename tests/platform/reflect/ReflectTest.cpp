/*
 * Exercises the path from JSON text to live scene objects and back, using small components that
 * describe their own members to a TypeRegistry. The fixture registers those types by name.
 * SceneLoader then builds a Scene from text wrapped by SceneWith, and the tests compare the
 * resulting members, the dumped JSON or the error message. Other tests change settings through
 * overrides before the objects are created, or copy whole hierarchies with Instantiate and check
 * where the references of the copy point. Probe records what happens to it at run time, so that
 * wake-up order and bound calls can be checked afterwards.
 */
#include "platform/reflect/Instantiate.h"
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneDump.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace eng;

namespace {

// Files name these values by the strings registered in SetUp, not by the C++ identifiers. A string
// that was not registered, such as "Sleepy", is rejected with the enum's registered name in the
// message.
enum class Mood { Calm = 0, Busy = 1 };

// A set of bits: any combination of its members is a value.
enum class Access { None = 0, Read = 1, Write = 2 };
// A scoped enum has no built-in bit operators, so the operands go through int: Read | Write is 1 |
// 2 = 3, the number one test loads as "Rights": 3.
constexpr Access operator|(Access a, Access b) { return static_cast<Access>(static_cast<int>(a) | static_cast<int>(b)); }

// A plain setting struct with members of several kinds, a reference among them.
struct Spring {
    float Stiffness = 1.0f;
    // The default matters: one test leaves Mode out of the file and expects Calm to survive the
    // load.
    Mood Mode = Mood::Calm;
    Ref<GameObject> Anchor;
    // The registration order is visible in the error for a value that is not an object, which
    // lists "Stiffness, Mode, Anchor". Reordering these calls changes that expected text.
    static void Reflect(StructBuilder<Spring>& s) {
        s.Field("Stiffness", &Spring::Stiffness).Field("Mode", &Spring::Mode).Field("Anchor", &Spring::Anchor);
    }
};

class Rig : public Component {
public:
    // Registered under the name "Spring", so files, dumps and error paths say Rig.Spring and never
    // Main.
    Spring Main;
    std::vector<Spring> Extra;
    Access Rights = Access::None;
    static void Reflect(TypeBuilder<Rig>& t) {
        t.Field("Spring", &Rig::Main).Field("Extra", &Rig::Extra).Field("Rights", &Rig::Rights);
    }
};

class Probe : public Component {
public:
    float Speed = 1.5f;
    int Count = 3;
    bool Flag = false;
    std::string Label = "probe";
    Mood State = Mood::Calm;
    Vec3 Offset;
    Color Tint = Color::White();
    Color32 Paint;
    LayerMask Layers;
    Ref<GameObject> Other;
    Ref<Transform> Anchor;
    Ref<Probe> Peer;
    std::vector<Ref<GameObject>> Items;
    EventList<> OnPoke;
    EventList<std::string> OnText;
    // Not registered in Reflect, so it is no setting. It counts the Awake calls of this one
    // instance, and a fresh copy is expected to reach exactly 1.
    int awakeCount = 0;
    // Registered with State rather than Field, so neither a scene file nor an override may set it;
    // both attempts are tested as errors.
    std::string received;
    Ref<GameObject> otherAtAwake;

    // Keeps the reference as it stood at this moment. Looking at Other after the load could not
    // tell whether it was resolved before or after Awake ran.
    void Awake() override {
        ++awakeCount;
        otherAtAwake = Other;
    }
    // Each bound operation appends its text and a semicolon, so one string shows which calls
    // arrived, how often and in what order.
    void Poke() { received += "poke;"; }
    void Say(const std::string& text) { received += text + ";"; }

    // The strings are the keys that files, overrides and messages use. Method makes an operation
    // bindable by name from an event list; a name not listed here, such as "Jump", is refused.
    static void Reflect(TypeBuilder<Probe>& t) {
        t.Field("Speed", &Probe::Speed)
            .Field("Count", &Probe::Count)
            .Field("Flag", &Probe::Flag)
            .Field("Label", &Probe::Label)
            .Field("State", &Probe::State)
            .Field("Offset", &Probe::Offset)
            .Field("Tint", &Probe::Tint)
            .Field("Paint", &Probe::Paint)
            .Field("Layers", &Probe::Layers)
            .Field("Other", &Probe::Other)
            .Field("Anchor", &Probe::Anchor)
            .Field("Peer", &Probe::Peer)
            .Field("Items", &Probe::Items)
            .Field("OnPoke", &Probe::OnPoke)
            .Field("OnText", &Probe::OnText)
            .State("received", &Probe::received)
            .Method("Poke", &Probe::Poke)
            .Method("Say", &Probe::Say);
    }
};

// A class derived from Probe, and one that names Probe as its base though it derives from FastProbe.
class FastProbe : public Probe {
public:
    // Declaring the base is what lets the registered type answer IsA("Probe").
    static void Reflect(TypeBuilder<FastProbe>& t) { t.Base<Probe>(); }
};
class FasterProbe : public FastProbe {
public:
    // Skips a level on purpose: the direct base is FastProbe, and registering this class is
    // expected to throw because Probe is named instead.
    static void Reflect(TypeBuilder<FasterProbe>& t) { t.Base<Probe>(); }
};

class ReflectTest : public ::testing::Test {
protected:
    // Runs before each test, while the registry is shared by the whole process, so registering the
    // same names and types again must stay harmless.
    void SetUp() override {
        registry.RegisterEnum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}});
        registry.Register<Probe>("Probe");
        registry.RegisterEnum<Access>("Access", {{"None", Access::None}, {"Read", Access::Read}, {"Write", Access::Write}});
        registry.Register<Rig>("Rig");
    }
    TypeRegistry& registry = TypeRegistry::Global();
    // The root folder for templates looked up by name: "Gadget" is found here, while "Missing"
    // leads to the error about Missing.json.
    ResourceStore resources{std::filesystem::path(VR_TEST_FIXTURES)};
};

// A scene file named "test" with the given objects list (JSON text).
JsonNode SceneWith(std::string_view objects) {
    // The list is pasted in as it is, so it must be a complete JSON array, brackets included.
    return JsonNode::Parse(R"({"name": "test", "objects": )" + std::string(objects) + "}").Root;
}

} // namespace

TEST_F(ReflectTest, LoadsEveryValueKindAndResolvesReferencesBeforeAwake) {
    Scene scene;
    SceneLoader loader(registry, &resources);
    // Room refers to Room/Child, which appears only further down in the same text, so references
    // cannot be resolved while reading from top to bottom. The child is inactive, which must not
    // stop it from being found or from receiving bound calls.
    JsonNode doc = SceneWith(R"([
      {"name": "Room", "layer": "UI", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
       "components": [{"type": "Probe", "Speed": 2.5, "Count": 7, "Flag": true, "Label": "hi", "State": "Busy",
                       "Offset": [1, 0, 0], "Tint": [1, 0, 0, 0.5], "Paint": "#FF800040", "Layers": ["UI", 3],
                       "Other": "Room/Child", "Anchor": "Room/Child", "Peer": "Room/Child",
                       "Items": ["Room", "Room/Child"],
                       "OnPoke": [{"target": "Room/Child", "component": "Probe", "method": "Poke"},
                                  {"target": "Room/Child", "component": "Probe", "method": "Say", "argument": "bound"}],
                       "OnText": [{"target": "Room/Child", "component": "Probe", "method": "Say"}]}],
       "children": [{"name": "Child", "active": false, "components": [{"type": "Probe"}]}]}
    ])");
    // Starts at a value awakeCount cannot have: a listener that never ran leaves -1, one that ran
    // too early gives 0, and both fail the check for 1.
    int loadedAwake = -1;
    // Must be added before LoadJson, since the notification is sent during the load.
    scene.AddLoadedListener([&](Scene& s) { loadedAwake = s.Find("Room")->GetComponent<Probe>()->awakeCount; });
    loader.LoadJson(scene, doc, "inline");
    EXPECT_EQ(loadedAwake, 1);  // the scene-loaded notification comes once everything is awake
    GameObject* room = scene.Find("Room");
    ASSERT_NE(room, nullptr);
    auto* p = room->GetComponent<Probe>();
    GameObject* child = scene.FindByPath("Room/Child");
    EXPECT_EQ(room->GetLayer(), 5);
    EXPECT_FLOAT_EQ(p->Speed, 2.5f);
    EXPECT_EQ(p->Count, 7);
    EXPECT_TRUE(p->Flag);
    EXPECT_EQ(p->Label, "hi");
    EXPECT_EQ(p->State, Mood::Busy);
    EXPECT_EQ(p->Tint, Color(1, 0, 0, 0.5f));
    // The hex digits are read as red, green, blue, alpha: FF = 255, 80 = 128, 00 = 0, 40 = 64.
    EXPECT_EQ(p->Paint, Color32(255, 128, 0, 64));
    // The file mixes a layer name and a number, ["UI", 3]. UI is layer 5, so the mask is 32 + 8 =
    // 40.
    EXPECT_EQ(p->Layers.Value, (1u << 5) | (1u << 3));
    EXPECT_EQ(p->Other.Get(), child);
    EXPECT_EQ(p->otherAtAwake.Get(), child);  // settings and references are in place at Awake
    EXPECT_EQ(p->Anchor.Get(), &child->GetTransform());
    EXPECT_EQ(p->Peer.Get(), child->GetComponent<Probe>());
    ASSERT_EQ(p->Items.size(), 2u);
    EXPECT_EQ(p->Items[0].Get(), room);
    EXPECT_FALSE(child->GetActiveSelf());
    EXPECT_EQ(child->GetComponent<Probe>()->awakeCount, 0);  // inactive: not awoken yet

    // OnPoke has two bindings that run in file order: Poke, then Say with the fixed argument
    // "bound". OnText has no argument in the file, so Say receives the one given to Invoke.
    p->OnPoke.Invoke();
    p->OnText.Invoke("passed");
    EXPECT_EQ(child->GetComponent<Probe>()->received, "poke;bound;passed;");
    std::string fromCode;
    p->OnText.AddListener([&](std::string s) { fromCode = s; });
    p->OnText.Invoke("x");
    EXPECT_EQ(fromCode, "x");

    JsonNode dump = DumpScene(scene, registry);
    const JsonNode probe = dump["objects"][0]["components"][0];
    EXPECT_EQ(probe["type"].AsString(), "Probe");
    EXPECT_EQ(probe["State"].AsString(), "Busy");
    EXPECT_EQ(probe["Other"].AsString(), "Room/Child");
    EXPECT_TRUE(dump["objects"][0]["children"][0]["active"].IsBool());
    EXPECT_FALSE(dump["objects"][0]["children"][0]["active"].AsBool(true));
}

TEST_F(ReflectTest, BadFilesNameFileObjectAndField) {
    // A null message marks a case that must load without an error. The "Peer": "A" case is one: A
    // carries a Probe itself, whereas the next case points at C, which has none.
    struct Case {
        const char* objects;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"components": []}])", "inline: (unnamed object): an object needs a \"name\""},
        {R"([{"name": "A", "colour": 1}])", "inline: A: unknown key \"colour\""},
        {R"([{"name": "A", "components": [{"type": "Nope"}]}])", "inline: A: Nope: unknown component type \"Nope\": it is not registered in this program"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Sped": 1}]}])", "inline: A: Probe.Sped: unknown field"},
        {R"([{"name": "A", "components": [{"type": "Probe", "received": "x"}]}])",
         "inline: A: Probe.received: run-time state, not a setting"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Speed": "fast"}]}])", "inline: A: Probe.Speed: expected a number"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Count": 1.5}]}])", "inline: A: Probe.Count: expected a whole number"},
        {R"([{"name": "A", "components": [{"type": "Probe", "State": "Sleepy"}]}])",
         "inline: A: Probe.State: \"Sleepy\" is not a member of Mood"},
        {R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "Other": "A/Missing"}]}]}])",
         "inline: A/B: Probe.Other: no object at \"A/Missing\""},
        {R"([{"name": "A", "components": [{"type": "Probe", "Peer": "A"}]}, {"name": "C"}])", nullptr},
        {R"([{"name": "A", "components": [{"type": "Probe", "Peer": "C"}]}, {"name": "C"}])",
         "inline: A: Probe.Peer: object \"C\" has no component of the field's type"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Layers": ["Nowhere"]}]}])",
         "inline: A: Probe.Layers: unknown layer \"Nowhere\""},
        {R"([{"name": "A", "components": [{"type": "Probe", "OnPoke": [{"target": "A", "component": "Probe", "method": "Jump"}]}]}])",
         "inline: A: Probe.OnPoke: Probe has no bindable operation \"Jump\""},
        {R"([{"name": "A", "components": [{"type": "Probe", "OnPoke": [{"target": "A", "component": "Probe", "method": "Poke", "argument": 1}]}]}])",
         "inline: A: Probe.OnPoke: the operation takes no argument"},
        {R"([{"name": "A", "components": [{"type": "Probe", "Other": {"template": "Missing"}}]}])", "Missing.json: cannot be read"},
    };
    // Each case gets its own scene, so the object count checked at the end can only come from that
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        Scene scene;
        SceneLoader loader(registry, &resources);
        if (!c.message) {
            EXPECT_NO_THROW(loader.LoadJson(scene, SceneWith(c.objects), "inline"));
            continue;
        }
        try {
            loader.LoadJson(scene, SceneWith(c.objects), "inline");
            // Reached only if the load did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // This also covers errors found late, such as a missing reference target, when objects may
        // already have been created.
        EXPECT_EQ(scene.ObjectCount(), 0u);  // nothing half-built is left
    }
}

TEST_F(ReflectTest, SettingStructsReadWriteAndCopyTheirMembersByName) {
    Scene scene;
    SceneLoader loader(registry, &resources);
    // The empty object in Extra still counts as an element, one with default members, hence the
    // expected size of 2.
    loader.LoadJson(scene, SceneWith(R"([{"name": "R", "children": [{"name": "Child"}],
        "components": [{"type": "Rig", "Spring": {"Stiffness": 4, "Anchor": "R/Child"}, "Rights": 3,
                        "Extra": [{"Mode": "Busy"}, {}]}]}])"),
                    "inline");
    GameObject* r = scene.Find("R");
    auto* rig = r->GetComponent<Rig>();
    EXPECT_FLOAT_EQ(rig->Main.Stiffness, 4.0f);
    EXPECT_EQ(rig->Main.Mode, Mood::Calm);  // left out: keeps its value
    EXPECT_EQ(rig->Main.Anchor.Get(), scene.FindByPath("R/Child"));
    EXPECT_EQ(rig->Rights, Access::Read | Access::Write);
    ASSERT_EQ(rig->Extra.size(), 2u);
    EXPECT_EQ(rig->Extra[0].Mode, Mood::Busy);

    const JsonNode dumped = DumpScene(scene, registry)["objects"][0]["components"][0]["Spring"];
    // Compared as exact text: keys come in alphabetical order, not registration order, the
    // reference is written as a path, and the float 4 appears as 4.0.
    EXPECT_EQ(dumped.Dump(), R"({"Anchor":"R/Child","Mode":"Calm","Stiffness":4.0})");

    // A copy's struct references point into the copy.
    GameObject* copy = Instantiate(*r, scene);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Rig>()->Main.Anchor.Get(), &copy->GetTransform().GetChild(0)->GetGameObject());
}

TEST_F(ReflectTest, ErrorsInsideASettingStructNameTheMember) {
    // List positions in the paths count from zero, so Extra[1] is the second element. For Access
    // the members cover bits 1 and 2, giving valid values 0 to 3; 4 has a bit outside them, and so
    // does -1, which has all bits set.
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"name": "R", "components": [{"type": "Rig", "Spring": {"Stiffness": "stiff"}}]}])",
         "inline: R: Rig.Spring.Stiffness: expected a number"},
        {R"([{"name": "R", "components": [{"type": "Rig", "Spring": {"Anchor": "Nope"}}]}])",
         "inline: R: Rig.Spring.Anchor: no object at \"Nope\""},  // resolved after the file, still named
        {R"([{"name": "R", "components": [{"type": "Rig", "Extra": [{}, {"Mode": "Angry"}]}]}])",
         "inline: R: Rig.Extra[1].Mode: \"Angry\" is not a member of Mood"},
        {R"([{"name": "R", "components": [{"type": "Rig", "Extra": [{"Anchor": "R"}, {"Anchor": "Gone"}]}]}])",
         "inline: R: Rig.Extra[1].Anchor: no object at \"Gone\""},
        {R"([{"name": "R", "components": [{"type": "Rig", "Spring": {"Stiff": 1}}]}])", "inline: R: Rig.Spring: unknown member \"Stiff\""},
        {R"([{"name": "R", "components": [{"type": "Rig", "Spring": 1}]}])",
         "inline: R: Rig.Spring: expected an object with Stiffness, Mode, Anchor"},
        {R"([{"name": "R", "components": [{"type": "Rig", "Rights": 4}]}])", "inline: R: Rig.Rights: 4 is not a member of Access"},
        {R"([{"name": "R", "components": [{"type": "Rig", "Rights": -1}]}])", "inline: R: Rig.Rights: -1 is not a member of Access"},
    };
    for (auto [objects, message] : cases) {
        SCOPED_TRACE(objects);
        Scene scene;
        try {
            SceneLoader(registry, &resources).LoadJson(scene, SceneWith(objects), "inline");
            ADD_FAILURE() << "no error";
        } catch (const SceneFileError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST_F(ReflectTest, OverridesReplaceSettingsBeforeCreationAndRejectUnknownPaths) {
    JsonNode doc = SceneWith(R"([{"name": "Room", "children": [{"name": "Board", "components": [{"type": "Probe"}]}]}])");
    Scene scene;
    SceneLoader loader(registry, &resources);
    // The text splits into object path, component, field and value: Room/Board, Probe, Label and
    // the rest. The Label value contains "=", ":", "." and "/" itself, so only the first "=" may
    // end the name, and the value must come through whole.
    loader.LoadJson(scene, doc, "inline",
                    {SceneOverride::Parse("Room/Board/Probe.Label=https://127.0.0.1:5/x?a=b"),
                     SceneOverride::Parse("Room/Board/Probe.Count=42")});
    auto* p = scene.FindByPath("Room/Board")->GetComponent<Probe>();
    EXPECT_EQ(p->Label, "https://127.0.0.1:5/x?a=b");
    EXPECT_EQ(p->Count, 42);

    const std::pair<const char*, const char*> bad[] = {
        {"Room/Nope/Probe.Count=1", "no object at \"Room/Nope\""},
        {"Room/Board/Other.Count=1", "\"Room/Board\" has no Other"},
        {"Room/Board/Probe.Nope=1", "Probe has no setting \"Nope\""},
        {"Room/Board/Probe.received=1", "Probe has no setting \"received\""},
    };
    for (auto [text, message] : bad) {
        Scene s;
        try {
            loader.LoadJson(s, doc, "inline", {SceneOverride::Parse(text)});
            ADD_FAILURE() << text;
        } catch (const SceneFileError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // Without a slash there is no object path in front of the component, so parsing itself throws,
    // before any scene is involved.
    EXPECT_THROW(SceneOverride::Parse("Room.Count=1"), SceneFileError);
}

TEST_F(ReflectTest, InstantiatedTemplateRemapsInternalReferences) {
    GameObject* tpl = resources.GetTemplate("Gadget");
    ASSERT_NE(tpl, nullptr);
    EXPECT_EQ(tpl->GetComponent<Probe>()->awakeCount, 0);  // templates are never awoken

    Scene scene;
    GameObject& outside = scene.CreateObject("Outside");
    GameObject& copy = *Instantiate(*tpl, scene, &outside.GetTransform());
    EXPECT_EQ(copy.GetName(), "Gadget(Clone)");
    auto* p = copy.GetComponent<Probe>();
    // Find may return null. Testing it first lets the assertion below report a missing child
    // instead of the test crashing.
    GameObject* label = copy.GetTransform().Find("Label") ? &copy.GetTransform().Find("Label")->GetGameObject() : nullptr;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(p->Other.Get(), label);                 // inside the copy: remapped
    EXPECT_EQ(p->Peer.Get(), label->GetComponent<Probe>());
    EXPECT_EQ(p->Label, "gadget");                    // settings copied
    EXPECT_EQ(p->awakeCount, 1);
    EXPECT_EQ(p->otherAtAwake.Get(), label);

    p->OnPoke.Invoke();  // bound calls follow the copy too
    EXPECT_EQ(label->GetComponent<Probe>()->received, "poke;");
    // The template's own label must have heard nothing, which shows that the call bound in the
    // copy no longer points at the template.
    EXPECT_EQ(tpl->GetTransform().Find("Label")->GetGameObject().GetComponent<Probe>()->received, "");

    // A second copy is independent of the first.
    GameObject& second = *Instantiate(*tpl, scene, {0, 1, 0}, Quat::Identity());
    EXPECT_NE(second.GetComponent<Probe>()->Other.Get(), label);
    EXPECT_EQ(second.GetTransform().GetPosition(), Vec3(0, 1, 0));

    // References to objects outside the copied hierarchy stay as they are.
    p->Items = {Ref<GameObject>(&outside)};
    // Copies the first copy, not the template, because its Items now hold outside. That object is
    // the parent of copy and so not part of what is cloned.
    GameObject& third = *Instantiate(copy, scene);
    EXPECT_EQ(third.GetComponent<Probe>()->Items[0].Get(), &outside);
}

TEST(Registration, ADerivedClassNamesTheBaseItDerivesFromDirectly) {
    // A registry of its own keeps these registrations, one of them failing, out of the global one
    // the other tests share.
    TypeRegistry registry;
    registry.Register<Probe>("Probe");
    EXPECT_TRUE(registry.Register<FastProbe>("FastProbe").IsA("Probe"));
    EXPECT_THROW(registry.Register<FasterProbe>("FasterProbe"), std::logic_error);
}
