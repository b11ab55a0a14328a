/*
 * Runs one mirror window, which is either an ordinary window shaped to the frame's ratio or a
 * full-screen cast on one display. m_intendedContentSize holds the wanted windowed size; the
 * functions that apply it keep the size they ask for in m_requestedSize, so that a later resize
 * signal can be told from the user's own resizing. User resizes are left to settle, then reshaped
 * and stored. m_isCasting decides which of the two modes the signal handlers act for. Closing is
 * one way: after markClosed() neither showing nor casting does anything.
 */
#include "framemirrorwindowcontroller.h"

#include <projection/framemirrorgeometry.h>
#include <projection/framemirrorstate.h>
#include <settings/preferencesstore.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcMirror, "kelm.sarn.viewer.mirror")

FrameMirrorWindowController::FrameMirrorWindowController(QQmlEngine &engine,
                                                         SarnFrameMirrorState &state,
                                                         SarnPreferencesStore &preferences,
                                                         QQuickWindow *parentWindow,
                                                         QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_parentWindow(parentWindow)
{
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Sarn/Mirror/FrameMirrorWindow.qml"_s));
    // Qt 6.4 fails hard when asked to make a component that did not load.
    QObject *made =
        component.isReady()
            ? component.createWithInitialProperties({{u"mirror"_s, QVariant::fromValue(&state)}})
            : nullptr;
    m_window = qobject_cast<QQuickWindow *>(made);
    // Null as well when the QML made something that is not a window, which is then deleted. The
    // controller is left without a window, and nothing gets connected.
    if (!m_window) {
        qCWarning(lcMirror) << "The mirror window could not be made:" << component.errorString();
        delete made;
        return;
    }
    QQmlEngine::setObjectOwnership(m_window, QQmlEngine::CppOwnership);
    // Never outlives the engine that made it.
    m_window->QObject::setParent(&engine);

    // The size the user last gave the window, reshaped to the frame's ratio.
    const QSizeF remembered(preferences.frameMirrorContentWidth(),
                            preferences.frameMirrorContentHeight());
    // Only the longer side is taken over, so 960 by 540 and 540 by 960 both give 960. A side of 1
    // or less means no usable size and gives the preferred length.
    const double longSide = remembered.width() > 1 && remembered.height() > 1
                                ? std::max(remembered.width(), remembered.height())
                                : sarn::frameMirrorPreferredLongSide;
    m_intendedContentSize =
        sarn::frameMirrorFittedContentSize(visibleFrame(), state.aspectRatio(), longSide);
    if (QScreen *screen = referenceScreen())
        m_window->setScreen(screen);
    applyWindowedLimits();
    placeOverParent();

    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(userResizeSettleMilliseconds);
    connect(&m_settleTimer, &QTimer::timeout, this, &FrameMirrorWindowController::settleUserResize);
    connect(&state, &SarnFrameMirrorState::aspectRatioChanged, this,
            &FrameMirrorWindowController::aspectRatioChanged);
    // Connected after the first placement, so the sizes set above are not taken for the user's.
    connect(m_window, &QWindow::widthChanged, this, &FrameMirrorWindowController::windowResized);
    connect(m_window, &QWindow::heightChanged, this, &FrameMirrorWindowController::windowResized);
    connect(m_window, &QWindow::windowStateChanged, this,
            &FrameMirrorWindowController::windowStateChanged);
    // Closed by its own button or by the desktop.
    connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
        // The window is made hidden, so hiding counts only once it has been shown. Its present
        // state is asked as well, because it may be visible again by now.
        if (!visible && m_window && !m_window->isVisible() && m_hasBeenShown)
            markClosed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            &FrameMirrorWindowController::screenRemoved);
    // The mirror goes with the editor window, and with the application.
    if (m_parentWindow)
        connect(m_parentWindow, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible)
                close();
        });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &FrameMirrorWindowController::close);
    // Escape and the stop key on the window itself, while it is cast.
    connect(m_window, SIGNAL(stopCastingRequested()), this, SIGNAL(stopCastingRequested()));
}

