// The hand-over of events from device threads to the hub's thread: a device pushes what it read,
// the first push into an empty queue posts one drain to the receiving object, and the drain
// takes everything that arrived meanwhile. So a burst costs one wake-up of the GUI thread, and
// an idle device costs nothing.
#pragma once

#include "externalcontrolevent.h"
#include "externalcontroleventsink.h"

#include <QList>
#include <QMutex>

class QObject;

class ExternalControlEventQueue
{
public:
    // The drain hands the events to the sink on receiver's thread, in arrival order.
    ExternalControlEventQueue(QObject *receiver, ExternalControlEventSink &sink);

    // From any thread.
    void push(QList<SarnExternalControlEvent> events);

    // Drops the fader values that a newer value of the same input in the same batch supersedes.
    // Buttons, notes and two-valued controllers (0 and 127) are kept, and so is every change of
    // engagement, so toggles and steps never lose a press.
    static QList<SarnExternalControlEvent> coalesced(const QList<SarnExternalControlEvent> &events);

private:
    void drain();

    QObject *m_receiver;
    ExternalControlEventSink &m_sink;
    QMutex m_mutex;
    QList<SarnExternalControlEvent> m_pending;
};
