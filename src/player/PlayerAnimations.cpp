/*
 * Reads three animator controllers from one tuning file and checks that each has the states named
 * for it. They gather in a local object that is moved to the caller only after the file finishes
 * without a problem.
 */
#include "player/PlayerAnimations.h"

#include "core/TuningFile.h"
#include "platform/anim/AnimatorController.h"
#include "platform/storage/AssetFolder.h"

#include <fmt/format.h>

#include <initializer_list>

std::string PlayerAnimations::DefaultPath() { return platform::AssetFolder::File("player/animations.json"); }

bool PlayerAnimations::Load(const std::string& path, PlayerAnimations& out, std::string& error) {
    TuningFile file(path);
    PlayerAnimations v;
    auto read = [&](const char* key, std::initializer_list<const char*> states,
                    std::shared_ptr<const platform::AnimatorController>& into) {
        const nlohmann::json* j = file.Value(key);
        if (!j) return;
        std::string why;
        auto controller = platform::AnimatorController::FromJson(*j, fmt::format("{}: {}", path, key), why);
        if (!controller) {
            error = why;
            // Load's result rests on Finish alone, so the failure has to be recorded in the file
            // as well.
            file.Check(false, key, why);
            return;
        }
        for (const char* state : states) {
            bool found = false;
            // A state may sit in any layer; one match is enough.
            for (const auto& layer : controller->layers) found = found || layer.FindState(state) >= 0;
            if (!file.Check(found, key, fmt::format("needs the state \"{}\"", state))) return;
        }
        into = std::move(controller);
    };
    read("arms", {"attacking_1", "attacking_2", "change_weapon"}, v.arms);
    read("weapon", {"shoot"}, v.weapon);
    read("crosshair", {"aim_1", "aim_2", "aim_3"}, v.crosshair);
    // Must be taken before `error` is written below. It looks at the caller's string, which
    // therefore has to be empty on entry.
    const bool controllerFailed = !error.empty();
    if (!file.Finish()) {
        // A controller's own line names the file and the key inside it already.
        if (!controllerFailed) error = file.error();
        return false;
    }
    out = std::move(v);
    return true;
}
