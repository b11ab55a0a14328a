// The player's commands while no package is shown: the menu of its launcher, with the keys that
// reach them. It registers open, reload, full screen and about; the commands that act on a shown
// package (captures, the resolution popover, the mirror window, export settings) are listed
// disabled, since nothing is there to act on. A shown package brings the menus and keys of its
// main view, which carries all of them out.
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
