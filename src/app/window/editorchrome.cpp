/*
 * Derives the texts, colours and flags that the window's QML reads around the canvas from the
 * window state, the preferences and the settings source. The getters work out their answer on each
 * call, so the constructor's connections are what tell QML to read again when an input changes.
 * The empty-canvas message is the exception: it is cached and recomputed on a document change.
 * Pointer reports go the other way, into the window presentation, and come back as its signal.
 */
#include "editorchrome.h"

#include "canvasgeometry.h"
#include "editorgeometry.h"
#include "hostwindow.h"
#include "mainwindowsettingssource.h"
#include "mainwindowstate.h"

#include <editor/session/currentsession.h>
#include <platform/desktopcolorscheme.h>
#include <settings/preferencesstore.h>

using namespace Qt::Literals::StringLiterals;

EditorChrome::EditorChrome(MainWindowState &state, const SarnPreferencesStore &preferences,
                           const MainWindowSettingsSource &settings, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_preferences(preferences)
    , m_settings(settings)
{
    CurrentSession &current = state.current();
    connect(&current, &CurrentSession::documentChanged, this, &EditorChrome::titleChanged);
    // Computed once here because a document that is already open will not announce itself; the
    // connection below covers later changes.
    updateEmptyCanvasMessage();
    connect(&current, &CurrentSession::documentChanged, this,
            &EditorChrome::updateEmptyCanvasMessage);
    // Having a document or not decides between the editor background and the window's tint, so a
    // document change can also be a colour change.
    connect(&current, &CurrentSession::documentChanged, this, &EditorChrome::colorsChanged);
    WindowPresentation &presentation = state.presentation();
    connect(&presentation, &WindowPresentation::isSarnFullscreenChanged, this,
            &EditorChrome::colorsChanged);
    for (auto signal : {&SarnPreferencesStore::appearanceModeRawValueChanged,
                        &SarnPreferencesStore::editorBackgroundModeRawValueChanged,
                        &SarnPreferencesStore::editorBackgroundCustomColorHexChanged})
        connect(&preferences, signal, this, &EditorChrome::colorsChanged);
    // Following the desktop, the window recolours when the desktop's scheme changes.
    connect(&SarnDesktopColorScheme::shared(), &SarnDesktopColorScheme::prefersDarkChanged, this,
            &EditorChrome::colorsChanged);

    for (auto signal :
         {&CanvasPresentation::isPreviewLoadingChanged, &CanvasPresentation::phaseChanged})
        connect(&state.canvasPresentation(), signal, this, &EditorChrome::loadingSurfaceChanged);

    connect(&current, &CurrentSession::documentChanged, this,
            &EditorChrome::floatingToolbarChanged);
    for (auto signal : {&WindowPresentation::isSidebarPinnedOpenChanged,
                        &WindowPresentation::isToolbarHotspotActiveChanged})
        connect(&presentation, signal, this, &EditorChrome::floatingToolbarChanged);
}

QString EditorChrome::windowTitle() const
{
    return SarnHostWindowConfiguration::hostWindowTitle(
        m_settings.windowSettings().standaloneConfiguration, m_state.session().document());
}

QString EditorChrome::documentTitle() const
{
    const auto &document = m_state.session().document();
    return document ? document->displayTitle() : QString();
}

// The first match wins: a chosen background beats the black of full screen, and without a document
// both are skipped, which leaves the tint even in full screen.
QColor EditorChrome::backgroundColor() const
{
    const SarnMainWindowSettings settings = m_settings.windowSettings();
    const bool hasDocument = m_state.session().document().has_value();
    if (hasDocument &&
        settings.effectiveEditorBackgroundMode() != SarnEditorBackgroundMode::DefaultBackground)
        return settings.editorBackgroundColor();
    if (hasDocument && m_state.presentation().isSarnFullscreen())
        return Qt::black;
    // The glass of the window: a translucent tint over the window colour.
    return settings.isDarkInterface ? QColor(0x1c, 0x1d, 0x21) : QColor(0xec, 0xed, 0xf0);
}

QColor EditorChrome::canvasStrokeColor() const
{
    return m_settings.windowSettings().canvasStrokeColor();
}

QColor EditorChrome::canvasShadowColor() const
{
    return m_settings.windowSettings().canvasShadowColor();
}

QColor EditorChrome::chromeTextColor() const
{
    // Relative luminance of the window behind the bar decides, not the appearance alone: a
    // white editor background in the dark appearance still wants dark text.
    const QColor background = backgroundColor().toRgb();
    // The light tint 0xecedf0 comes to about 0.93 and gets dark text; the dark tint 0x1c1d21 comes
    // to about 0.11 and gets light text.
    const double luminance =
        0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    return luminance > 0.5 ? QColor::fromRgbF(0, 0, 0, 0.85f) : QColor::fromRgbF(1, 1, 1, 0.92f);
}

QString EditorChrome::emptyCanvasMessage() const
{
    return m_emptyCanvasMessage;
}

QString EditorChrome::noToolCodeMessage()
{
    return u"This Sarn has no tool code, so there is nothing to show on the canvas."_s;
}

void EditorChrome::updateEmptyCanvasMessage()
{
    // Stays true without a document, so the message is then empty.
    bool hasCode = true;
    if (const auto &document = m_state.session().document()) {
        try {
            hasCode = !document->toolCode().trimmed().isEmpty();
        } catch (const std::exception &) {
            // Text whose code cannot be read counts as having none. Catching here also keeps the
            // exception from passing through the signal that called this slot, which Qt does not
            // support.
            hasCode = false;
        }
    }
    const QString message = hasCode ? QString() : noToolCodeMessage();
    if (message == m_emptyCanvasMessage)
        return;
    // Stored before the signal, since QML may read the getter while the signal is being delivered.
    m_emptyCanvasMessage = message;
    Q_EMIT emptyCanvasChanged();
}

bool EditorChrome::isLoadingSurfaceSeen() const
{
    return sarn::loadingSurfaceIsSeen(m_state.canvasPresentation().isPreviewLoading(),
                                      m_state.canvasPresentation().phase());
}

bool EditorChrome::showsFloatingToolbar() const
{
    return sarn::shouldShowFloatingToolbar(m_state.session().document().has_value(),
                                           m_state.presentation().isSidebarPinnedOpen(),
                                           m_state.presentation().isToolbarHotspotActive());
}

void EditorChrome::setToolbarHotspotActive(bool active)
{
    // Emits nothing itself; floatingToolbarChanged follows when the presentation reports the
    // change, through the connection made in the constructor.
    m_state.presentation().setToolbarHotspotActive(active);
}

bool EditorChrome::canToggleSidebar() const
{
    // The property is CONSTANT, so a QML binding does not read it again if the settings change
    // later.
    return m_settings.windowSettings().showsControlsSidebar();
}

bool EditorChrome::canEnterFullScreen() const
{
    return m_settings.windowSettings().allowsFullscreen();
}
