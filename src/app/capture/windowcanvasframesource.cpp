#include "windowcanvasframesource.h"

#include "canvasframeshaping.h"

#include <capture/captureaudiosource.h>

#include <QCursor>
#include <QMutexLocker>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRecursiveMutex>
#include <QSGRendererInterface>
#include <QThreadPool>

#include <atomic>

namespace {

struct FilmingSettings
{
    QRectF sourceRect;
    QSize outputSize;
    int framesPerSecond = 1;
    bool showsCursor = false;
};

// A frame read back and waiting for the worker: the device pixels of the filmed rectangle.
struct ReadBack
{
    QImage pixels;
    bool bottomRowFirst = false;
    std::optional<QPointF> cursorInCrop;
    qreal devicePixelRatio = 1;
    qint64 steadyNanoseconds = 0;
};

bool rendersThroughOpenGL(QQuickWindow *window)
{
    const QSGRendererInterface *renderer = window->rendererInterface();
    return renderer && renderer->graphicsApi() == QSGRendererInterface::OpenGL;
}

// Reads the device rectangle (top-left origin) of the frame just rendered into the window's back
// buffer; the rows come bottom first. Runs with the window's context current.
QImage readBackBuffer(QOpenGLContext *context, QRect rect, int frameHeight)
{
    QImage pixels(rect.size(), QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return {};
    QOpenGLFunctions *gl = context->functions();
    // Errors the scene graph left behind are not this read's.
    for (int i = 0; i < 8 && gl->glGetError() != GL_NO_ERROR; ++i) {
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(rect.x(), frameHeight - rect.y() - rect.height(), rect.width(), rect.height(),
                     GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
    return gl->glGetError() == GL_NO_ERROR ? pixels : QImage();
}

} // namespace

// The state the GUI thread, the window's rendering thread and the worker share. The rendering
// thread's connections hold it, so it outlives a frame in flight when the source goes; the
// worker's jobs only point at it, and it waits for them before it goes.
struct SarnWindowCanvasFrameSource::Shared
{
    explicit Shared(SarnWindowCanvasFrameSource *source)
        : owner(source)
    {
        // One worker: pictures leave in the order they were rendered.
        finisher.setMaxThreadCount(1);
    }
    ~Shared() { finisher.waitForDone(); }

    // Hands a read-back to the worker unless the filming it belongs to has ended.
    void finish(ReadBack readBack, quint64 forSession);
    // Where the pointer is in the filmed device rectangle, when it is to be drawn and is inside.
    std::optional<QPointF> cursorIn(QRect deviceRect, qreal devicePixelRatio) const;

    SarnWindowCanvasFrameSource *const owner;
    QThreadPool finisher;
    std::atomic<bool> finishing = false;

    // Guarded by mutex (recursive: a receiver of frameCaptured may ask for the statistics).
    mutable QRecursiveMutex mutex;
    quint64 session = 0;
    bool filming = false;
    FilmingSettings settings;
    std::optional<QPointF> cursorInWindow;
    SarnCanvasFrameStatistics statistics;

    // The rendering thread's own: what the last synchronisation found.
    quint64 renderSession = 0;
    bool renderThroughOpenGL = false;
    QRect renderDeviceRect;
    int renderFrameHeight = 0;
    qreal renderDevicePixelRatio = 1;
    SarnFrameRateGate renderGate{1};
    // The GUI thread's own, for windows filmed by grabbing.
    SarnFrameRateGate grabGate{1};
};

std::optional<QPointF> SarnWindowCanvasFrameSource::Shared::cursorIn(QRect deviceRect,
                                                                     qreal devicePixelRatio) const
{
    QMutexLocker lock(&mutex);
    if (!settings.showsCursor || !cursorInWindow)
        return std::nullopt;
    const QPointF device = *cursorInWindow * devicePixelRatio;
    if (!QRectF(deviceRect).contains(device))
        return std::nullopt;
    return device - QPointF(deviceRect.topLeft());
}

void SarnWindowCanvasFrameSource::Shared::finish(ReadBack readBack, quint64 forSession)
{
    QMutexLocker lock(&mutex);
    if (!filming || session != forSession)
        return;
    const QSize outputSize = settings.outputSize;
    finishing = true;
    finisher.start([this, readBack = std::move(readBack), forSession, outputSize] {
        const qint64 began = sarn::steadyNanoseconds();
        const QImage picture =
            sarn::finishCanvasFrame(readBack.pixels, readBack.bottomRowFirst, outputSize,
                                    readBack.cursorInCrop, readBack.devicePixelRatio);
        QMutexLocker delivering(&mutex);
        if (filming && session == forSession && !picture.isNull()) {
            statistics.finishingNanoseconds += sarn::steadyNanoseconds() - began;
            ++statistics.delivered;
            // Under the lock, so that stop() returns only once no picture is on its way out.
            Q_EMIT owner->frameCaptured(picture, readBack.steadyNanoseconds);
        }
        finishing = false;
    });
}

SarnWindowCanvasFrameSource::SarnWindowCanvasFrameSource(QQuickWindow *window, QObject *parent)
    : SarnCaptureFrameSource(parent)
    , m_window(window)
    , m_shared(std::make_shared<Shared>(this))
{
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, &SarnWindowCanvasFrameSource::tick);
    if (window)
        connect(window, &QObject::destroyed, this, &SarnWindowCanvasFrameSource::onWindowDestroyed);
}

SarnWindowCanvasFrameSource::~SarnWindowCanvasFrameSource()
{
    stop();
    // A picture being made still points at this object.
    m_shared->finisher.waitForDone();
}

std::optional<SarnRecordingFailure> SarnWindowCanvasFrameSource::start(const QRectF &sourceRect,
                                                                       QSize outputSize,
                                                                       int framesPerSecond,
                                                                       bool showsCursor)
{
    if (!m_window)
        return SarnRecordingFailure::of(CaptureError::Kind::CaptureWindowUnavailable);
    stop();
    const int rate = std::max(1, framesPerSecond);
    {
        QMutexLocker lock(&m_shared->mutex);
        ++m_shared->session;
        m_shared->filming = true;
        m_shared->settings = {sourceRect, outputSize, rate, showsCursor};
        m_shared->statistics = {};
        m_shared->cursorInWindow.reset();
    }
    m_shared->grabGate = SarnFrameRateGate(rate);
    m_tickStep = 1'000'000'000LL / rate;
    m_nextTick = sarn::steadyNanoseconds();

    QQuickWindow *window = m_window;
    std::shared_ptr<Shared> shared = m_shared;
    // Both run on the rendering thread (the GUI thread under the basic render loop). The GUI
    // thread waits while the window synchronises, so its size and ratio can be read there.
    m_windowConnections << connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [window, shared] {
            QMutexLocker lock(&shared->mutex);
            if (shared->renderSession != shared->session) {
                shared->renderSession = shared->session;
                shared->renderGate = SarnFrameRateGate(shared->settings.framesPerSecond);
            }
            shared->renderThroughOpenGL = rendersThroughOpenGL(window);
            const qreal ratio = window->effectiveDevicePixelRatio();
            const QSize frame = (QSizeF(window->size()) * ratio).toSize();
            shared->renderDevicePixelRatio = ratio;
            shared->renderFrameHeight = frame.height();
            shared->renderDeviceRect =
                sarn::captureDeviceRect(shared->settings.sourceRect, ratio, frame);
        },
        Qt::DirectConnection);
    m_windowConnections << connect(
        window, &QQuickWindow::afterRendering, window,
        [window, shared] {
            QOpenGLContext *context = QOpenGLContext::currentContext();
            if (!shared->renderThroughOpenGL || !context || shared->renderDeviceRect.isEmpty())
                return;
            const qint64 now = sarn::steadyNanoseconds();
            if (!shared->renderGate.admit(now))
                return;
            if (shared->finishing) {
                QMutexLocker lock(&shared->mutex);
                ++shared->statistics.dropped;
                return;
            }
            window->beginExternalCommands();
            ReadBack readBack;
            readBack.pixels =
                readBackBuffer(context, shared->renderDeviceRect, shared->renderFrameHeight);
            window->endExternalCommands();
            if (readBack.pixels.isNull())
                return;
            readBack.bottomRowFirst = true;
            readBack.devicePixelRatio = shared->renderDevicePixelRatio;
            readBack.cursorInCrop =
                shared->cursorIn(shared->renderDeviceRect, shared->renderDevicePixelRatio);
            readBack.steadyNanoseconds = now;
            {
                QMutexLocker lock(&shared->mutex);
                shared->statistics.readBackNanoseconds += sarn::steadyNanoseconds() - now;
            }
            shared->finish(std::move(readBack), shared->renderSession);
        },
        Qt::DirectConnection);

    tick();
    return std::nullopt;
}

void SarnWindowCanvasFrameSource::stop()
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->filming = false;
    }
    m_frameTimer.stop();
    disconnectFromWindow();
}

