// The command room's keypad: keys type their labels into the field, Submit stores the entry (as text
// or, for number-only fields, as a 32-bit integer), flushes the settings file and empties the field.

#include "tests/client/ClientTest.h"

#include "client/TextInputArea.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <cstdint>

namespace {

constexpr const char* kEntryKey = "KeypadEntry";  // the field's key in the command room
constexpr const char* kBefore = "before";         // what the key holds before each entry
constexpr const char* kRejected = "Thats not an INT Dumdum";

class KeypadTest : public client_test::ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        StartStandin(R"({"user": {"name": "Ada"}, "computers": []})");
    }

    // Types text as a user would: with the key of that label, or straight into the field for the
    // characters the room has no key for.
    void Type(const std::string& text) {
        for (char c : text) {
            eng::GameObject* key = GetScene().FindByPath("KeypadCanvas/Keys/Key" + std::string(1, c));
            if (key) {
                key->GetComponent<eng::Button>()->Click();
            } else {
                Field().AddCharacter(std::string(1, c));
            }
        }
    }

    TextInputArea& Field() const { return *Find("KeypadCanvas/Field").GetComponent<TextInputArea>(); }
    std::string FieldText() const { return Find("KeypadCanvas/Field").GetComponent<eng::Text>()->GetText(); }
};

TEST_F(KeypadTest, SubmitStoresTheEntryFlushesAndEmptiesTheField) {
    enum class Outcome { Rejected, Number, Text };
    struct Case {
        const char* name;
        bool intOnly;
        std::string typed;
        Outcome outcome;          // Rejected: the key keeps its value
        std::int32_t number = 0;  // what a Number stores; a Text stores what was typed
    };
    const Case cases[] = {
        {"leading zeros", true, "007", Outcome::Number, 7},
        {"largest 32-bit value", true, "2147483647", Outcome::Number, 2147483647},
        {"empty number", true, "", Outcome::Rejected},
        {"minus sign", true, "-1", Outcome::Rejected},
        {"decimal point", true, "1.5", Outcome::Rejected},
        {"above the 32-bit range", true, "2147483648", Outcome::Rejected},
        {"far above the 32-bit range", true, "99999999999999999999", Outcome::Rejected},
        {"letters in a number", true, "1A", Outcome::Rejected},
        {"empty text", false, "", Outcome::Text},
        {"keys in press order", false, "BA", Outcome::Text},
        {"digits as text", false, "007", Outcome::Text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditSettings([](eng::SettingsStore& store) {
            store.SetString(kEntryKey, kBefore);
            store.DeleteKey("pending");
        });
        OpenScene();
        GetScene().Step(0.0f);  // the keys read their labels on the first frame
        Field().IntOnly = c.intOnly;
        Type(c.typed);
        EXPECT_EQ(FieldText(), c.typed);
        // A change still pending in the scene's store: on disk only if Submit flushes.
        GetSettings().SetString("pending", "yes");
        const std::size_t mark = log_.Lines().size();

        Find("KeypadCanvas/Keys/Submit").GetComponent<eng::Button>()->Click();

        EXPECT_EQ(FieldText(), "");
        EXPECT_EQ(Field().MyTextString, c.typed);
        const std::vector<std::string> logged = LinesSince(mark);
        const bool rejected = c.outcome == Outcome::Rejected;
        EXPECT_EQ(logged, rejected ? std::vector<std::string>{kRejected} : std::vector<std::string>{});
        eng::SettingsStore onDisk(settingsPath_);  // read while the scene still holds its store
        EXPECT_EQ(onDisk.GetString("pending"), "yes") << "the store was not flushed";
        switch (c.outcome) {
        case Outcome::Rejected:
            EXPECT_EQ(onDisk.GetString(kEntryKey), kBefore);
            break;
        case Outcome::Number:
            EXPECT_EQ(onDisk.GetInt(kEntryKey, -1), c.number);
            break;
        case Outcome::Text:
            EXPECT_TRUE(onDisk.HasKey(kEntryKey));
            EXPECT_EQ(onDisk.GetString(kEntryKey), c.typed);
            break;
        }
        CloseScene();
    }
}

} // namespace
