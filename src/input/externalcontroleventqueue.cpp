#include "externalcontroleventqueue.h"

#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>

ExternalControlEventQueue::ExternalControlEventQueue(QObject *receiver,
                                                     ExternalControlEventSink &sink)
    : m_receiver(receiver)
    , m_sink(sink)
{}

void ExternalControlEventQueue::push(QList<SarnExternalControlEvent> events)
{
    if (events.isEmpty())
        return;
    bool wasEmpty = false;
    {
        QMutexLocker locker(&m_mutex);
        wasEmpty = m_pending.isEmpty();
        m_pending.append(std::move(events));
    }
    if (wasEmpty)
        QMetaObject::invokeMethod(
            m_receiver, [this] { drain(); }, Qt::QueuedConnection);
}

void ExternalControlEventQueue::drain()
{
    QList<SarnExternalControlEvent> events;
    {
        QMutexLocker locker(&m_mutex);
        events.swap(m_pending);
    }
    for (const SarnExternalControlEvent &event : coalesced(events))
        m_sink.deliver(event);
}

QList<SarnExternalControlEvent>
ExternalControlEventQueue::coalesced(const QList<SarnExternalControlEvent> &events)
{
    // Walking backwards, a fader value is dropped when a later value of the same input exists,
    // keeps the engagement and is not an extreme.
    QHash<SarnExternalControlInputDescriptor, bool> laterEngagement;
    QList<bool> keep(events.size(), true);
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const SarnExternalControlEvent &event = events.at(i);
        if (event.isButtonLike())
            continue;
        const auto later = laterEngagement.constFind(event.descriptor);
        if (later != laterEngagement.cend() && *later == event.isEngaged)
            keep[i] = false;
        laterEngagement.insert(event.descriptor, event.isEngaged);
    }
    QList<SarnExternalControlEvent> kept;
    kept.reserve(events.size());
    for (qsizetype i = 0; i < events.size(); ++i)
        if (keep.at(i))
            kept.append(events.at(i));
    return kept;
}
