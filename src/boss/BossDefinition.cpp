// Loading and checking boss definitions. Each check adds one line naming the file, the key and
// what is wrong, so a broken asset reports all its faults at once.
#include "boss/BossDefinition.h"

#include "platform/anim/PartClip.h"
#include "platform/core/JsonText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

using nlohmann::json;

// Typed access to JSON members that records faults instead of stopping. The readers return true
// only when they have written `out`; after a missing or wrong value `out` keeps what it held, so
// callers can go on with the default and collect further faults.
struct Checker {
    std::string path;
    std::vector<std::string>& problems;
    // Faults found by this checker alone. The problem list belongs to the caller and may already
    // hold lines, so its size cannot tell whether this load succeeded.
    int count = 0;

    void Problem(const std::string& key, const std::string& what) {
        problems.push_back(fmt::format("{}: {}: {}", path, key, what));
        ++count;
    }

    // Unknown keys are reported so that a misspelt key does not silently fall back to a default.
    void OnlyKeys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (!known) Problem(where.empty() ? it.key() : where + "." + it.key(), "unknown key");
        }
    }

    // The pointer refers into `obj` and is valid only while the parsed document lives. nullptr for
    // an optional key adds no line, so a caller cannot tell from it whether a problem was
    // recorded.
    const json* Member(const json& obj, const std::string& where, const char* key, bool required) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Problem(Join(where, key), "missing");
            return nullptr;
        }
        return &*it;
    }

    static std::string Join(const std::string& where, const char* key) {
        return where.empty() ? std::string(key) : where + "." + key;
    }

    // With `required` false only absence is forgiven; a key that is present with the wrong type is
    // still reported. The other readers that take this flag follow the same rule.
    bool String(const json& obj, const std::string& where, const char* key, std::string& out, bool required = true) {
        const json* v = Member(obj, where, key, required);
        if (!v) return false;
        if (!v->is_string()) {
            Problem(Join(where, key), "must be a string");
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    bool Number(const json& obj, const std::string& where, const char* key, float& out, bool required = true) {
        const json* v = Member(obj, where, key, required);
        if (!v) return false;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            Problem(Join(where, key), "must be a number");
            return false;
        }
        out = v->get<float>();
        return true;
    }

    // A number held as floating point is refused even when its value is whole, such as 3.0. The
    // range is tested on the 64-bit value, before it is narrowed to int.
    bool Integer(const json& obj, const std::string& where, const char* key, int& out, bool required = true) {
        const json* v = Member(obj, where, key, required);
        if (!v) return false;
        if (!v->is_number_integer() || v->get<int64_t>() < INT32_MIN || v->get<int64_t>() > INT32_MAX) {
            Problem(Join(where, key), "must be a whole number");
            return false;
        }
        out = v->get<int>();
        return true;
    }

    bool Bool(const json& obj, const std::string& where, const char* key, bool& out, bool required = true) {
        const json* v = Member(obj, where, key, required);
        if (!v) return false;
        if (!v->is_boolean()) {
            Problem(Join(where, key), "must be true or false");
            return false;
        }
        out = v->get<bool>();
        return true;
    }

    bool Vec3(const json& obj, const std::string& where, const char* key, glm::vec3& out, bool required = true) {
        const json* v = Member(obj, where, key, required);
        if (!v) return false;
        // Once `ok` is false the loop does not run, so elements are indexed only in an array known
        // to have three. `out` is then written in one go and never holds a mix of old and new
        // components.
        bool ok = v->is_array() && v->size() == 3;
        for (size_t i = 0; ok && i < 3; ++i) ok = (*v)[i].is_number() && std::isfinite((*v)[i].get<double>());
        if (!ok) {
            Problem(Join(where, key), "must be an array of 3 numbers");
            return false;
        }
        out = glm::vec3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
        return true;
    }

    bool IVec3(const json& obj, const std::string& where, const char* key, glm::ivec3& out) {
        const json* v = Member(obj, where, key, true);
        if (!v) return false;
        bool ok = v->is_array() && v->size() == 3;
        // The limit of 100000 either way leaves ample room in an int for the sum of a part's
        // offset and a voxel's cell, which ReadParts forms later.
        for (size_t i = 0; ok && i < 3; ++i)
            ok = (*v)[i].is_number_integer() && std::abs((*v)[i].get<int64_t>()) <= 100000;
        if (!ok) {
            Problem(Join(where, key), "must be an array of 3 whole numbers");
            return false;
        }
        out = glm::ivec3((*v)[0].get<int>(), (*v)[1].get<int>(), (*v)[2].get<int>());
        return true;
    }

    // Gives nullptr both for an absent key and for a value of another type, so one test lets the
    // caller skip the loop; the fault is already recorded where there is one.
    const json* Array(const json& obj, const std::string& where, const char* key, bool required = true) {
        const json* v = Member(obj, where, key, required);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Problem(Join(where, key), "must be an array");
            return nullptr;
        }
        return v;
    }

    bool Object(const json& v, const std::string& where) {
        if (!v.is_object()) {
            Problem(where, "must be an object");
            return false;
        }
        return true;
    }
};

