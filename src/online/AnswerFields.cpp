/*
 * Looks up one named field of a parsed answer and passes its value on only when the type fits. The
 * readers share Field, so a missing name and a body without fields look the same to their callers.
 */
#include "online/AnswerFields.h"

#include <limits>

namespace answer {

namespace {

const nlohmann::json* Field(const nlohmann::json& body, const char* name) {
    // A body that could not be parsed is not an object either, so it ends here too.
    if (!body.is_object()) {
        return nullptr;
    }
    const auto found = body.find(name);
    return found == body.end() ? nullptr : &*found;
}

} // namespace

std::optional<bool> Flag(const nlohmann::json& body, const char* name) {
    const nlohmann::json* field = Field(body, name);
    return field && field->is_boolean() ? std::optional<bool>(field->get<bool>()) : std::nullopt;
}

std::optional<std::string> Text(const nlohmann::json& body, const char* name) {
    const nlohmann::json* field = Field(body, name);
    return field && field->is_string() ? std::optional<std::string>(field->get<std::string>()) : std::nullopt;
}

std::optional<long long> Whole(const nlohmann::json& body, const char* name, long long least,
                               long long most) {
    const nlohmann::json* field = Field(body, name);
    if (!field || !field->is_number_integer()) {
        return std::nullopt;
    }
    // The library keeps large positive numbers as unsigned. Without this check
    // 18446744073709551615 would turn into -1 in the conversion below and could pass a range that
    // allows -1.
    if (field->is_number_unsigned() &&
        field->get<unsigned long long>() >
            static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        return std::nullopt;
    }
    const long long value = field->get<long long>();
    return value >= least && value <= most ? std::optional<long long>(value) : std::nullopt;
}

} // namespace answer
