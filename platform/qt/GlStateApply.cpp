/*
 * Translates a DeviceState into fixed-function GL calls, one function per group of state. The
 * functions keep nothing between calls; they read the state and write to the current context.
 * rowsBottomUp has to reach projection, front face and viewport alike, since each of them makes up
 * for the direction of the rows. ApplyLights leaves only the view matrix loaded, so ApplyModelView
 * must follow it before geometry is drawn. ApplyVertexFormat and SetVertexPointers must be given
 * the same fvf, or enabled arrays and pointers disagree.
 */
#include "platform/qt/GlStateApply.h"

#include <QOpenGLFunctions_3_0>
#include <algorithm>
#include <cstring>

#include "platform/qt/GlTextureSurface.h"
#include "platform/qt/VertexFog.h"

namespace {

constexpr float kAlphaKeep = 0.5f;       // keyed texels carry alpha 0, all others 1
constexpr float kMaxShininess = 128.0f;  // GL's limit for the specular exponent
constexpr DWORD kArgMask = 0xF;          // argument without its modifier bits

// Splits a packed ARGB colour into GL's R, G, B, A order, scaled to 0..1: 0x80FF0000 becomes {1,
// 0, 0, 0.502}.
void UnpackColor(D3DCOLOR c, float out[4]) {
    out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(c & 0xFF) / 255.0f;
    out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

void Enable(GlFunctions& gl, GLenum cap, bool on) {
    if (on) {
        gl.glEnable(cap);
    } else {
        gl.glDisable(cap);
    }
}

// Values outside the table fall back to GL_ONE, so GL is not passed an invalid factor.
GLenum BlendFactor(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO:
            return GL_ZERO;
        case D3DBLEND_ONE:
            return GL_ONE;
        case 3:
            return GL_SRC_COLOR;
        case 4:
            return GL_ONE_MINUS_SRC_COLOR;
        case 5:
            return GL_SRC_ALPHA;
        case 6:
            return GL_ONE_MINUS_SRC_ALPHA;
        case 7:
            return GL_DST_ALPHA;
        case 8:
            return GL_ONE_MINUS_DST_ALPHA;
        case 9:
            return GL_DST_COLOR;
        case 10:
            return GL_ONE_MINUS_DST_COLOR;
        default:
            return GL_ONE;
    }
}

// The default covers 4 as well as unknown values, both of which compare as less-or-equal.
GLenum CompareFunc(DWORD cmp) {
    switch (cmp) {
        case 1:
            return GL_NEVER;
        case 2:
            return GL_LESS;
        case 3:
            return GL_EQUAL;
        case 5:
            return GL_GREATER;
        case 6:
            return GL_NOTEQUAL;
        case 7:
            return GL_GEQUAL;
        case 8:
            return GL_ALWAYS;
        default:
            return GL_LEQUAL;
    }
}

// An argument other than the texture reads the primary colour, which is the vertex colour or the
// result of lighting. Modifier bits are masked off and have no effect.
GLenum CombineSource(DWORD arg) {
    return (arg & kArgMask) == D3DTA_TEXTURE ? GL_TEXTURE : GL_PRIMARY_COLOR;
}

// Tells whether the colour operation reads the texture at all. With SELECTARG2 and a second
// argument that is not the texture, the answer is false even though a texture is set, and
// ApplyTexture turns texturing off.
bool TextureUsed(const DeviceState& s) {
    const DWORD op = s.stage[D3DTSS_COLOROP];
    const bool arg1 = (s.stage[D3DTSS_COLORARG1] & kArgMask) == D3DTA_TEXTURE;
    const bool arg2 = (s.stage[D3DTSS_COLORARG2] & kArgMask) == D3DTA_TEXTURE;
    if (!s.texture || op == D3DTOP_DISABLE)
        return false;
    if (op == D3DTOP_SELECTARG1)
        return arg1;
    if (op == D3DTOP_SELECTARG2)
        return arg2;
    return arg1 || arg2;
}

}  // namespace

