// The player's commands: a subset of the window's commands, offered in its menu with the keys that
// reach them. Items come and go with the package's configuration; the player registers only the
// commands it carries out (open, reload, full screen, about), so the others it lists (captures,
// the resolution popover, the mirror window, export settings, the sidebar) show disabled.
#pragma once

#include <app/shell/commandregistry.h>
#include <app/shell/windowcommand.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SarnPlayerModel;

struct PlayerMenuInputs
{
    bool isLoaded = false;
    bool allowStillCapture = true;
    bool allowVideoCapture = true;
    bool showsControlsSidebar = true;
    bool allowsFullscreen = true;
    QString displayName;
};

struct PlayerMenuItem
{
    WindowCommand command;
    QString menu;
    QString title;
    QString shortcut; // a QKeySequence text; empty for none

    bool operator==(const PlayerMenuItem &) const = default;
};

namespace sarn {

// The menu for the package shown (or for none), in order.
QList<PlayerMenuItem> playerMenuItems(const PlayerMenuInputs &inputs);

} // namespace sarn

class PlayerCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player")

    // One map per item: command, menu, title, shortcut, enabled.
    Q_PROPERTY(QVariantList items READ items NOTIFY itemsChanged)

public:
    explicit PlayerCommands(SarnPlayerModel &model, QObject *parent = nullptr);

    QVariantList items() const;
    const WindowCommandRegistry &registry() const { return m_registry; }
    // A command's number, as the menu carries it; does nothing unless the command can run.
    Q_INVOKABLE void perform(int command);

Q_SIGNALS:
    void itemsChanged();
    // The window enters or leaves full screen.
    void fullScreenToggleRequested();
    void aboutRequested();

private:
    PlayerMenuInputs inputs() const;

    SarnPlayerModel &m_model;
    WindowCommandRegistry m_registry;
};
