// The open session of one window. Opening or closing a document replaces it, announced once; the
// session's own changes (its document, load, canvas record, selection, dirty state) are relayed
// here too, and each relay fires once more on a replacement, so a view connects once, here, and
// never to a session that is about to go.
#pragma once

#include "editorsession.h"
#include "sessionenvironment.h"

#include <QObject>
#include <QPointer>

#include <memory>

class RendererCoordinator;

class CurrentSession : public QObject
{
    Q_OBJECT

public:
    // Starts with the empty session.
    explicit CurrentSession(const SarnSessionEnvironment &environment, QObject *parent = nullptr);
    ~CurrentSession() override;

    // The open session; keep no reference to it or its parts past replaced().
    EditorSession &session() const { return *m_session; }
    const SarnSessionEnvironment &environment() const { return m_environment; }

    // The document's session takes the place of the current one; the old one is gone once every
    // listener has heard of the new one.
    EditorSession &open(const SarnDocument &document, const SarnSessionLoad &load);
    // The empty session takes the place of the current one.
    EditorSession &close();
    // The page's reports reach the open session, and each one after it.
    void listenTo(const RendererCoordinator &page);

Q_SIGNALS:
    // A new session: connect to its objects here (connections to the old ones end with them).
    void replaced();
    void documentChanged();
    void loadChanged();
    void controlLayoutChanged();
    void aspectRatioChanged();
    void renderResolutionChanged();
    void measuredRenderChanged();
    void overlaySelectionChanged();
    void dirtyChanged();
    void canvasRatioEdited();

private:
    void replace(std::unique_ptr<EditorSession> session);
    void relay();

    SarnSessionEnvironment m_environment;
    std::unique_ptr<EditorSession> m_session;
    QPointer<const RendererCoordinator> m_page;
};
