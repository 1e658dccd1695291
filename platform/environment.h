#pragma once

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tambrix {

// The process environment as the platform sees it: a lookup from a variable's name to its value.
// Only the programs' main functions take the real one; everything else is handed a lookup, so
// tests can give their own and never touch the user's HOME.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

inline Environment ProcessEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

inline Environment FixedEnvironment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace tambrix