// Model paths come from data files: only plain relative paths inside the definition's folder.
bool SafeModelPath(const std::string& p) {
    // The length test comes before substr, whose start would otherwise wrap round for a name under
    // 4 characters. Five is the least that leaves something in front of the extension.
    if (p.empty() || p.size() > 200 || p.front() == '/' || p.size() < 5 || p.substr(p.size() - 4) != ".vox")
        return false;
    // Backslash, colon and space are outside this set, so Windows separators and drive prefixes
    // are refused as well. The cast matters because isalnum is undefined for negative char values.
    for (char c : p)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/'))
            return false;
    // Checks each folder name between slashes: "legs//left.vox" fails on its empty segment and
    // "../left.vox" on the dots, while "legs/left.vox" passes.
    std::stringstream ss(p);
    for (std::string segment; std::getline(ss, segment, '/');)
        if (segment.empty() || segment == "." || segment == "..") return false;
    return true;
}

std::string Index(const char* array, size_t i) { return fmt::format("{}[{}]", array, i); }

// Works in passes: it first reads every part with its voxels, then resolves parents, looks for
// loops, resolves childParts and compares cells. The names can be resolved only after the first
// pass, because a part may come before its parent in the file.
void ReadParts(Checker& ck, const json& root, const std::filesystem::path& folder, BossDefinition& out) {
    const json* parts = ck.Array(root, "", "parts");
    if (!parts) return;
    // Too many parts is reported but does not end the reading: the first kMaxParts are still
    // checked, so their faults appear in the same run. An empty array leaves nothing to check.
    if (parts->empty() || parts->size() > size_t(BossDefinition::kMaxParts)) {
        ck.Problem("parts", fmt::format("must hold 1 to {} parts (holds {})", BossDefinition::kMaxParts, parts->size()));
        if (parts->empty()) return;
    }
    for (size_t i = 0; i < parts->size() && i < size_t(BossDefinition::kMaxParts); ++i) {
        const json& pj = (*parts)[i];
        const std::string where = Index("parts", i);
        BossPart part;
        if (ck.Object(pj, where)) {
            ck.OnlyKeys(pj, where,
                        {"name", "model", "parent", "pivot", "offset", "direction", "killAll", "childParts", "voxels"});
            ck.String(pj, where, "name", part.name);
            if (part.name.empty()) ck.Problem(where + ".name", "must not be empty");
            ck.String(pj, where, "parent", part.parent);
            ck.Vec3(pj, where, "pivot", part.pivot);
            ck.IVec3(pj, where, "offset", part.offset);
            if (ck.Integer(pj, where, "direction", part.direction) && (part.direction < 0 || part.direction > 5))
                ck.Problem(where + ".direction", fmt::format("must be 0 to 5 (is {})", part.direction));
            ck.Bool(pj, where, "killAll", part.killAll);
            if (const json* kids = ck.Array(pj, where, "childParts")) {
                for (size_t k = 0; k < kids->size(); ++k) {
                    if ((*kids)[k].is_string())
                        part.childParts.push_back((*kids)[k].get<std::string>());
                    else
                        ck.Problem(fmt::format("{}.childParts[{}]", where, k), "must be a part name");
                }
            }
            // -1 stands for "not declared". The count is optional and serves as a cross-check
            // against the number of voxels the model really holds.
            int declaredVoxels = -1;
            ck.Integer(pj, where, "voxels", declaredVoxels, false);
            if (ck.String(pj, where, "model", part.model)) {
                if (!SafeModelPath(part.model)) {
                    ck.Problem(where + ".model",
                               fmt::format("'{}' must be a relative path inside the boss folder ending in .vox",
                                           part.model));
                } else {
                    VoxFile file;
                    std::string error;
                    if (!VoxFile::Load((folder / part.model).string(), file, error)) {
                        ck.Problem(where + ".model", error);
                    } else if (out.TotalVoxels() + file.models[0].voxels.size() > size_t(BossDefinition::kMaxVoxels)) {
                        // The total covers the parts stored so far, since this one is added at the
                        // end of the pass. With a limit of 1000 and 900 voxels stored, a model of
                        // 101 is refused and one of 100 is taken.
                        ck.Problem(where + ".model", fmt::format("'{}' takes the boss past {} voxels", part.model,
                                                                 BossDefinition::kMaxVoxels));
                    } else if (file.models.size() != 1) {
                        ck.Problem(where + ".model",
                                   fmt::format("'{}' holds {} models, one expected", part.model, file.models.size()));
                    } else {
                        // Voxels are stored in the boss's common grid, not the model's own: the
                        // part's offset is added to each cell, so an offset of (0, 10, 0) moves
                        // game cell (1, 2, 3) to (1, 12, 3). The overlap check below and
                        // VoxelLocalPosition depend on this. The palette index is replaced by its
                        // colour here, so the loaded file need not be kept.
                        part.voxels.reserve(file.models[0].voxels.size());
                        for (const VoxVoxel& v : file.models[0].voxels)
                            part.voxels.push_back({part.offset + VoxFile::ToGameCell(v), file.palette[v.colorIndex]});
                        if (part.voxels.empty()) ck.Problem(where + ".model", fmt::format("'{}' has no voxel", part.model));
                        if (declaredVoxels >= 0 && declaredVoxels != int(part.voxels.size()))
                            ck.Problem(where + ".voxels", fmt::format("says {} but '{}' holds {}", declaredVoxels,
                                                                      part.model, part.voxels.size()));
                    }
                }
            }
        }
        // A faulty part is stored too. This keeps an index in out.parts equal to the index in the
        // file, which the later passes rely on when they name a part in a message.
        out.parts.push_back(std::move(part));
    }

    // Names, parents and the hierarchy.
    std::set<std::string> seen;
    int roots = 0;
    for (size_t i = 0; i < out.parts.size(); ++i) {
        BossPart& p = out.parts[i];
        const std::string where = Index("parts", i);
        // Empty names are left out because the first pass has already reported them; counting them
        // as duplicates would add a second line for the same fault.
        if (!p.name.empty() && !seen.insert(p.name).second)
            ck.Problem(where + ".name", fmt::format("'{}' is used by an earlier part", p.name));
        if (p.parent.empty()) {
            ++roots;
        } else {
            // FindPart returns the first match, so when a name is used twice, children attach to
            // the earlier part.
            p.parentIndex = out.FindPart(p.parent);
            if (p.parentIndex < 0)
                ck.Problem(where + ".parent", fmt::format("no part is named '{}'", p.parent));
            else if (p.parentIndex == int(i))
                ck.Problem(where + ".parent", "a part cannot be its own parent");
        }
    }
    // One root, together with the loop check below, means that every part hangs from the same top
    // part.
    if (roots != 1) ck.Problem("parts", fmt::format("exactly one part must have no parent (found {})", roots));
    for (size_t i = 0; i < out.parts.size(); ++i) {
        // Walk up; more steps than parts means a loop.
        int at = out.parts[i].parentIndex;
        // For parents 0 to 1, 1 to 2 and 2 to 0, the walk from part 0 visits 1 and 2 and comes
        // back to 0, so each of the three parts is reported. A part that merely hangs below a loop
        // never meets itself; the step limit ends its walk and it gets no line.
        size_t steps = 0;
        while (at >= 0 && at != int(i) && steps <= out.parts.size()) {
            at = out.parts[at].parentIndex;
            ++steps;
        }
        // A part that is its own parent is left out here because the pass above has reported it.
        if (at == int(i) && out.parts[i].parentIndex != int(i))
            ck.Problem(Index("parts", i) + ".parent", "the parents form a loop");
    }
    // The walk starts at the parent, so a part does not count as its own descendant. Any depth is
    // accepted, not just direct children. The step limit is needed because the parents may still
    // form a loop: that fault is reported but does not stop the load.
    auto isDescendant = [&](int child, int ancestor) {
        int at = out.parts[child].parentIndex;
        for (size_t steps = 0; at >= 0 && steps <= out.parts.size(); ++steps) {
            if (at == ancestor) return true;
            at = out.parts[at].parentIndex;
        }
        return false;
    };
    for (size_t i = 0; i < out.parts.size(); ++i) {
        BossPart& p = out.parts[i];
        for (size_t k = 0; k < p.childParts.size(); ++k) {
            const std::string key = fmt::format("parts[{}].childParts[{}]", i, k);
            // Only names that exist, hang below this part and are not yet listed reach
            // childIndices, so code that follows the indices meets no -1 and no repeats.
            const int c = out.FindPart(p.childParts[k]);
            if (c < 0)
                ck.Problem(key, fmt::format("no part is named '{}'", p.childParts[k]));
            else if (!isDescendant(c, int(i)))
                ck.Problem(key, fmt::format("'{}' does not hang from '{}'", p.childParts[k], p.name));
            else if (std::find(p.childIndices.begin(), p.childIndices.end(), c) != p.childIndices.end())
                ck.Problem(key, fmt::format("'{}' is listed twice", p.childParts[k]));
            else
                p.childIndices.push_back(c);
        }
    }
    // Two parts must never claim one cell: a voxel belongs to exactly one part.
    std::set<std::tuple<int, int, int>> cells;
    // The set is shared by all parts, so a clash is reported for the later part in file order. The
    // break limits it to one line per part; two models lying on top of each other would otherwise
    // give a line for each shared voxel.
    for (size_t i = 0; i < out.parts.size(); ++i) {
        for (const BossVoxel& v : out.parts[i].voxels) {
            if (!cells.insert({v.cell.x, v.cell.y, v.cell.z}).second) {
                ck.Problem(Index("parts", i) + ".model",
                           fmt::format("cell ({}, {}, {}) is also taken by another part", v.cell.x, v.cell.y, v.cell.z));
                break;
            }
        }
    }
    const int vitals = out.VitalPartCount();
    if (vitals < 1 || vitals > BossDefinition::kMaxVitalParts)
        ck.Problem("parts", fmt::format("must have 1 to {} vital parts (killAll), has {}", BossDefinition::kMaxVitalParts,
                                        vitals));
}

