// The player's commands: what its menu offers for the package shown, with the keys that reach
// them. Items come and go with the package's configuration; a command whose flow the player does
// not have (captures, the resolution popover, the mirror window, export settings, the sidebar) is
// offered disabled.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class SarnPlayerModel;

enum class PlayerCommand {
    OpenPackage,
    CaptureImage,
    CaptureVideo,
    ExportSettings,
    ResolutionOptions,
    LivePreviewWindow,
    Reload,
    ToggleSidebar,
    FullScreen,
    About,
};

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
    PlayerCommand command;
    QString menu;
    QString title;
    QString shortcut; // a QKeySequence text; empty for none
    bool isEnabled = true;

    bool operator==(const PlayerMenuItem &) const = default;
};

namespace sarn {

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
    Q_INVOKABLE void perform(int command);

Q_SIGNALS:
    void itemsChanged();
    // The window enters or leaves full screen.
    void fullScreenToggleRequested();
    void aboutRequested();

private:
    PlayerMenuInputs inputs() const;

    SarnPlayerModel &m_model;
};