FrameMirrorWindowController::~FrameMirrorWindowController()
{
    if (m_window) {
        // Set before hide(), whose visibleChanged can run markClosed(): with the flag up, closed()
        // is not emitted from a controller being destroyed.
        m_isClosing = true;
        m_window->hide();
        m_window->deleteLater();
    }
}

bool FrameMirrorWindowController::showsPicture() const
{
    const QQuickItem *picture =
        m_window ? m_window->findChild<QQuickItem *>(u"mirrorPicture"_s) : nullptr;
    return picture && picture->property("hasPicture").toBool();
}

bool FrameMirrorWindowController::canPlaceWindows()
{
    return !QGuiApplication::platformName().startsWith(u"wayland"_s);
}

QScreen *FrameMirrorWindowController::referenceScreen() const
{
    if (m_parentWindow && m_parentWindow->screen())
        return m_parentWindow->screen();
    return QGuiApplication::primaryScreen();
}

std::optional<QRectF> FrameMirrorWindowController::visibleFrame() const
{
    QScreen *screen = m_window && m_window->screen() ? m_window->screen() : referenceScreen();
    if (!screen)
        return std::nullopt;
    return QRectF(screen->availableGeometry());
}

void FrameMirrorWindowController::applyWindowedLimits()
{
    const QSizeF minimum = sarn::frameMirrorMinimumContentSize(m_state.aspectRatio());
    // Rounded up, so whole pixels do not fall below the minimum: 213.3 becomes 214.
    m_window->setMinimumSize(
        QSize(int(std::ceil(minimum.width())), int(std::ceil(minimum.height()))));
}

void FrameMirrorWindowController::applyContentSize(const QSizeF &size)
{
    if (!m_window)
        return;
    const QSize whole(std::max(1, int(std::lround(size.width()))),
                      std::max(1, int(std::lround(size.height()))));
    QRectF frame(QPointF(0, 0), QSizeF(whole));
    // Grows and shrinks about the window's centre. A window of 800 by 600 at (100, 100) has its
    // centre at (500, 400), so a size of 960 by 540 puts the corner at (20, 130) before the
    // clamping.
    frame.moveCenter(QRectF(m_window->geometry()).center());
    frame = sarn::frameMirrorClampedFrame(frame, visibleFrame());
    // Noted before setGeometry(), which may send the resize signals while it runs; windowResized()
    // compares with it.
    m_requestedSize = whole;
    m_window->setGeometry(frame.toRect());
}

void FrameMirrorWindowController::placeOverParent()
{
    const QSize whole(std::max(1, int(std::lround(m_intendedContentSize.width()))),
                      std::max(1, int(std::lround(m_intendedContentSize.height()))));
    QRectF frame(QPointF(0, 0), QSizeF(whole));
    if (m_parentWindow)
        frame.moveCenter(QRectF(m_parentWindow->frameGeometry()).center());
    else if (QScreen *screen = referenceScreen())
        frame.moveCenter(QRectF(screen->availableGeometry()).center());
    frame = sarn::frameMirrorClampedFrame(frame, visibleFrame());
    m_requestedSize = whole;
    m_window->setGeometry(frame.toRect());
}

void FrameMirrorWindowController::showWindow()
{
    if (!m_window || m_isClosing)
        return;
    const bool wasCasting = m_isCasting;
    // Cleared before showNormal(), so windowStateChanged() does not take the change for a cast
    // ended by the user.
    m_isCasting = false;
    m_castScreen = nullptr;
    if (m_window->windowStates() & Qt::WindowFullScreen)
        m_window->showNormal();
    if (wasCasting) {
        if (QScreen *screen = referenceScreen())
            m_window->setScreen(screen);
        // A mirror back from a cast is fitted anew, as the ratio may have changed while
        // aspectRatioChanged() was ignoring it.
        m_intendedContentSize = sarn::frameMirrorFittedContentSize(
            visibleFrame(), m_state.aspectRatio(),
            std::max({sarn::frameMirrorPreferredLongSide, m_intendedContentSize.width(),
                      m_intendedContentSize.height()}));
        applyWindowedLimits();
        placeOverParent();
    } else {
        applyWindowedLimits();
        applyContentSize(m_intendedContentSize);
    }
    noteCasting();
    m_hasBeenShown = true;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    // Resizes from now on are the user's.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A cast may have begun before this queued call runs; its geometry must stay.
            if (!m_window || m_isCasting)
                return;
            applyContentSize(m_intendedContentSize);
            m_tracksUserResizes = true;
        },
        Qt::QueuedConnection);
}