// Parts must have been read before this, since launch points look them up by name. Launch points
// in turn come before skills, which refer to them in the same way.
void ReadLaunchPointsAndSkills(Checker& ck, const json& root, BossDefinition& out) {
    if (const json* points = ck.Array(root, "", "launchPoints")) {
        for (size_t i = 0; i < points->size(); ++i) {
            const std::string where = Index("launchPoints", i);
            const json& lj = (*points)[i];
            BossLaunchPoint lp;
            if (ck.Object(lj, where)) {
                ck.OnlyKeys(lj, where, {"name", "part", "position", "rotation"});
                ck.String(lj, where, "name", lp.name);
                // The point is not in the list yet, so a match here can only be an earlier point
                // with the same name.
                if (lp.name.empty() || out.FindLaunchPoint(lp.name) >= 0)
                    ck.Problem(where + ".name", "must be a unique, non-empty name");
                if (ck.String(lj, where, "part", lp.part)) {
                    lp.partIndex = out.FindPart(lp.part);
                    if (lp.partIndex < 0) ck.Problem(where + ".part", fmt::format("no part is named '{}'", lp.part));
                }
                ck.Vec3(lj, where, "position", lp.position);
                ck.Vec3(lj, where, "rotation", lp.rotation);
            }
            // Broken entries are kept, as with parts, so positions in the list match those in the
            // file. The same holds for skills.
            out.launchPoints.push_back(lp);
        }
    }
    if (const json* skills = ck.Array(root, "", "skills")) {
        if (skills->empty()) ck.Problem("skills", "must list at least one skill");
        for (size_t i = 0; i < skills->size(); ++i) {
            const std::string where = Index("skills", i);
            const json& sj = (*skills)[i];
            BossSkill s;
            if (ck.Object(sj, where)) {
                ck.OnlyKeys(sj, where, {"id", "anim", "pos", "delay"});
                if (ck.Integer(sj, where, "id", s.id) && (s.id < 0 || s.id > 3))
                    ck.Problem(where + ".id", fmt::format("must be 0 to 3 (is {})", s.id));
                ck.String(sj, where, "anim", s.anim);
                if (ck.String(sj, where, "pos", s.pos)) {
                    s.launchPointIndex = out.FindLaunchPoint(s.pos);
                    if (s.launchPointIndex < 0)
                        ck.Problem(where + ".pos", fmt::format("no launch point is named '{}'", s.pos));
                }
                if (ck.Number(sj, where, "delay", s.delay)) {
                    // For kinds 0 to 2 a delay of 0 launches without a pause. Kind 3 uses the
                    // value as the length of the breath, so 0 passes the range test but is refused
                    // by the next one.
                    if (s.delay < 0.0f || s.delay > 30.0f)
                        ck.Problem(where + ".delay", fmt::format("must be 0 to 30 seconds (is {})", s.delay));
                    else if (s.id == 3 && s.delay <= 0.0f)
                        ck.Problem(where + ".delay", "a fire breath needs a duration above 0");
                }
            }
            out.skills.push_back(s);
        }
    }
}

