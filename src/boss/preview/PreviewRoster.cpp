/*
 * Holds one table that ties monster names and class names to factories for the preview
 * controllers, and handles the JSON settings that tune them. Load reads the text and hands it to
 * Parse, which checks every key against the table and the controller class before it replaces the
 * caller's settings. Apply later copies the values that were given into a controller. It has to
 * run before the controller's Start, because Start may copy speed and runSpeed into w_sp and r_sp.
 */
#include "boss/preview/PreviewRoster.h"

#include "boss/preview/Angry_Flower_ctrl.h"
#include "boss/preview/Ape_beast_ctrl.h"
#include "boss/preview/Arachnid_ctrl.h"
#include "boss/preview/Bat_Ctrl.h"
#include "boss/preview/Centaur_ctrl.h"
#include "boss/preview/Cyclops_ctrl.h"
#include "boss/preview/Demon_B_ctrl.h"
#include "boss/preview/Demon_ctrl.h"
#include "boss/preview/Dog_ctrl.h"
#include "boss/preview/Dragon_ctrl.h"
#include "boss/preview/Ent_ctrl.h"
#include "boss/preview/FC3_ctrl.h"
#include "boss/preview/Frogman_b_ctrl.h"
#include "boss/preview/Golem_ctrl.h"
#include "boss/preview/MR_ctrl.h"
#include "boss/preview/Ogre_control.h"
#include "boss/preview/Raptor_ctrl.h"
#include "boss/preview/THC7_ctrl.h"
#include "boss/preview/WereWolf_ctrl.h"
#include "boss/preview/Wolf_ctrl.h"
#include "boss/preview/goblin_ctrl.h"
#include "boss/preview/iguana_ctrl.h"
#include "boss/preview/imp_ctrl.h"
#include "boss/preview/suc_ctrl.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/Files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// The lambdas capture nothing, so they convert to the plain function pointers of PreviewEntry. T
// needs a default constructor: make builds a loose instance, while add puts the component on a
// game object.
template <typename T> constexpr PreviewEntry Entry(const char* monster, const char* className) {
    return {monster, className, [] { return std::unique_ptr<MonsterPreviewControl>(std::make_unique<T>()); },
            [](platform::GameObject& g) -> MonsterPreviewControl* { return g.AddComponent<T>(); }};
}

// The class name in a row must equal what the type's ClassName() returns. Parse accepts settings
// by the name here and Apply finds them by ClassName(), so a mismatch would pass the check and
// then never be applied.
const PreviewEntry kEntries[] = {
    Entry<Angry_Flower_ctrl>("Angry_Flower", "Angry_Flower_ctrl"),
    Entry<Ape_beast_ctrl>("Ape_beast", "Ape_beast_ctrl"),
    Entry<Arachnid_ctrl>("Arachnid", "Arachnid_ctrl"),
    Entry<Bat_Ctrl>("Bat", "Bat_Ctrl"),
    Entry<Centaur_ctrl>("Centaur", "Centaur_ctrl"),
    Entry<Cyclops_ctrl>("Cyclops", "Cyclops_ctrl"),
    Entry<Demon_B_ctrl>("Demon_B", "Demon_B_ctrl"),
    Entry<Demon_ctrl>("Demon", "Demon_ctrl"),
    Entry<Dog_ctrl>("Dog", "Dog_ctrl"),
    Entry<Dragon_ctrl>("Dragon", "Dragon_ctrl"),
    Entry<Ent_ctrl>("Ent", "Ent_ctrl"),
    Entry<FC3_ctrl>("FC3", "FC3_ctrl"),
    Entry<Frogman_b_ctrl>("Frogman_b", "Frogman_b_ctrl"),
    Entry<goblin_ctrl>("goblin", "goblin_ctrl"),
    Entry<Golem_ctrl>("Golem", "Golem_ctrl"),
    Entry<iguana_ctrl>("iguana", "iguana_ctrl"),
    Entry<imp_ctrl>("imp", "imp_ctrl"),
    Entry<MR_ctrl>("MR", "MR_ctrl"),
    Entry<Ogre_control>("Ogre", "Ogre_control"),
    Entry<Raptor_ctrl>("Raptor", "Raptor_ctrl"),
    Entry<suc_ctrl>("suc", "suc_ctrl"),
    Entry<THC7_ctrl>("THC7", "THC7_ctrl"),
    Entry<WereWolf_ctrl>("WereWolf", "WereWolf_ctrl"),
    Entry<Wolf_ctrl>("Wolf", "Wolf_ctrl"),
};