void FrameMirrorWindowController::castTo(QScreen *screen)
{
    if (!m_window || m_isClosing || !screen)
        return;
    if (m_window->windowStates().testFlag(Qt::WindowFullScreen)) {
        // Already filling that screen: nothing to toggle.
        if (m_window->screen() == screen && (m_isCasting || !canPlaceWindows())) {
            // Where windows cannot be placed, a full-screen window on that screen counts as cast
            // even if no cast was running.
            m_isCasting = true;
            m_castScreen = screen;
            m_castReachedFullScreen = true;
            noteCasting();
            return;
        }
        // Another screen: full screen is asked for again once the window is there.
        m_isCasting = false;
        // m_isCasting is down during this call so that leaving full screen is not read as the end
        // of the cast. Listeners hear nothing in between: noteCasting() runs only once the new
        // screen is set.
        m_window->showNormal();
    }
    m_isCasting = true;
    // Until full screen is reached, other state changes must not end the cast.
    m_castReachedFullScreen = false;
    m_castScreen = screen;
    m_settleTimer.stop();
    // The windowed minimum follows the frame's ratio and could keep the window from taking the
    // screen's size.
    m_window->setMinimumSize(QSize(1, 1));
    m_window->setScreen(screen);
    if (canPlaceWindows()) {
        m_requestedSize = screen->geometry().size();
        m_window->setGeometry(screen->geometry());
    }
    noteCasting();
    m_hasBeenShown = true;
    if (!m_window->isVisible())
        m_window->show();
    m_window->raise();
    m_window->requestActivate();
    QTimer::singleShot(castFullScreenDelayMilliseconds, this, [this] {
        if (!m_window || !m_isCasting)
            return;
        if (!(m_window->windowStates() & Qt::WindowFullScreen))
            m_window->showFullScreen();
        // windowResized() still ignores everything while cast; this matters once the cast has
        // ended.
        m_tracksUserResizes = true;
    });
    qCDebug(lcMirror) << "cast to" << screen->name();
}

void FrameMirrorWindowController::close()
{
    if (m_isClosing || !m_window)
        return;
    // Marks first, so the hiding that follows does not emit closed() again. closed() thus goes out
    // while m_window is still needed on the next line, and a listener must not destroy this
    // controller inside it.
    markClosed();
    m_window->close();
}

void FrameMirrorWindowController::markClosed()
{
    if (m_isClosing && !m_window)
        return;
    // Can run twice for one closing, from close() and from the window's visibleChanged; only the
    // first emits closed().
    const bool first = !m_isClosing;
    m_isClosing = true;
    m_settleTimer.stop();
    m_isCasting = false;
    m_castScreen = nullptr;
    noteCasting();
    if (first)
        Q_EMIT closed();
}

void FrameMirrorWindowController::noteCasting()
{
    QScreen *now = m_isCasting ? m_castScreen.data() : nullptr;
    // Compared with the screen last told, so repeated calls are silent and a move from one display
    // to another is told once.
    if (now == m_toldCastScreen)
        return;
    m_toldCastScreen = now;
    if (m_window)
        m_window->setProperty("isCasting", now != nullptr);
    Q_EMIT castingChanged();
}