void ReadAnimator(Checker& ck, const json& root, BossDefinition& out) {
    // Uses Member, not Object, because the type of the value is left to FromJson to judge.
    const json* aj = ck.Member(root, "", "animator", true);
    if (!aj) return;
    std::string error;
    out.animator = platform::AnimatorController::FromJson(*aj, ck.path + ": animator", error);
    if (!out.animator) {
        // FromJson is given the file and key as its context, so its message is added as it stands;
        // going through Problem would put the path in front a second time. The count then has to
        // be raised by hand, or Load would report success.
        ck.problems.push_back(error);
        ++ck.count;
        return;
    }
    // Clips find their pieces by name below the boss, so every piece must be a part.
    std::set<const platform::AnimationClip*> seen;
    for (size_t l = 0; l < out.animator->layers.size(); ++l)
        for (const platform::AnimatorState& st : out.animator->layers[l].states) {
            // States may share one clip, and the set of pointers lets each be checked once, so a
            // wrong piece name is not repeated for every state using it. Clips of other types have
            // no tracks to compare and are passed over.
            const auto* clip = dynamic_cast<const platform::PartClip*>(st.clip.get());
            if (!clip || !seen.insert(clip).second) continue;
            for (size_t t = 0; t < clip->tracks.size(); ++t)
                if (!clip->tracks[t].piece.empty() && out.FindPart(clip->tracks[t].piece) < 0)
                    ck.Problem(fmt::format("animator: clip '{}': tracks[{}].piece", clip->name, t),
                               fmt::format("no part is named '{}'", clip->tracks[t].piece));
        }
    if (out.animator->layers[0].defaultState.empty())
        ck.Problem("animator: layers[0].default", "the base layer needs a state to start in");
}

} // namespace

