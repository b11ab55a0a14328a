// The window layer's types as the main window's QML knows them (they live in libraries that
// are no QML module).
#pragma once

#include <app/capture/canvaspicturefeed.h>
#include <app/capture/canvaspictureview.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/captureregion.h>
#include <app/capture/recordinghudcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/documents/documentinfo.h>
#include <app/documents/standaloneexportsheet.h>
#include <app/documents/webexportsheet.h>
#include <app/overlays/overlayoptionspanel.h>
#include <app/overlays/overlaytools.h>
#include <app/projection/projectionmode.h>
#include <app/projection/projectorsurfaceeditor.h>
#include <app/projection/projectorsurfacemask.h>
#include <app/shell/commandregistry.h>
#include <app/shell/menulistmodel.h>
#include <app/shell/sarnfileurl.h>
#include <app/window/accountsaveprogress.h>
#include <app/window/canvasoverlayguides.h>
#include <app/window/editorchrome.h>
#include <app/window/editorlayers.h>
#include <app/window/editorlayout.h>
#include <app/window/editortopbar.h>
#include <app/window/errornotice.h>
#include <app/window/gridbadge.h>
#include <app/window/historyversionlist.h>
#include <app/window/resolutionbadge.h>
#include <app/window/windowdialogs.h>
#include <remote/remoteapprovals.h>

#include <QtQml/qqmlregistration.h>

// Makes C++ types from plain libraries usable in QML through small helper structs, whose macros
// pass the registration on to the type named in QML_FOREIGN. Most are objects that C++ owns and
// hands to QML: QML may name the type, but trying to create one fails with the text given. Two
// visual helpers can be created from QML, and two request types are values. The full headers are
// needed because registration reads the foreign type's meta-object, for which a forward
// declaration is not enough.
struct WindowDialogsForeign
{
    Q_GADGET
    QML_FOREIGN(WindowDialogs)
    QML_NAMED_ELEMENT(WindowDialogs)
    QML_UNCREATABLE("Each main window has its own.")
};

// The helper struct carries no data and no behaviour. To register another type, copy this form,
// include the type's header above and choose the name QML will use.
struct EditorLayoutForeign
{
    // Q_GADGET makes moc read the struct; without it the QML macros below would leave no class
    // information to register from.
    Q_GADGET
    QML_FOREIGN(EditorLayout)
    QML_NAMED_ELEMENT(EditorLayout)
    QML_UNCREATABLE("Each main window has its own.")
};

struct EditorLayersForeign
{
    Q_GADGET
    QML_FOREIGN(EditorLayers)
    QML_NAMED_ELEMENT(EditorLayers)
    QML_UNCREATABLE("Each main window has its own.")
};

struct EditorChromeForeign
{
    Q_GADGET
    QML_FOREIGN(EditorChrome)
    QML_NAMED_ELEMENT(EditorChrome)
    QML_UNCREATABLE("Each main window has its own.")
};

struct CanvasOverlayGuidesForeign
{
    Q_GADGET
    QML_FOREIGN(CanvasOverlayGuides)
    QML_NAMED_ELEMENT(CanvasOverlayGuides)
    QML_UNCREATABLE("Each main window has its own.")
};

struct GridBadgeForeign
{
    Q_GADGET
    QML_FOREIGN(GridBadge)
    QML_NAMED_ELEMENT(GridBadge)
    QML_UNCREATABLE("Each main window has its own.")
};

struct ResolutionBadgeForeign
{
    Q_GADGET
    QML_FOREIGN(ResolutionBadge)
    QML_NAMED_ELEMENT(ResolutionBadge)
    QML_UNCREATABLE("Each main window has its own.")
};

// The owner named in the text is a resolution badge, not the window, so QML reaches the drafts
// through the badge.
struct ResolutionDraftsForeign
{
    Q_GADGET
    QML_FOREIGN(ResolutionDrafts)
    QML_NAMED_ELEMENT(ResolutionDrafts)
    QML_UNCREATABLE("Each resolution badge has its own.")
};

struct EditorTopBarModelForeign
{
    Q_GADGET
    QML_FOREIGN(EditorTopBarModel)
    QML_NAMED_ELEMENT(EditorTopBarModel)
    QML_UNCREATABLE("Each main window has its own.")
};

// Owned one level down, by the top bar rather than directly by the window.
struct HistoryVersionListForeign
{
    Q_GADGET
    QML_FOREIGN(HistoryVersionList)
    QML_NAMED_ELEMENT(HistoryVersionList)
    QML_UNCREATABLE("Each main window's top bar has its own.")
};

struct AccountSaveProgressForeign
{
    Q_GADGET
    QML_FOREIGN(AccountSaveProgress)
    QML_NAMED_ELEMENT(AccountSaveProgress)
    QML_UNCREATABLE("Each main window has its own.")
};

// The QML name drops the prefix of the C++ class. QML files depend on the name in
// QML_NAMED_ELEMENT, so renaming the C++ class leaves them working as long as that string stays.
struct ErrorNoticeForeign
{
    Q_GADGET
    QML_FOREIGN(SarnErrorNotice)
    QML_NAMED_ELEMENT(ErrorNotice)
    QML_UNCREATABLE("Each main window has its own.")
};

struct WindowFileDropReceiverForeign
{
    Q_GADGET
    QML_FOREIGN(SarnWindowFileDropReceiver)
    QML_NAMED_ELEMENT(WindowFileDropReceiver)
    QML_UNCREATABLE("Each main window has its own.")
};

// A value type: QML holds the request itself instead of a pointer to an object, so there is no
// owner to name and no uncreatable text. Value type names must begin with a lower-case letter,
// unlike the element names around it.
struct FilePanelRequestForeign
{
    Q_GADGET
    QML_FOREIGN(FilePanelRequest)
    QML_VALUE_TYPE(filePanelRequest)
};

