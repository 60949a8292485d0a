// Readable names of the display layer's values for the fake's call lines: GUIDs, flag sets,
// render and texture-stage states, transforms, primitive types, results, numbers.
#pragma once

#include <string>

#include "platform/graphics/GraphicsTypes.h"

// "null", a known interface or device ("IID_IDirectDraw7", "HAL", "RGB", "TnLHAL") or the
// hexadecimal form "{7E550001-7E55-0001-0000-000000000001}".
std::string FakeGuidText(const GUID* guid);
std::string FakeGuidText(const GUID& guid);
// "PRIMARYSURFACE|FLIP|COMPLEX|3DDEVICE"; "0" for none; unknown bits in hexadecimal.
std::string FakeSurfaceCapsText(DWORD caps);
std::string FakeCooperativeFlagsText(DWORD flags);
std::string FakeBltFlagsText(DWORD flags);
std::string FakeBltFastFlagsText(DWORD flags);
std::string FakeClearFlagsText(DWORD flags);
// "SHADEMODE"; a number for a state without a name here.
std::string FakeRenderStateText(D3DRENDERSTATETYPE state);
std::string FakeTextureStageStateText(D3DTEXTURESTAGESTATETYPE state);
std::string FakeTransformText(D3DTRANSFORMSTATETYPE which);
std::string FakePrimitiveText(D3DPRIMITIVETYPE type);
std::string FakeRectText(const RECT* rect);  // "null" or "{l,t,r,b}"
std::string FakeHex(DWORD value);            // "0x1e2"
std::string FakeFloatText(float value);      // shortest round-trip form, "0.5"
