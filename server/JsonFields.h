#pragma once
// Reading a request's JSON field by field: every field named, of its type and within its bounds, and
// no field the request does not know.
#include "core/text/PlainText.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>

class JsonFields {
public:
    // Parses `body` as one object with exactly the fields `names`; Problem() says what is wrong.
    JsonFields(const std::string& body, std::initializer_list<const char*> names);

    bool Valid() const { return problem.empty(); }
    const std::string& Problem() const { return problem; }

    std::optional<std::string> Text(const char* name, std::size_t minBytes, std::size_t maxBytes);
    std::optional<long long> Whole(const char* name, long long least, long long most);
    std::optional<double> Real(const char* name, double least, double most);

private:
    nlohmann::json value;
    std::string problem;
};