// Applied after the device's projection. Its depth range 0..w is stretched to GL's -w..w: z = 0
// becomes -w, w/2 becomes 0 and w stays w. The negated y puts the picture's top at framebuffer row
// 0.
const float kDeviceToGlClip[16] = {
    1.0f, 0.0f,  0.0f,  0.0f,  // column 0
    0.0f, -1.0f, 0.0f,  0.0f,  // column 1: y flipped
    0.0f, 0.0f,  2.0f,  0.0f,  // column 2: z' = 2z - w
    0.0f, 0.0f,  -1.0f, 1.0f,  // column 3
};

// Same depth mapping for drawing into the window, where the top of the picture already is the
// highest GL row and y must keep its sign.
const float kDeviceToGlClipUpright[16] = {
    1.0f, 0.0f, 0.0f,  0.0f,  // column 0
    0.0f, 1.0f, 0.0f,  0.0f,  // column 1
    0.0f, 0.0f, 2.0f,  0.0f,  // column 2: z' = 2z - w
    0.0f, 0.0f, -1.0f, 1.0f,  // column 3
};

void ApplyRaster(GlFunctions& gl, const DeviceState& s) {
    const DWORD fill = s.render[D3DRENDERSTATE_FILLMODE];
    gl.glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_WIREFRAME ? GL_LINE
                                        : fill == D3DFILL_POINT   ? GL_POINT
                                                                  : GL_FILL);
    gl.glShadeModel(s.render[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    // With y flipped into GL's window coordinates, a face the device calls clockwise has a
    // positive area, which GL calls counter-clockwise: GL's front.
    // Drawn bottom-up without the flip, the device's clockwise stays GL's clockwise.
    gl.glFrontFace(s.rowsBottomUp ? GL_CW : GL_CCW);
    const DWORD cull = s.render[D3DRENDERSTATE_CULLMODE];
    Enable(gl, GL_CULL_FACE, cull != D3DCULL_NONE);
    // glFrontFace above makes the device's clockwise faces GL's front in both row directions, so
    // culling clockwise means culling the front. This line therefore needs no rowsBottomUp case.
    gl.glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    Enable(gl, GL_DITHER, s.render[D3DRENDERSTATE_DITHERENABLE] != 0);
}

void ApplyDepth(GlFunctions& gl, const DeviceState& s) {
    // Without a z-buffer the test stays off whatever ZENABLE says. GL also writes no depth while
    // the test is disabled, so the write mask set below then has no effect.
    const bool test = s.hasDepth && s.render[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
    Enable(gl, GL_DEPTH_TEST, test);
    gl.glDepthFunc(CompareFunc(s.render[D3DRENDERSTATE_ZFUNC]));
    gl.glDepthMask(s.render[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
}

void ApplyBlend(GlFunctions& gl, const DeviceState& s) {
    Enable(gl, GL_BLEND, s.render[D3DRENDERSTATE_ALPHABLENDENABLE] != 0);
    gl.glBlendFunc(BlendFactor(s.render[D3DRENDERSTATE_SRCBLEND]),
                   BlendFactor(s.render[D3DRENDERSTATE_DESTBLEND]));
}

void ApplyFog(GlFunctions& gl, const DeviceState& s) {
    const DWORD table = s.render[D3DRENDERSTATE_FOGTABLEMODE];
    // Table fog wins over vertex fog when both are set. If both modes are none, fog is off even
    // with FOGENABLE set.
    const DWORD mode = table != D3DFOG_NONE ? table : s.render[D3DRENDERSTATE_FOGVERTEXMODE];
    const bool on = s.render[D3DRENDERSTATE_FOGENABLE] != 0 && mode != D3DFOG_NONE;
    Enable(gl, GL_FOG, on);
    if (!on)
        return;
    if (VertexFog::InUse(s)) {
        // The device works out each vertex's fog amount and passes it as the fog coordinate;
        // GL only interpolates it and blends.
        gl.glFogi(GL_FOG_MODE, GL_LINEAR);
        gl.glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        gl.glFogf(GL_FOG_START, VertexFog::kGlStart);
        gl.glFogf(GL_FOG_END, VertexFog::kGlEnd);
    } else {
        // Table fog is taken at every pixel, from its eye-space depth.
        gl.glFogi(GL_FOG_MODE, mode == kFogExp ? GL_EXP : mode == kFogExp2 ? GL_EXP2 : GL_LINEAR);
        gl.glFogi(GL_FOG_COORD_SRC, GL_FRAGMENT_DEPTH);
        // These render states hold the bits of a float in a DWORD, so they are reinterpreted, not
        // converted. GL uses start and end for linear fog and density for the exponential modes;
        // setting all three spares a case distinction.
        gl.glFogf(GL_FOG_START, BitsFloat(s.render[D3DRENDERSTATE_FOGSTART]));
        gl.glFogf(GL_FOG_END, BitsFloat(s.render[D3DRENDERSTATE_FOGEND]));
        gl.glFogf(GL_FOG_DENSITY, BitsFloat(s.render[kRenderStateFogDensity]));
    }
    float color[4];
    UnpackColor(s.render[D3DRENDERSTATE_FOGCOLOR], color);
    gl.glFogfv(GL_FOG_COLOR, color);
    gl.glHint(GL_FOG_HINT, GL_FASTEST);
}

void ApplyLightModel(GlFunctions& gl, const DeviceState& s) {
    float ambient[4];
    UnpackColor(s.render[D3DRENDERSTATE_AMBIENT], ambient);
    ambient[3] = 1.0f;
    gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Highlights are computed towards the eye and added after texturing, as the device does.
    gl.glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    gl.glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    // Scene objects scale their meshes (the vessel by half, bubbles to a hundredth), and a
    // scaled normal would brighten or darken the whole object; lighting uses unit normals.
    gl.glEnable(GL_NORMALIZE);
}

void ApplyMaterial(GlFunctions& gl, const DeviceState& s) {
    const D3DMATERIAL7& m = s.material;
    // With colour material enabled, the current colour would overwrite the material values set
    // here.
    gl.glDisable(GL_COLOR_MATERIAL);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.ambient.r);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.diffuse.r);
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.emissive.r);
    const bool specular = s.render[D3DRENDERSTATE_SPECULARENABLE] != 0;
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Turning highlights off is done with a black specular colour, as GL lighting has no separate
    // switch for them.
    gl.glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? &m.specular.r : none);
    // GL rejects exponents outside 0..128 with an error and would keep the previous one; a power
    // of 200 is drawn as 128.
    gl.glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.power, 0.0f, kMaxShininess));
}

