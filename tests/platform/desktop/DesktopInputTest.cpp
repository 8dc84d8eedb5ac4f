// Desktop input through the scripted backend and through SDL's real event queue, key names and the
// application's facts.

#include "platform/desktop/Application.h"
#include "platform/desktop/DesktopInput.h"
#include "platform/desktop/ScriptedDesktopInput.h"
#include "platform/desktop/sdl/SdlDesktopInput.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace eng;

namespace {

struct DesktopScene {
    explicit DesktopScene(std::unique_ptr<DesktopInputBackend> backend = std::make_unique<ScriptedDesktopInput>()) {
        // The Application is there to receive the quit request that a backend reports through the
        // input system.
        app = &scene.AddSystem<Application>();
        input = &scene.AddSystem<DesktopInput>(std::move(backend));
    }
    // Only for scenes built with the default backend. With any other one the cast would be
    // undefined.
    ScriptedDesktopInput& Keys() { return static_cast<ScriptedDesktopInput&>(input->GetBackend()); }
    void Step() { scene.Step(0.02f); }

    Scene scene;
    Application* app = nullptr;
    DesktopInput* input = nullptr;
};

} // namespace

TEST(DesktopInput, KeysHeldPressedAndReleasedPerFrame) {
    DesktopScene s;
    // One row is one frame, and the rows share one scene: each builds on the state the row before
    // it left.
    struct Frame {
        std::vector<std::pair<KeyCode, bool>> events;  // fed before the frame
        bool held, pressed, released;
    };
    // A key pressed and released between two frames would never be seen if only its last state
    // counted. The release is therefore held back one frame: the tap reads as held and pressed,
    // and the next frame reads as released. A second tap in that next frame gives both edges at
    // once, and its own release moves on by a frame again.
    const Frame frames[] = {
        {{{KeyCode::Z, true}}, true, true, false},
        {{}, true, false, false},
        {{{KeyCode::Z, true}}, true, false, false},  // a repeated press is no new edge
        {{{KeyCode::Z, false}}, false, false, true},
        {{}, false, false, false},
        // Tapped between two frames: one frame down, released on the next.
        {{{KeyCode::Z, true}, {KeyCode::Z, false}}, true, true, false},
        {{{KeyCode::Z, false}}, false, false, true},
        {{}, false, false, false},
        // Tapped twice between two frames: still one press.
        {{{KeyCode::Z, true}, {KeyCode::Z, false}, {KeyCode::Z, true}, {KeyCode::Z, false}}, true, true, false},
        // Tapped again right after a tap's release: a new press in the frame of the release.
        {{{KeyCode::Z, true}, {KeyCode::Z, false}}, true, true, true},
        {{}, false, false, true},
        // Released and pressed again between two frames: both edges, and still held.
        {{{KeyCode::Z, true}}, true, true, false},
        {{{KeyCode::Z, false}, {KeyCode::Z, true}}, true, true, true},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(i);
        // The events are fed in the order listed, which matters: press then release is a tap,
        // while release then press leaves the key held.
        for (const auto& [key, down] : frames[i].events) {
            if (down) {
                s.Keys().PressKey(key);
            } else {
                s.Keys().ReleaseKey(key);
            }
        }
        s.Step();
        EXPECT_EQ(s.input->GetKey(KeyCode::Z), frames[i].held);
        EXPECT_EQ(s.input->GetKeyDown(KeyCode::Z), frames[i].pressed);
        EXPECT_EQ(s.input->GetKeyUp(KeyCode::Z), frames[i].released);
        // A key that got no events must stay untouched by those of its neighbour.
        EXPECT_FALSE(s.input->GetKey(KeyCode::X));
    }
}

