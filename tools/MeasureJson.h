#pragma once
#include <nlohmann/json.hpp>

#include "model/CMeasure.h"
#include "model/CMeasures.h"

// The JSON forms of the measurement model that kvztool prints; field names
// and order are a contract with the scripts that read them.
nlohmann::ordered_json MeasureToJson(const CMeasure& measure);
nlohmann::ordered_json MeasuresToJson(const CMeasures& measures);

// UTF-8 text of a JSON value; bytes that are not UTF-8 become U+FFFD.
std::string JsonText(const nlohmann::ordered_json& value);
