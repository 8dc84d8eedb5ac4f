/*
 * Types a key's label into a text field, using a copy taken in Start.
 */
#include "client/ButtonToText.h"

#include "platform/reflect/TypeBuilder.h"

void ButtonToText::Start() {
    // Later label changes don't reach this copy; with no label set, TextString keeps its value.
    if (ButtonText) TextString = ButtonText->GetText();
}

void ButtonToText::SendToText() {
    if (Textbox) Textbox->AddCharacter(TextString);
}

void ButtonToText::Reflect(eng::TypeBuilder<ButtonToText>& t) {
    t.Field("ButtonText", &ButtonToText::ButtonText)
        .Field("Textbox", &ButtonToText::Textbox)
        .State("TextString", &ButtonToText::TextString)
        .Method("SendToText", &ButtonToText::SendToText);
}
