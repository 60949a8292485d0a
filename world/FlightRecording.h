// Recording a flight: the scene hands every tick's input, as the tick read it, to the recorder
// of the run, before the tick acts on it, so a replay of what was recorded makes the same ticks.
#pragma once

class CInputDevices;

class IFlightRecorder {
public:
    virtual ~IFlightRecorder() = default;
    // On the loop thread, once per tick, right after the devices were read.
    virtual void RecordTick(const CInputDevices& input) = 0;
};

// Set for a run that is recorded (--record, the launcher's "Record flight"); null otherwise.
// Whoever sets it keeps the recorder until the loop has stopped.
extern IFlightRecorder* theFlightRecorder;
