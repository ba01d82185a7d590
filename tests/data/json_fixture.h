#pragma once

#include "data/json_io.h"

#include <simdjson.h>

#include <string>

// Parses one JSON object for tests; the parser must outlive the object.
struct JsonFixture {
    simdjson::dom::parser parser;
    simdjson::dom::object parse(const std::string &json)
    {
        storage = simdjson::padded_string(json);
        return parser.parse(storage).get_object().value();
    }
    simdjson::padded_string storage;
};
