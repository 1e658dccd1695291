#include "platform/session/key_forms.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "platform/session/terminfo.h"

namespace tambrix {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kSs3 = "\x1bO";
constexpr int kFirstNumberedModifier = 3;  // terminfo names the modified forms from kUP3 on ...
constexpr int kLastNumberedModifier = 7;   // ... to kUP7; Shift has a name of its own

// A key's terminfo names: its own form, its form with Shift (the first the entry has), and the
// stem of its forms with other modifiers (kUP5 is Up with Ctrl); and xterm's form of the key.
struct KeyNames {
  Key key;
  std::string_view alone;
  std::array<std::string_view, 2> shifted;
  std::string_view modified_stem;
  std::string_view xterm;
};
constexpr KeyNames kKeyNames[] = {
    {Key::kUp, "kcuu1", {"kUP", "kri"}, "kUP", "\x1bOA"},
    {Key::kDown, "kcud1", {"kDN", "kind"}, "kDN", "\x1bOB"},
    {Key::kLeft, "kcub1", {"kLFT"}, "kLFT", "\x1bOD"},
    {Key::kRight, "kcuf1", {"kRIT"}, "kRIT", "\x1bOC"},
    {Key::kHome, "khome", {"kHOM"}, "kHOM", "\x1bOH"},
    {Key::kEnd, "kend", {"kEND"}, "kEND", "\x1bOF"},
    {Key::kPageUp, "kpp", {"kPRV"}, "kPRV", "\x1b[5~"},
    {Key::kPageDown, "knp", {"kNXT"}, "kNXT", "\x1b[6~"},
    {Key::kInsert, "kich1", {"kIC"}, "kIC", "\x1b[2~"},
    {Key::kDelete, "kdch1", {"kDC"}, "kDC", "\x1b[3~"},
    {Key::kF1, "kf1", {}, {}, "\x1bOP"},
    {Key::kF2, "kf2", {}, {}, "\x1bOQ"},
    {Key::kF3, "kf3", {}, {}, "\x1bOR"},
    {Key::kF4, "kf4", {}, {}, "\x1bOS"},
    {Key::kF5, "kf5", {}, {}, "\x1b[15~"},
    {Key::kF6, "kf6", {}, {}, "\x1b[17~"},
    {Key::kF7, "kf7", {}, {}, "\x1b[18~"},
    {Key::kF8, "kf8", {}, {}, "\x1b[19~"},
    {Key::kF9, "kf9", {}, {}, "\x1b[20~"},
    {Key::kF10, "kf10", {}, {}, "\x1b[21~"},
    {Key::kF11, "kf11", {}, {}, "\x1b[23~"},
    {Key::kF12, "kf12", {}, {}, "\x1b[24~"},
};
static_assert(std::size(kKeyNames) == kFormKeyCount);
constexpr std::string_view kBackTabName = "kcbt";
// The terminals, by the stem of their TERM, that send Enter, Tab and Esc with modifiers in
// modifyOtherKeys' form without being asked.
constexpr std::string_view kModifiedOtherKeysTerms[] = {"foot"};
constexpr std::string_view kXtermBackTab = "\x1b[Z";

std::string NumberedName(std::string_view stem, int parameter) {
  return std::string(stem).append(1, static_cast<char>('0' + parameter));
}

std::vector<std::string> CapabilityNames() {
  std::vector<std::string> names{std::string(kBackTabName)};
  for (const KeyNames& key : kKeyNames) {
    names.emplace_back(key.alone);
    for (std::string_view name : key.shifted) {
      if (!name.empty()) names.emplace_back(name);
    }
    if (key.modified_stem.empty()) continue;
    for (int m = kFirstNumberedModifier; m <= kLastNumberedModifier; ++m) {
      names.push_back(NumberedName(key.modified_stem, m));
    }
  }
  return names;
}

std::string_view Lookup(const TerminfoStrings& strings, std::string_view name) {
  const auto found = strings.find(name);
  return found == strings.end() ? std::string_view() : std::string_view(found->second);
}

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// xterm's form of a key with modifier parameter m, made from another form of the same key:
// CSI 1 ; m X from SS3 X, CSI X or CSI 1 ; k X, and CSI n ; m ~ from CSI n ~ or CSI n ; k ~.
// Empty for a form of any other shape.
std::string WithModifierParameter(std::string_view form, int parameter) {
  const std::string m = std::to_string(parameter);
  if (form.size() == kCsi.size() + 1 && (form.starts_with(kCsi) || form.starts_with(kSs3)) &&
      IsUpper(form.back())) {
    return std::string(kCsi).append("1;").append(m).append(1, form.back());
  }
  if (!form.starts_with(kCsi) || form.size() <= kCsi.size() + 1) return {};
  const char final = form.back();
  if (final != '~' && !IsUpper(final)) return {};
  const std::string_view parameters = form.substr(kCsi.size(), form.size() - kCsi.size() - 1);
  const std::size_t separator = parameters.find(';');
  const std::string_view first = parameters.substr(0, separator);
  if (!IsNumber(first)) return {};
  if (separator != std::string_view::npos && !IsNumber(parameters.substr(separator + 1))) return {};
  return std::string(kCsi).append(first).append(";").append(m).append(1, final);
}

// A form the entry does not give: xterm's, made from the entry's form with Shift where that is
// xterm's shape, else from the key's own form; a key of another shape (the Linux console's F1,
// ESC [ [ A) is sent as it is, with ESC in front for Alt.
std::string ModifiedForm(std::string_view alone, std::string_view shifted, int parameter) {
  std::string form = WithModifierParameter(shifted, parameter);
  if (form.empty()) form = WithModifierParameter(alone, parameter);
  if (!form.empty()) return form;
  const bool alt = ((parameter - 1) & mod::kAlt) != 0;
  return (alt ? std::string(1, '\x1b') : std::string()).append(alone);
}

std::string_view FirstGiven(const TerminfoStrings& strings, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (!name.empty() && !Lookup(strings, name).empty()) return Lookup(strings, name);
  }
  return {};
}

}  // namespace

KeyForms ReadKeyForms(const std::string& term) {
  const std::vector<std::string> names = CapabilityNames();
  const TerminfoStrings strings = ReadTerminfoStrings(term, names).value_or(TerminfoStrings());
  KeyForms forms;
  forms.modified_other_keys = std::any_of(
      std::begin(kModifiedOtherKeysTerms), std::end(kModifiedOtherKeysTerms),
      [&](std::string_view stem) { return term == stem || term.starts_with(std::string(stem) + "-"); });
  const std::string_view back_tab = Lookup(strings, kBackTabName);
  forms.back_tab = back_tab.empty() ? kXtermBackTab : back_tab;
  for (const KeyNames& key : kKeyNames) {
    std::array<std::string, kModifierParameters>& out = forms.keys[FormKeyIndex(key.key)];
    const std::string_view given = Lookup(strings, key.alone);
    const std::string_view alone = given.empty() ? key.xterm : given;
    const std::string_view shifted = FirstGiven(strings, key.shifted);
    out[0] = alone;
    for (int m = 2; m <= kModifierParameters; ++m) {
      std::string_view named = m == 2 ? shifted : std::string_view();
      if (!key.modified_stem.empty() && m >= kFirstNumberedModifier && m <= kLastNumberedModifier) {
        named = Lookup(strings, NumberedName(key.modified_stem, m));
      }
      out[m - 1] = named.empty() ? ModifiedForm(alone, shifted, m) : std::string(named);
    }
  }
  return forms;
}

}  // namespace tambrix
