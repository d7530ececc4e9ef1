#pragma once
// Reading a score server's answer field by field: a field that is missing or of another type is
// none, never an exception, as the answer comes from a machine the game does not control.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace answer {

std::optional<bool> Flag(const nlohmann::json& body, const char* name);
std::optional<std::string> Text(const nlohmann::json& body, const char* name);
// A whole number within [least, most].
std::optional<long long> Whole(const nlohmann::json& body, const char* name, long long least, long long most);

} // namespace answer