const PreviewEntry* FindByClass(std::string_view className) {
    for (const PreviewEntry& e : kEntries)
        if (className == e.className) return &e;
    return nullptr;
}

/// A finite number in [lo, hi], or a reason.
bool ReadNumber(const nlohmann::json& v, float lo, float hi, float& out, std::string& why) {
    // The type test comes first because get<double>() throws on a value that is not a number. Both
    // bounds are accepted, and `out` stays untouched on failure.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
        why = fmt::format("must be a number from {} to {}", lo, hi);
        return false;
    }
    out = v.get<float>();
    return true;
}

} // namespace

std::span<const PreviewEntry> PreviewEntries() {
    return kEntries;
}

// Matches the monster name exactly, including case: "Ogre" is found, "Ogre_control" and "ogre" are
// not.
const PreviewEntry* FindPreviewEntry(std::string_view monster) {
    for (const PreviewEntry& e : kEntries)
        if (monster == e.monster) return &e;
    return nullptr;
}

std::string PreviewNames() {
    std::string names;
    // The separator goes before each name except the first, so the list has no trailing comma.
    for (const PreviewEntry& e : kEntries)
        names += (names.empty() ? "" : ", ") + std::string(e.monster);
    return names;
}

std::string PreviewSettings::DefaultPath() {
    return platform::AssetFolder::File("preview/controllers.json");
}

bool PreviewSettings::Load(const std::string& path, PreviewSettings& out, std::string& error) {
    std::string why;
    auto text = platform::Files::Read(path, &why);
    if (!text) {
        error = fmt::format("{}: {}", path, why);
        return false;
    }
    // The path doubles as the source name, so parse errors begin with it just as read errors do.
    return Parse(*text, path, out, error);
}

