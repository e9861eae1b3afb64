// The launch status as one number for the host's tests: -1 for a program that could not be
// started (no code is -1 on the host), else its code.
#pragma once
#include "platform/launch.h"

inline long long launch_result(LaunchStatus status) {
    return status.started ? static_cast<long long>(status.code) : -1;
}
