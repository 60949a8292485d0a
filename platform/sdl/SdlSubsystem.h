// One hold on an SDL subsystem (joystick or audio) for as long as the object lives. SDL counts
// the holds, so several owners can share a subsystem and the last one shuts it down. SDL is
// told first to leave the process's signals alone: it would otherwise turn SIGINT and SIGTERM
// into quit events nobody reads, and the program could no longer be stopped from outside.
#pragma once

#include <cstdint>

class SdlSubsystem {
public:
    // flags: SDL_INIT_JOYSTICK or SDL_INIT_AUDIO. Never needs SDL's video subsystem.
    explicit SdlSubsystem(uint32_t flags);
    ~SdlSubsystem();

    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    // False when SDL could not start it; nothing is held then.
    bool Started() const { return started_; }

private:
    uint32_t flags_;
    bool started_ = false;
};
