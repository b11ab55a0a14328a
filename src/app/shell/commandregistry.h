// The commands one window offers its menus, shortcuts and toolbar. A feature registers its command
// where the window composes it, with the gates that must pass for it to run; a command is
// available while it is registered and every gate passes. The menus, the shortcuts and the toolbar
// ask here, so a command whose flow is not built is simply not registered: it shows disabled and
// does nothing. A gate that fails drops the command silently; every gate is read before anything
// runs.
#pragma once

#include "windowcommand.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <map>

class WindowCommandRegistry : public QObject
{
    Q_OBJECT

public:
    // Whether the command may run now (an open document, the primary window, ...).
    using Gate = std::function<bool()>;
    // What the command does; url: the file an Open Recent item opens, empty for the others.
    using Action = std::function<void(const QUrl &url)>;

    using QObject::QObject;

    // Once per command; a second registration of one command replaces the first.
    void add(WindowCommand command, QList<Gate> gates, Action action);
    bool isRegistered(WindowCommand command) const;
    bool canPerform(WindowCommand command) const;
    // Runs the command when it can perform; otherwise nothing happens.
    void perform(WindowCommand command, const QUrl &url = {});
    // The same, for a command number as the QML menus carry it; an unknown number does nothing.
    Q_INVOKABLE void performNumber(int command, const QUrl &url = {});
    // Every command that would run now.
    QSet<WindowCommand> performable() const;

    // The inputs of a gate may have changed: availabilityChanged follows, once, when what can
    // run is no longer what it was.
    void refresh();

Q_SIGNALS:
    void availabilityChanged();

private:
    struct Entry
    {
        QList<Gate> gates;
        Action action;
    };
    std::map<WindowCommand, Entry> m_entries;
    QSet<WindowCommand> m_performable;
};
