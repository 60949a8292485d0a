// The entry points of the display layer: which display drivers exist, and a display object for
// one of them. The real system and the fake both implement it; the render engine is given one.
#pragma once

#include "platform/graphics/DirectDraw.h"

class IGraphicsSystem {
public:
    virtual ~IGraphicsSystem() = default;
    // One callback per display driver, the primary (null guid) first, until it returns false.
    virtual HRESULT DirectDrawEnumerate(LPDDENUMCALLBACKA callback, void* context) = 0;
    // guid null: the primary display driver. iid must be IID_IDirectDraw7.
    virtual HRESULT DirectDrawCreateEx(const GUID* guid, IDirectDraw7** directDraw,
                                       const GUID& iid) = 0;
};
