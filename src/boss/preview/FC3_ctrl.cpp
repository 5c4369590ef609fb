#include "boss/preview/FC3_ctrl.h"

#include "platform/anim/Animator.h"

#include <string_view>

void FC3_ctrl::OnKey(const PreviewKey& key) {
    if (std::string_view(key.key) != "x" || !anim || !anim->controller()) return;
    const auto& parameters = anim->controller()->parameters;
    // Only a boolean there is raised; any other list leaves the animator as it is.
    if (kXParameter < static_cast<int>(parameters.size()) &&
        parameters[kXParameter].type == platform::ParameterType::Bool)
        anim->SetBool(parameters[kXParameter].name, true);
}
