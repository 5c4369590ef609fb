#include "voxel/VoxelsPushOut.h"

#include "core/TuningFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

using platform::GameObject;

// --- Tuning ---

bool PushOutTuning::Load(const std::string& path, PushOutTuning& out, std::string& error) {
    TuningFile file(path);
    PushOutTuning t;
    file.Read("poolSize", t.poolSize, 1, 100000);
    file.Read("timeInActive", t.timeInActive, 0.001f, 3600.0f);
    file.Finish();
    if (!file.ok()) {
        error = file.error();
        return false;
    }
    out = t;
    return true;
}

// --- Pool ---

namespace {
void Find(GameObject& object, VoxelsPushOut::Piece& piece) {
    piece.filter = object.GetComponent<platform::MeshFilter>();
    piece.renderer = object.GetComponent<platform::MeshRenderer>();
    piece.body = object.GetComponent<platform::Rigidbody>();
    piece.box = object.GetComponent<platform::BoxCollider>();
    piece.hull = object.GetComponent<platform::MeshCollider>();
    piece.version = object.componentsVersion();
}
} // namespace

void VoxelsPushOut::Configure(const PushOutTuning& tuning) {
    timeInActive = tuning.timeInActive;
    empty.assign(static_cast<size_t>(tuning.poolSize), nullptr);
}

void VoxelsPushOut::Awake() {
    ins = this;
}

void VoxelsPushOut::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void VoxelsPushOut::Start() {
    platform::Scene* s = scene();
    for (size_t i = 0; i < empty.size(); ++i) {
        GameObject* o = s->CreateInactive("Voxel Push Out " + std::to_string(i), transform());
        o->layer = platform::Layers::Fragment;
        o->AddComponent<platform::MeshFilter>();
        o->AddComponent<platform::MeshRenderer>();
        // A lone box on a debris body takes the physics engine's flying-voxel path.
        o->AddComponent<platform::Rigidbody>()->SetDebris(true);
        o->AddComponent<platform::BoxCollider>();
        // Woken now, while the level loads: the first cut of a session then costs what any other does.
        o->SetActive(true);
        o->SetActive(false);
        empty[i] = o;
    }
    // Found now, while the level loads, not by the first cut.
    pieces_.assign(empty.size(), Piece{});
    pieceIndex_.clear();
    pieceIndex_.reserve(empty.size());
    for (size_t i = 0; i < empty.size(); ++i) {
        pieceIndex_[empty[i]] = i;
        Find(*empty[i], pieces_[i]);
    }
    // An object is registered once per flight, and InactiveAll empties the lists with the pool.
    voxels.reserve(empty.size());
    timeCreate.reserve(empty.size());
    firstFreeHint_ = 0;
}

GameObject* VoxelsPushOut::FirstFree() {
    for (size_t i = firstFreeHint_; i < empty.size(); ++i) {
        GameObject* o = empty[i];
        if (o && !o->activeSelf()) {
            firstFreeHint_ = i;
            return o;
        }
    }
    firstFreeHint_ = empty.size();
    return nullptr;
}

GameObject* VoxelsPushOut::EmptyObject() {
    GameObject* o = FirstFree();
    if (!o) ++skippedThrows;
    return o;
}

GameObject* VoxelsPushOut::EmptyOrOldest() {
    if (GameObject* o = FirstFree()) return o;
    if (voxels.empty()) {
        ++skippedThrows;
        return nullptr;
    }
    GameObject* oldest = voxels.front();
    Release(oldest);
    if (auto* holder = oldest->GetComponent<platform::MeshFilter>()) holder->mesh.reset();
    voxels.erase(voxels.begin());
    timeCreate.erase(timeCreate.begin());
    ++recycledThrows;
    return oldest;
}


const VoxelsPushOut::Piece& VoxelsPushOut::PieceOf(GameObject* object) {
    // Usually the object just handed out, which the hint still points at.
    size_t i = firstFreeHint_;
    if (i >= empty.size() || empty[i] != object || i >= pieces_.size()) {
        auto it = pieceIndex_.find(object);
        if (it == pieceIndex_.end()) {
            Find(*object, other_);
            return other_;
        }
        i = it->second;
    }
    Piece& piece = pieces_[i];
    if (piece.version != object->componentsVersion() || piece.version == 0) Find(*object, piece);
    return piece;
}

void VoxelsPushOut::AddVoxel(GameObject* vox, double time) {
    if (!vox) return;
    if (vox->name != "voxel") vox->name = "voxel";
    // An object that flew as a fragment before still carries its hull; a voxel flies on its box.
    const Piece& piece = PieceOf(vox);
    if (piece.hull) piece.hull->SetEnabled(false);
    if (piece.box) piece.box->SetEnabled(true);
    voxels.push_back(vox);
    timeCreate.push_back(time);
}

float VoxelsPushOut::LifetimeFactor(size_t flying) {
    if (flying >= 2001) return 0.05f;
    if (flying >= 1501) return 0.1f;
    if (flying >= 1001) return 0.2f;
    if (flying >= 801) return 0.3f;
    if (flying >= 601) return 0.4f;
    if (flying >= 401) return 0.6f;
    if (flying >= 201) return 0.9f;
    return 1.0f;
}

void VoxelsPushOut::Release(GameObject* object) {
    object->SetActive(false);
    object->transform.SetParent(nullptr);
    firstFreeHint_ = 0;
}

void VoxelsPushOut::FixedUpdate() {
    if (voxels.empty()) return;
    const double lifetime = static_cast<double>(timeInActive) * LifetimeFactor(voxels.size());
    if (!(platform::Time::time > timeCreate.front() + lifetime)) return;
    GameObject* oldest = voxels.front();
    Release(oldest);
    if (auto* holder = oldest->GetComponent<platform::MeshFilter>()) holder->mesh.reset();
    voxels.erase(voxels.begin());
    timeCreate.erase(timeCreate.begin());
}

void VoxelsPushOut::InactiveAll() {
    // Last first: objects still under the pool then leave from the end of its child list, which
    // takes nothing to close up.
    for (auto it = empty.rbegin(); it != empty.rend(); ++it)
        if (*it) Release(*it);
    // Entries kept past the sweep would switch off objects the next fight hands out again.
    voxels.clear();
    timeCreate.clear();
}
