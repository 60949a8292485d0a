/*
 * Writes one flight to disk while it is flown, a tick at a time, and puts it in place only at the
 * end. The constructor either gets everything ready and registers the recorder or leaves an error
 * behind; ticks then pass through to the writer until Finish closes and renames the file. A flight
 * that does not get as far as the rename ends in Discard.
 */
#include "app/flights/FlightRecorder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "devices/InputDevices.h"
#include "platform/input/ScanCodes.h"

namespace {

TickInput ReadTick(const CInputDevices& input) {
    TickInput tick;
    // From 1, as code 0 stands for no key in a key list.
    for (int code = 1; code < CInputDevices::kKeyCount; ++code) {
        if ((input.keyState[code] & 0x80) != 0)
            tick.keys.push_back(static_cast<uint8_t>(code));
    }
    tick.stick.x = input.joystickState.lX;
    tick.stick.y = input.joystickState.lY;
    // One bit per button in a 32 bit mask, so kJoystickButtons may not pass 32.
    for (int b = 0; b < CInputDevices::kJoystickButtons; ++b) {
        if ((input.joystickState.rgbButtons[b] & 0x80) != 0)
            tick.stick.buttons |= 1u << b;
    }
    return tick;
}

}  // namespace

FlightRecorder::FlightRecorder(std::string path, const FlightHeader& header)
    : path_(std::move(path)) {
    const std::filesystem::path target(path_);
    std::error_code ec;
    if (!target.parent_path().empty())
        std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        error_ = "cannot create " + target.parent_path().string() + ": " + ec.message();
        return;
    }
    // Only a regular file is replaced by the rename at the end; anything else of the name is
    // refused before the flight is flown, not after.
    if (std::filesystem::exists(target, ec) && !std::filesystem::is_regular_file(target, ec)) {
        error_ = "cannot write " + path_ + ": not a regular file";
        return;
    }
    // Beside the target, so the rename stays on one file system.
    temporary_ = (target.parent_path() /
                  ("." + target.filename().string() + ".recording-" + std::to_string(getpid())))
                     .string();
    out_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error_ = "cannot write " + path_ + ": " + std::strerror(errno);
        return;
    }
    out_ << FormatFlightHeader(header) << '\n';
    writer_ = std::make_unique<KeyListWriter>(
        out_, [](uint8_t code) { return std::string(DikName(code)); });
    // Last, so that a recorder which failed above is never registered.
    theFlightRecorder = this;
}

FlightRecorder::~FlightRecorder() {
    // Another recorder may have registered since; that one is left alone.
    if (theFlightRecorder == this)
        theFlightRecorder = nullptr;
    if (!finished_)
        Discard();
}

void FlightRecorder::RecordTick(const CInputDevices& input) {
    if (writer_ && !finished_)
        writer_->Tick(ReadTick(input));
}

void FlightRecorder::Discard() {
    if (out_.is_open())
        out_.close();
    if (!temporary_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
    }
}

bool FlightRecorder::Finish(std::string* error) {
    if (theFlightRecorder == this)
        theFlightRecorder = nullptr;
    if (!Ok()) {
        *error = error_;
        return false;
    }
    // From here the destructor no longer cleans up, so the failures below call Discard themselves.
    finished_ = true;
    writer_->Finish();
    out_.flush();
    // A stream stays failed once a write fails, so this also catches a disk that filled during an
    // earlier tick.
    const bool written = static_cast<bool>(out_);
    out_.close();
    if (!written || out_.fail()) {
        *error = "cannot write " + path_ + ": the disk may be full";
        Discard();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, path_, ec);
    if (ec) {
        *error = "cannot write " + path_ + ": " + ec.message();
        Discard();
        return false;
    }
    return true;
}
