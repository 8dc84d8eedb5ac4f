// What a contact or trigger notification may do to the objects involved: destroy the other object (at
// the end of the frame or at once), disable its own collider or deactivate its own object, from inside
// each of enter, stay and exit. Nothing is read after it is freed (the sanitizer build checks), a weak
// handle to the other object reads null once it is destroyed, and every side that stays in the scene
// hears of the pair's end exactly once, after its start.

#include "PhysicsTestSupport.h"

#include "platform/scene/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using eng::Vec3;
using physics_test::PhysicsScene;
using physics_test::Recorder;

enum class Event { Enter, Stay, Exit };
enum class Action { DestroyOther, DestroyOtherNow, DisableOwnCollider, DeactivateOwnObject };

const char* Name(Event e) {
    switch (e) {
    case Event::Enter: return "Enter";
    case Event::Stay: return "Stay";
    case Event::Exit: return "Exit";
    }
    return "";
}
const char* Name(Action a) {
    switch (a) {
    case Action::DestroyOther: return "DestroyOther";
    case Action::DestroyOtherNow: return "DestroyOtherNow";
    case Action::DisableOwnCollider: return "DisableOwnCollider";
    case Action::DeactivateOwnObject: return "DeactivateOwnObject";
    }
    return "";
}

// Sits on "Self", records what it hears of "Other" and acts once on the chosen notification.
class Reactor : public eng::Component {
public:
    void OnCollisionEnter(const eng::Collision& c) override { Collision(Event::Enter, c); }
    void OnCollisionStay(const eng::Collision& c) override { Collision(Event::Stay, c); }
    void OnCollisionExit(const eng::Collision& c) override { Collision(Event::Exit, c); }
    void OnTriggerEnter(eng::Collider& other) override { Trigger(Event::Enter, other); }
    void OnTriggerStay(eng::Collider& other) override { Trigger(Event::Stay, other); }
    void OnTriggerExit(eng::Collider& other) override { Trigger(Event::Exit, other); }

    Event when = Event::Enter;
    Action action = Action::DestroyOther;
    bool acted = false;
    eng::Ref<eng::GameObject> other;          // taken when acting
    bool otherReadNullAtOnce = false;         // right after an immediate destroy
    int contactsAfterAction = -1;             // what the Collision still reads after the action
    std::vector<std::string> lines;           // "CollisionEnter", "TriggerExit", ...

private:
    void Collision(Event e, const eng::Collision& c) {
        if (c.GetGameObject().GetName() != "Other") return;
        lines.push_back(std::string("Collision") + Name(e));
        if (!Act(e, c.GetGameObject())) return;
        // The contact data stays readable until the call returns, whatever the call did.
        contactsAfterAction = c.GetContactCount();
        for (int i = 0; i < contactsAfterAction; ++i) (void)c.GetContact(i);
        (void)c.GetImpulse();
        (void)c.GetRelativeVelocity();
    }
    void Trigger(Event e, eng::Collider& collider) {
        if (collider.GetGameObject().GetName() != "Other") return;
        lines.push_back(std::string("Trigger") + Name(e));
        Act(e, collider.GetGameObject());
    }
    bool Act(Event e, eng::GameObject& otherObject) {
        if (acted || e != when) return false;
        acted = true;
        other = &otherObject;
        switch (action) {
        case Action::DestroyOther: GetScene().Destroy(&otherObject); break;
        case Action::DestroyOtherNow:
            GetScene().DestroyImmediate(&otherObject);
            otherReadNullAtOnce = !other;
            break;
        case Action::DisableOwnCollider: GetComponent<eng::Collider>()->SetEnabled(false); break;
        case Action::DeactivateOwnObject: GetGameObject().SetActive(false); break;
        }
        return true;
    }
};

// Whether the pair is a trigger pair, which notification acts and how, and whether Self was made
// first (the side made first hears first).
using Case = std::tuple<bool /*trigger*/, Event, Action, bool /*selfFirst*/>;

