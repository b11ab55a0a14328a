/*
 * Turns app-wide notifications into calls on the main window through one table, where each row
 * pairs a notification name with its gates and an operation. The router's constructor observes
 * every row; when a notification arrives, the gates are read from the target and the operation
 * runs only if all of them pass. URLs opened from the scene and full-screen or screen notices come
 * in through direct methods instead, with their own checks. The router keeps no window state
 * itself, so each decision rests on what the target answers at that moment.
 */
#include "app/window/commandrouter.h"

#include "app/shell/appnotifications.h"
#include "platform/notificationcenter.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Conditions a route can ask for. A new one also needs its case in passes(), or it reaches the
// final false there and blocks every command that lists it.
enum class Gate {
    NotStandalone,
    Primary,
    Document,
    CommandTarget,
    SidebarShown,
    FullscreenAllowed,
    ResolutionToShow,
};

bool passes(Gate gate, const MainWindowCommandTarget &target)
{
    switch (gate) {
    case Gate::NotStandalone:
        return !target.isStandaloneMode();
    case Gate::Primary:
        return target.isPrimaryViewerWindow();
    case Gate::Document:
        return target.hasDocument();
    case Gate::CommandTarget:
        return target.isCommandTargetWindow();
    case Gate::SidebarShown:
        // The sidebar setting matters only in standalone mode; elsewhere the gate passes without
        // asking for it.
        return !target.isStandaloneMode() || target.showsControlsSidebar();
    case Gate::FullscreenAllowed:
        return !target.isStandaloneMode() || target.allowsFullscreen();
    case Gate::ResolutionToShow:
        return target.hasResolutionToShow();
    }
    return false;
}

// Stops at the first gate that fails. An empty list passes, so a route without gates would run in
// every window that observes it.
bool passesAll(const QList<Gate> &gates, const MainWindowCommandTarget &target)
{
    return std::all_of(gates.begin(), gates.end(), [&](Gate gate) { return passes(gate, target); });
}

// Accepts only a variant that holds exactly a QUrl. A string with a well-formed address gives
// nullopt, because the type is compared before any conversion, and so does an empty QUrl.
std::optional<QUrl> urlObject(const QVariant &object)
{
    if (object.metaType() != QMetaType::fromType<QUrl>())
        return std::nullopt;
    const QUrl url = object.toUrl();
    return url.isEmpty() ? std::nullopt : std::optional<QUrl>(url);
}

// Anything but a known format's raw text presents the HTML export.
QString webExportFormat(const QVariant &object)
{
    // The match is exact: the string "react" is kept, while "React", an empty variant or a QUrl
    // all give "html".
    if (object.metaType() == QMetaType::fromType<QString>() && object.toString() == u"react"_s)
        return u"react"_s;
    return u"html"_s;
}

struct Route
{
    QString name;
    // Read in this order, all before the operation runs.
    QList<Gate> gates;
    // Receives the notification's object unchecked; an operation that uses it has to test its
    // type, as urlObject() and webExportFormat() do.
    std::function<void(MainWindowCommandTarget &, const QVariant &)> run;
};

