#include "midiinputthread.h"

#include "midiinput.h"

#include <QMetaObject>
#include <QMutex>
#include <QThread>

// Lives on the worker thread with the MidiInput it drives.
class MidiInputThread::Worker : public QObject
{
public:
    Worker(QList<ExternalControlInputs::MidiBackend> backends, ExternalControlEventQueue &queue)
        : input(std::move(backends), queue)
    {}

    MidiInput input;
};

// The owner as the worker sees it: posted to under the lock, and null once the owner has gone,
// so a refresh that comes back from a long-blocked open reaches no one.
struct MidiInputThread::Link
{
    QMutex mutex;
    MidiInputThread *owner = nullptr;
};

namespace {

// How long the owner waits for the worker at the end. A worker held in a blocked open is left
// to the process's exit instead of holding the application's quit.
constexpr unsigned long endWaitMs = 3000;

} // namespace

MidiInputThread::MidiInputThread(QList<ExternalControlInputs::MidiBackend> backends,
                                 ExternalControlEventQueue &queue, QObject *parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_worker(new Worker(std::move(backends), queue))
    , m_link(std::make_shared<Link>())
{
    m_link->owner = this;
    m_thread->setObjectName(QStringLiteral("MIDI sources"));
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

MidiInputThread::~MidiInputThread()
{
    {
        const QMutexLocker lock(&m_link->mutex);
        m_link->owner = nullptr;
    }
    Worker *worker = m_worker;
    // The worker's sources close on its own thread, joining RtMidi's threads there.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->input.stop(); }, Qt::QueuedConnection);
    m_thread->quit();
    if (m_thread->wait(endWaitMs)) {
        delete m_thread;
        return;
    }
    // Still in a blocked open: the thread and its worker go with the process.
    qWarning("MIDI: the sources' thread is still waiting for its system; left to the exit");
}

void MidiInputThread::refresh()
{
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    runRefresh(m_generation);
}

void MidiInputThread::stop()
{
    ++m_generation;
    m_again = false;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->input.stop(); }, Qt::QueuedConnection);
}

void MidiInputThread::runRefresh(quint64 generation)
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [link = m_link, worker, generation] {
            worker->input.refresh();
            const MidiInputSnapshot snapshot{worker->input.devices(), worker->input.access(),
                                             worker->input.lastError()};
            // Back on the owner's thread. A call posted before the owner goes is dropped with
            // it; none is posted after.
            const QMutexLocker lock(&link->mutex);
            if (MidiInputThread *owner = link->owner)
                QMetaObject::invokeMethod(
                    owner,
                    [owner, generation, snapshot] { owner->finishRefresh(generation, snapshot); },
                    Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void MidiInputThread::finishRefresh(quint64 generation, const MidiInputSnapshot &snapshot)
{
    if (m_again) {
        m_again = false;
        runRefresh(m_generation);
    } else {
        m_running = false;
    }
    if (generation == m_generation)
        Q_EMIT refreshed(snapshot);
}