void ApplyTexture(GlFunctions& gl, const DeviceState& s) {
    const bool alphaTest = s.render[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
    // Without a usable texture the primary colour is drawn directly. The alpha test then depends
    // on the render state alone, as there are no keyed texels.
    if (!TextureUsed(s) || !s.texture->Bind()) {
        gl.glDisable(GL_TEXTURE_2D);
        Enable(gl, GL_ALPHA_TEST, alphaTest);
        gl.glAlphaFunc(GL_GREATER, kAlphaKeep);
        return;
    }
    gl.glEnable(GL_TEXTURE_2D);
    const GLint minFilter = s.stage[D3DTSS_MINFILTER] == D3DTFN_LINEAR ? GL_LINEAR : GL_NEAREST;
    const GLint magFilter = s.stage[D3DTSS_MAGFILTER] == D3DTFG_LINEAR ? GL_LINEAR : GL_NEAREST;
    const DWORD address = s.stage[D3DTSS_ADDRESS];
    const GLint wrap = address == D3DTADDRESS_CLAMP       ? GL_CLAMP_TO_EDGE
                       : address == kTextureAddressMirror ? GL_MIRRORED_REPEAT
                                                          : GL_REPEAT;
    // Comes after the Bind in the test above, because GL keeps filters and wrapping with the bound
    // texture.
    s.texture->SetSampling(minFilter, magFilter, wrap);

    const DWORD op = s.stage[D3DTSS_COLOROP];
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // MODULATE multiplies both sources; any other operation that gets here replaces and so reads
    // only source 0.
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, op == D3DTOP_MODULATE ? GL_MODULATE : GL_REPLACE);
    const DWORD first =
        op == D3DTOP_SELECTARG2 ? s.stage[D3DTSS_COLORARG2] : s.stage[D3DTSS_COLORARG1];
    // SELECTARG2 puts its second argument into source 0 for that reason. Source 1 is set
    // regardless, but counts only for MODULATE.
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, CombineSource(first));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, CombineSource(s.stage[D3DTSS_COLORARG2]));
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    // Alpha comes from the texture alone, so the key decides and a material's alpha cannot
    // drop texels.
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    gl.glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    const bool keyed =
        s.render[D3DRENDERSTATE_COLORKEYENABLE] != 0 && s.texture->HasSourceColorKey();
    // Either reason switches the test on. A keyed texel has alpha 0, fails against 0.5 and is
    // dropped, so it writes neither colour nor depth.
    Enable(gl, GL_ALPHA_TEST, keyed || alphaTest);
    gl.glAlphaFunc(GL_GREATER, kAlphaKeep);
}

