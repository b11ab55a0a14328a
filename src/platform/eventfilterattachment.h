// One object's event filter on at most one watched object at a time: a window followed as an item
// moves between windows, or the application watched only while something is open. Attaching
// another object moves the filter there, attaching none takes it off, and so does the end of the
// attachment. A watched object that goes first takes the filter with it.
#pragma once

#include <QObject>
#include <QPointer>

template<class Watched = QObject>
class EventFilterAttachment
{
public:
    explicit EventFilterAttachment(QObject &filter)
        : m_filter(filter)
    {}
    // Only through QObject, so that a class holding one needs no more than a declaration of
    // Watched where it ends.
    ~EventFilterAttachment() { moveTo(nullptr); }

    EventFilterAttachment(const EventFilterAttachment &) = delete;
    EventFilterAttachment &operator=(const EventFilterAttachment &) = delete;

    // False when the filter is on this object (or, for none, nowhere) already.
    bool attach(Watched *watched) { return moveTo(watched); }
    Watched *watched() const { return static_cast<Watched *>(m_watched.data()); }

private:
    bool moveTo(QObject *watched)
    {
        if (m_watched == watched)
            return false;
        if (m_watched)
            m_watched->removeEventFilter(&m_filter);
        m_watched = watched;
        if (m_watched)
            m_watched->installEventFilter(&m_filter);
        return true;
    }

    QObject &m_filter;
    QPointer<QObject> m_watched;
};
