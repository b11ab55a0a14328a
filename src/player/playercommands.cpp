#include "playercommands.h"

#include "playerlog.h"
#include "playermodel.h"

#include <QVariantMap>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QList<PlayerMenuItem> playerMenuItems(const PlayerMenuInputs &inputs)
{
    // With nothing loaded the configuration allows everything; the loaded package's decides.
    const auto offered = [&](bool allowed) { return !inputs.isLoaded || allowed; };
    QList<PlayerMenuItem> items;
    items.append({PlayerCommand::About, u"Sarn.Player"_s, u"About "_s + inputs.displayName, {}});
    items.append({PlayerCommand::OpenPackage, u"File"_s, u"Open Sarn Tool..."_s, u"Ctrl+O"_s});
    if (offered(inputs.allowStillCapture))
        items.append({PlayerCommand::CaptureImage, u"Export"_s, u"Capture Image"_s, {}, false});
    if (offered(inputs.allowVideoCapture))
        items.append({PlayerCommand::CaptureVideo, u"Export"_s, u"Capture Video"_s,
                      u"Ctrl+Shift+R"_s, false});
    items.append({PlayerCommand::ExportSettings, u"Export"_s, u"Export Settings..."_s, {}, false});
    items.append({PlayerCommand::ResolutionOptions, u"Canvas"_s, u"Resolution..."_s, {}, false});
    items.append({PlayerCommand::LivePreviewWindow, u"Canvas"_s,
                  u"Open Sarn Canvas in other Window"_s, u"Ctrl+Shift+M"_s, false});
    items.append(
        {PlayerCommand::Reload, u"Window"_s, u"Reload Sarn"_s, u"Ctrl+R"_s, inputs.isLoaded});
    if (inputs.isLoaded && inputs.showsControlsSidebar)
        items.append({PlayerCommand::ToggleSidebar, u"Window"_s, u"Toggle Sidebar"_s,
                      u"Ctrl+Alt+B"_s, false});
    if (offered(inputs.allowsFullscreen))
        items.append(
            {PlayerCommand::FullScreen, u"Window"_s, u"Sarn Full Screen"_s, u"Ctrl+Shift+F"_s});
    return items;
}

} // namespace sarn

PlayerCommands::PlayerCommands(SarnPlayerModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connect(&m_model, &SarnPlayerModel::stateChanged, this, &PlayerCommands::itemsChanged);
    connect(&m_model, &SarnPlayerModel::displayNameChanged, this, &PlayerCommands::itemsChanged);
}

PlayerMenuInputs PlayerCommands::inputs() const
{
    PlayerMenuInputs inputs;
    inputs.displayName = m_model.displayName();
    if (const auto &package = m_model.package()) {
        const SarnStandaloneAppConfiguration &configuration = package->manifest.configuration;
        inputs.isLoaded = true;
        inputs.allowStillCapture = configuration.allowStillCapture;
        inputs.allowVideoCapture = configuration.allowVideoCapture;
        inputs.showsControlsSidebar = configuration.showsControlsSidebar;
        inputs.allowsFullscreen = configuration.allowsFullscreen;
    }
    return inputs;
}

QVariantList PlayerCommands::items() const
{
    QVariantList list;
    for (const PlayerMenuItem &item : sarn::playerMenuItems(inputs()))
        list.append(QVariantMap{{u"command"_s, int(item.command)},
                                {u"menu"_s, item.menu},
                                {u"title"_s, item.title},
                                {u"shortcut"_s, item.shortcut},
                                {u"enabled"_s, item.isEnabled}});
    return list;
}

void PlayerCommands::perform(int command)
{
    // Only what the menu offers enabled right now.
    for (const PlayerMenuItem &item : sarn::playerMenuItems(inputs())) {
        if (int(item.command) != command || !item.isEnabled)
            continue;
        qCInfo(lcPlayer) << "command" << item.title;
        switch (item.command) {
        case PlayerCommand::OpenPackage:
            m_model.choosePackage();
            return;
        case PlayerCommand::Reload:
            m_model.reloadPackage();
            return;
        case PlayerCommand::FullScreen:
            Q_EMIT fullScreenToggleRequested();
            return;
        case PlayerCommand::About:
            Q_EMIT aboutRequested();
            return;
        default:
            return;
        }
    }
}
