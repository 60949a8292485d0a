// The one OpenGL context of a display object: created for its window (or an off-screen surface
// when there is none), current on one thread at a time, shared by the object's surfaces and
// its 3D device. It also keeps who has GL work queued, so that queued draws are issued before
// anybody else touches GL, and it tells everybody when the context is lost.
#pragma once

#include <QSurfaceFormat>
#include <cstdint>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFunctions_3_0;
class QSurface;
class QThread;
class QWindow;
class MemorySurface;

using GlFunctions = QOpenGLFunctions_3_0;

// Something with GL work queued that must be issued before anybody else uses GL.
class IPendingDraws {
public:
    virtual void FlushDraws() = 0;

protected:
    ~IPendingDraws() = default;
};

// Told when a surface of the context goes away, so that nothing keeps a dangling pointer.
class ISurfaceObserver {
public:
    virtual void SurfaceDestroyed(MemorySurface* surface) = 0;

protected:
    ~ISurfaceObserver() = default;
};

class GlContext final : public IGraphicsContext {
public:
    // Fixed-function GL needs a compatibility context. Asking for a 3.0 or later version alone
    // is not enough: without QSurfaceFormat::DeprecatedFunctions Mesa hands out a forward-
    // compatible core context, in which glBegin, the matrix stack and the fixed lights do not
    // exist.
    static QSurfaceFormat SurfaceFormat();
    // A created native context of SurfaceFormat(), from the platform's own GL or, where there
    // is no display, from surfaceless EGL; null when neither can give one.
    static QOpenGLContext* CreateNativeContext();

    GlContext() = default;
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Creates the context and makes it current on the calling thread (the GUI thread: the
    // window or the off-screen surface is made here). window null: nothing can be presented.
    bool Create(QWindow* window);
    bool IsCreated() const { return native_ != nullptr; }
    // Makes the context current here if it is not; false when it is lost or another thread
    // holds it.
    bool EnsureCurrent();
    GlFunctions* Gl() const { return gl_; }
    QOpenGLContext* Native() const { return native_; }
    QWindow* Window() const { return window_; }
    // glProvokingVertex(FIRST) is set: flat shading takes a primitive's first vertex, as the
    // device's callers expect. Without it the batches list the first vertex last instead.
    bool FirstVertexProvokes() const { return firstVertexProvokes_; }

    // Bumped whenever the context is (re)made: GL names from an older one are meaningless.
    uint64_t Generation() const { return generation_; }
    bool IsLost() const { return lost_; }
    // The context is gone: every surface reports lost until it is restored.
    void MarkLost();
    // Destroys the native context as a driver reset would (tests use it); the next
    // failingRecoveries recoveries fail, as while a device is still being reset.
    void SimulateLoss(int failingRecoveries = 0);
    // After a loss: a new native context on the calling thread. Surfaces call it on Restore.
    bool Recover();

    // Queued work: becoming the pending producer issues the previous producer's work first.
    void SetPending(IPendingDraws* producer);
    void FlushPending();
    // The producer goes away; its queued work is dropped with it.
    void DropPending(IPendingDraws* producer);
    // Who last set the GL state; a producer that finds another one re-applies all of its own.
    const void* StateOwner() const { return stateOwner_; }
    void SetStateOwner(const void* owner) { stateOwner_ = owner; }
    // The framebuffer bound for drawing, so that rebinding the same one costs nothing.
    unsigned int BoundFramebuffer() const { return boundFramebuffer_; }
    void BindFramebuffer(unsigned int framebuffer);
    // Someone bound the read or draw framebuffer alone: the next BindFramebuffer binds both.
    void ForgetBoundFramebuffer() { boundFramebuffer_ = ~0u; }

    void AddSurface(MemorySurface* surface);
    void RemoveSurface(MemorySurface* surface);
    void AddObserver(ISurfaceObserver* observer);
    void RemoveObserver(ISurfaceObserver* observer);

    // Notes the window's framebuffer size; true when it differs from the last one noted.
    bool FollowWindowSize(int width, int height);
    // Presents the window's back buffer (after the caller drew into framebuffer 0).
    void SwapBuffers();
    // The window's framebuffer object (0 on X11).
    unsigned int DefaultFramebuffer() const;
    // The depth bits of the window's own framebuffer; 0 without a window (or a context).
    int WindowDepthBits();

    // IGraphicsContext
    bool MakeCurrent() override;
    void DoneCurrent() override;
    void Detach() override;
    bool Attach() override;
    // Qt-aware callers can push the context to a known thread instead of Detach/Attach.
    void MoveToThread(QThread* thread);

private:
    bool MakeNative();
    void DestroyNative();
    // Gives the native context and its group to thread (null: to none, for pulling).
    void MoveNative(QThread* thread);

    QOpenGLContext* native_ = nullptr;
    QOffscreenSurface* offscreen_ = nullptr;
    QWindow* window_ = nullptr;
    QSurface* surface_ = nullptr;
    GlFunctions* gl_ = nullptr;
    bool firstVertexProvokes_ = false;
    bool lost_ = false;
    int failingRecoveries_ = 0;
    uint64_t generation_ = 0;
    IPendingDraws* pending_ = nullptr;
    const void* stateOwner_ = nullptr;
    unsigned int boundFramebuffer_ = ~0u;
    int windowDepthBits_ = -1;
    int windowWidth_ = -1;
    int windowHeight_ = -1;
    std::vector<MemorySurface*> surfaces_;
    std::vector<ISurfaceObserver*> observers_;
};
