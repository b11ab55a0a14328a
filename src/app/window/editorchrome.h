// The chrome around the editor's canvas as the window's QML shows it: the window's title and
// background, the colour the bar's texts take on it, the canvas outline, its loading surface and
// the message shown on it for a document without tool code, the drop outline, the floating top
// bar and which of its buttons act, and the badges under the canvas (the grid badge and the render
// size with the frame rate). The badges open the grid and resolution options popovers; neither
// popover is built yet, so both badges stay disabled.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class MainWindowSettingsSource;
class MainWindowState;
class SarnPreferencesStore;

class EditorChrome : public QObject
{
    Q_OBJECT

    // clang-format off
    // The package's name in an exported package, else the product's with the open document's
    // title.
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY titleChanged)
    // The open document's title; empty without one.
    Q_PROPERTY(QString documentTitle READ documentTitle NOTIFY titleChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor canvasStrokeColor READ canvasStrokeColor NOTIFY colorsChanged)
    // The top bar's texts (the document's title, the menu titles): dark on a light window,
    // light on a dark one, whatever the appearance and the chosen editor background.
    Q_PROPERTY(QColor chromeTextColor READ chromeTextColor NOTIFY colorsChanged)
    // Shown on the canvas while the open document has no tool code to draw; else empty.
    Q_PROPERTY(QString emptyCanvasMessage READ emptyCanvasMessage NOTIFY emptyCanvasChanged)
    // The loading surface covers the canvas only while a load shows no document yet.
    Q_PROPERTY(bool isLoadingSurfaceSeen READ isLoadingSurfaceSeen NOTIFY loadingSurfaceChanged)
    // A file drag the window would take is over it.
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted NOTIFY dropTargetChanged)
    // The top bar shows without a document or with the sidebar pinned open, else only while
    // the pointer is in its hotspot.
    Q_PROPERTY(bool showsFloatingToolbar READ showsFloatingToolbar NOTIFY floatingToolbarChanged)
    // The top bar's sidebar and full screen buttons: off where an exported package leaves out
    // the sidebar or full screen.
    Q_PROPERTY(bool canToggleSidebar READ canToggleSidebar CONSTANT)
    Q_PROPERTY(bool canEnterFullScreen READ canEnterFullScreen CONSTANT)
    // "W × H · N fps", empty while no size is known (the badge then shows nothing).
    Q_PROPERTY(QString resolutionBadgeText READ resolutionBadgeText NOTIFY badgesChanged)
    Q_PROPERTY(bool isGridVisible READ isGridVisible NOTIFY badgesChanged)
    Q_PROPERTY(bool isGridOptionsPresented READ isGridOptionsPresented NOTIFY badgesChanged)
    Q_PROPERTY(bool isResolutionPopoverPresented READ isResolutionPopoverPresented NOTIFY badgesChanged)
    // Whether a badge's click would open its popover; the badge is disabled otherwise.
    Q_PROPERTY(bool canPresentGridOptions READ canPresentGridOptions NOTIFY badgesChanged)
    Q_PROPERTY(bool canPresentResolutionOptions READ canPresentResolutionOptions NOTIFY badgesChanged)
    // clang-format on

public:
    // All three must outlive the chrome.
    EditorChrome(MainWindowState &state, const SarnPreferencesStore &preferences,
                 const MainWindowSettingsSource &settings, QObject *parent = nullptr);

    QString windowTitle() const;
    QString documentTitle() const;

    // The editor background with a document, black in preview full screen, else the window's
    // glass tint for the colour scheme.
    QColor backgroundColor() const;
    QColor canvasStrokeColor() const;
    QColor chromeTextColor() const;

    QString emptyCanvasMessage() const;
    static QString noToolCodeMessage();

    bool isLoadingSurfaceSeen() const;
    bool isDropTargeted() const;

    bool showsFloatingToolbar() const;
    // The pointer entered or left the top bar's hotspot (or a menu of the bar is open).
    Q_INVOKABLE void setToolbarHotspotActive(bool active);
    bool canToggleSidebar() const;
    bool canEnterFullScreen() const;

    QString resolutionBadgeText() const;
    bool isGridVisible() const;
    bool isGridOptionsPresented() const;
    bool isResolutionPopoverPresented() const;
    // Only once the popover's flow exists; the resolution one also needs a size to show.
    bool canPresentGridOptions() const;
    bool canPresentResolutionOptions() const;
    // The badges' clicks: each closes its popover when open, else opens it and closes the
    // other's, when it can be presented.
    Q_INVOKABLE void toggleGridOptions();
    Q_INVOKABLE void toggleResolutionOptions();

Q_SIGNALS:
    void titleChanged();
    void colorsChanged();
    void loadingSurfaceChanged();
    void emptyCanvasChanged();
    void dropTargetChanged();
    void floatingToolbarChanged();
    void badgesChanged();

private:
    void updateEmptyCanvasMessage();

    MainWindowState &m_state;
    const SarnPreferencesStore &m_preferences;
    const MainWindowSettingsSource &m_settings;
    // Worked out once per document: finding the code parses the whole text.
    QString m_emptyCanvasMessage;
};
