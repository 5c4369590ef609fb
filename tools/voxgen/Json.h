// JSON output for generated assets: readable, diff-friendly and byte-stable between runs.
#pragma once
#include <nlohmann/json.hpp>

#include <glm/vec3.hpp>

#include <string>

namespace voxgen {

using Json = nlohmann::ordered_json;

/// Rounded to 3 decimals so that generated numbers print short and stable.
double Round3(double v);
Json Vec(glm::vec3 v);
Json IVec(glm::ivec3 v);
/// Pretty text: values whose compact form fits in 100 characters stay on one line.
std::string Pretty(const Json& j);

} // namespace voxgen
