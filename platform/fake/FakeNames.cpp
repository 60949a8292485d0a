/*
 * Turns numeric arguments of display calls into text for log lines. Constant tables pair values
 * with names, and two templates search them: one splits a flag set into its named bits, the other
 * looks up a single value. Whatever a table lacks still appears as a number, so no information is
 * lost. The public functions mostly just pick the table; GUIDs, rectangles and plain numbers have
 * formatting of their own.
 */
#include "platform/fake/FakeNames.h"

#include <charconv>
#include <iterator>

namespace {

struct FlagName {
    DWORD bit;
    const char* name;
};

struct ValueName {
    DWORD value;
    const char* name;
};

// Upper-case hexadecimal with leading zeros to the given width.
std::string HexDigits(uint32_t value, int width) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(static_cast<size_t>(width), '0');
    // Digits are filled in from the right and the loop stops once the value is used up, leaving
    // the leading zeros: 0x1F at width 4 gives "001F". Digits that do not fit the width are
    // dropped.
    for (int i = width - 1; i >= 0 && value != 0; --i, value >>= 4) {
        text[static_cast<size_t>(i)] = kDigits[value & 0xF];
    }
    return text;
}

// Names come out in table order, joined by '|', and whatever remains is appended as one
// hexadecimal number. A WAIT bit plus an unnamed 0x4000 reads "WAIT|0x4000".
template <size_t N>
std::string FlagsText(DWORD flags, const FlagName (&names)[N]) {
    if (flags == 0)
        return "0";
    std::string text;
    for (const FlagName& f : names) {
        if ((flags & f.bit) == 0)
            continue;
        if (!text.empty())
            text += '|';
        text += f.name;
        // Clearing the named bit leaves only unknown bits for the tail after the loop.
        flags &= ~f.bit;
    }
    if (flags != 0) {
        if (!text.empty())
            text += '|';
        text += FakeHex(flags);
    }
    return text;
}

// The first match wins. A value without a name is written in decimal, unlike leftover flag bits,
// which are hexadecimal.
template <size_t N>
std::string ValueText(DWORD value, const ValueName (&names)[N]) {
    for (const ValueName& v : names) {
        if (v.value == value)
            return v.name;
    }
    return std::to_string(value);
}

// The order here is the order in the logged text, whatever the bit values are, so moving an entry
// changes the lines that tests compare.
constexpr FlagName kSurfaceCaps[] = {
    {DDSCAPS_PRIMARYSURFACE, "PRIMARYSURFACE"},
    {DDSCAPS_BACKBUFFER, "BACKBUFFER"},
    {DDSCAPS_FRONTBUFFER, "FRONTBUFFER"},
    {DDSCAPS_OFFSCREENPLAIN, "OFFSCREENPLAIN"},
    {DDSCAPS_TEXTURE, "TEXTURE"},
    {DDSCAPS_ZBUFFER, "ZBUFFER"},
    {DDSCAPS_FLIP, "FLIP"},
    {DDSCAPS_COMPLEX, "COMPLEX"},
    {DDSCAPS_3DDEVICE, "3DDEVICE"},
    {DDSCAPS_SYSTEMMEMORY, "SYSTEMMEMORY"},
    {DDSCAPS_VIDEOMEMORY, "VIDEOMEMORY"},
};

constexpr FlagName kCooperativeFlags[] = {
    {DDSCL_EXCLUSIVE, "EXCLUSIVE"},
    {DDSCL_FULLSCREEN, "FULLSCREEN"},
    {DDSCL_NORMAL, "NORMAL"},
};

// Any other Blt flag shows up in hexadecimal.
constexpr FlagName kBltFlags[] = {{DDBLT_WAIT, "WAIT"}};
constexpr FlagName kBltFastFlags[] = {{DDBLTFAST_SRCCOLORKEY, "SRCCOLORKEY"},
                                      {DDBLTFAST_WAIT, "WAIT"}};
constexpr FlagName kClearFlags[] = {{D3DCLEAR_TARGET, "TARGET"}, {D3DCLEAR_ZBUFFER, "ZBUFFER"}};

constexpr ValueName kRenderStates[] = {
    {D3DRENDERSTATE_ANTIALIAS, "ANTIALIAS"},
    {D3DRENDERSTATE_TEXTUREADDRESS, "TEXTUREADDRESS"},
    {D3DRENDERSTATE_TEXTUREPERSPECTIVE, "TEXTUREPERSPECTIVE"},
    {D3DRENDERSTATE_ZENABLE, "ZENABLE"},
    {D3DRENDERSTATE_FILLMODE, "FILLMODE"},
    {D3DRENDERSTATE_SHADEMODE, "SHADEMODE"},
    {D3DRENDERSTATE_ZWRITEENABLE, "ZWRITEENABLE"},
    {D3DRENDERSTATE_ALPHATESTENABLE, "ALPHATESTENABLE"},
    {D3DRENDERSTATE_TEXTUREMAG, "TEXTUREMAG"},
    {D3DRENDERSTATE_SRCBLEND, "SRCBLEND"},
    {D3DRENDERSTATE_DESTBLEND, "DESTBLEND"},
    {D3DRENDERSTATE_CULLMODE, "CULLMODE"},
    {D3DRENDERSTATE_ZFUNC, "ZFUNC"},
    {D3DRENDERSTATE_DITHERENABLE, "DITHERENABLE"},
    {D3DRENDERSTATE_ALPHABLENDENABLE, "ALPHABLENDENABLE"},
    {D3DRENDERSTATE_FOGENABLE, "FOGENABLE"},
    {D3DRENDERSTATE_SPECULARENABLE, "SPECULARENABLE"},
    {D3DRENDERSTATE_SUBPIXEL, "SUBPIXEL"},
    {D3DRENDERSTATE_FOGCOLOR, "FOGCOLOR"},
    {D3DRENDERSTATE_FOGTABLEMODE, "FOGTABLEMODE"},
    {D3DRENDERSTATE_FOGSTART, "FOGSTART"},
    {D3DRENDERSTATE_FOGEND, "FOGEND"},
    {D3DRENDERSTATE_COLORKEYENABLE, "COLORKEYENABLE"},
    {D3DRENDERSTATE_LIGHTING, "LIGHTING"},
    {D3DRENDERSTATE_AMBIENT, "AMBIENT"},
    {D3DRENDERSTATE_FOGVERTEXMODE, "FOGVERTEXMODE"},
};

