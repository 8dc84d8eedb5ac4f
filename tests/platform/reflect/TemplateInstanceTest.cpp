/*
 * Places templates in a scene by name and checks that each instance gets its own values,
 * references and bound calls, with the scene file's overrides applied on top of the template and
 * command-line settings on top of those. The fixture's Load turns JSON and setting texts into
 * objects in its one Scene, and At and WidgetAt then find them by path. Failed loads are judged by
 * the text of the SceneFileError.
 */
#include "platform/reflect/ResourceStore.h"
#include "platform/reflect/SceneLoader.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

class Widget : public Component {
public:
    std::string Label;
    float Power = 0.0f;
    Ref<GameObject> Target;
    EventList<> OnSwitch;
    std::string seen;

    void Toggle() { seen += "toggled;"; }

    static void Reflect(TypeBuilder<Widget>& t) {
        t.Field("Label", &Widget::Label)
            .Field("Power", &Widget::Power)
            .Field("Target", &Widget::Target)
            .Field("OnSwitch", &Widget::OnSwitch)
            .State("seen", &Widget::seen)
            .Method("Toggle", &Widget::Toggle);
    }
};

class TemplateInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { registry.Register<Widget>("Widget"); }

    // The settings are parsed first, so a malformed one throws before anything is loaded. Repeated
    // calls within a test load into the same scene.
    void Load(const char* objects, const std::vector<std::string>& sets = {}) {
        std::vector<SceneOverride> overrides;
        for (const std::string& text : sets) overrides.push_back(SceneOverride::Parse(text));
        JsonParseResult parsed = JsonNode::Parse(std::string(R"({"name": "room", "objects": )") + objects + "}");
        // A fatal assertion returns from Load only, so the calling test goes on after malformed
        // JSON.
        ASSERT_TRUE(parsed.Ok()) << parsed.Error;
        SceneLoader(registry, &resources).LoadJson(scene, parsed.Root, "room.json", overrides);
    }
    // Throws instead of returning null, so a wrong path fails the test with the path named and
    // callers can chain on the reference.
    GameObject& At(const std::string& path) {
        GameObject* go = scene.FindByPath(path);
        if (!go) throw std::runtime_error("no object at " + path);
        return *go;
    }
    // The object at the path must have a Widget. If it has several, this gives the first: on
    // Reading that is the template's, not the one the scene adds.
    Widget& WidgetAt(const std::string& path) { return *At(path).GetComponent<Widget>(); }

    TypeRegistry& registry = TypeRegistry::Global();
    ResourceStore resources{std::filesystem::path(VR_TEST_FIXTURES)};
    Scene scene;
};

} // namespace

// Reading changes fields at three depths of the lamp, while Plain places the same template
// unchanged for comparison. Reading's override points at Plain, which comes later in the list, so
// the reference can only be resolved once both exist.
TEST_F(TemplateInstanceTest, OverridesReachEveryLevelAndAddedPartsJoinTheRoot) {
    Load(R"([
      {"name": "Reading", "template": "Lamp", "transform": {"position": [1, 2, 3]},
       "overrides": {"Widget.Label": "reading", "Shade/Widget.Power": 5, "Shade/Bulb/Widget.Power": 25,
                     "Shade/Widget.Target": "Plain"},
       "components": [{"type": "Widget", "Label": "extra"}],
       "children": [{"name": "Switch", "components": [{"type": "Widget", "Target": "Reading/Shade"}]}]},
      {"name": "Plain", "template": "Lamp"}
    ])");
    EXPECT_EQ(At("Reading").GetTransform().GetPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(WidgetAt("Reading").Label, "reading");
    EXPECT_FLOAT_EQ(WidgetAt("Reading").Power, 1.0f);  // not overridden: the template's value
    EXPECT_FLOAT_EQ(WidgetAt("Reading/Shade").Power, 5.0f);
    EXPECT_EQ(WidgetAt("Reading/Shade").Label, "shade");
    EXPECT_FLOAT_EQ(WidgetAt("Reading/Shade/Bulb").Power, 25.0f);
    EXPECT_EQ(WidgetAt("Reading/Shade").Target.Get(), &At("Plain"));  // a reference override reads scene paths
    // The template's own reference points into this instance.
    EXPECT_EQ(WidgetAt("Reading").Target.Get(), &At("Reading/Shade/Bulb"));

    // The template's Widget comes first and the one from the instance's own components list
    // follows it.
    auto widgets = At("Reading").GetComponents<Widget>();
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[1]->Label, "extra");
    EXPECT_EQ(WidgetAt("Reading/Switch").Target.Get(), &At("Reading/Shade"));
    EXPECT_EQ(At("Reading").GetTransform().GetChildCount(), 2);  // Shade, then the added Switch

    // The other instance and the template itself keep the template's values.
    EXPECT_EQ(WidgetAt("Plain").Label, "lamp");
    // Reading's bulb was set to 25, so 60 here shows that the override stayed within its instance.
    EXPECT_FLOAT_EQ(WidgetAt("Plain/Shade/Bulb").Power, 60.0f);
    EXPECT_EQ(WidgetAt("Plain").Target.Get(), &At("Plain/Shade/Bulb"));
    EXPECT_EQ(resources.GetTemplate("Lamp")->GetComponent<Widget>()->Label, "lamp");

    // Bound calls follow the instance too, and say where their target now is.
    Widget& shade = WidgetAt("Reading/Shade");
    ASSERT_EQ(shade.OnSwitch.Calls.size(), 1u);
    EXPECT_EQ(shade.OnSwitch.Calls[0].TargetPath, "Reading/Shade/Bulb");
    shade.OnSwitch.Invoke();
    EXPECT_EQ(WidgetAt("Reading/Shade/Bulb").seen, "toggled;");
    EXPECT_EQ(WidgetAt("Plain/Shade/Bulb").seen, "");
}

