// The MIDI sources listed and opened on a thread of their own. Listing them can block: JACK's
// client opens its metadata database, and a lock a killed JACK client left in it holds every
// later open until it clears. On the GUI thread that is a window that never shows; here it is
// a list that comes late. The owner asks for refreshes and hears each one's outcome as a
// snapshot on its own thread.
#pragma once

#include "externalcontroldevice.h"
#include "externalcontrolinputs.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class ExternalControlEventQueue;
class QThread;

struct MidiInputSnapshot
{
    QList<SarnExternalControlDevice> devices;
    SarnExternalControlAccess access = SarnExternalControlAccess::Available;
    std::optional<QString> lastError;

    bool operator==(const MidiInputSnapshot &) const = default;
};

class MidiInputThread : public QObject
{
    Q_OBJECT

public:
    MidiInputThread(QList<ExternalControlInputs::MidiBackend> backends,
                    ExternalControlEventQueue &queue, QObject *parent = nullptr);
    ~MidiInputThread() override;

    // Lists the sources again on the worker; a refresh asked for while one runs is folded into
    // the one that follows it.
    void refresh();
    // Closes every source on the worker; the outcome of a refresh still under way is dropped.
    void stop();

Q_SIGNALS:
    // On the owner's thread, after a refresh asked for since the last stop().
    void refreshed(const MidiInputSnapshot &snapshot);

private:
    class Worker;
    struct Link;

    void runRefresh(quint64 generation);
    void finishRefresh(quint64 generation, const MidiInputSnapshot &snapshot);

    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
    // How the worker reaches the owner; cut when the owner goes.
    std::shared_ptr<Link> m_link;
    // Bumped by stop(): a refresh of an older generation reports nothing.
    quint64 m_generation = 0;
    bool m_running = false;
    bool m_again = false;
};
