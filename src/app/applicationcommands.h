// The commands every main window offers for the application itself: the settings window on a
// category, the about panel and the update check; and the update check's answer in an alert's
// words. The settings and about windows are one per process, shown with the asking window's
// QML engine.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QQmlEngine;
class WindowCommandRegistry;

class ApplicationCommands : public QObject
{
    Q_OBJECT

public:
    // engine: the QML engine of the window, none before the window is shown. An exported
    // package has no settings or updates, and names itself in its own about panel.
    ApplicationCommands(WindowCommandRegistry &commands, bool isStandaloneMode,
                        std::function<QQmlEngine *()> engine, QObject *parent = nullptr);

Q_SIGNALS:
    // An alert to show: the check failed, found an update (its page), or found none.
    void updateCheckFinished(const QString &title, const QString &text, const QUrl &pageURL);
    // The window shows the package's own about panel.
    void aboutRequested();

private:
    std::function<QQmlEngine *()> m_engine;
};
