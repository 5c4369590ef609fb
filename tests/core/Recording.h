// A component that appends every lifecycle call to a shared list, for order tests.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

namespace testing_support {

// Writes entries such as "a.Awake" into a list it does not own. The list must outlive the
// component, because OnDestroy still writes when the scene ends. Components sharing one list
// reveal their order relative to each other.
class RecordingComponent : public platform::Behaviour<RecordingComponent> {
  public:
    RecordingComponent(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}

    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void OnDisable() override { Add("OnDisable"); }
    void Start() override { Add("Start"); }
    void Update() override { Add("Update"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void LateUpdate() override { Add("LateUpdate"); }
    // One callback serves both directions, so the argument picks the name: true logs Pause, false
    // logs Resume.
    void OnApplicationPause(bool p) override { Add(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Add("Quit"); }
    void OnDestroy() override { Add("OnDestroy"); }

    std::vector<std::string>* log_;
    std::string tag_;

  private:
    void Add(const char* what) { log_->push_back(tag_ + "." + what); }
};

} // namespace testing_support
