/*
 * Starts an SDL subsystem on construction and gives it back on destruction if starting succeeded.
 */
#include "platform/sdl/SdlSubsystem.h"

#include <SDL.h>

SdlSubsystem::SdlSubsystem(uint32_t flags) : flags_(flags) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    started_ = SDL_InitSubSystem(flags_) == 0;
}

SdlSubsystem::~SdlSubsystem() {
    if (started_)
        SDL_QuitSubSystem(flags_);
}
