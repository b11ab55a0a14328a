// The app-wide vocabulary through which the menus, the application and the document flows
// address the main windows: notification names, the user-info key and the focused-value names.
#pragma once

#include <QString>

namespace SarnViewerNotification {

// Requests the command menus post (most with no object).
inline const QString requestOpenPanel = QStringLiteral("SarnViewerRequestOpenPanel");
inline const QString requestSave = QStringLiteral("SarnViewerRequestSave");
inline const QString requestSaveAs = QStringLiteral("SarnViewerRequestSaveAs");
inline const QString requestSaveToMySarns = QStringLiteral("SarnViewerRequestSaveToMySarns");
inline const QString requestStandaloneExport = QStringLiteral("SarnViewerRequestStandaloneExport");
// Object: the web-export format's raw text, "html" or "react".
inline const QString requestWebExport = QStringLiteral("SarnViewerRequestWebExport");
inline const QString requestStillCapture = QStringLiteral("SarnViewerRequestStillCapture");
inline const QString requestVideoCapture = QStringLiteral("SarnViewerRequestVideoCapture");
inline const QString requestExportSettings = QStringLiteral("SarnViewerRequestExportSettings");
inline const QString requestUndo = QStringLiteral("SarnViewerRequestUndo");
inline const QString requestRedo = QStringLiteral("SarnViewerRequestRedo");
inline const QString requestReload = QStringLiteral("SarnViewerRequestReload");
inline const QString requestManageControls = QStringLiteral("SarnViewerRequestManageControls");
inline const QString requestResolutionOptions =
    QStringLiteral("SarnViewerRequestResolutionOptions");
inline const QString requestGridOptions = QStringLiteral("SarnViewerRequestGridOptions");
inline const QString requestLivePreviewWindow =
    QStringLiteral("SarnViewerRequestLivePreviewWindow");
inline const QString toggleSidebar = QStringLiteral("SarnViewerToggleSidebar");
inline const QString togglePreviewFullscreen = QStringLiteral("SarnViewerTogglePreviewFullscreen");
// User info: preserveWindowFrame → bool.
inline const QString didLoadDocument = QStringLiteral("SarnViewerDidLoadDocument");
// Object: the QUrl to open.
inline const QString openURL = QStringLiteral("SarnViewerOpenURL");

} // namespace SarnViewerNotification

namespace SarnViewerNotificationUserInfoKey {
inline const QString preserveWindowFrame = QStringLiteral("SarnViewerPreserveWindowFrame");
} // namespace SarnViewerNotificationUserInfoKey

// The two values the focused main window publishes for the File menu; a window that published
// none reads as absent, not as false.
namespace SarnViewerFocusedValue {
inline const QString canSaveToMySarns = QStringLiteral("canSaveToMySarns");
inline const QString canSaveLocalFile = QStringLiteral("canSaveLocalFile");
} // namespace SarnViewerFocusedValue
