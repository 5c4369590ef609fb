// The 24 monster preview controllers by monster name, and the scene values they leave open
// (assets/preview/controllers.json): walking speeds, mouse classes and the axes' feel.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"
#include "platform/input/Input.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class GameObject;
}

struct PreviewEntry {
    /// The monster's folder under assets/bosses/.
    const char* monster;
    const char* className;
    std::unique_ptr<MonsterPreviewControl> (*make)();
    MonsterPreviewControl* (*add)(platform::GameObject& object);
};

/// In roster order.
std::span<const PreviewEntry> PreviewEntries();
/// nullptr for a name that is not a monster of the roster.
const PreviewEntry* FindPreviewEntry(std::string_view monster);
/// "Angry_Flower, Ape_beast, ...".
std::string PreviewNames();

struct PreviewSettings {
    struct Values {
        std::optional<float> speed, runSpeed, turnSpeed, gravity;
        /// The member's `<name>_class`.
        std::optional<int> mouseClass;
        std::optional<float> jumpPower;
    };
    /// By class name.
    std::map<std::string, Values, std::less<>> controllers;
    platform::AxisSettings axes;

    static std::string DefaultPath();
    /// Reads and checks the file. On a problem: false and one line "path: key: problem".
    static bool Load(const std::string& path, PreviewSettings& out, std::string& error);
    /// The same from text already read; `source` names it in the error.
    static bool Parse(std::string_view text, const std::string& source, PreviewSettings& out,
                      std::string& error);
    /// Gives a controller the scene values of its class (before its Start).
    void Apply(MonsterPreviewControl& control) const;
};
