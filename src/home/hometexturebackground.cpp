/*
 * Shows slowly changing blobs behind the home, drawn into an image on a worker thread and handed
 * to the scene graph as a texture. A timer advances the simulation in fixed steps and asks for a
 * drawing, of which at most one runs at a time. updateRunning decides from visibility, size and
 * quality whether the timer runs, and the measured drawing times can change that quality. Pointer
 * events are watched on the window, pass through a gate and reach the simulation as positions. All
 * state is kept on the GUI thread; the worker gets a copy of what it needs.
 */
#include "hometexturebackground.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Steps taken at most per tick: after a stall the blobs go on from where they were instead of
// jumping through the time that passed.
constexpr int maxStepsPerTick = 4;

// The picture and the texture made of it, which the node owns (and so frees on the scene
// graph's thread).
class BackdropNode : public QSGNode
{
public:
    // As a child the picture is deleted with this node, but an image node does not own its texture
    // by default, hence the separate owner below.
    explicit BackdropNode(QSGImageNode *picture)
        : image(picture)
    {
        appendChildNode(picture);
    }
    QSGImageNode *image;
    std::unique_ptr<QSGTexture> texture;
};

// SARN_HOME_TEXTURE=off|full|half|still fixes the backdrop for a run (a benchmark that sets the
// home with and without it side by side); anything else leaves the choice to the app.
std::optional<HomeTextureQuality> forcedQuality(bool &isOff)
{
    const QByteArray asked = qgetenv("SARN_HOME_TEXTURE");
    // Off is not a quality, so it is told through isOff, while the result stays empty just as for
    // an unset variable. The values are compared exactly, so "Full" counts as unset.
    isOff = asked == "off";
    if (asked == "full")
        return HomeTextureQuality::Full;
    if (asked == "half")
        return HomeTextureQuality::Half;
    if (asked == "still")
        return HomeTextureQuality::Still;
    return std::nullopt;
}

// Expects one of the three mouse types observePointer lets through; whatever is neither press nor
// release is read as a move. buttons() holds what is down during the move, which tells a drag from
// a plain move.
HomeTexturePointerGate::Kind pointerKind(const QMouseEvent &event)
{
    using Kind = HomeTexturePointerGate::Kind;
    if (event.type() == QEvent::MouseButtonPress)
        return Kind::Pressed;
    if (event.type() == QEvent::MouseButtonRelease)
        return Kind::Released;
    return event.buttons().testFlag(Qt::LeftButton) ? Kind::Dragged : Kind::Moved;
}

} // namespace

HomeTextureBackground::HomeTextureBackground(QQuickItem *parent)
    : QQuickItem(parent)
    , m_simulation(QRandomGenerator::system()->generate())
{
    // Without this flag the scene graph would not call updatePaintNode.
    setFlag(ItemHasContents);
    // Never a target of clicks, hovers or drops: the pointer is read from the window.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_forcedQuality = forcedQuality(m_isOff);
    m_clock.start();
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &HomeTextureBackground::tick);
    m_pointerFlush.setSingleShot(true);
    m_pointerFlush.setTimerType(Qt::PreciseTimer);
    connect(&m_pointerFlush, &QTimer::timeout, this, &HomeTextureBackground::flushPointer);
    connect(&m_draw, &QFutureWatcher<Drawn>::finished, this, &HomeTextureBackground::drawFinished);
}

HomeTextureBackground::~HomeTextureBackground()
{
    // Takes the event filter and the connections off while the members they use still exist. The
    // wait after it can last as long as one drawing and keeps the worker from outliving the item.
    watchWindow(nullptr);
    m_draw.waitForFinished();
}

void HomeTextureBackground::setIsDark(bool isDark)
{
    if (m_isDark == isDark)
        return;
    m_isDark = isDark;
    Q_EMIT isDarkChanged();
    // Only the colours change; the blobs go on where they are.
    requestDraw();
}

void HomeTextureBackground::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(m_cornerRadius, radius))
        return;
    m_cornerRadius = radius;
    Q_EMIT cornerRadiusChanged();
    requestDraw();
}

QString HomeTextureBackground::qualityName() const
{
    if (m_isOff)
        return QStringLiteral("off");
    // The quality is chosen when the first window is known, so until then the name is empty.
    return m_quality ? HomeTexture::nameOf(*m_quality) : QString();
}

QPointF HomeTextureBackground::blobCentre(int index) const
{
    const auto &blobs = m_simulation.blobs();
    if (index < 0 || std::size_t(index) >= blobs.size())
        return {};
    return {blobs[std::size_t(index)].x, blobs[std::size_t(index)].y};
}

void HomeTextureBackground::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The window is swapped first, because updateRunning judges by the new one. After a change of
    // pixel ratio, a still picture is redrawn at once and a moving one picks up the new scale with
    // its next tick.
    if (change == ItemSceneChange)
        watchWindow(value.window);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged ||
        change == ItemDevicePixelRatioHasChanged)
        updateRunning();
}

