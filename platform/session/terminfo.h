#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tambrix {

using TerminfoStrings = std::map<std::string, std::string, std::less<>>;

// The string capabilities `names` of the terminfo entry for `term`, as the system's terminfo
// database holds them: those the entry has, by name. Nothing when the database has no entry for
// `term`.
std::optional<TerminfoStrings> ReadTerminfoStrings(const std::string& term,
                                                   std::span<const std::string> names);

}  // namespace tambrix
