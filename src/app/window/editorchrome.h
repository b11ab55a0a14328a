// The chrome around the editor's canvas as the window's QML shows it: the window's title and
// background, the colour the bar's texts take on it, the canvas outline, its loading surface and
// the message shown on it for a document without tool code, the drop outline, the floating top
// bar and which of its buttons act. The badges under the canvas are models of their own
// (GridBadge, ResolutionBadge).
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
    Q_PROPERTY(QColor canvasShadowColor READ canvasShadowColor NOTIFY colorsChanged)
    // The top bar's texts (the document's title, the menu titles): dark on a light window,
    // light on a dark one, whatever the appearance and the chosen editor background.
    Q_PROPERTY(QColor chromeTextColor READ chromeTextColor NOTIFY colorsChanged)
    // Shown on the canvas while the open document has no tool code to draw; else empty.
    Q_PROPERTY(QString emptyCanvasMessage READ emptyCanvasMessage NOTIFY emptyCanvasChanged)
    // The loading surface covers the canvas only while a load shows no document yet.
    Q_PROPERTY(bool isLoadingSurfaceSeen READ isLoadingSurfaceSeen NOTIFY loadingSurfaceChanged)
    // A file drag the window would take is over it.
    // The top bar shows without a document or with the sidebar pinned open, else only while
    // the pointer is in its hotspot.
    Q_PROPERTY(bool showsFloatingToolbar READ showsFloatingToolbar NOTIFY floatingToolbarChanged)
    // The top bar's sidebar and full screen buttons: off where an exported package leaves out
    // the sidebar or full screen.
    Q_PROPERTY(bool canToggleSidebar READ canToggleSidebar CONSTANT)
    Q_PROPERTY(bool canEnterFullScreen READ canEnterFullScreen CONSTANT)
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
    QColor canvasShadowColor() const;
    QColor chromeTextColor() const;

    QString emptyCanvasMessage() const;
    static QString noToolCodeMessage();

    bool isLoadingSurfaceSeen() const;

    bool showsFloatingToolbar() const;
    // The pointer entered or left the top bar's hotspot (or a menu of the bar is open).
    Q_INVOKABLE void setToolbarHotspotActive(bool active);
    bool canToggleSidebar() const;
    bool canEnterFullScreen() const;

Q_SIGNALS:
    void titleChanged();
    void colorsChanged();
    void loadingSurfaceChanged();
    void emptyCanvasChanged();
    void floatingToolbarChanged();

private:
    void updateEmptyCanvasMessage();

    MainWindowState &m_state;
    const SarnPreferencesStore &m_preferences;
    const MainWindowSettingsSource &m_settings;
    // Worked out once per document: finding the code parses the whole text.
    QString m_emptyCanvasMessage;
};