class CallbackLifetime : public ::testing::TestWithParam<Case> {
protected:
    // A ball dropped onto a resting box and later kicked off it, or a kinematic probe moved through a
    // trigger volume: either way the pair enters, stays and exits.
    void Run() {
        const auto [trigger, when, action, selfFirst] = GetParam();
        eng::GameObject* self = nullptr;
        auto makeSelf = [&] {
            self = &s.Sphere("Self", trigger ? Vec3{-3, 0, 0} : Vec3{0, 1.0f, 0}, 0.25f);
            selfBody = &s.Body(*self, 1.0f, trigger);
        };
        if (selfFirst) makeSelf();
        if (trigger) {
            other = &s.Box("Other", Vec3::Zero(), {2, 2, 2});
            other->GetComponent<eng::Collider>()->IsTrigger = true;
        } else {
            s.Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
            other = &s.Box("Other", {0, 0.25f, 0}, {2, 0.5f, 2});
            s.Body(*other, 5.0f);
        }
        if (!selfFirst) makeSelf();
        otherLog = &other->AddComponent<Recorder>();
        reactor = &self->AddComponent<Reactor>();
        reactor->when = when;
        reactor->action = action;
        selfObject = self;
        otherRef = other;

        for (int frame = 0; frame < 120; ++frame) {
            if (trigger) {
                float x = std::min(-3.0f + 0.1f * static_cast<float>(frame), 3.0f);
                if (selfObject->GetActiveInHierarchy()) selfBody->MovePosition({x, 0, 0});
            } else if (frame == 60 && selfObject->GetActiveInHierarchy()) {
                selfBody->SetVelocity({0, 4, 0});
            }
            s.Frame();
        }
    }

    // The lines of one side that concern the pair, kinds only ("CollisionEnter", "TriggerExit").
    static int Count(const std::vector<std::string>& lines, const std::string& kind) {
        int n = 0;
        for (const std::string& line : lines) n += line.rfind(kind, 0) == 0 ? 1 : 0;
        return n;
    }

    PhysicsScene s;
    eng::GameObject* other = nullptr;
    eng::GameObject* selfObject = nullptr;
    eng::Rigidbody* selfBody = nullptr;
    Recorder* otherLog = nullptr;
    Reactor* reactor = nullptr;
    eng::Ref<eng::GameObject> otherRef;
};

TEST_P(CallbackLifetime, ActionInsideANotificationIsSafeAndEndsThePairOnce) {
    Run();
    const auto [trigger, when, action, selfFirst] = GetParam();
    const std::string kind = trigger ? "Trigger" : "Collision";
    ASSERT_TRUE(reactor->acted) << "the notification never came";

    const bool destroyed = action == Action::DestroyOther || action == Action::DestroyOtherNow;
    EXPECT_EQ(!reactor->other, destroyed);
    EXPECT_EQ(!otherRef, destroyed);
    if (action == Action::DestroyOtherNow) {
        EXPECT_TRUE(reactor->otherReadNullAtOnce);
    }
    if (!trigger) {
        EXPECT_GE(reactor->contactsAfterAction, when == Event::Exit ? 0 : 1);
    }

    // Self's own record: it keeps hearing while its object is active.
    EXPECT_EQ(Count(reactor->lines, kind + "Enter"), 1);
    EXPECT_EQ(Count(reactor->lines, kind + "Exit"), action == Action::DeactivateOwnObject && when != Event::Exit ? 0 : 1);
    if (action == Action::DeactivateOwnObject) {
        EXPECT_EQ(reactor->lines.back(), kind + Name(when)) << "heard more after deactivating";
    }
    // The other side, while it exists: never an end without a start, and each once.
    if (otherRef) {
        const int enters = Count(otherLog->lines, kind + "Enter:Self");
        const int exits = Count(otherLog->lines, kind + "Exit:Self");
        EXPECT_LE(enters, 1);
        EXPECT_EQ(exits, enters);
        auto first = std::find_if(otherLog->lines.begin(), otherLog->lines.end(),
                                  [](const std::string& line) { return line.ends_with(":Self"); });
        if (first != otherLog->lines.end()) {
            EXPECT_EQ(*first, kind + "Enter:Self");
        }
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    const auto [trigger, when, action, selfFirst] = info.param;
    return std::string(trigger ? "Trigger" : "Collision") + Name(when) + "_" + Name(action) + (selfFirst ? "_SelfFirst" : "");
}

INSTANTIATE_TEST_SUITE_P(All, CallbackLifetime,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Event::Enter, Event::Stay, Event::Exit),
                                            ::testing::Values(Action::DestroyOther, Action::DestroyOtherNow,
                                                              Action::DisableOwnCollider, Action::DeactivateOwnObject),
                                            ::testing::Bool()),
                         CaseName);

} // namespace
