/*
 * Owns the mirror's state and, while a mirror is open, the controller of its window. Opening
 * checks the document, brings the state up to date, makes the window in the host window's QML
 * engine and connects its signals; showing and casting both start from there. Afterwards session
 * and grid changes run sync(), which writes the state the window reads, or closes the mirror when
 * no document with a payload is left. Whichever way the window ends, dropWindow() destroys its
 * controller and tells the listeners. attachHostWindow() has to come first, since without a host
 * window no mirror can be made.
 */
#include "framemirrorcontroller.h"

#include "framemirrorwindowcontroller.h"

#include <app/shell/commandmenus.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowsettingssource.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/currentsession.h>
#include <projection/framemirrorgeometry.h>
#include <projection/framemirrorstate.h>
#include <settings/preferencesstore.h>

#include <QGuiApplication>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

namespace {

// A copy by value, so that screens can be compared and chosen without holding on to QScreen
// objects.
SarnScreenDescription describe(const QScreen &screen)
{
    SarnScreenDescription description;
    description.name = screen.name();
    description.manufacturer = screen.manufacturer();
    description.model = screen.model();
    description.geometry = screen.geometry();
    description.availableGeometry = screen.availableGeometry();
    description.devicePixelRatio = screen.devicePixelRatio();
    return description;
}

std::optional<QSizeF> sizeOf(const std::optional<SarnRenderSize> &size)
{
    if (!size)
        return std::nullopt;
    return QSizeF(size->width, size->height);
}

} // namespace

QString FrameMirrorController::displayUnavailableMessage()
{
    return u"That display is no longer available. Connect it again and try casting."_s;
}

QString FrameMirrorController::castPlacementHelpText()
{
    if (FrameMirrorWindowController::canPlaceWindows())
        return {};
    return u"On Wayland the desktop chooses the display a full-screen window fills."_s;
}

FrameMirrorController::FrameMirrorController(MainWindowState &state,
                                             const MainWindowSettingsSource &settings,
                                             SarnPreferencesStore &preferences,
                                             SarnErrorNotice &notice, QObject *parent)
    : QObject(parent)
    , m_mainState(state)
    , m_settings(settings)
    , m_preferences(preferences)
    , m_notice(notice)
    , m_state(std::make_unique<SarnFrameMirrorState>())
{
    CurrentSession &current = state.current();
    // Each of these can change what the mirror's state is worked out from. Without a window they
    // are ignored; openFrameMirrorWindow() syncs before it makes one, so nothing missed matters.
    for (auto signal :
         {&CurrentSession::documentChanged, &CurrentSession::loadChanged,
          &CurrentSession::aspectRatioChanged, &CurrentSession::renderResolutionChanged,
          &CurrentSession::measuredRenderChanged})
        connect(&current, signal, this, [this] {
            if (m_window)
                sync();
        });
    // The mirror shows the grid the editor shows, as it changes.
    for (auto signal :
         {&SarnPreferencesStore::gridIsVisibleChanged,
          &SarnPreferencesStore::gridMarginPercentChanged,
          &SarnPreferencesStore::gridOpacityPercentChanged,
          &SarnPreferencesStore::gridColumnsChanged, &SarnPreferencesStore::gridRowsChanged})
        connect(&preferences, signal, this, [this] {
            if (m_window)
                sync();
        });
    connect(qGuiApp, &QGuiApplication::screenAdded, this,
            &FrameMirrorController::castDisplaysChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this,
            &FrameMirrorController::castDisplaysChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
            &FrameMirrorController::castDisplaysChanged);
}

FrameMirrorController::~FrameMirrorController()
{
    dropWindow();
}

void FrameMirrorController::attachHostWindow(QQuickWindow *window)
{
    if (!window || m_hostWindow == window)
        return;
    m_hostWindow = window;
    // The editor's screen is the one never offered.
    connect(window, &QWindow::screenChanged, this, &FrameMirrorController::castDisplaysChanged);
    Q_EMIT castDisplaysChanged();
}

QList<QScreen *> FrameMirrorController::candidateScreens() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // The reference is the screen to leave out: the host window's, or the primary one while there
    // is no host window or it has no screen.
    QScreen *reference = m_hostWindow && m_hostWindow->screen() ? m_hostWindow->screen()
                                                                : QGuiApplication::primaryScreen();
    QList<SarnScreenDescription> descriptions;
    for (const QScreen *screen : screens)
        descriptions << describe(*screen);
    const QList<SarnScreenDescription> candidates = sarn::castCandidateScreens(
        descriptions, reference ? std::optional(describe(*reference)) : std::nullopt);
    QList<QScreen *> picked;
    // Both lists have the same order, so a description's position is also its screen's: a
    // candidate equal to descriptions[1] stands for screens[1].
    for (const SarnScreenDescription &candidate : candidates)
        picked << screens.at(descriptions.indexOf(candidate));
    return picked;
}

QList<SarnCastDisplayOption> FrameMirrorController::castDisplayOptions() const
{
    QList<SarnScreenDescription> descriptions;
    for (const QScreen *screen : candidateScreens())
        descriptions << describe(*screen);
    return sarn::castDisplayOptions(descriptions);
}

void FrameMirrorController::setCanvasOutput(QObject *pictureFeed, QObject *projection)
{
    m_pictureFeed = pictureFeed;
    m_projection = projection;
}