void ApplyProjection(GlFunctions& gl, const DeviceState& s) {
    gl.glMatrixMode(GL_PROJECTION);
    // GL multiplies on the right, so the matrix loaded first acts last: a vertex goes through the
    // device's projection, then through the clip conversion.
    gl.glLoadMatrixf(s.rowsBottomUp ? kDeviceToGlClipUpright : kDeviceToGlClip);
    // A row-major matrix for row vectors has the memory layout of GL's column-major one.
    gl.glMultMatrixf(s.projection.m);
    gl.glMatrixMode(GL_MODELVIEW);
}

void ApplyLights(GlFunctions& gl, const DeviceState& s) {
    gl.glMatrixMode(GL_MODELVIEW);
    // GL transforms a light's position and direction by the modelview matrix current at the time
    // of the glLight call. Lights are given in world space, so only the view may be loaded here; a
    // world matrix would move them along with the object.
    gl.glLoadMatrixf(s.view.m);
    for (DWORD i = 0; i < DeviceState::kMaxLights; ++i) {
        const GLenum id = GL_LIGHT0 + i;
        Enable(gl, id, s.lightEnabled[i]);
        if (!s.lightEnabled[i])
            continue;
        const D3DLIGHT7& l = s.lights[i];
        gl.glLightfv(id, GL_AMBIENT, &l.dcvAmbient.r);
        gl.glLightfv(id, GL_DIFFUSE, &l.dcvDiffuse.r);
        gl.glLightfv(id, GL_SPECULAR, &l.dcvSpecular.r);
        if (l.dltType == D3DLIGHT_DIRECTIONAL) {
            // The device's direction is where the light travels; GL wants towards the light.
            const float towards[4] = {-l.dvDirection.x, -l.dvDirection.y, -l.dvDirection.z, 0};
            // The fourth component, 0, marks a direction instead of a point, so the light is not
            // attenuated by distance.
            gl.glLightfv(id, GL_POSITION, towards);
            // A light slot may have held a spotlight before; 180 degrees removes its cone.
            gl.glLightf(id, GL_SPOT_CUTOFF, 180.0f);
            gl.glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
            gl.glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
            gl.glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
            continue;
        }
        const float position[4] = {l.dvPosition.x, l.dvPosition.y, l.dvPosition.z, 1.0f};
        gl.glLightfv(id, GL_POSITION, position);
        // Three zero factors would make GL divide by zero. A constant factor of 1 gives a light
        // that does not fade with distance.
        const bool noAttenuation =
            l.dvAttenuation0 == 0.0f && l.dvAttenuation1 == 0.0f && l.dvAttenuation2 == 0.0f;
        gl.glLightf(id, GL_CONSTANT_ATTENUATION, noAttenuation ? 1.0f : l.dvAttenuation0);
        gl.glLightf(id, GL_LINEAR_ATTENUATION, l.dvAttenuation1);
        gl.glLightf(id, GL_QUADRATIC_ATTENUATION, l.dvAttenuation2);
        if (l.dltType == D3DLIGHT_SPOT) {
            gl.glLightfv(id, GL_SPOT_DIRECTION, &l.dvDirection.x);
            // dvPhi is the full cone angle in radians, while GL wants half of it in degrees: a phi
            // of 1.0 gives about 28.6. GL accepts 0 to 90, or the special value 180, hence the
            // clamp.
            const float halfAngle = l.dvPhi * 0.5f * 57.29578f;
            gl.glLightf(id, GL_SPOT_CUTOFF, std::clamp(halfAngle, 0.0f, 90.0f));
            gl.glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.dvFalloff, 0.0f, 128.0f));
        } else {
            gl.glLightf(id, GL_SPOT_CUTOFF, 180.0f);
        }
    }
}