void FrameMirrorWindowController::aspectRatioChanged()
{
    if (!m_window || m_isCasting)
        return;
    const double ratio = m_state.aspectRatio();
    applyWindowedLimits();
    const QSizeF size = m_intendedContentSize;
    // Small differences are left alone: 960 by 540 is 1.778, so a ratio of 1.78 changes nothing,
    // while 1.6 leads to a new fit.
    if (size.width() <= 1 || size.height() <= 1 ||
        std::abs(size.width() / std::max(size.height(), 1.0) - ratio) <= 0.01)
        return;
    m_intendedContentSize = sarn::frameMirrorFittedContentSize(
        visibleFrame(), ratio,
        std::max({sarn::frameMirrorPreferredLongSide, size.width(), size.height()}));
    applyContentSize(m_intendedContentSize);
}

void FrameMirrorWindowController::windowResized()
{
    if (!m_tracksUserResizes || m_isCasting || m_isClosing || !m_window->isVisible() ||
        (m_window->windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        return;
    if (m_window->size() == m_requestedSize)
        return;
    m_settleTimer.start();
}

void FrameMirrorWindowController::settleUserResize()
{
    if (!m_window || m_isCasting)
        return;
    const QSize size = m_window->size();
    if (size.width() <= 1 || size.height() <= 1)
        return;
    // The side the user changed most keeps its length; the other follows the frame's ratio.
    const double ratio = m_state.aspectRatio();
    const QSizeF minimum = sarn::frameMirrorMinimumContentSize(ratio);
    const QSizeF before = m_intendedContentSize;
    // With 960 by 540 before and 1000 by 700 now, the height changed by about 0.30 and the width
    // by 0.04, so the height leads: at 16:9 the result is about 1244 by 700. Equal changes follow
    // the width.
    const bool followsHeight =
        before.width() > 1 && before.height() > 1 &&
        std::abs(size.height() / before.height() - 1) > std::abs(size.width() / before.width() - 1);
    QSizeF shaped = followsHeight
                        ? QSizeF(std::max(double(size.height()), minimum.height()) * ratio,
                                 std::max(double(size.height()), minimum.height()))
                        : QSizeF(std::max(double(size.width()), minimum.width()),
                                 std::max(double(size.width()), minimum.width()) / ratio);
    if (const std::optional<QRectF> area = visibleFrame()) {
        // Shrinks both sides alike to keep the ratio, and never enlarges: in an area of 1200 by
        // 900 the factor for 1244 by 700 is about 0.964, giving 1200 by 675.
        const double factor =
            std::min({1.0, area->width() / shaped.width(), area->height() / shaped.height()});
        shaped *= factor;
    }
    m_intendedContentSize = shaped;
    remember(shaped);
    applyContentSize(shaped);
}

void FrameMirrorWindowController::remember(const QSizeF &size)
{
    // Whole numbers are enough, as the constructor takes only the longer side and works out the
    // other from the ratio.
    m_preferences.setFrameMirrorContentWidth(std::round(size.width()));
    m_preferences.setFrameMirrorContentHeight(std::round(size.height()));
}

void FrameMirrorWindowController::windowStateChanged(Qt::WindowState state)
{
    if (!m_isCasting)
        return;
    if (state == Qt::WindowFullScreen) {
        m_castReachedFullScreen = true;
        return;
    }
    // Full screen left while cast (by the user or the desktop): a window again, at the fitted
    // size for the ratio.
    if (!m_castReachedFullScreen)
        return;
    m_isCasting = false;
    m_castScreen = nullptr;
    noteCasting();
    m_intendedContentSize = sarn::frameMirrorFittedContentSize(
        visibleFrame(), m_state.aspectRatio(), sarn::frameMirrorPreferredLongSide);
    applyWindowedLimits();
    // Queued so that the size is set after this state change has been dealt with.
    QMetaObject::invokeMethod(
        this, [this] { applyContentSize(m_intendedContentSize); }, Qt::QueuedConnection);
}

void FrameMirrorWindowController::screenRemoved(QScreen *screen)
{
    if (!m_isCasting || screen != m_castScreen)
        return;
    qCDebug(lcMirror) << "the cast screen went away";
    // Ends the cast and brings the mirror back to the editor's screen as a window, before
    // castScreenLost() is emitted.
    showWindow();
    Q_EMIT castScreenLost();
}