bool SarnWindowCanvasFrameSource::isFilming() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->filming;
}

SarnCanvasFrameStatistics SarnWindowCanvasFrameSource::statistics() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->statistics;
}

void SarnWindowCanvasFrameSource::tick()
{
    QQuickWindow *window = m_window;
    if (!window || !isFilming())
        return;
    scheduleTick();
    grabOrAskForFrame(window);
}

void SarnWindowCanvasFrameSource::scheduleTick()
{
    // A still scene renders nothing: frames are asked for at the rate, so the recording's length
    // matches the time filmed. The ticks keep to a grid of exact steps (a repeating timer's whole
    // milliseconds would drift against the rate and lose a frame now and then).
    const qint64 now = sarn::steadyNanoseconds();
    m_nextTick += m_tickStep;
    if (m_nextTick <= now)
        m_nextTick = now + m_tickStep;
    m_frameTimer.start(int((m_nextTick - now + 999'999) / 1'000'000));
}

void SarnWindowCanvasFrameSource::grabOrAskForFrame(QQuickWindow *window)
{
    quint64 session = 0;
    FilmingSettings settings;
    {
        QMutexLocker lock(&m_shared->mutex);
        if (!m_shared->filming)
            return;
        session = m_shared->session;
        settings = m_shared->settings;
        if (settings.showsCursor)
            m_shared->cursorInWindow = QPointF(window->mapFromGlobal(QCursor::pos()));
    }
    if (rendersThroughOpenGL(window)) {
        window->update();
        return;
    }
    // Another scene graph (the software one): no back buffer to read, so the window renders a
    // picture of itself at the rate, here on the GUI thread.
    const qint64 now = sarn::steadyNanoseconds();
    if (!window->isExposed() || !m_shared->grabGate.admit(now))
        return;
    if (m_shared->finishing) {
        QMutexLocker lock(&m_shared->mutex);
        ++m_shared->statistics.dropped;
        return;
    }
    const QImage frame = window->grabWindow();
    if (frame.isNull())
        return;
    const qreal ratio = window->effectiveDevicePixelRatio();
    const QRect deviceRect = sarn::captureDeviceRect(settings.sourceRect, ratio, frame.size());
    ReadBack readBack;
    readBack.pixels = frame.copy(deviceRect);
    readBack.devicePixelRatio = ratio;
    readBack.cursorInCrop = m_shared->cursorIn(deviceRect, ratio);
    readBack.steadyNanoseconds = now;
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->statistics.readBackNanoseconds += sarn::steadyNanoseconds() - now;
    }
    m_shared->finish(std::move(readBack), session);
}

void SarnWindowCanvasFrameSource::onWindowDestroyed()
{
    if (!isFilming())
        return;
    stop();
    Q_EMIT failed(SarnRecordingFailure::of(CaptureError::Kind::CaptureWindowUnavailable));
}

void SarnWindowCanvasFrameSource::disconnectFromWindow()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_windowConnections))
        disconnect(connection);
    m_windowConnections.clear();
}
