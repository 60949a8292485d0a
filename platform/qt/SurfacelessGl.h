// Pictures made where there is no display: Qt's offscreen platform stands in for the screen and
// the windows nobody sees, and OpenGL comes from Mesa's surfaceless EGL platform, which draws
// into framebuffer objects only. Mesa renders with llvmpipe there as it does under an X
// server, so a picture is the same pixel for pixel.
#pragma once

#include <QSurfaceFormat>

class QOpenGLContext;

namespace surfaceless {

// Before the QGuiApplication exists: the run goes on Qt's offscreen platform, without asking
// any X server for GLX.
void UseOffscreenPlatform();

// True when contexts must come from surfaceless EGL: Qt's offscreen platform with no X display
// it could take GLX from. Needs the QGuiApplication.
bool Active();

// A created QOpenGLContext over a surfaceless EGL context of format; null (and a line on stderr
// saying why) when EGL cannot give one. It is made current with any surface of the offscreen
// platform and has no default framebuffer: draw into framebuffer objects.
QOpenGLContext* CreateContext(const QSurfaceFormat& format);

}  // namespace surfaceless
