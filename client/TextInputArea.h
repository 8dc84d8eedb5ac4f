#pragma once
// The text field of an on-screen keypad. Keys append their labels; SubmitToPrefs stores the text
// under SettingsKey (as a 32-bit integer when IntOnly), flushes the store and empties the field.

#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

#include <string>

class TextInputArea : public eng::Component {
public:
    bool IntOnly = false;
    std::string SettingsKey;
    eng::Ref<eng::Text> MyText;   // the label on this object, found on the first frame
    std::string MyTextString;     // the label text as last read

    void Start() override;
    void AddCharacter(std::string Input);
    void SubmitToPrefs();

    static void Reflect(eng::TypeBuilder<TextInputArea>& t);
};
