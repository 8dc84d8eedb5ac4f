/*
 * Edits a label in place and stores its text on submit. The label itself holds the input:
 * AddCharacter and SubmitToPrefs both read it afresh, and MyTextString is only a copy of that last
 * reading. A refused number changes no setting, yet the label is emptied all the same.
 */
#include "client/TextInputArea.h"

#include "platform/core/Log.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/scene/Scene.h"
#include "platform/settings/SettingsStore.h"

#include <cstdint>
#include <optional>

namespace {

// One or more ASCII digits with a value of at most 2147483647; leading zeros allowed.
std::optional<std::int32_t> ParseWholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        // A sign, space or decimal point is refused too, so negative numbers cannot be entered.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after every digit, so the 64-bit value never passes 2147483647 * 10 + 9 and
        // cannot overflow, however long the text is.
        if (value > INT32_MAX) return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

void TextInputArea::Start() { MyText = GetComponent<eng::Text>(); }

void TextInputArea::AddCharacter(std::string Input) {
    if (!MyText) return;
    MyTextString = MyText->GetText();
    // MyTextString keeps the text from before the key: adding "3" to "12" shows "123" and leaves
    // "12" there.
    MyText->SetText(MyTextString + Input);
}

void TextInputArea::SubmitToPrefs() {
    // Without a label the text is empty: stored as an empty string in text mode, refused as a
    // number when IntOnly.
    MyTextString = MyText ? MyText->GetText() : std::string();
    auto* settings = GetScene().GetSystem<eng::SettingsStore>();
    constexpr auto kNow = eng::SettingsStore::Durability::Flush;
    if (!IntOnly) {
        if (settings) settings->SetString(SettingsKey, MyTextString, kNow);
    } else if (auto value = ParseWholeNumber(MyTextString)) {
        if (settings) settings->SetInt(SettingsKey, *value, kNow);
    } else {
        eng::Log::Info("Thats not an INT Dumdum");
        // Nothing new to store, but the store is flushed on every submit all the same.
        if (settings) settings->Flush();
    }
    if (MyText) MyText->SetText("");
}

void TextInputArea::Reflect(eng::TypeBuilder<TextInputArea>& t) {
    t.Field("IntOnly", &TextInputArea::IntOnly)
        .Field("SettingsKey", &TextInputArea::SettingsKey)
        .State("MyText", &TextInputArea::MyText)
        .State("MyTextString", &TextInputArea::MyTextString)
        .Method("AddCharacter", &TextInputArea::AddCharacter)
        .Method("SubmitToPrefs", &TextInputArea::SubmitToPrefs);
}
