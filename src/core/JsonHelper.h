// Lists of records as JSON text. The list is wrapped in an object with the single member
// "Items"; records are objects whose members are their fields in declaration order.
#pragma once
#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// Declares the JSON form of a record kind: JSON_RECORD(Missions, count, claim). List the
/// fields in declaration order; that is the order of the members in the text. On reading, a
/// missing member leaves the field as the record's constructor set it, members the record
/// does not have are ignored, and member order does not matter. A number that does not fit a
/// whole-number field (3e9 or 1e300 for an int) makes the record unreadable.
#define JSON_RECORD(Type, ...)                                                                               \
    inline void to_json(nlohmann::ordered_json& nlohmann_json_j, const Type& nlohmann_json_t) {              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(JSON_RECORD_TO, __VA_ARGS__))                               \
    }                                                                                                        \
    inline void from_json(const nlohmann::ordered_json& nlohmann_json_j, Type& nlohmann_json_t) {            \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(JSON_RECORD_FROM, __VA_ARGS__))                             \
    }
#define JSON_RECORD_TO(field) nlohmann_json_j[#field] = nlohmann_json_t.field;
#define JSON_RECORD_FROM(field)                                                                              \
    if (auto it = nlohmann_json_j.find(#field); it != nlohmann_json_j.end())                                 \
        JsonHelper::ReadField(*it, nlohmann_json_t.field);

class JsonHelper {
  public:
    /// `array` wrapped as {"Items":[...]}, compact: no whitespace between tokens.
    template <typename Range> static std::string ToJson(const Range& array) { return ToJson(array, false); }
    /// The same, indented by four spaces per level when `prettyPrint` is true.
    template <typename Range> static std::string ToJson(const Range& array, bool prettyPrint) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (const auto& record : array)
            items.push_back(record);
        return Dump(std::move(items), prettyPrint);
    }

    /// The "Items" of `json`; an empty list when the text does not parse.
    template <typename T> static std::vector<T> FromJson(std::string_view json) {
        std::vector<T> out;
        TryFromJson(json, out);
        return out;
    }

    /// Like FromJson, but says whether the text parsed, and why not in `why`. `out` is only
    /// changed when it did. An object without "Items" (or with null) is an empty list.
    template <typename T>
    static bool TryFromJson(std::string_view json, std::vector<T>& out, std::string* why = nullptr) {
        const nlohmann::ordered_json* items = nullptr;
        nlohmann::ordered_json root;
        if (!ParseWrapper(json, root, items, why)) return false;
        std::vector<T> records;
        if (items) {
            records.reserve(items->size());
            try {
                for (const auto& item : *items) {
                    T record{};
                    from_json(item, record);
                    records.push_back(std::move(record));
                }
            } catch (const nlohmann::json::exception& e) {
                if (why) *why = "record " + std::to_string(records.size()) + ": " + Reason(e);
                return false;
            }
        }
        out = std::move(records);
        return true;
    }

    /// One member into its field. The JSON library casts any number to an integer type, which
    /// wraps, or is undefined behaviour for a float out of range; such a number throws instead.
    template <typename T> static void ReadField(const nlohmann::ordered_json& value, T& field) {
        if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            using Limits = std::numeric_limits<T>;
            bool fits = true;
            if (value.is_number_unsigned())
                fits = std::in_range<T>(value.get<uint64_t>());
            else if (value.is_number_integer())
                fits = std::in_range<T>(value.get<int64_t>());
            else if (value.is_number_float())
                fits = value.get<double>() > static_cast<double>(Limits::min()) - 1.0 &&
                       value.get<double>() < static_cast<double>(Limits::max()) + 1.0;
            if (!fits)
                throw nlohmann::ordered_json::out_of_range::create(
                    406, value.dump() + " does not fit a whole-number field", &value);
        }
        value.get_to(field);
    }

  private:
    static std::string Dump(nlohmann::ordered_json items, bool prettyPrint);
    /// Parses {"Items":[...]}; `items` is null when the member is absent or null.
    static bool ParseWrapper(std::string_view json, nlohmann::ordered_json& root,
                             const nlohmann::ordered_json*& items, std::string* why);
    /// The exception's message without its "[json.exception...]" tag.
    static std::string Reason(const nlohmann::json::exception& e);
};
