// Asset groups and the roster file.
#include "Generator.h"

#include "Json.h"
#include "platform/core/Random.h"

namespace voxgen {

// Maps group names to the functions that build their files, appending the results to the caller's
// list. GenerateGroup wraps GenerateGroupSeeded, which picks the recipe, and puts the shared
// random state back afterwards, also when the group is unknown. A new group needs both an entry in
// AllGroups and a branch in GenerateGroupSeeded.
std::vector<std::string> AllGroups() {
    std::vector<std::string> groups = {"roster", "minibosses", "map", "weapons", "test_shapes"};
    for (const std::string& n : BossNames()) groups.push_back("bosses/" + n);
    return groups;
}

bool GenerateGroup(const std::string& group, std::vector<GeneratedFile>& out) {
    // The recipes reseed the shared generator; whoever called keeps their own sequence.
    const platform::Random::State saved = platform::Random::GetState();
    const bool known = GenerateGroupSeeded(group, out);
    platform::Random::SetState(saved);
    return known;
}

bool GenerateGroupSeeded(const std::string& group, std::vector<GeneratedFile>& out) {
    if (group == "roster") {
        Json j;
        j["bosses"] = BossNames();
        out.push_back({"bosses/roster.json", TextBytes(Pretty(j))});
    } else if (group == "minibosses") {
        GenerateMiniBosses(out);
    } else if (group == "map") {
        GenerateMap(out);
    } else if (group == "weapons") {
        GenerateWeapons(out);
    } else if (group == "test_shapes") {
        GenerateTestShapes(out);
    } else if (group.rfind("bosses/", 0) == 0) {
        const std::string name = group.substr(7);
        bool known = false;
        for (const std::string& n : BossNames()) known = known || n == name;
        // The name is checked before the recipe runs, so an unknown boss leaves the output list
        // untouched.
        if (!known) return false;
        GenerateBoss(name, out);
    } else {
        return false;
    }
    return true;
}

} // namespace voxgen
