// The editor's half of the phone remote for the window the phones follow: takes the host's
// events, builds what phones see (viewer state, the full-control panel, the phone binds) from
// that window's session, and publishes it again when the session changes. It never starts or
// stops the host: the window does.
#pragma once

#include "remoteeditorevents.h"
#include "remoteviewerstatebuilder.h"

#include <runtime/rendererrecord.h>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <memory>

class CurrentSession;
class EditorSession;
class ExternalControlInputs;
class MobileRemoteHost;

class RemoteEditorLink : public QObject, private RemoteEditorTarget
{
    Q_OBJECT

public:
    RemoteEditorLink(MobileRemoteHost &host, ExternalControlInputs &inputs,
                     QObject *parent = nullptr);
    ~RemoteEditorLink() override;

    // The window whose document phones see and edit; null when no editor window is open.
    // Publishes at once.
    void follow(CurrentSession *current);
    CurrentSession *followed() const;

    // Builds and hands the three publications to the host. Nothing is built while no phone the
    // user let in is connected: a document of tens of megabytes is a copy and an encoding of
    // its whole text on the GUI thread, and a phone let in later asks for it in its welcome.
    void publish() override;

private:
    EditorSession *openSession() const override;
    // Connects to the open session's objects; the connections end with it.
    void attachSession();
    void remember(const RendererRecord &record);
    // The payload as text, converted once per load; the one converted last while the session's
    // is let go of.
    std::optional<QString> payloadText(const EditorSession &session);

    MobileRemoteHost &m_host;
    ExternalControlInputs &m_inputs;
    QPointer<CurrentSession> m_current;
    RemoteEditorEvents m_events;
    // Owns the connections to the followed window and its session.
    std::unique_ptr<QObject> m_currentConnections;
    std::unique_ptr<QObject> m_sessionConnections;
    SarnRemoteLatestCommands m_latestCommands;
    QByteArray m_payloadBytes;
    QString m_payloadText;
    // The load the text is of.
    QUuid m_payloadLoadID;
};