// Faults in the file as a whole end the load at once; faults in its content are collected to the
// end. `out` is reset first and filled along the way, so after false it may hold a partly read
// boss and must not be used. New lines are appended to `problems`, which is not cleared.
bool BossDefinition::Load(const std::string& path, BossDefinition& out, std::vector<std::string>& problems) {
    out = BossDefinition{};
    Checker ck{path, problems};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ck.Problem("(file)", "cannot open the file");
        return false;
    }
    // The size is taken before anything is read, so an oversized file is refused without being
    // brought into memory. tellg gives -1 on failure, which the test below also catches.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes) {
        ck.Problem("(file)", fmt::format("larger than the {} bytes a definition may have", kMaxFileBytes));
        return false;
    }
    in.seekg(0);
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    // A syntax error comes back as a discarded value with the reason in `why`, so it becomes a
    // problem line like the others.
    const json root = platform::JsonText::Parse(text.str(), &why);
    if (root.is_discarded()) {
        ck.Problem("(file)", fmt::format("not valid JSON: {}", why));
        return false;
    }
    // The member checks that follow need an object at the top; an array or a plain number ends the
    // load here.
    if (!ck.Object(root, "(file)")) return false;
    ck.OnlyKeys(root, "",
                {"name", "voxelsSize", "modelScale", "sumVoxels", "moveAnim", "body", "parts", "launchPoints", "skills",
                 "animator", "seed"});

    ck.String(root, "", "name", out.name);
    if (out.name.empty()) ck.Problem("name", "must not be empty");
    // The range is tested only after a successful read, so a missing or mistyped value gives one
    // line, not two. The same pattern is used for modelScale.
    if (ck.Number(root, "", "voxelsSize", out.voxelsSize) && !(out.voxelsSize > 0.0f && out.voxelsSize <= 10.0f))
        ck.Problem("voxelsSize", fmt::format("must be above 0 and at most 10 (is {})", out.voxelsSize));
    if (ck.Number(root, "", "modelScale", out.modelScale) && !(out.modelScale > 0.0f && out.modelScale <= 100.0f))
        ck.Problem("modelScale", fmt::format("must be above 0 and at most 100 (is {})", out.modelScale));
    // Remembered so that the comparison with the body's total is skipped when the value is missing
    // or not a whole number, which has been reported already.
    const bool haveSum = ck.Integer(root, "", "sumVoxels", out.sumVoxels);
    ck.String(root, "", "moveAnim", out.moveAnim);
    ck.String(root, "", "body", out.body);

    // The order matters: launch points look up parts, skills look up launch points, and the
    // animator's tracks are compared with the part names.
    ReadParts(ck, root, std::filesystem::path(path).parent_path(), out);
    ReadLaunchPointsAndSkills(ck, root, out);
    ReadAnimator(ck, root, out);

    // `body` is read before the parts, so its name can be checked only now. An empty string is
    // accepted here.
    if (!out.body.empty() && out.FindPart(out.body) < 0)
        ck.Problem("body", fmt::format("no part is named '{}'", out.body));
    if (out.animator && !out.moveAnim.empty() && !out.HasState(out.moveAnim))
        ck.Problem("moveAnim", fmt::format("no state is named '{}'", out.moveAnim));
    // Without an animator every lookup would fail, so the states are not checked then; the
    // animator's own fault is enough.
    for (size_t i = 0; out.animator && i < out.skills.size(); ++i)
        if (!out.HasState(out.skills[i].anim))
            ck.Problem(Index("skills", i) + ".anim", fmt::format("no state is named '{}'", out.skills[i].anim));

    // The bar must be emptiable by shooting the body, and not empty after a few shots.
    if (haveSum && out.TotalVoxels() > 0) {
        // With a full damage of 1000, values from 100 to 1000 are accepted: 1001 could never be
        // reached by shooting, and 99 fails because 990 is below 1000. The multiplication by 10
        // comes after the upper test, so it works on a value no larger than the full damage.
        const int full = out.FullDamage();
        if (out.sumVoxels <= 0)
            ck.Problem("sumVoxels", fmt::format("must be above 0 (is {})", out.sumVoxels));
        else if (out.sumVoxels > full)
            ck.Problem("sumVoxels", fmt::format("{} is more than the {} the whole body can lose", out.sumVoxels, full));
        else if (out.sumVoxels * 10 < full)
            ck.Problem("sumVoxels", fmt::format("{} is below a tenth of the {} the whole body can lose", out.sumVoxels,
                                                full));
    }
    return ck.count == 0;
}

