#pragma once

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
void WaitAnyKey(Toolkit& tk);
std::string AskText(Toolkit& tk, std::string_view initial, std::string_view title, int width);
std::string ChoiceList(Toolkit& tk, const std::vector<std::string>& choices, int frame_attr, int item_attr,
                       int selected_attr);
void AlertTone(Toolkit& tk);
// Sets exit_code to 0 unless the user chooses YES.
void ConfirmAbort(Toolkit& tk, int& exit_code);

}  // namespace tambrix
