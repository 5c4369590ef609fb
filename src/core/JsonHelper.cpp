/*
 * Does the untyped half of turning record lists into JSON text and back, so the header's templates
 * only convert single records. Dump wraps and prints a list; ParseWrapper checks the outer shape
 * before TryFromJson reads any field.
 */
#include "core/JsonHelper.h"

#include "platform/core/JsonText.h"

std::string JsonHelper::Dump(nlohmann::ordered_json items, bool prettyPrint) {
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
    wrapper["Items"] = std::move(items);
    // An indent of -1 prints on one line. The replace handler turns invalid UTF-8 into U+FFFD,
    // where the default would throw.
    return wrapper.dump(prettyPrint ? 4 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool JsonHelper::ParseWrapper(std::string_view json, nlohmann::ordered_json& root,
                              const nlohmann::ordered_json*& items, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    std::string why2;
    root = platform::JsonText::ParseOrdered(json, &why2, platform::JsonText::kMaxRecordBytes);
    if (root.is_discarded()) return fail(why2);
    if (!root.is_object()) return fail("not a JSON object");
    items = nullptr;
    auto it = root.find("Items");
    if (it == root.end() || it->is_null()) return true;
    if (!it->is_array()) return fail("\"Items\" is not an array");
    for (size_t i = 0; i < it->size(); ++i)
        if (!(*it)[i].is_object()) return fail("record " + std::to_string(i) + " is not an object");
    // Points into `root`, so it is valid only while the caller keeps `root` unchanged.
    items = &*it;
    return true;
}

std::string JsonHelper::Reason(const nlohmann::json::exception& e) {
    return platform::JsonText::Reason(e);
}
