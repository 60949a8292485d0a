// The recorder of a flight (--view --record FLIGHT, the launcher's "Record flight"): the header
// line, then every tick's keys and joystick as a key list that --keys @FLIGHT plays back. The
// list goes into a temporary file beside FLIGHT, renamed over it when the run has ended, so a
// flight file is always whole; a disk that fills meanwhile costs the recording, never the run.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "app/flights/FlightHeader.h"
#include "app/flights/KeyListWriter.h"
#include "world/FlightRecording.h"

class FlightRecorder final : public IFlightRecorder {
public:
    // Makes FLIGHT's folder when missing and opens the temporary file; Ok() says whether that
    // worked. Registers itself as theFlightRecorder while it records.
    FlightRecorder(std::string path, const FlightHeader& header);
    // Without Finish the temporary file is removed: an unfinished flight is no flight.
    ~FlightRecorder() override;

    FlightRecorder(const FlightRecorder&) = delete;
    FlightRecorder& operator=(const FlightRecorder&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

    void RecordTick(const CInputDevices& input) override;

    // After the loop has stopped: the last item, then the rename. False with the reason.
    bool Finish(std::string* error);

private:
    void Discard();

    std::string path_;
    std::string temporary_;
    std::ofstream out_;
    std::unique_ptr<KeyListWriter> writer_;
    std::string error_;
    bool finished_ = false;
};
