#include "windowcommand.h"

bool sarn::isWindowCommandAvailable(WindowCommand command)
{
    switch (command) {
    case WindowCommand::SaveToMySarns:
    case WindowCommand::StandaloneExport:
    case WindowCommand::WebExportHTML:
    case WindowCommand::WebExportReact:
    case WindowCommand::ExportSettings:
    case WindowCommand::LivePreviewWindow:
        return false;
    case WindowCommand::StillCapture:
    case WindowCommand::VideoCapture:
    case WindowCommand::OpenPanel:
    case WindowCommand::OpenRecentFile:
    case WindowCommand::ClearRecentFiles:
    case WindowCommand::Save:
    case WindowCommand::SaveAs:
    case WindowCommand::Undo:
    case WindowCommand::Redo:
    case WindowCommand::Reload:
    case WindowCommand::ManageControls:
    case WindowCommand::ToggleSidebar:
    case WindowCommand::TogglePreviewFullscreen:
    case WindowCommand::ResolutionOptions:
    case WindowCommand::GridOptions:
    case WindowCommand::About:
    case WindowCommand::CheckForUpdates:
    case WindowCommand::Quit:
        return true;
    }
    return false;
}

int sarn::windowCommandNumber(WindowCommand command)
{
    return static_cast<int>(command);
}

std::optional<WindowCommand> sarn::windowCommandFromNumber(int number)
{
    if (number < 0 || number > static_cast<int>(WindowCommand::Quit))
        return std::nullopt;
    return static_cast<WindowCommand>(number);
}