TEST_F(TemplateInstanceTest, NestedTemplatesKeepTheirReferencesInsideEachInstance) {
    Load(R"([
      {"name": "Left", "template": "Desk"},
      {"name": "Right", "template": "Desk", "overrides": {"Lamp/Shade/Bulb/Widget.Power": 75}}
    ])");
    for (const std::string side : {"Left", "Right"}) {
        // Desk points into the lamp it places; the lamp points at its own bulb.
        EXPECT_EQ(WidgetAt(side).Target.Get(), &At(side + "/Lamp/Shade/Bulb")) << side;
        EXPECT_EQ(WidgetAt(side + "/Lamp").Target.Get(), &At(side + "/Lamp/Shade/Bulb")) << side;
        // The local position is the lamp's offset within the desk, so the expected height does not
        // depend on where the desk stands.
        EXPECT_FLOAT_EQ(At(side + "/Lamp").GetTransform().GetLocalPosition().y, 0.8f);
    }
    // The layers apply from the inside out: a lamp placed directly has 60, the desk's override
    // makes it 40, and the scene's override makes it 75 in Right only.
    EXPECT_FLOAT_EQ(WidgetAt("Left/Lamp/Shade/Bulb").Power, 40.0f);  // the desk's override of the lamp
    EXPECT_FLOAT_EQ(WidgetAt("Right/Lamp/Shade/Bulb").Power, 75.0f); // the scene's override of the desk's
}

TEST_F(TemplateInstanceTest, CommandLineSettingsReachInsideInstances) {
    // Both the file and the command line set Left's Label, so the result shows which is applied
    // last. The bulb's path passes through two levels of templates.
    Load(R"([{"name": "Left", "template": "Desk", "overrides": {"Widget.Label": "from the file"}}])",
         {"Left/Lamp/Shade/Bulb/Widget.Power=99", "Left/Widget.Label=from the command line"});
    EXPECT_FLOAT_EQ(WidgetAt("Left/Lamp/Shade/Bulb").Power, 99.0f);
    EXPECT_EQ(WidgetAt("Left").Label, "from the command line");  // applied after the file's own overrides

    std::string error;
    try {
        Load(R"([{"name": "Right", "template": "Desk"}])", {"Right/Lamp/Shelf/Widget.Power=1"});
    } catch (const SceneFileError& e) {
        error = e.what();
    }
    // The setting gave one path from the scene root, but the message splits it: Right is the
    // instance, and Lamp/Shelf is the path inside the Desk template.
    EXPECT_NE(error.find("room.json: Right: Lamp/Shelf/Widget.Power: template \"Desk\" has no object \"Lamp/Shelf\""),
              std::string::npos)
        << error;
}

TEST_F(TemplateInstanceTest, BadInstancesNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* object;
        const char* message;
    };
    const Case cases[] = {
        {R"({"name": "X", "template": "Nope"})", "room.json: X: template: no template \"Nope\""},
        {R"({"name": "X", "template": 3})", "room.json: X: template: expected a template name"},
        {R"({"name": "X", "template": "Lamp", "overrides": {"Nowhere/Widget.Power": 1}})",
         "room.json: X: Nowhere/Widget.Power: template \"Lamp\" has no object \"Nowhere\""},
        {R"({"name": "X", "template": "Lamp", "overrides": {"Shade/Camera.FieldOfView": 1}})",
         "room.json: X: Shade/Camera.FieldOfView: \"Shade\" in template \"Lamp\" has no Camera"},
        {R"({"name": "X", "template": "Lamp", "overrides": {"Widget.Wattage": 1}})",
         "room.json: X: Widget.Wattage: Widget has no field \"Wattage\""},
        {R"({"name": "X", "template": "Lamp", "overrides": {"Widget.seen": "x"}})",
         "room.json: X: Widget.seen: Widget.seen is run-time state, not a setting"},
        {R"({"name": "X", "template": "Lamp", "overrides": {"Shade/Bulb/Widget.Power": "bright"}})",
         "room.json: X: Shade/Bulb/Widget.Power: expected a number"},
        {R"({"name": "X", "template": "Lamp", "overrides": {"Power": 1}})",
         "room.json: X: Power: expected OBJECT_PATH/COMPONENT.FIELD"},
        {R"({"name": "X", "template": "Lamp", "overrides": {"Widget.Target": "Missing"}})",
         "room.json: X: Widget.Target: no object at \"Missing\""},
        {R"({"name": "X", "overrides": {"Widget.Power": 1}})", "room.json: X: overrides: overrides need a \"template\""},
        {R"({"name": "X", "template": "Self"})", "template \"Self\" refers to itself (Self -> Self)"},
        {R"({"name": "X", "template": "LoopA"})", "template \"LoopA\" refers to itself (LoopA -> LoopB -> LoopA)"},
    };
    for (const Case& c : cases) {
        // Stays empty if nothing is thrown. No expected message can be found in it then, so a load
        // that wrongly succeeds is reported too.
        std::string error;
        try {
            // Before is a valid object ahead of the faulty one, so the count of 0 below shows that
            // a failure also removes what came earlier in the list. The cases share one scene, so
            // leftovers would also spoil the next count.
            Load((std::string("[{\"name\": \"Before\"}, ") + c.object + "]").c_str());
        } catch (const SceneFileError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.message), std::string::npos) << c.object << "\n  gave: " << error;
        EXPECT_EQ(scene.ObjectCount(), 0u) << c.object << ": a failed load leaves nothing behind";
    }
}