// Registered as a value for the same reason as the file panel's request; QML can use it as a
// property or signal argument type under the lower-case name.
struct AlertRequestForeign
{
    Q_GADGET
    QML_FOREIGN(AlertRequest)
    QML_VALUE_TYPE(alertRequest)
};

struct NativeOverlayOptionsPanelForeign
{
    Q_GADGET
    QML_FOREIGN(NativeOverlayOptionsPanel)
    QML_NAMED_ELEMENT(NativeOverlayOptionsPanel)
    QML_UNCREATABLE("Each main window has its own.")
};

struct ProjectionModeForeign
{
    Q_GADGET
    QML_FOREIGN(ProjectionMode)
    QML_NAMED_ELEMENT(ProjectionMode)
    QML_UNCREATABLE("Each main window has its own.")
};

// Made by projection mode, so QML should take the editor from there and allow for its coming and
// going with that mode's work.
struct ProjectorSurfaceEditorForeign
{
    Q_GADGET
    QML_FOREIGN(ProjectorSurfaceEditor)
    QML_NAMED_ELEMENT(ProjectorSurfaceEditor)
    QML_UNCREATABLE("Projection mode makes its surface editor.")
};

// No uncreatable text here: QML declares this one itself, as many times as it needs. The class
// must therefore keep a constructor that works without arguments, and the QML scene decides how
// long each instance lives.
struct ProjectorSurfaceMaskForeign
{
    Q_GADGET
    QML_FOREIGN(ProjectorSurfaceMask)
    QML_NAMED_ELEMENT(ProjectorSurfaceMask)
};

struct OverlayToolsForeign
{
    Q_GADGET
    QML_FOREIGN(OverlayTools)
    QML_NAMED_ELEMENT(OverlayTools)
    QML_UNCREATABLE("Each main window has its own.")
};

struct OverlayLayersModelForeign
{
    Q_GADGET
    QML_FOREIGN(OverlayLayersModel)
    QML_NAMED_ELEMENT(OverlayLayersModel)
    QML_UNCREATABLE("Each main window has its own.")
};

struct WindowCaptureForeign
{
    Q_GADGET
    QML_FOREIGN(WindowCapture)
    QML_NAMED_ELEMENT(WindowCapture)
    QML_UNCREATABLE("Each main window has its own.")
};

struct CaptureRecordingControllerForeign
{
    Q_GADGET
    QML_FOREIGN(CaptureRecordingController)
    QML_NAMED_ELEMENT(CaptureRecordingController)
    QML_UNCREATABLE("Each main window has its own.")
};

// This one keeps its prefix in QML, unlike the feed below, so the QML name cannot be worked out
// from the class name; look at the named element.
struct SarnRecordingHUDControllerForeign
{
    Q_GADGET
    QML_FOREIGN(SarnRecordingHUDController)
    QML_NAMED_ELEMENT(SarnRecordingHUDController)
    QML_UNCREATABLE("Each main window has its own.")
};

struct SarnCanvasPictureFeedForeign
{
    Q_GADGET
    QML_FOREIGN(SarnCanvasPictureFeed)
    QML_NAMED_ELEMENT(CanvasPictureFeed)
    QML_UNCREATABLE("Each main window has its own.")
};

// Creatable from QML, in contrast to the feed above, which C++ supplies. A default constructor has
// to remain for the same reason as with the surface mask.
struct SarnCanvasPictureViewForeign
{
    Q_GADGET
    QML_FOREIGN(SarnCanvasPictureView)
    QML_NAMED_ELEMENT(CanvasPictureView)
};

struct SarnCaptureRegionForeign
{
    Q_GADGET
    QML_FOREIGN(SarnCaptureRegion)
    QML_NAMED_ELEMENT(SarnCaptureRegion)
    QML_UNCREATABLE("Each main window has its own.")
};

// The registry that the window's C++ parts add their commands to is the one QML must use; a second
// one made in QML would hold none of those commands, which is why creation is refused.
struct WindowCommandRegistryForeign
{
    Q_GADGET
    QML_FOREIGN(WindowCommandRegistry)
    QML_NAMED_ELEMENT(WindowCommandRegistry)
    QML_UNCREATABLE("Each main window has its own.")
};

// WindowMenus constructs the model and fills it on the first call to model(). One created in QML
// would miss those menus and their later updates, so QML has to be given the window's instance.
struct SarnMenuListModelForeign
{
    Q_GADGET
    QML_FOREIGN(SarnMenuListModel)
    QML_NAMED_ELEMENT(MenuListModel)
    QML_UNCREATABLE("The window's menus make their own.")
};

struct DocumentInfoControllerForeign
{
    Q_GADGET
    QML_FOREIGN(DocumentInfoController)
    QML_NAMED_ELEMENT(DocumentInfoController)
    QML_UNCREATABLE("Each main window has its own.")
};

struct StandaloneExportSheetForeign
{
    Q_GADGET
    QML_FOREIGN(StandaloneExportSheet)
    QML_NAMED_ELEMENT(StandaloneExportSheet)
    QML_UNCREATABLE("Each main window has its own.")
};

struct WebExportSheetForeign
{
    Q_GADGET
    QML_FOREIGN(WebExportSheet)
    QML_NAMED_ELEMENT(WebExportSheet)
    QML_UNCREATABLE("Each main window has its own.")
};

// Not one per window: a single list belongs to the phone remote, so windows that show approvals
// show the same object and see the same changes.
struct SarnRemoteApprovalsForeign
{
    Q_GADGET
    QML_FOREIGN(SarnRemoteApprovals)
    QML_NAMED_ELEMENT(RemoteApprovals)
    QML_UNCREATABLE("The phone remote has the one list.")
};