void HomeTextureBackground::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A mere move needs no new picture. An empty size is not passed to the simulation, but
    // updateRunning still hears of it and stops the timer.
    if (newGeometry.size() == oldGeometry.size())
        return;
    if (newGeometry.width() > 0 && newGeometry.height() > 0)
        m_simulation.resize(newGeometry.width(), newGeometry.height());
    updateRunning();
    requestDraw();
}

void HomeTextureBackground::watchWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_windowEvents.attach(nullptr);
    m_window = window;
    // Position, pressed state and a waiting flush belong to the old window and would mislead the
    // simulation in the new one.
    m_pointer.reset();
    m_pointerFlush.stop();
    m_simulation.clearPointer();
    if (!m_window || m_isOff)
        return;
    // Waits for a window because only that tells which renderer is in use. It is chosen once, so a
    // quality reached later by judging survives a change of window.
    if (!m_quality) {
        const bool software =
            m_window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        m_quality = m_forcedQuality.value_or(HomeTexture::startingQuality(software));
        Q_EMIT qualityChanged();
    }
    m_windowEvents.attach(m_window);
    connect(m_window, &QWindow::visibilityChanged, this, &HomeTextureBackground::updateRunning);
}

bool HomeTextureBackground::isShown() const
{
    // Quality and window are tested before the window is asked for its state. updateRunning and
    // startDraw dereference both only behind this check, so a new caller needs it too.
    return !m_isOff && m_quality && m_window && isVisible() && width() > 0 && height() > 0 &&
           m_window->visibility() != QWindow::Hidden &&
           m_window->visibility() != QWindow::Minimized;
}

void HomeTextureBackground::updateRunning()
{
    const bool wasAnimating = m_ticker.isActive();
    // Hidden, minimised, or under an open document: no frames at all.
    const bool animates = isShown() && HomeTexture::frameIntervalOf(*m_quality) > 0;
    // A quality with interval 0 lands here while shown: it gets a single drawing and no timer.
    if (!animates) {
        m_ticker.stop();
        if (isShown())
            requestDraw();
    } else {
        m_ticker.setInterval(HomeTexture::frameIntervalOf(*m_quality));
        if (!m_ticker.isActive()) {
            // The simulated time starts again from now, so the time spent hidden is not caught up.
            m_simulatedUntil = double(m_clock.nsecsElapsed()) / 1e9;
            m_ticker.start();
            requestDraw();
        }
    }
    if (wasAnimating != m_ticker.isActive())
        Q_EMIT isAnimatingChanged();
}

void HomeTextureBackground::tick()
{
    const double now = double(m_clock.nsecsElapsed()) / 1e9;
    for (int steps = 0; steps < maxStepsPerTick && m_simulatedUntil + HomeTexture::frameStep <= now;
         ++steps) {
        m_simulation.step();
        m_simulatedUntil += HomeTexture::frameStep;
    }
    // What is left under one step carries over to the next tick; more is dropped. Ten steps
    // behind, four are taken and the other six forgotten; one and a half behind, one is taken and
    // the half remains.
    if (now - m_simulatedUntil > HomeTexture::frameStep)
        m_simulatedUntil = now;
    requestDraw();
}

void HomeTextureBackground::requestDraw()
{
    if (!isShown())
        return;
    // Requests during a drawing fold into one flag, so a slow machine never builds up a queue of
    // old frames.
    if (m_draw.isRunning()) {
        m_isRedrawWanted = true;
        return;
    }
    startDraw();
}

void HomeTextureBackground::startDraw()
{
    m_isRedrawWanted = false;
    HomeTextureFrame frame;
    frame.scale = m_window->effectiveDevicePixelRatio() * HomeTexture::resolutionOf(*m_quality);
    // Rounded up so the picture has no fewer pixels than the item needs: a width of 100.5 at scale
    // 1.5 is 150.75 and becomes 151.
    frame.pixels =
        QSize(int(std::ceil(width() * frame.scale)), int(std::ceil(height() * frame.scale)));
    frame.cornerRadius = m_cornerRadius;
    frame.palette = HomeTexturePalette::forTheme(m_isDark);
    const auto &blobs = m_simulation.blobs();
    for (std::size_t i = 0; i < blobs.size() && i < std::size_t(HomeTexture::shapeCount); ++i)
        frame.centres.emplace_back(blobs[i].x, blobs[i].y);
    // The frame is captured by value, so the simulation and the item's properties can change while
    // the worker draws. The timer starts inside the task, so waiting for a free thread does not
    // count as drawing time.
    m_draw.setFuture(QtConcurrent::run([frame] {
        QElapsedTimer timer;
        timer.start();
        QImage image = drawHomeTextureField(frame);
        return Drawn{std::move(image), double(timer.nsecsElapsed()) / 1e6};
    }));
}

