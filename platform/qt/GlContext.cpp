/*
 * Creates one native OpenGL context on a window or an off-screen surface, hands it between threads
 * and rebuilds it after a loss. GL work goes through EnsureCurrent, which yields false rather than
 * a context that is lost or held by another thread. Queued draws belong to a single pending
 * producer and are flushed when another producer takes over or the context is released. Cached
 * facts about GL (bound framebuffer, state owner, window depth) hold for one native context, so
 * MakeNative resets them and raises the generation.
 */
#include "platform/qt/GlContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_0>
#include <QOpenGLVersionFunctionsFactory>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "platform/graphics/MemorySurface.h"
#include "platform/qt/SurfacelessGl.h"

namespace {

constexpr GLenum kFirstVertexConvention = 0x8E4D;  // GL_FIRST_VERTEX_CONVENTION
using ProvokingVertexFn = void (*)(GLenum);

}  // namespace

QSurfaceFormat GlContext::SurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 0);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    // A frame of the window's own size is drawn straight into the window's back buffer, whose
    // depth then stands in for the z-buffer the device sets up (16 bits, the first plain format
    // it offers); every other frame goes through a framebuffer object with its own depth.
    format.setDepthBufferSize(16);
    format.setStencilBufferSize(0);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

// The native context goes before the off-screen surface it may be current on. The window is not
// deleted, since it came from the caller.
GlContext::~GlContext() {
    DestroyNative();
    delete offscreen_;
}

// Once a native context exists, a further call succeeds without looking at its window argument.
bool GlContext::Create(QWindow* window) {
    if (native_)
        return true;
    window_ = window;
    if (window_) {
        window_->create();
        surface_ = window_;
    } else {
        offscreen_ = new QOffscreenSurface;
        offscreen_->setFormat(SurfaceFormat());
        offscreen_->create();
        if (!offscreen_->isValid())
            return false;
        surface_ = offscreen_;
    }
    return MakeNative();
}

QOpenGLContext* GlContext::CreateNativeContext() {
    if (surfaceless::Active())
        return surfaceless::CreateContext(SurfaceFormat());
    auto* context = new QOpenGLContext;
    context->setFormat(SurfaceFormat());
    if (!context->create()) {
        delete context;
        return nullptr;
    }
    return context;
}

bool GlContext::MakeNative() {
    QOpenGLContext* context = CreateNativeContext();
    if (!context)
        return false;
    if (!context->makeCurrent(surface_)) {
        delete context;
        return false;
    }
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_0>(context);
    if (!gl || !gl->initializeOpenGLFunctions()) {
        context->doneCurrent();
        delete context;
        return false;
    }
    native_ = context;
    gl_ = gl;
    ++generation_;
    // ~0u stands for "unknown", so the next BindFramebuffer reaches GL whatever name it is given;
    // likewise -1 makes WindowDepthBits query again. A null owner matches no producer, so the
    // first to draw sets all its state.
    boundFramebuffer_ = ~0u;
    stateOwner_ = nullptr;
    windowDepthBits_ = -1;
    auto provoking =
        reinterpret_cast<ProvokingVertexFn>(context->getProcAddress("glProvokingVertex"));
    firstVertexProvokes_ = provoking != nullptr;
    if (provoking)
        provoking(kFirstVertexConvention);
    return true;
}

void GlContext::DestroyNative() {
    if (!native_)
        return;
    if (QOpenGLContext::currentContext() == native_)
        native_->doneCurrent();
    // A context held by another thread (or detached) cannot be deleted from here safely.
    if (native_->thread() == QThread::currentThread() || native_->thread() == nullptr) {
        delete native_;
    } else {
        native_->deleteLater();
    }
    native_ = nullptr;
    // The function table belongs to the native context and would dangle after it.
    gl_ = nullptr;
}

bool GlContext::EnsureCurrent() {
    if (lost_ || !native_)
        return false;
    if (QOpenGLContext::currentContext() == native_)
        return true;
    // A context held elsewhere is refused without being marked lost, because it may still come
    // back. Only a failed makeCurrent on the context's own thread counts as a loss.
    if (native_->thread() != QThread::currentThread())
        return false;
    if (!native_->makeCurrent(surface_)) {
        MarkLost();
        return false;
    }
    return true;
}

// Queued draws are forgotten, not issued. The native object stays until Recover replaces it, and
// repeated calls do nothing.
void GlContext::MarkLost() {
    if (lost_)
        return;
    lost_ = true;
    pending_ = nullptr;
    stateOwner_ = nullptr;
    for (MemorySurface* s : surfaces_) s->SetLost(true);
}

void GlContext::SimulateLoss(int failingRecoveries) {
    failingRecoveries_ = failingRecoveries;
    // Must precede MarkLost, which would discard the queued draws.
    FlushPending();
    MarkLost();
    DestroyNative();
}

