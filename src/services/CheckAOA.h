// A marker component of the start-up scene; it has no steps of its own.
#pragma once
#include "platform/core/Component.h"

class CheckAOA : public platform::Behaviour<CheckAOA> {};
