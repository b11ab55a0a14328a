// Projection mode of one main window: the projection layer takes the editor's place, the
// sidebar stays pinned beside it with the projection card, and the window goes to the desktop's
// full screen unless it is there already. Leaving undoes only what entering did: the full screen
// it asked for, the output window it opened. Opening, switching or closing a document ends the
// mode with the default surfaces and leaves the full screen and any output window alone.
#pragma once

#include "projectorsurfaceeditor.h"

#include <QObject>
#include <QString>

class MainWindowState;
class ProjectionModeWindow;
class ProjectionPresentation;
class SessionNotices;

class ProjectionMode : public QObject
{
    Q_OBJECT

    // clang-format off
    // The projection layer is shown in place of the editor.
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    // The surface editor over the projection canvas.
    Q_PROPERTY(ProjectorSurfaceEditor *editor READ editor CONSTANT)
    // An exported package edits surfaces through their handles only: no press inside a quad,
    // no copy by dragging, no delete keys.
    Q_PROPERTY(bool editsInsideSurfaces READ editsInsideSurfaces CONSTANT)
    // clang-format on

public:
    ProjectionMode(MainWindowState &state, SessionNotices &notices, ProjectionModeWindow &window,
                   QObject *parent = nullptr);
    ~ProjectionMode() override;

    // "Open a .sarn before using Projection Mode."
    static const QString &noDocumentMessage();

    // The frame mirror, where the output also goes; none keeps the projection in this window.
    void setPresentation(ProjectionPresentation *presentation) { m_presentation = presentation; }

    bool isPresented() const;
    ProjectorSurfaceEditor *editor() const { return m_editor; }
    bool editsInsideSurfaces() const;
    bool enteredWindowFullScreen() const { return m_enteredWindowFullScreen; }
    bool ownsProjectorOutput() const { return m_ownsProjectorOutput; }

    // Enters, or leaves when the mode is on; without a document only the notice shows.
    Q_INVOKABLE void toggle();
    // Nothing while the mode is off.
    Q_INVOKABLE void exit();

Q_SIGNALS:
    void isPresentedChanged();

private:
    void enter();
    void sessionReplaced();
    void windowFullScreenChanged();

    MainWindowState &m_state;
    SessionNotices &m_notices;
    ProjectionModeWindow &m_window;
    ProjectionPresentation *m_presentation = nullptr;
    ProjectorSurfaceEditor *m_editor = nullptr;
    bool m_enteredWindowFullScreen = false;
    bool m_ownsProjectorOutput = false;
};