FrameMirrorWindowController *FrameMirrorController::openFrameMirrorWindow()
{
    const EditorSession &session = m_mainState.session();
    if (!session.hasDocument() || !session.hasPayload())
        return nullptr;
    // Comes before the window is made because its constructor sizes it from the state's aspect
    // ratio; a window already open is brought up to date too.
    sync();
    if (m_window)
        return m_window.get();
    // The mirror's window is made by the engine that made the host window; a host not made by QML
    // has none, and no mirror opens.
    QQmlEngine *engine = m_hostWindow ? qmlEngine(m_hostWindow) : nullptr;
    if (!engine)
        return nullptr;
    auto window = std::make_unique<FrameMirrorWindowController>(*engine, *m_state, m_preferences,
                                                                m_hostWindow);
    if (!window->isValid())
        return nullptr;
    m_window = std::move(window);
    // Handed over as they are now: a later setCanvasOutput() does not reach a window already made.
    m_window->window()->setProperty("pictureFeed", QVariant::fromValue(m_pictureFeed.data()));
    m_window->window()->setProperty("projection", QVariant::fromValue(m_projection.data()));
    connect(m_window.get(), &FrameMirrorWindowController::closed, this,
            [this, closing = QPointer(m_window.get())] {
                // Not from inside the window's own signal, and only the window that closed: one
                // dropped meanwhile is gone, and a new one may have been made at its address.
                QMetaObject::invokeMethod(
                    this,
                    [this, closing] {
                        if (closing && m_window.get() == closing)
                            dropWindow();
                    },
                    Qt::QueuedConnection);
            });
    connect(m_window.get(), &FrameMirrorWindowController::castScreenLost, this,
            [this] { m_notice.presentErrorNotice(displayUnavailableMessage()); });
    connect(m_window.get(), &FrameMirrorWindowController::castingChanged, this,
            &FrameMirrorController::castingChanged);
    // Not from inside the window's own key handling: stopping closes that window.
    connect(m_window.get(), &FrameMirrorWindowController::stopCastingRequested, this,
            &FrameMirrorController::stopCasting, Qt::QueuedConnection);
    m_window->window()->setProperty("stopCastingKey", sarn::stopCastingShortcut());
    // Sent last, so a listener finds the window fully connected and set up.
    Q_EMIT windowChanged();
    return m_window.get();
}

void FrameMirrorController::showFrameMirrorWindow()
{
    if (FrameMirrorWindowController *window = openFrameMirrorWindow())
        window->showWindow();
}

bool FrameMirrorController::castFrameMirror(const QString &optionID)
{
    FrameMirrorWindowController *window = openFrameMirrorWindow();
    if (!window)
        return false;
    // The screens are listed afresh and the id worked out again, so an option picked from a menu
    // after its display was unplugged matches nothing and ends in the notice.
    for (QScreen *screen : candidateScreens()) {
        if (sarn::castDisplayID(describe(*screen)) == optionID) {
            window->castTo(screen);
            return true;
        }
    }
    m_notice.presentErrorNotice(displayUnavailableMessage());
    return false;
}

QString FrameMirrorController::castingDisplayID() const
{
    if (!m_window || !m_window->isCasting() || !m_window->castScreen())
        return {};
    return sarn::castDisplayID(describe(*m_window->castScreen()));
}

void FrameMirrorController::stopCasting()
{
    // Ending a cast closes the mirror altogether instead of turning it back into a window; a
    // mirror that is open but not cast stays.
    if (m_window && m_window->isCasting())
        closeFrameMirrorWindow();
}

void FrameMirrorController::closeFrameMirrorWindow()
{
    // close() emits closed(), whose handler only queues a check. dropWindow() then destroys the
    // controller at once, so the queued check finds its pointer null and does nothing.
    if (m_window)
        m_window->close();
    dropWindow();
}

bool FrameMirrorController::isShowingCanvas() const
{
    return m_window && m_window->showsPicture();
}

void FrameMirrorController::dropWindow()
{
    if (!m_window)
        return;
    // Reset before the signals, so listeners already see no window. castingChanged() follows even
    // when nothing was cast, so a listener must read castingDisplayID() rather than take the
    // signal for the end of a cast.
    m_window.reset();
    Q_EMIT windowChanged();
    Q_EMIT castingChanged();
}

void FrameMirrorController::sync()
{
    const EditorSession &session = m_mainState.session();
    const auto &document = session.document();
    if (!document || !session.hasPayload()) {
        // The window goes before the state is reset, so the reset does not resize a window about
        // to close.
        closeFrameMirrorWindow();
        m_state->reset();
        return;
    }
    const SarnCanvasRecord &canvas = session.canvas();
    const double ratio = sarn::frameMirrorAspectRatio(
        document->session.aspectRatio, session.previewAspectRatio(),
        sizeOf(canvas.renderResolution.customOutputSize()), sizeOf(canvas.measuredRenderSize));
    // Grid changes are heard from the preferences store, but the values are read through the
    // settings source.
    const SarnGridSettings grid = m_settings.windowSettings().gridSettings();
    m_state->update(document->displayTitle() + u" Frame"_s, ratio, canvas.renderResolution,
                    {grid.isVisible(), grid.marginPercent(), grid.opacityPercent(), grid.columns(),
                     grid.rows()});
}
