#pragma once

#include <nlohmann/json.hpp>

#include "model/update_info.h"

namespace corvane::publish {

// The record as the tool prints it, keys in the record's order.
nlohmann::ordered_json UpdateInfoToJson(const UpdateInfo& info);

}  // namespace corvane::publish