bool GlContext::Recover() {
    if (!lost_)
        return true;
    if (!surface_)
        return false;
    // After SimulateLoss(2), two calls fail here and the third tries to build a context.
    if (failingRecoveries_ > 0) {
        --failingRecoveries_;
        return false;
    }
    DestroyNative();
    if (!MakeNative())
        return false;
    // Cleared only on success, so a failed attempt can be repeated. The surfaces' own lost flags
    // are not touched here.
    lost_ = false;
    return true;
}

void GlContext::SetPending(IPendingDraws* producer) {
    if (pending_ == producer)
        return;
    FlushPending();
    pending_ = producer;
}

void GlContext::FlushPending() {
    IPendingDraws* producer = pending_;
    // Cleared before the call, so a FlushPending reached from inside FlushDraws finds nothing and
    // does not recurse.
    pending_ = nullptr;
    if (producer)
        producer->FlushDraws();
}

void GlContext::DropPending(IPendingDraws* producer) {
    if (pending_ == producer)
        pending_ = nullptr;
    // Otherwise a new producer at the same address could pass for the one that set the GL state.
    if (stateOwner_ == producer)
        stateOwner_ = nullptr;
}

void GlContext::BindFramebuffer(unsigned int framebuffer) {
    if (boundFramebuffer_ == framebuffer)
        return;
    gl_->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    boundFramebuffer_ = framebuffer;
}

void GlContext::AddSurface(MemorySurface* surface) {
    surfaces_.push_back(surface);
}

void GlContext::RemoveSurface(MemorySurface* surface) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
    // Copy: an observer may unregister itself while being told.
    const std::vector<ISurfaceObserver*> observers = observers_;
    for (ISurfaceObserver* o : observers) o->SurfaceDestroyed(surface);
}

void GlContext::AddObserver(ISurfaceObserver* observer) {
    observers_.push_back(observer);
}

void GlContext::RemoveObserver(ISurfaceObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

bool GlContext::FollowWindowSize(int width, int height) {
    // Both sizes start at -1, so the first real size reads as a change.
    if (width == windowWidth_ && height == windowHeight_)
        return false;
    windowWidth_ = width;
    windowHeight_ = height;
    return true;
}

void GlContext::SwapBuffers() {
    if (native_ && window_)
        native_->swapBuffers(window_);
}

unsigned int GlContext::DefaultFramebuffer() const {
    return native_ ? native_->defaultFramebufferObject() : 0;
}

int GlContext::WindowDepthBits() {
    if (!window_ || surface_ != window_ || !EnsureCurrent())
        return 0;
    if (windowDepthBits_ < 0) {
        // GL_DEPTH_BITS describes the bound framebuffer, so the window's is bound for the query
        // and the earlier one put back. If the earlier one was unknown, the window's stays bound
        // and recorded.
        const unsigned int bound = boundFramebuffer_;
        BindFramebuffer(DefaultFramebuffer());
        GLint bits = 0;
        gl_->glGetIntegerv(GL_DEPTH_BITS, &bits);
        windowDepthBits_ = bits;
        if (bound != ~0u)
            BindFramebuffer(bound);
    }
    return windowDepthBits_;
}

bool GlContext::MakeCurrent() {
    return EnsureCurrent();
}

void GlContext::DoneCurrent() {
    // Flushing comes first because the queued draws need the context still current.
    FlushPending();
    if (native_ && QOpenGLContext::currentContext() == native_)
        native_->doneCurrent();
}

void GlContext::Detach() {
    MoveToThread(nullptr);
}

bool GlContext::Attach() {
    if (!native_)
        return false;
    QThread* here = QThread::currentThread();
    if (native_->thread() != here) {
        // Only a detached context can be pulled; a held one must be released first.
        if (native_->thread() != nullptr)
            return false;
        MoveNative(here);
    }
    return EnsureCurrent();
}

void GlContext::MoveToThread(QThread* thread) {
    if (!native_)
        return;
    DoneCurrent();
    // A context can be pushed only from the thread it lives on, so one that is held elsewhere or
    // already detached stays as it is.
    if (native_->thread() == QThread::currentThread())
        MoveNative(thread);
}

void GlContext::MoveNative(QThread* thread) {
    // The context's group goes with it. Qt deletes a group at once when its last context is
    // destroyed on the group's own thread, and otherwise leaves it to that thread's event
    // loop; a group left behind on a loop thread that has no event loop (or has ended) would
    // never be deleted.
    QOpenGLContextGroup* group = native_->shareGroup();
    native_->moveToThread(thread);
    if (group && (group->thread() == QThread::currentThread() || group->thread() == nullptr))
        group->moveToThread(thread);
}