// Compares names exactly and returns the first match, or -1. An empty name can match a part whose
// name is missing, so callers that allow empty names test for them first.
int BossDefinition::FindPart(const std::string& partName) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == partName) return int(i);
    return -1;
}

// A match in any layer is enough. Without an animator the answer is false for every name, so Load
// tests for one before calling this.
bool BossDefinition::HasState(const std::string& stateName) const {
    if (!animator) return false;
    for (const platform::AnimatorLayer& layer : animator->layers)
        if (layer.FindState(stateName) >= 0) return true;
    return false;
}

int BossDefinition::FindLaunchPoint(const std::string& pointName) const {
    for (size_t i = 0; i < launchPoints.size(); ++i)
        if (launchPoints[i].name == pointName) return int(i);
    return -1;
}

int BossDefinition::VitalPartCount() const {
    int n = 0;
    for (const BossPart& p : parts) n += p.killAll ? 1 : 0;
    return n;
}

int BossDefinition::TotalVoxels() const {
    int n = 0;
    for (const BossPart& p : parts) n += int(p.voxels.size());
    return n;
}

// What shooting away every voxel would cost the boss. Voxels of killAll parts count at the vital
// rate and the others at the normal rate, so the result is generally not the voxel count.
int BossDefinition::FullDamage() const {
    int n = 0;
    for (const BossPart& p : parts) n += int(p.voxels.size()) * (p.killAll ? kVitalVoxelDamage : kNormalVoxelDamage);
    return n;
}

// Pivots are given in grid cells of the whole boss, so the parent's pivot is subtracted to get a
// position local to it. With voxelsSize 0.5, a pivot of (4, 10, 2) under a parent at (4, 6, 2)
// gives (0, 2, 0). A part without a parent is placed relative to the grid's origin. The index is
// not checked and must be valid.
glm::vec3 BossDefinition::PartLocalPosition(int partIndex) const {
    const BossPart& p = parts[size_t(partIndex)];
    const glm::vec3 parentPivot = p.parentIndex >= 0 ? parts[size_t(p.parentIndex)].pivot : glm::vec3(0.0f);
    return (p.pivot - parentPivot) * voxelsSize;
}

// The half cell moves the point from the cell's corner to its centre. With pivot (4, 10, 2) and
// voxelsSize 0.5, the voxel in cell (4, 10, 2) lies at (0.25, 0.25, 0.25) from the part. The cell
// already includes the part's offset, which must not be added again.
glm::vec3 BossDefinition::VoxelLocalPosition(const BossPart& part, const BossVoxel& voxel) const {
    return (glm::vec3(voxel.cell) + glm::vec3(0.5f) - part.pivot) * voxelsSize;
}
