// The main windows as the phone remote sees them: the process's one remote runs while a window
// is shown (and the user has it on), and phones follow the session of the window the user was
// in last. One per process, beside the remote, with the editor's half of the remote over it.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class CurrentSession;
class RemoteEditorLink;
class SarnPhoneRemote;
class ExternalControlInputs;

class PhoneRemoteWindows : public QObject
{
    Q_OBJECT

public:
    // Both must outlive the windows object.
    PhoneRemoteWindows(SarnPhoneRemote &remote, ExternalControlInputs &inputs,
                       QObject *parent = nullptr);
    ~PhoneRemoteWindows() override;

    // Over the shared remote and input hub; a child of the application.
    static PhoneRemoteWindows &shared();

    // A window (any object that stands for it) with the session it shows.
    void windowShown(QObject *window, CurrentSession &current);
    // The user came to the window: phones follow it from now on.
    void windowActivated(QObject *window);
    void windowHidden(QObject *window);

    // The session phones follow; null while no window is shown.
    CurrentSession *followed() const;
    RemoteEditorLink &link() const { return *m_link; }

private:
    struct Shown
    {
        QPointer<QObject> window;
        QPointer<CurrentSession> current;
    };

    void refollow();

    SarnPhoneRemote &m_remote;
    std::unique_ptr<RemoteEditorLink> m_link;
    // Least recently used first.
    QList<Shown> m_shown;
};
