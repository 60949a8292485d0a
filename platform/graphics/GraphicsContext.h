// Handing the drawing context between threads. A GL context is current on one thread at a
// time: the window thread sets a run up, the loop thread draws, the window thread tears down.
// The display object gives it out through QueryInterface(IID_IGraphicsContext); a display layer
// without a context of its own (the fake) answers E_NOINTERFACE, and there is nothing to hand.
#pragma once

#include "platform/graphics/GraphicsTypes.h"

constexpr GUID IID_IGraphicsContext{0x7E550003, 0x7E55, 0x0003, {0, 0, 0, 0, 0, 0, 0, 3}};

// Borrowed from the display object: valid while it lives, never released by its user.
class IGraphicsContext {
public:
    // Makes the context current on the calling thread, which must hold it.
    virtual bool MakeCurrent() = 0;
    virtual void DoneCurrent() = 0;
    // By the thread that holds the context: releases it so that another thread can Attach.
    virtual void Detach() = 0;
    // By the thread that draws next: takes the detached context and makes it current.
    virtual bool Attach() = 0;

protected:
    ~IGraphicsContext() = default;
};
