// Turns SIGTERM and SIGINT into an orderly quit of the event loop, so that a desktop logout or a
// Ctrl+C in a terminal closes the app the same way its Quit command does (unsaved edits are
// asked about first).
#pragma once

#include <QObject>

class QSocketNotifier;

class UnixSignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit UnixSignalWatcher(QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void terminationRequested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
