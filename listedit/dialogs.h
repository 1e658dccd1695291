#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/toolkit.h"

namespace tambrix {

// The two choices of every Yes/No question; a question is answered Yes only by exactly "YES".
inline const std::vector<std::string> kYesNoChoices = {"YES", "NO  "};
// What AskText returns when the prompt was left with Esc.
inline const std::string kEscMarker(1, '\x1B');

void MessageBox(Toolkit& tk, std::string_view message, std::string_view title);
// Holds a message until the user presses a key, plain or extended; the key is used up.
void WaitAnyKey(Toolkit& tk);
std::string AskText(Toolkit& tk, std::string_view initial, std::string_view title, int width);
// Told the typed text after each change, so that the screen behind the box can follow it; it may
// draw anywhere, and returns what the box's bottom edge is to say ("" for nothing). The box is
// drawn again over what it drew.
using PromptEdited = std::function<std::string(std::string_view text)>;
// The same prompt, telling `edited` of each change.
std::string AskText(Toolkit& tk, std::string_view initial, std::string_view title, int width,
                    const PromptEdited& edited);
std::string ChoiceList(Toolkit& tk, const std::vector<std::string>& choices, int frame_attr, int item_attr,
                       int selected_attr);
void AlertTone(Toolkit& tk);
// Tells the user something: the alert tone, the message in a box without a title until a key is
// pressed, then the screen as it was.
void ShowNotice(Toolkit& tk, std::string_view message);
// A question in a message box, answered from the Yes/No choice list; true only for YES (Esc and NO
// are No). The box stays standing: the caller restores the screen it saved before.
bool AskYesNo(Toolkit& tk, std::string_view question, std::string_view title);
// Asks whether to leave and drop every change; true when the user chooses YES.
bool ConfirmAbort(Toolkit& tk);

}  // namespace tambrix
