// The clock of a scripted run: time stands still, so the loop thread never ticks on its own and
// the run's ticks are stepped one by one by the script, the same on every machine.
#pragma once

#include "platform/system/TickClock.h"

class ScriptedTickClock final : public ITickClock {
public:
    // Any non-zero time: zero is the loop's "not started".
    uint32_t GetTickCount() override { return 1; }
};