bool PreviewSettings::Parse(std::string_view text, const std::string& source, PreviewSettings& out,
                            std::string& error) {
    // Fills `error` and returns false, so a check can report and leave in one statement. A bad
    // snap value reads "<source>: axes.snap: must be true or false".
    auto fail = [&](const std::string& key, const std::string& why) {
        error = fmt::format("{}: {}: {}", source, key, why);
        return false;
    };
    const nlohmann::json root = platform::JsonText::Parse(text);
    if (!root.is_object()) return fail("(file)", "not a JSON object");
    // Values collect here first, so a file that fails halfway leaves `out` as it was.
    PreviewSettings read;
    for (const auto& [key, value] : root.items())
        if (key != "controllers" && key != "axes") return fail(key, "unknown key");

    // The contains test must come first: on a const json object, operator[] requires the key to
    // exist.
    if (!root.contains("controllers") || !root["controllers"].is_object())
        return fail("controllers", "needs an object of class names");
    for (const auto& [className, fields] : root["controllers"].items()) {
        const std::string at = "controllers." + className;
        const PreviewEntry* entry = FindByClass(className);
        if (!entry) return fail(at, "not a preview controller");
        if (!fields.is_object()) return fail(at, "needs an object");
        // Which extra fields a class accepts is known only through its virtual methods, so a
        // throwaway instance is asked. It is never attached or started.
        const std::unique_ptr<MonsterPreviewControl> probe = entry->make();
        Values values;
        for (const auto& [field, v] : fields.items()) {
            std::string why;
            float number = 0;
            // Picks the optional for one of the four fields common to all controllers; nullptr
            // sends the key on to the class-specific checks below.
            std::optional<float>* target = field == "speed"       ? &values.speed
                                           : field == "runSpeed"  ? &values.runSpeed
                                           : field == "turnSpeed" ? &values.turnSpeed
                                           : field == "gravity"   ? &values.gravity
                                                                  : nullptr;
            if (target) {
                if (!ReadNumber(v, 0, 1000, number, why)) return fail(at + "." + field, why);
                *target = number;
            } else if (probe->MouseClass() && field == probe->MouseClassName()) {
                // The limit is the number of mouse rows: suc_ctrl has two, so suc_class may be 1
                // or 2.
                const int count = probe->MouseClassCount();
                // A fraction such as 1.5 is refused, and so is 1.0. The range is tested as long
                // long before narrowing, since 4294967297 cut down to a 32-bit int would turn into
                // 1.
                if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > count)
                    return fail(at + "." + field, fmt::format("must be a whole number from 1 to {}", count));
                values.mouseClass = v.get<int>();
            } else if (probe->JumpPower() && field == "jump_power") {
                if (!ReadNumber(v, 0, 1000, number, why)) return fail(at + "." + field, why);
                values.jumpPower = number;
            } else {
                // Also reached by a field that belongs to another class, such as suc_class under
                // Wolf_ctrl.
                return fail(at + "." + field, "unknown key");
            }
        }
        // An empty object is stored too; its optionals are all unset, so Apply changes nothing for
        // that class.
        read.controllers[className] = values;
    }
    // The flower's walking speed has no value of its own.
    auto flower = read.controllers.find("Angry_Flower_ctrl");
    // Because of this, an empty "controllers" object is rejected as well.
    if (flower == read.controllers.end() || !flower->second.speed)
        return fail("controllers.Angry_Flower_ctrl.speed", "is required");

    // The axes are optional, and a field left out keeps the default of AxisSettings.
    if (root.contains("axes")) {
        const nlohmann::json& axes = root["axes"];
        if (!axes.is_object()) return fail("axes", "needs an object");
        for (const auto& [field, v] : axes.items()) {
            std::string why;
            if (field == "sensitivity" || field == "gravity") {
                float number = 0;
                // Zero is refused here, unlike for the speeds. A written 0.01 passes, because
                // 0.01f widened to double is slightly below it.
                if (!ReadNumber(v, 0.01f, 1000, number, why)) return fail("axes." + field, why);
                (field == "sensitivity" ? read.axes.sensitivity : read.axes.gravity) = number;
            } else if (field == "snap") {
                if (!v.is_boolean()) return fail("axes.snap", "must be true or false");
                read.axes.snap = v.get<bool>();
            } else {
                return fail("axes." + field, "unknown key");
            }
        }
    }
    // Replaces the previous settings as a whole; nothing from an earlier load is merged in.
    out = std::move(read);
    return true;
}

void PreviewSettings::Apply(MonsterPreviewControl& control) const {
    // The map's std::less<> comparator lets the string_view be looked up without building a
    // string.
    auto it = controllers.find(control.ClassName());
    // A class without an entry keeps the values from its constructor.
    if (it == controllers.end()) return;
    const Values& v = it->second;
    // Only values present in the file are written: suc_ctrl given just a speed of 4 keeps its
    // runSpeed of 1.7.
    if (v.speed) control.speed = *v.speed;
    if (v.runSpeed) control.runSpeed = *v.runSpeed;
    if (v.turnSpeed) control.turnSpeed = *v.turnSpeed;
    if (v.gravity) control.gravity = *v.gravity;
    // The pointer leads to the member's own field, so MouseValues sees the new class at its next
    // call: suc_class 2 selects the row {7, 8, 6}.
    if (v.mouseClass && control.MouseClass()) *control.MouseClass() = *v.mouseClass;
    if (v.jumpPower && control.JumpPower()) *control.JumpPower() = *v.jumpPower;
}
