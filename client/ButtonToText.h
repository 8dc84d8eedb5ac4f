#pragma once
// One key of an on-screen keypad: SendToText appends the key's label, read on the first frame, to
// its text field.

#include "client/TextInputArea.h"

class ButtonToText : public eng::Component {
public:
    eng::Ref<eng::Text> ButtonText;     // the key's own label
    eng::Ref<TextInputArea> Textbox;    // the field this key types into
    std::string TextString;             // the key's label text, read on the first frame

    void Start() override;
    void SendToText();

    static void Reflect(eng::TypeBuilder<ButtonToText>& t);
};