void ApplyModelView(GlFunctions& gl, const DeviceState& s) {
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadMatrixf(s.view.m);
    gl.glMultMatrixf(s.world.m);  // points go through world, then view
}

void ApplyViewport(GlFunctions& gl, const DeviceState& s) {
    const D3DVIEWPORT7& v = s.viewport;
    // Rows run top-down in the framebuffer, so the device's y is GL's y; in the window's own
    // buffer they run bottom-up.
    const int64_t y = s.rowsBottomUp ? int64_t{s.targetHeight} - v.dwY - v.dwHeight : v.dwY;
    // Bottom-up, y is the distance from the target's lower edge to the viewport's: a viewport 100
    // high at dwY 0 on a 480-row target starts at 380. The 64-bit sum stays signed if the viewport
    // reaches past the bottom.
    gl.glViewport(static_cast<GLint>(v.dwX), static_cast<GLint>(y), static_cast<GLsizei>(v.dwWidth),
                  static_cast<GLsizei>(v.dwHeight));
    gl.glDepthRange(v.dvMinZ, v.dvMaxZ);
}

void ApplyVertexFormat(GlFunctions& gl, const DeviceState& s, DWORD fvf) {
    const bool specular = s.render[D3DRENDERSTATE_SPECULARENABLE] != 0;
    gl.glEnableClientState(GL_VERTEX_ARRAY);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Only D3DFVF_VERTEX carries normals and can be lit by GL. Vertices of any other format bring
    // their finished colours along, so lighting is off for them whatever the render state says.
    if (fvf == D3DFVF_VERTEX) {
        Enable(gl, GL_LIGHTING, s.render[D3DRENDERSTATE_LIGHTING] != 0);
        gl.glEnableClientState(GL_NORMAL_ARRAY);
        gl.glDisableClientState(GL_COLOR_ARRAY);
        gl.glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        gl.glDisable(GL_COLOR_SUM);
        gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);  // unlit vertices without colour are white
        return;
    }
    gl.glDisable(GL_LIGHTING);
    gl.glDisableClientState(GL_NORMAL_ARRAY);
    gl.glEnableClientState(GL_COLOR_ARRAY);
    if (specular) {
        gl.glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        // The secondary colour is added after texturing only while the colour sum is on, so the
        // array and the switch go together.
        gl.glEnable(GL_COLOR_SUM);
    } else {
        gl.glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        gl.glDisable(GL_COLOR_SUM);
    }
}

void SetVertexPointers(GlFunctions& gl, const DeviceState& s, DWORD fvf, const uint8_t* base) {
    // Both layouts take 32 bytes, with the position at 0 and texture coordinates at 24. Between
    // them lies either a normal at 12, or the diffuse colour at 16 and the specular at 20. GL
    // reads the memory only when drawing, so base must stay valid until then.
    constexpr GLsizei kStride = 32;
    gl.glVertexPointer(3, GL_FLOAT, kStride, base);
    gl.glTexCoordPointer(2, GL_FLOAT, kStride, base + 24);
    if (fvf == D3DFVF_VERTEX) {
        gl.glNormalPointer(GL_FLOAT, kStride, base + 12);
        return;
    }
    // 0xAARRGGBB in little-endian memory is B, G, R, A.
    gl.glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, kStride, base + 16);
    if (s.render[D3DRENDERSTATE_SPECULARENABLE] != 0) {
        gl.glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, kStride, base + 20);
    }
}
