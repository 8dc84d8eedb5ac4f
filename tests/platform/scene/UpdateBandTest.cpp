// Within each frame phase, components run by their class's update band and then in creation order,
// whatever order they were made in and however they were made.

#include "platform/scene/NewComponent.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

std::vector<std::string> calls;

class Logger : public Component {
public:
    std::string name;
    void FixedUpdate() override { calls.push_back("Fixed " + name); }
    void Update() override { calls.push_back("Update " + name); }
    void LateUpdate() override { calls.push_back("Late " + name); }
};
class Reader : public Logger {};
class Tracker : public Logger {
public:
    static constexpr auto UpdateOrder = UpdateBand::Sensing;
};
class Bridge : public Logger {
public:
    static constexpr auto UpdateOrder = UpdateBand::Input;
};
class SpecialBridge : public Bridge {};

std::vector<std::string> Expected(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const char* phase : {"Fixed ", "Update ", "Late "}) {
        for (const auto& name : names) out.push_back(phase + name);
    }
    return out;
}

} // namespace

static_assert(UpdateBandOf<SpecialBridge>() == UpdateBand::Input, "a derived class keeps its base's band");
static_assert(UpdateBandOf<Reader>() == UpdateBand::Default);

TEST(UpdateBands, ComponentsRunByBandThenInCreationOrder) {
    Scene scene;
    scene.GetClock().FixedDeltaTime = 0.02f;
    GameObject& room = scene.CreateObject("Room");
    room.AddComponent<Reader>().name = "reader";
    room.AddComponent<Tracker>().name = "tracker";
    auto special = std::make_unique<SpecialBridge>();  // made as the loader makes components
    special->name = "special bridge";
    scene.CreateObject("Input").AddComponent(NewComponent(std::move(special)));
    room.AddComponent<Bridge>().name = "bridge";
    Bridge& late = scene.CreateObject("Late").AddComponent<Bridge>();
    late.name = "late bridge";
    room.AddComponent<Reader>().name = "second reader";

    scene.Step(0.02f);  // starts them
    calls.clear();
    scene.Step(0.02f);
    EXPECT_EQ(calls, Expected({"special bridge", "bridge", "late bridge", "tracker", "reader", "second reader"}));

    // One that goes leaves the others in order; one made now joins the end of its band.
    scene.DestroyImmediate(&late);
    scene.CreateObject("Newest").AddComponent<Bridge>().name = "newest bridge";
    scene.Step(0.02f);
    calls.clear();
    scene.Step(0.02f);
    EXPECT_EQ(calls, Expected({"special bridge", "bridge", "newest bridge", "tracker", "reader", "second reader"}));
}
