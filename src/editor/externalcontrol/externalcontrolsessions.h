// Every open session's binds as the settings window sees them: the last input any session took
// (it outlives sessions and documents), how many binds the open sessions hold, and the clear
// action that empties them all. Sessions join when their store is made and leave with it.
#pragma once

#include <input/externalcontrolevent.h>

#include <QList>
#include <QObject>

#include <optional>

class ExternalControlSessionStore;

class ExternalControlSessions : public QObject
{
    Q_OBJECT

public:
    // The process's one list; the GUI thread only.
    static ExternalControlSessions &shared();

    const std::optional<SarnExternalControlEvent> &lastInput() const { return m_lastInput; }
    qsizetype bindingCount() const;
    bool hasSessionBindings() const;
    void clearSessionBindings();

    // The stores' side.
    void add(ExternalControlSessionStore &store);
    void remove(ExternalControlSessionStore &store);
    void recordInput(const SarnExternalControlEvent &event);

Q_SIGNALS:
    void changed();

private:
    ExternalControlSessions() = default;

    QList<ExternalControlSessionStore *> m_stores;
    std::optional<SarnExternalControlEvent> m_lastInput;
};
