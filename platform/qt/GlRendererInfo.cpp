/*
 * Asks OpenGL for its limits through a temporary context built from GlContext's own format and
 * factory, made current on an off-screen surface; if any step of that fails, the defaults stay and
 * available remains false.
 */
#include "platform/qt/GlRendererInfo.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <memory>

#include "platform/qt/GlContext.h"

GlRendererInfo GlRendererInfo::Probe() {
    GlRendererInfo info;
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;

    QOffscreenSurface surface;
    surface.setFormat(GlContext::SurfaceFormat());
    surface.create();
    // Declared after the surface, so it is destroyed first, while the surface still exists.
    const std::unique_ptr<QOpenGLContext> made(GlContext::CreateNativeContext());
    if (made && surface.isValid() && made->makeCurrent(&surface)) {
        QOpenGLContext& context = *made;
        QOpenGLFunctions* gl = context.functions();
        const auto* name = reinterpret_cast<const char*>(gl->glGetString(GL_RENDERER));
        info.renderer = name ? name : "OpenGL";
        GLint size = 0;
        gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // If the query writes nothing, size stays 0 and the limit becomes 1.
        info.maxTextureSize = std::max(1, static_cast<int>(size));
        // Fixed-function drawing needs the compatibility profile; a core context is no use.
        info.available = context.format().profile() != QSurfaceFormat::CoreProfile;
        context.doneCurrent();
    }
    // Also reached when the probe failed.
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
    return info;
}
