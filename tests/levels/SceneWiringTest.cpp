// The game scene as the program builds it: every reference a component uses is set, or the
// component declares it as one that may stay empty. Checked at home, in a fight and at its end.
#include "GameRoad.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/core/References.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <typeinfo>

namespace {

// References that other work is wiring now: each leaves this list when the scene sets it.
const std::set<std::string> kPending = {};

std::string KindName(const platform::Component& c) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(c).name();
    std::free(name);
    if (out.rfind("platform::", 0) == 0) out = out.substr(10);
    return out;
}

std::string PathOf(const platform::GameObject& g) {
    std::string path = g.name;
    for (const platform::Transform* p = g.transform.parent(); p; p = p->parent()) path = p->gameObject()->name + "/" + path;
    return path;
}

struct Unset {
    std::set<std::string> kinds;    // "Kind.field", for the pending list
    std::vector<std::string> lines; // where each one is
};

void Walk(const platform::GameObject& g, Unset& out) {
    for (const auto& c : g.components()) {
        platform::ReferenceList refs;
        c->ListReferences(refs);
        for (const auto& e : refs.entries()) {
            if (e.set || e.mayBeEmpty) continue;
            const std::string key = KindName(*c) + "." + e.name;
            out.kinds.insert(key);
            if (!kPending.contains(key)) out.lines.push_back(PathOf(g) + ": " + key);
        }
    }
    for (const auto& child : g.children()) Walk(*child, out);
}

/// Required references left empty anywhere in the scene, pending ones apart.
Unset Check(GameRoad& road) {
    Unset out;
    // The stored templates are not the scene: their copies in it are walked.
    for (const auto& root : road.game->scene().roots())
        if (root->name != "Resources") Walk(*root, out);
    return out;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size() && i < 60; ++i) s += "\n  " + lines[i];
    if (lines.size() > 60) s += "\n  ... " + std::to_string(lines.size() - 60) + " more";
    return s;
}

} // namespace

TEST(SceneWiring, EveryReferenceIsSetOrDeclaredMayBeEmpty) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    std::set<std::string> seen;
    auto check = [&](const char* moment) {
        const Unset unset = Check(road);
        EXPECT_TRUE(unset.lines.empty()) << moment << ", unset references:" << Lines(unset.lines);
        seen.insert(unset.kinds.begin(), unset.kinds.end());
    };
    check("at home");

    road.Press("Play");
    road.Press("Start Play");
    road.Seconds(1);
    ASSERT_TRUE(Data::ins && Data::ins->ingame);
    check("in a fight");

    auto* health = SelectLevel::ins->GetBossNow()->GetComponent<BossHealthbar>();
    ASSERT_NE(health, nullptr);
    health->ChangeHealth(health->sumVoxels);
    road.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3);
    check("on the victory board");

    // A pending reference that the scene now sets must leave the list.
    for (const std::string& key : kPending)
        EXPECT_TRUE(seen.contains(key)) << key << " is set now: take it off the pending list";
}
