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
    items.append({WindowCommand::About, u"Sarn.Player"_s, u"About "_s + inputs.displayName, {}});
    items.append({WindowCommand::OpenPanel, u"File"_s, u"Open Sarn Tool..."_s, u"Ctrl+O"_s});
    if (offered(inputs.allowStillCapture))
        items.append({WindowCommand::StillCapture, u"Export"_s, u"Capture Image"_s, {}});
    if (offered(inputs.allowVideoCapture))
        items.append(
            {WindowCommand::VideoCapture, u"Export"_s, u"Capture Video"_s, u"Ctrl+Shift+R"_s});
    items.append({WindowCommand::ExportSettings, u"Export"_s, u"Export Settings..."_s, {}});
    items.append({WindowCommand::ResolutionOptions, u"Canvas"_s, u"Resolution..."_s, {}});
    items.append({WindowCommand::LivePreviewWindow, u"Canvas"_s,
                  u"Open Sarn Canvas in other Window"_s, u"Ctrl+Shift+M"_s});
    items.append({WindowCommand::Reload, u"Window"_s, u"Reload Sarn"_s, u"Ctrl+R"_s});
    if (inputs.isLoaded && inputs.showsControlsSidebar)
        items.append(
            {WindowCommand::ToggleSidebar, u"Window"_s, u"Toggle Sidebar"_s, u"Ctrl+Alt+B"_s});
    if (offered(inputs.allowsFullscreen))
        items.append({WindowCommand::TogglePreviewFullscreen, u"Window"_s, u"Sarn Full Screen"_s,
                      u"Ctrl+Shift+F"_s});
    return items;
}

} // namespace sarn

PlayerCommands::PlayerCommands(SarnPlayerModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    const auto isLoaded = [this] { return m_model.package().has_value(); };
    m_registry.add(WindowCommand::OpenPanel, {}, [this](const QUrl &) { m_model.choosePackage(); });
    m_registry.add(WindowCommand::Reload, {isLoaded},
                   [this](const QUrl &) { m_model.reloadPackage(); });
    m_registry.add(WindowCommand::TogglePreviewFullscreen,
                   {[this] { return m_model.allowsFullscreen(); }},
                   [this](const QUrl &) { Q_EMIT fullScreenToggleRequested(); });
    m_registry.add(WindowCommand::About, {}, [this](const QUrl &) { Q_EMIT aboutRequested(); });
    connect(&m_model, &SarnPlayerModel::stateChanged, this, [this] {
        m_registry.refresh();
        Q_EMIT itemsChanged();
    });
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
        list.append(QVariantMap{{u"command"_s, sarn::windowCommandNumber(item.command)},
                                {u"menu"_s, item.menu},
                                {u"title"_s, item.title},
                                {u"shortcut"_s, item.shortcut},
                                {u"enabled"_s, m_registry.canPerform(item.command)}});
    return list;
}

void PlayerCommands::perform(int command)
{
    const auto windowCommand = sarn::windowCommandFromNumber(command);
    if (!windowCommand || !m_registry.canPerform(*windowCommand))
        return;
    qCInfo(lcPlayer) << "command" << command;
    m_registry.perform(*windowCommand);
}
