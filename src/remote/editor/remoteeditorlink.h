// The editor's half of the phone remote for the window the phones follow: installs the host's
// handlers, builds what phones see (viewer state, the full-control panel, the phone binds) from
// that window's session, and publishes it again when the session changes.
#pragma once

#include <QObject>
#include <QPointer>

class CurrentSession;
class ExternalControlInputs;
class MobileRemoteHost;

class RemoteEditorLink : public QObject
{
    Q_OBJECT

public:
    RemoteEditorLink(MobileRemoteHost &host, ExternalControlInputs &inputs,
                     QObject *parent = nullptr);
    ~RemoteEditorLink() override;

    // The window whose document phones see and edit; null when no editor window is open.
    void follow(CurrentSession *current);
    CurrentSession *followed() const;

    // Builds and hands the three publications to the host; not forced, nothing is built while
    // no phone is connected.
    void publish(bool force = false);

private:
    MobileRemoteHost &m_host;
    ExternalControlInputs &m_inputs;
    QPointer<CurrentSession> m_current;
};
