// The commands of the main window's menus and shortcuts. A menu item carries one; performing it
// hands it to the window the menu belongs to, whose registry checks its gates and runs it.
#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <optional>

enum class WindowCommand {
    OpenPanel,
    // Carries the file's URL.
    OpenRecentFile,
    ClearRecentFiles,
    Save,
    SaveAs,
    SaveToMySarns,
    // The Share menu's public link of the open document.
    SharePublicLink,
    StandaloneExport,
    WebExportHTML,
    WebExportReact,
    StillCapture,
    VideoCapture,
    // Opens the settings window on its capture and files section.
    ExportSettings,
    Undo,
    Redo,
    Reload,
    ToggleSidebar,
    ManageControls,
    ResolutionOptions,
    GridOptions,
    TogglePreviewFullscreen,
    LivePreviewWindow,
    // Ends the frame mirror's cast to another display.
    StopCasting,
    // Enters projection mode, or leaves it.
    ToggleProjectionMode,
    About,
    CheckForUpdates,
    // Shows the account sheet.
    Account,
    // Opens the settings window (or raises it) on the section it last showed.
    Settings,
    // Closes the windows, each after the save question, and ends the application.
    Quit,
};

inline size_t qHash(WindowCommand command, size_t seed = 0) noexcept
{
    return qHash(static_cast<int>(command), seed);
}

namespace sarn {

// The command's number as the QML menus carry it, and back; none for a number no command has.
int windowCommandNumber(WindowCommand command);
std::optional<WindowCommand> windowCommandFromNumber(int number);

} // namespace sarn