constexpr ValueName kStageStates[] = {
    {D3DTSS_COLOROP, "COLOROP"},     {D3DTSS_COLORARG1, "COLORARG1"},
    {D3DTSS_COLORARG2, "COLORARG2"}, {D3DTSS_ALPHAOP, "ALPHAOP"},
    {D3DTSS_ALPHAARG1, "ALPHAARG1"}, {D3DTSS_ALPHAARG2, "ALPHAARG2"},
    {D3DTSS_ADDRESS, "ADDRESS"},     {D3DTSS_MAGFILTER, "MAGFILTER"},
    {D3DTSS_MINFILTER, "MINFILTER"}, {D3DTSS_MIPFILTER, "MIPFILTER"},
};

constexpr ValueName kTransforms[] = {
    {D3DTRANSFORMSTATE_WORLD, "WORLD"},
    {D3DTRANSFORMSTATE_VIEW, "VIEW"},
    {D3DTRANSFORMSTATE_PROJECTION, "PROJECTION"},
};

constexpr ValueName kPrimitives[] = {
    {D3DPT_POINTLIST, "POINTLIST"},         {D3DPT_LINELIST, "LINELIST"},
    {D3DPT_LINESTRIP, "LINESTRIP"},         {D3DPT_TRIANGLELIST, "TRIANGLELIST"},
    {D3DPT_TRIANGLESTRIP, "TRIANGLESTRIP"}, {D3DPT_TRIANGLEFAN, "TRIANGLEFAN"},
};

// Holds the address of a GUID constant; the lookup compares the contents, so a caller's own copy
// of a known GUID is also recognised.
struct NamedGuid {
    const GUID* guid;
    const char* name;
};

constexpr NamedGuid kGuids[] = {
    {&IID_IDirectDraw7, "IID_IDirectDraw7"}, {&IID_IDirect3D7, "IID_IDirect3D7"},
    {&IID_IDirect3DRGBDevice, "RGB"},        {&IID_IDirect3DHALDevice, "HAL"},
    {&IID_IDirect3DTnLHalDevice, "TnLHAL"},
};

}  // namespace

std::string FakeGuidText(const GUID* guid) {
    return guid ? FakeGuidText(*guid) : "null";
}

std::string FakeGuidText(const GUID& guid) {
    for (const NamedGuid& g : kGuids) {
        if (*g.guid == guid)
            return g.name;
    }
    // An unknown GUID takes the usual 8-4-4-4-12 form, with the first three groups padded to full
    // width.
    std::string text = "{" + HexDigits(guid.data1, 8) + "-" + HexDigits(guid.data2, 4) + "-" +
                       HexDigits(guid.data3, 4) + "-";
    for (int i = 0; i < 8; ++i) {
        // The dash falls after the first two bytes of data4, which splits its eight bytes into
        // groups of 4 and 12 digits.
        if (i == 2)
            text += '-';
        text += HexDigits(guid.data4[i], 2);
    }
    return text + "}";
}

std::string FakeSurfaceCapsText(DWORD caps) {
    return FlagsText(caps, kSurfaceCaps);
}
std::string FakeCooperativeFlagsText(DWORD flags) {
    return FlagsText(flags, kCooperativeFlags);
}
std::string FakeBltFlagsText(DWORD flags) {
    return FlagsText(flags, kBltFlags);
}
std::string FakeBltFastFlagsText(DWORD flags) {
    return FlagsText(flags, kBltFastFlags);
}
std::string FakeClearFlagsText(DWORD flags) {
    return FlagsText(flags, kClearFlags);
}

std::string FakeRenderStateText(D3DRENDERSTATETYPE state) {
    return ValueText(state, kRenderStates);
}

std::string FakeTextureStageStateText(D3DTEXTURESTAGESTATETYPE state) {
    return ValueText(state, kStageStates);
}

std::string FakeTransformText(D3DTRANSFORMSTATETYPE which) {
    return ValueText(which, kTransforms);
}

std::string FakePrimitiveText(D3DPRIMITIVETYPE type) {
    return ValueText(type, kPrimitives);
}

// The edges are printed as stored, left, top, right, bottom, so the last two are not a width and
// height.
std::string FakeRectText(const RECT* rect) {
    if (!rect)
        return "null";
    return "{" + std::to_string(rect->left) + "," + std::to_string(rect->top) + "," +
           std::to_string(rect->right) + "," + std::to_string(rect->bottom) + "}";
}

// Lower case and without leading zeros, unlike the GUID digits: 482 gives "0x1e2" and 0 gives
// "0x0".
std::string FakeHex(DWORD value) {
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value, 16).ptr;
    // to_chars writes no terminating null, so the returned end pointer has to bound the string.
    return "0x" + std::string(digits, end);
}

std::string FakeFloatText(float value) {
    char digits[32];
    // Without a precision, to_chars picks the shortest text that reads back as the same float,
    // independent of the locale: 0.1f gives "0.1" and 1.0f gives "1", where std::to_string would
    // pad to six decimals.
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return std::string(digits, end);
}
