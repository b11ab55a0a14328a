// The commands every main window offers for the application itself: the settings window on a
// category, the about panel and the update check; and the update check's answer in an alert's
// words. The settings and about windows are one per process, shown with the asking window's
// QML engine.
#pragma once

#include "windowqmlengine.h"

#include <QObject>
#include <QString>
#include <QUrl>

class WindowCommandRegistry;

class ApplicationCommands : public QObject
{
    Q_OBJECT

public:
    // An exported package has no settings or updates, and names itself in its own about panel.
    ApplicationCommands(WindowCommandRegistry &commands, bool isStandaloneMode,
                        const WindowQmlEngine &window, QObject *parent = nullptr);

Q_SIGNALS:
    // An alert to show: the check failed, found an update (its page), or found none.
    void updateCheckFinished(const QString &title, const QString &text, const QUrl &pageURL);
    // The window shows the package's own about panel.
    void aboutRequested();

private:
    const WindowQmlEngine &m_window;
};