TEST(DesktopInput, MouseButtonsAxesAndPosition) {
    DesktopScene s;
    s.Keys().PressMouseButton(1);
    // Movements within a frame add up: (30, 20) and (-10, 0) make (20, 20). So does the wheel, 1 +
    // 2 = 3.
    s.Keys().MoveMouse({30.0f, 20.0f});
    s.Keys().MoveMouse({-10.0f, 0.0f});
    s.Keys().ScrollMouse({0.0f, 1.0f});
    s.Keys().ScrollMouse({0.0f, 2.0f});
    s.Step();
    EXPECT_TRUE(s.input->GetMouseButton(1));
    EXPECT_TRUE(s.input->GetMouseButtonDown(1));
    EXPECT_FALSE(s.input->GetMouseButton(0));
    // The axis is a tenth of the pixel movement, so 20 px read as 2.
    EXPECT_FLOAT_EQ(s.input->GetAxis("Mouse X"), 2.0f);   // 20 px right
    EXPECT_FLOAT_EQ(s.input->GetAxis("Mouse Y"), -2.0f);  // 20 px down is negative
    EXPECT_EQ(s.input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(s.input->GetMouseDelta(), Vec2(20.0f, 20.0f));
    // The position equals the movement because the scripted mouse starts at the origin.
    EXPECT_EQ(s.input->GetMousePosition(), Vec2(20.0f, 20.0f));
    EXPECT_EQ(s.input->GetMouseScrollDelta(), Vec2(0.0f, 3.0f));

    s.Step();  // movement and the wheel last one frame; the button stays held
    EXPECT_EQ(s.input->GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(s.input->GetMouseScrollDelta(), Vec2());
    EXPECT_TRUE(s.input->GetMouseButton(1));
    EXPECT_FALSE(s.input->GetMouseButtonDown(1));

    s.Keys().ReleaseMouseButton(1);
    s.Keys().PressMouseButton(7);  // not a button the engine knows
    s.Step();
    EXPECT_TRUE(s.input->GetMouseButtonUp(1));
    EXPECT_FALSE(s.input->GetMouseButton(7));
    // Asking for a number outside the known buttons, even a negative one, must answer false.
    EXPECT_FALSE(s.input->GetMouseButton(-1));
}

TEST(DesktopInput, AMouseClickBetweenTwoFramesIsOneFrameDown) {
    DesktopScene s;
    s.Keys().PressMouseButton(0);
    // The release is held back until the next frame, as it is for keys, so that a quick click is
    // not lost.
    s.Keys().ReleaseMouseButton(0);
    s.Step();
    EXPECT_TRUE(s.input->GetMouseButton(0));
    EXPECT_TRUE(s.input->GetMouseButtonDown(0));
    EXPECT_FALSE(s.input->GetMouseButtonUp(0));
    s.Step();
    EXPECT_FALSE(s.input->GetMouseButton(0));
    EXPECT_FALSE(s.input->GetMouseButtonDown(0));
    EXPECT_TRUE(s.input->GetMouseButtonUp(0));
}

TEST(DesktopInput, PollListenersSeeThisFramesKeysBeforeAnyUpdate) {
    DesktopScene s;
    // Update notes the key, which lets the poll listener tell whether the frame's updates have
    // already run.
    struct Reader : Component {
        bool seen = false;
        void Update() override { seen = GetScene().GetSystem<DesktopInput>()->GetKey(KeyCode::Z); }
    };
    Reader& reader = s.scene.CreateObject("Reader").AddComponent<Reader>();
    std::vector<bool> heard;
    // True only if the new key is visible and Reader has not been updated yet, which pins the
    // listener between the two.
    const auto token = s.input->AddPollListener([&] { heard.push_back(s.input->GetKeyDown(KeyCode::Z) && !reader.seen); });
    s.Keys().PressKey(KeyCode::Z);
    s.Step();
    s.input->RemovePollListener(token);
    // The listener is gone by now, so this step must add nothing to the list.
    s.Step();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(reader.seen);
}

TEST(DesktopInput, CursorSettingsReachTheBackend) {
    DesktopScene s;
    EXPECT_FALSE(s.input->GetCursorLocked());
    EXPECT_TRUE(s.input->GetCursorVisible());
    s.input->SetCursorLocked(true);
    s.input->SetCursorVisible(false);
    EXPECT_TRUE(s.Keys().IsCursorLocked());
    EXPECT_FALSE(s.Keys().IsCursorVisible());
}

TEST(DesktopInput, AWindowCloseAsksTheApplicationToQuit) {
    DesktopScene s;
    // A plain step first, to show that stepping alone does not ask to quit.
    s.Step();
    EXPECT_FALSE(s.app->IsQuitRequested());
    s.Keys().RequestQuit();
    s.Step();
    EXPECT_TRUE(s.app->IsQuitRequested());
}

TEST(Application, FactsAndQuittingListeners) {
    Application app(true);
    EXPECT_TRUE(app.IsDevelopmentMode());
    EXPECT_EQ(app.GetPlatformName(), "Linux");
    EXPECT_FALSE(Application().IsDevelopmentMode());

    int first = 0;
    int second = 0;
    // Declared ahead of the first listener, which captures it by reference: the id is known only
    // once the second listener has been added.
    int secondId = 0;
    app.AddQuittingListener([&] {
        ++first;
        // Removing a listener during the notification must take effect at once, so the second one
        // is not called even in this round.
        app.RemoveQuittingListener(secondId);
    });
    secondId = app.AddQuittingListener([&] { ++second; });
    app.NotifyQuitting();
    // Quitting is announced once. A second call must not run the listeners again, so the first
    // counter stays at 1.
    app.NotifyQuitting();
    EXPECT_TRUE(app.IsQuitting());
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(KeyCode, NamesRoundTrip) {
    // The codes must run without gaps from 0 to KeyCodeCount - 1, and no two may share a name, or
    // one of them would not come back as itself.
    for (std::size_t i = 0; i < KeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    const std::pair<const char*, KeyCode> names[] = {
        {"Z", KeyCode::Z}, {"LeftAlt", KeyCode::LeftAlt}, {"LeftControl", KeyCode::LeftControl},
        {"Alpha1", KeyCode::Alpha1}, {"F12", KeyCode::F12}};
    for (const auto& [name, key] : names) EXPECT_EQ(KeyCodeFromName(name), key) << name;
    // Names are matched by exact case, and an unknown one gives no value instead of KeyCode::None.
    EXPECT_EQ(KeyCodeFromName("z"), std::nullopt);
    EXPECT_EQ(KeyCodeFromName("Ctrl"), std::nullopt);
}

TEST(SdlDesktopInput, TranslatesKeysAndButtons) {
    // Both enter keys are to act as Return, and a key without a counterpart becomes None.
    const std::pair<SDL_Keycode, KeyCode> keys[] = {
        {SDLK_a, KeyCode::A},          {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},     {SDLK_F1, KeyCode::F1},         {SDLK_F12, KeyCode::F12},
        {SDLK_LALT, KeyCode::LeftAlt}, {SDLK_LCTRL, KeyCode::LeftControl}, {SDLK_SPACE, KeyCode::Space},
        {SDLK_UP, KeyCode::UpArrow},   {SDLK_KP_ENTER, KeyCode::Return}, {SDLK_CAPSLOCK, KeyCode::None},
    };
    for (const auto& [sdl, key] : keys) EXPECT_EQ(SdlDesktopInput::TranslateKey(sdl), key) << SDL_GetKeyName(sdl);
    EXPECT_EQ(SdlDesktopInput::TranslateMouseButton(SDL_BUTTON_LEFT), 0);
    // SDL counts left, middle, right from 1, while the engine counts left, right, middle from 0,
    // so subtracting one would swap these two.
    EXPECT_EQ(SdlDesktopInput::TranslateMouseButton(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(SdlDesktopInput::TranslateMouseButton(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(SdlDesktopInput::TranslateMouseButton(SDL_BUTTON_X1), -1);
}

TEST(SdlDesktopInput, DrainsTheWholeQueueAndKeepsTheInput) {
    // The event subsystem is enough here and needs no display.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Starts from an empty queue, so the events seen and counted below are this test's own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    DesktopScene s(std::make_unique<SdlDesktopInput>());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_z;
    SDL_PushEvent(&key);
    // SDL sends repeats of a held key as further key-down events.
    SDL_Event repeat = key;
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&button);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The movement and the position are separate fields: 10 and 5 feed the axes as 1.0 and -0.5,
    // while 100 and 50 are reported as the position.
    motion.motion.xrel = 10;
    motion.motion.yrel = 5;
    motion.motion.x = 100;
    motion.motion.y = 50;
    SDL_PushEvent(&motion);
    // Two notches away from the user, and one towards them on a wheel that scrolls "naturally".
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2.0f;
    SDL_PushEvent(&wheel);
    SDL_Event flipped = wheel;
    flipped.wheel.y = 1;
    flipped.wheel.preciseY = 1.0f;
    // A flipped wheel reports its amount with the sign reversed, so this notch counts as -1 and
    // the frame's total is 2 - 1 = 1.
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&flipped);
    // Events that nobody reads must not pile up in the queue until SDL drops new ones.
    for (int i = 0; i < 100; ++i) {
        SDL_Event text{};
        text.type = i % 2 ? SDL_TEXTINPUT : SDL_USEREVENT;
        SDL_PushEvent(&text);
    }

    s.Step();
    EXPECT_TRUE(s.input->GetKeyDown(KeyCode::Z));
    EXPECT_TRUE(s.input->GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(s.input->GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(s.input->GetAxis("Mouse Y"), -0.5f);
    EXPECT_EQ(s.input->GetMousePosition(), Vec2(100.0f, 50.0f));
    EXPECT_EQ(s.input->GetMouseScrollDelta(), Vec2(0.0f, 1.0f));
    // Peeking with no buffer returns the number of events waiting. Zero shows that the unread
    // kinds were taken out too.
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);

    // Events can also be handed over one by one.
    SDL_Event up = key;
    up.type = SDL_KEYUP;
    // The event bypasses the queue but still takes effect with the next step, together with the
    // quit event queued below.
    static_cast<SdlDesktopInput&>(s.input->GetBackend()).HandleEvent(up);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    s.Step();
    EXPECT_TRUE(s.input->GetKeyUp(KeyCode::Z));
    EXPECT_TRUE(s.app->IsQuitRequested());

    s.input->SetCursorLocked(true);  // no video: nothing to lock, and no harm
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Quit();
}
