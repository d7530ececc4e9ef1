/*
 * Checks a JSON body against the field names a request allows, then hands out one field at a time.
 * The first problem found is kept: from then on Valid() is false and each getter returns nothing
 * without looking, so a caller can read all its fields and test once at the end.
 */
#include "JsonFields.h"

#include <cmath>

JsonFields::JsonFields(const std::string& body, std::initializer_list<const char*> names) {
    // With exceptions off, a syntax error comes back as a discarded value, which the next test
    // catches.
    value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        problem = "the body is not a JSON object";
        return;
    }
    // Only unexpected names are caught here; a missing field shows when its getter is called.
    for (const auto& [name, field] : value.items()) {
        bool known = false;
        for (const char* expected : names) {
            known = known || name == expected;
        }
        if (!known) {
            // The name comes from the client, so it is repeated only when it is plain text under
            // 40 bytes, and shown as ? otherwise.
            problem =
                "unknown field \"" + (IsPlainText(name) && name.size() < 40 ? name : std::string("?")) + "\"";
            return;
        }
    }
}

std::optional<std::string> JsonFields::Text(const char* name, std::size_t minBytes, std::size_t maxBytes) {
    if (!Valid()) {
        return std::nullopt;
    }
    const auto field = value.find(name);
    if (field == value.end() || !field->is_string()) {
        problem = std::string("\"") + name + "\" must be a string";
        return std::nullopt;
    }
    const std::string& text = field->get_ref<const std::string&>();
    // Lengths are bytes, not letters: an é in UTF-8 counts as two.
    if (text.size() < minBytes || text.size() > maxBytes) {
        problem = std::string("\"") + name + "\" must hold " + std::to_string(minBytes) + " to " +
                  std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return text;
}

std::optional<long long> JsonFields::Whole(const char* name, long long least, long long most) {
    if (!Valid()) {
        return std::nullopt;
    }
    const auto field = value.find(name);
    // The type is tested before get, and 5.0 is refused because the parser holds it as a
    // floating-point number.
    if (field == value.end() || !field->is_number_integer() || field->get<long long>() < least ||
        field->get<long long>() > most) {
        problem = std::string("\"") + name + "\" must be a whole number from " + std::to_string(least) +
                  " to " + std::to_string(most);
        return std::nullopt;
    }
    return field->get<long long>();
}

std::optional<double> JsonFields::Real(const char* name, double least, double most) {
    if (!Valid()) {
        return std::nullopt;
    }
    const auto field = value.find(name);
    // A whole number such as 3 is accepted here and converted to double.
    if (field == value.end() || !field->is_number() || !std::isfinite(field->get<double>()) ||
        field->get<double>() < least || field->get<double>() > most) {
        problem = std::string("\"") + name + "\" must be a number within its range";
        return std::nullopt;
    }
    return field->get<double>();
}