// File commands act in the primary window; every other command only in the window the user
// addresses, so that one undo, capture or reload never acts in every open window at once.
const QList<Route> &routes()
{
    namespace N = SarnViewerNotification;
    using T = MainWindowCommandTarget;
    using G = Gate;
    // A new command needs only a row here, since the constructor observes whatever the table
    // holds.
    static const QList<Route> table{
        {N::openURL,
         {G::NotStandalone, G::Primary},
         [](T &t, const QVariant &object) {
             // Without a usable URL the command does nothing, even though its gates passed.
             if (const std::optional<QUrl> url = urlObject(object)) {
                 // Taken off the queue before opening, so the queue no longer holds this URL while
                 // openSarnFile() runs.
                 t.removeFromOpenURLQueue(*url);
                 t.openSarnFile(*url);
             }
         }},
        {N::requestOpenPanel,
         {G::NotStandalone, G::Primary},
         [](T &t, const QVariant &) { t.openFileWithSavePrompt(); }},
        {N::requestSave,
         {G::NotStandalone, G::Primary},
         [](T &t, const QVariant &) { t.saveDocument(false); }},
        {N::requestSaveAs,
         {G::NotStandalone, G::Primary},
         [](T &t, const QVariant &) { t.saveDocument(true); }},
        {N::requestSaveToMySarns,
         {G::NotStandalone, G::Primary},
         [](T &t, const QVariant &) { t.saveToMySarns(); }},
        {N::requestStandaloneExport,
         {G::NotStandalone, G::CommandTarget},
         [](T &t, const QVariant &) { t.presentStandaloneExportSheet(); }},
        {N::requestWebExport,
         {G::NotStandalone, G::CommandTarget},
         [](T &t, const QVariant &object) { t.presentWebExportSheet(webExportFormat(object)); }},
        {N::requestStillCapture,
         {G::Document, G::CommandTarget},
         [](T &t, const QVariant &) { t.captureStillImage(); }},
        {N::requestVideoCapture,
         {G::Document, G::CommandTarget},
         [](T &t, const QVariant &) { t.toggleVideoRecording(); }},
        {N::requestExportSettings,
         {G::CommandTarget},
         [](T &t, const QVariant &) { t.openSettingsWindow(); }},
        {N::requestUndo,
         {G::NotStandalone, G::CommandTarget},
         [](T &t, const QVariant &) { t.performUndo(); }},
        {N::requestRedo,
         {G::NotStandalone, G::CommandTarget},
         [](T &t, const QVariant &) { t.performRedo(); }},
        {N::requestReload,
         {G::Document, G::CommandTarget},
         [](T &t, const QVariant &) { t.reloadDocument(); }},
        {N::requestManageControls,
         {G::Document, G::NotStandalone, G::CommandTarget},
         [](T &t, const QVariant &) { t.setManageControlsPresented(true); }},
        {N::requestResolutionOptions,
         {G::Document, G::ResolutionToShow, G::CommandTarget},
         [](T &t, const QVariant &) {
             // The other popover is closed first, so the two are not asked to be open together;
             // the grid command mirrors this.
             t.setGridOptionsPresented(false);
             t.setResolutionPopoverPresented(true);
         }},
        {N::requestGridOptions,
         {G::Document, G::CommandTarget},
         [](T &t, const QVariant &) {
             t.setResolutionPopoverPresented(false);
             t.setGridOptionsPresented(true);
         }},
        {N::requestLivePreviewWindow,
         {G::CommandTarget},
         [](T &t, const QVariant &) { t.showFrameMirrorWindow(); }},
        {N::toggleSidebar,
         {G::Document, G::SidebarShown, G::CommandTarget},
         [](T &t, const QVariant &) {
             // Leaving the preview full screen does not replace the toggle: from full screen, one
             // command does both, in this order.
             if (t.isSarnFullscreen())
                 t.exitPreviewFullscreen();
             t.toggleSidebarPinnedAnimated();
         }},
        {N::togglePreviewFullscreen,
         {G::Document, G::FullscreenAllowed, G::CommandTarget},
         [](T &t, const QVariant &) {
             if (t.isSarnFullscreen())
                 t.exitPreviewFullscreen();
             else
                 t.enterPreviewFullscreen();
         }},
    };
    return table;
}

} // namespace

MainWindowCommandRouter::MainWindowCommandRouter(MainWindowCommandTarget &target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The table is a function-local static, so its entries outlive every router.
    for (const Route &entry : routes()) {
        center.observe(entry.name, this,
                       [this, route = &entry](const QVariant &object, const QVariantMap &) {
                           // Gates are read on each delivery, not at registration, so a reload
                           // dropped while no document is open works once there is one, with the
                           // same connection.
                           if (passesAll(route->gates, m_target))
                               route->run(m_target, object);
                       });
    }
}

void MainWindowCommandRouter::openURLFromScene(const QUrl &url)
{
    // The same gates as the openURL route, but the URL goes on as it is: it is not checked for
    // being empty and the queue is left alone.
    if (passesAll({Gate::NotStandalone, Gate::Primary}, m_target))
        m_target.openSarnFile(url);
}

void MainWindowCommandRouter::windowDidEnterFullScreen(bool isEditorWindow)
{
    if (isEditorWindow)
        m_target.setWindowFullScreen(true);
}

void MainWindowCommandRouter::windowDidExitFullScreen(bool isEditorWindow)
{
    // Another window leaving full screen must not clear this window's state.
    if (!isEditorWindow)
        return;
    // Read before anything changes, so that the window's own reaction cannot alter the outcome.
    const bool clearsPreview = m_target.isSarnFullscreen();
    // The two flags are independent. With the preview full screen on and projection off, the calls
    // are setWindowFullScreen(false) and then clearSarnFullscreenAnimated(), and the projector's
    // state is left as it was.
    const bool forgetsProjector = m_target.isProjectionModeOn();
    m_target.setWindowFullScreen(false);
    if (clearsPreview)
        m_target.clearSarnFullscreenAnimated();
    if (forgetsProjector)
        m_target.forgetProjectorNativeFullscreen();
}

void MainWindowCommandRouter::screenParametersChanged()
{
    m_target.renewScreenConfiguration();
}
