#include "platform/qt/SurfacelessGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Qt offers no public way to wrap an EGL context on its offscreen platform (only platforms
// that are EGL-based themselves take QNativeInterface::QEGLContext::fromNative), so its own
// EGL context class is used through the private headers, as its EGL platforms do.
#include <QtGui/private/qeglconvenience_p.h>
#include <QtGui/private/qeglplatformcontext_p.h>
#include <QtGui/private/qopenglcontext_p.h>

namespace {

// Current with no surface at all (EGL_KHR_surfaceless_context): the offscreen platform's
// windows and surfaces have nothing to draw into, and every frame goes to a framebuffer object.
class SurfacelessContext final : public QEGLPlatformContext {
public:
    using QEGLPlatformContext::QEGLPlatformContext;

protected:
    EGLSurface eglSurfaceForPlatformSurface(QPlatformSurface*) override { return EGL_NO_SURFACE; }
};

// The one surfaceless display of the process, initialised on first use and kept until exit:
// contexts handed to other threads may outlive any owner that would terminate it.
EGLDisplay SurfacelessDisplay() {
    static const EGLDisplay display = [] {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!clientExtensions || !std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            std::fprintf(stderr,
                         "tessaline: OpenGL without a display needs Mesa's EGL "
                         "(EGL_MESA_platform_surfaceless), which is not installed\n");
            return EGLDisplay(EGL_NO_DISPLAY);
        }
        EGLDisplay d =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
            std::fprintf(stderr, "tessaline: EGL's surfaceless display cannot be opened (0x%x)\n",
                         static_cast<unsigned>(eglGetError()));
            return EGLDisplay(EGL_NO_DISPLAY);
        }
        return d;
    }();
    return display;
}

bool HasValue(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

namespace surfaceless {

void UseOffscreenPlatform() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Otherwise the offscreen platform tries an X server for its GL contexts.
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
}

bool Active() {
    return QGuiApplication::platformName() == QLatin1String("offscreen") &&
           (HasValue("QT_QPA_OFFSCREEN_NO_GLX") || !HasValue("DISPLAY"));
}

QOpenGLContext* CreateContext(const QSurfaceFormat& format) {
    const EGLDisplay display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    // The surfaceless platform's configurations offer pbuffers but no windows, which is what
    // Qt looks for unless told.
    EGLConfig config = q_configFromGLFormat(display, format, false, EGL_PBUFFER_BIT);
    if (!config) {
        std::fprintf(stderr, "tessaline: EGL offers no configuration for OpenGL\n");
        return nullptr;
    }
    auto* native = new SurfacelessContext(format, nullptr, display, &config);
    if (!native->isValid()) {
        std::fprintf(stderr, "tessaline: EGL cannot make an OpenGL %d.%d context (0x%x)\n",
                     format.majorVersion(), format.minorVersion(),
                     static_cast<unsigned>(eglGetError()));
        delete native;
        return nullptr;
    }
    auto* context = new QOpenGLContext;
    context->setFormat(format);
    QOpenGLContextPrivate::get(context)->adopt(native);
    return context;
}

}  // namespace surfaceless
