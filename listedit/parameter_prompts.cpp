#include "listedit/parameter_prompts.h"

#include <algorithm>

#include "listedit/dialogs.h"
#include "listedit/entry_template.h"
#include "toolkit/keys.h"

namespace tambrix {
namespace {

// Room for a path or a host name; a longer default widens the window as far as a box can go.
constexpr int kValueWidth = 50;
constexpr int kWidestValue = 76;

std::optional<std::string> AskValue(Toolkit& tk, const Placeholder& placeholder, bool utf8) {
  const std::string shown = utf8 ? Cp437Form(placeholder.default_value) : placeholder.default_value;
  const int width = std::clamp(static_cast<int>(shown.size()) + 1, kValueWidth, kWidestValue);
  // The title stays on the window's top edge, however long the name.
  const std::string title = (" " + placeholder.name + " ").substr(0, static_cast<std::size_t>(width));
  const std::string value = AskText(tk, shown, title, width);
  if (value == kEscMarker) return std::nullopt;
  if (value == WithoutTrailingBlanks(shown)) return WithoutTrailingBlanks(placeholder.default_value);
  return utf8 ? Utf8Form(value) : value;
}

}  // namespace

std::optional<std::vector<std::string>> AskParameterValues(Toolkit& tk, const EncodedText& entry) {
  std::vector<std::string> values;
  for (const Placeholder& placeholder : ParseEntryTemplate(entry.bytes).placeholders) {
    std::optional<std::string> value = AskValue(tk, placeholder, entry.utf8);
    if (!value) return std::nullopt;
    values.push_back(std::move(*value));
  }
  return values;
}

}  // namespace tambrix