void HomeTextureBackground::drawFinished()
{
    Drawn drawn = m_draw.result();
    m_image = std::move(drawn.image);
    m_isImageNew = true;
    update();
    if (!m_hasFirstFrame) {
        m_hasFirstFrame = true;
        Q_EMIT hasFirstFrameChanged();
    }
    ++m_framesShown;
    Q_EMIT framesShownChanged();
    judge(drawn.milliseconds);
    // While the timer runs its next tick asks anyway; only a still picture needs the remembered
    // request served here.
    if (m_isRedrawWanted && !m_ticker.isActive())
        requestDraw();
}

void HomeTextureBackground::judge(double milliseconds)
{
    // Times count only while the picture moves and no quality is forced. Once judging reaches a
    // still quality the timer stops, and with it the judging.
    if (m_forcedQuality || !m_quality || !m_ticker.isActive())
        return;
    m_judged.push_back(milliseconds);
    if (m_judged.size() < std::size_t(HomeTexture::judgedFrames))
        return;
    // The median: a frame or two slowed by the window's own start does not decide.
    std::nth_element(m_judged.begin(), m_judged.begin() + std::ptrdiff_t(m_judged.size() / 2),
                     m_judged.end());
    // For times of 3, 4, 5, 6 and 40 the middle one is 5, while their average of 11.6 would be
    // ruled by the one slow frame.
    const HomeTextureQuality next =
        HomeTexture::qualityAfter(*m_quality, m_judged[m_judged.size() / 2]);
    m_judged.clear();
    if (next == *m_quality)
        return;
    m_quality = next;
    Q_EMIT qualityChanged();
    // Gives the timer the new interval or stops it; the request after it replaces the picture
    // drawn at the old resolution.
    updateRunning();
    requestDraw();
}

// The scene graph calls this while the GUI thread is blocked, so the image and its flag are used
// here without a lock.
QSGNode *HomeTextureBackground::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<BackdropNode *>(old);
    if (m_image.isNull() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        QSGImageNode *image = window()->createImageNode();
        image->setFiltering(QSGTexture::Linear);
        node = new BackdropNode(image);
    }
    // A freshly made node has no texture even if the image was already uploaded for an earlier
    // node, so the flag alone is not enough.
    if (m_isImageNew || !node->texture) {
        std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(m_image));
        node->image->setTexture(texture.get());
        // The picture already points to the new texture when this line frees the old one; the
        // other way round it would briefly hold a dangling pointer.
        node->texture = std::move(texture);
        m_isImageNew = false;
    }
    node->image->setRect(boundingRect());
    node->image->setSourceRect(QRectF(QPointF(), node->texture->textureSize()));
    return node;
}

bool HomeTextureBackground::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window)
        observePointer(event);
    // Only ever looked at, never taken.
    return false;
}

void HomeTextureBackground::observePointer(const QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Leave) {
        // Has to be asked before the reset, which forgets whether the pointer was inside.
        if (m_pointer.isInside())
            m_simulation.clearPointer();
        m_pointer.reset();
        m_pointerFlush.stop();
        return;
    }
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease)
        return;
    // The cast holds only because the test above lets through nothing but the three mouse types.
    const auto &mouse = static_cast<const QMouseEvent &>(*event);
    // Only the left button grabs: another button's press or release is no pointer message.
    if (type != QEvent::MouseMove && mouse.button() != Qt::LeftButton)
        return;
    if (!isShown())
        return;
    const double now = double(m_clock.nsecsElapsed()) / 1e9;
    // Qt's y already points down, as the page's does: no flip.
    apply(m_pointer.take(pointerKind(mouse), mapFromScene(mouse.scenePosition()), size(), now));
    scheduleFlush();
}

void HomeTextureBackground::flushPointer()
{
    if (isShown())
        apply(m_pointer.flush(double(m_clock.nsecsElapsed()) / 1e9));
    scheduleFlush();
}

void HomeTextureBackground::scheduleFlush()
{
    const std::optional<double> due = m_pointer.pendingDueAt();
    if (!due) {
        m_pointerFlush.stop();
        return;
    }
    // A timer already running is left alone, so a steady stream of moves cannot keep pushing the
    // flush back.
    if (m_pointerFlush.isActive())
        return;
    const double now = double(m_clock.nsecsElapsed()) / 1e9;
    // Rounded up so the timer is not set short of the due time: 0.0123 s left gives 13 ms. A time
    // already past gives 0.
    m_pointerFlush.start(std::max(0, int(std::ceil((*due - now) * 1000))));
}

void HomeTextureBackground::apply(const HomeTexturePointerGate::Outcome &outcome)
{
    using Action = HomeTexturePointerGate::Outcome::Action;
    // An outcome that is neither Send nor Clear leaves the simulation with the pointer it has.
    if (outcome.action == Action::Send)
        m_simulation.setPointer(outcome.position.x(), outcome.position.y(), outcome.isDown);
    else if (outcome.action == Action::Clear)
        m_simulation.clearPointer();
}
