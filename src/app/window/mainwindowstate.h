// The per-window state of the main window: the open document and its renderer payload, the
// load identifiers, the flags that drive the editor chrome, popovers and full screen, and the
// editor objects the window owns. It has no behaviour: the window's operations change it.
// Observed properties notify only when the value changes.
#pragma once

#include <document/controllayout.h>
#include <document/overlaymessages.h>
#include <document/renderresolution.h>
#include <document/sarndocument.h>
#include <runtime/editorclock.h>

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

class DocumentInfoEditor;
class EditorRuntime;
class EditorSession;
class EditorUndoModel;

// The preview's slide-in and slide-out.
enum class SarnPreviewPresentationPhase { HiddenBelow, Visible, ExitingUp };

class MainWindowState : public QObject
{
    Q_OBJECT

    // clang-format off
    Q_PROPERTY(std::optional<SarnDocument> currentDocument READ currentDocument WRITE setCurrentDocument NOTIFY currentDocumentChanged)
    Q_PROPERTY(std::optional<QByteArray> documentBase64 READ documentBase64 WRITE setDocumentBase64 NOTIFY documentBase64Changed)
    Q_PROPERTY(QUuid reloadID READ reloadID WRITE setReloadID NOTIFY reloadIDChanged)
    Q_PROPERTY(QUuid previewLoadID READ previewLoadID WRITE setPreviewLoadID NOTIFY previewLoadIDChanged)
    Q_PROPERTY(SarnPreviewPresentationPhase previewPresentationPhase READ previewPresentationPhase WRITE setPreviewPresentationPhase NOTIFY previewPresentationPhaseChanged)
    Q_PROPERTY(bool isPreviewLoading READ isPreviewLoading WRITE setIsPreviewLoading NOTIFY isPreviewLoadingChanged)
    Q_PROPERTY(SarnControlLayout controlLayout READ controlLayout WRITE setControlLayout NOTIFY controlLayoutChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setIsDropTargeted NOTIFY isDropTargetedChanged)
    Q_PROPERTY(bool isSidebarPinnedOpen READ isSidebarPinnedOpen WRITE setIsSidebarPinnedOpen NOTIFY isSidebarPinnedOpenChanged)
    Q_PROPERTY(bool isSidebarPeeking READ isSidebarPeeking WRITE setIsSidebarPeeking NOTIFY isSidebarPeekingChanged)
    Q_PROPERTY(bool isToolbarHotspotActive READ isToolbarHotspotActive WRITE setIsToolbarHotspotActive NOTIFY isToolbarHotspotActiveChanged)
    Q_PROPERTY(bool isSarnFullscreen READ isSarnFullscreen WRITE setIsSarnFullscreen NOTIFY isSarnFullscreenChanged)
    Q_PROPERTY(bool isWindowFullScreen READ isWindowFullScreen WRITE setIsWindowFullScreen NOTIFY isWindowFullScreenChanged)
    Q_PROPERTY(bool hasLoadedStandaloneDocument READ hasLoadedStandaloneDocument WRITE setHasLoadedStandaloneDocument NOTIFY hasLoadedStandaloneDocumentChanged)
    Q_PROPERTY(bool isGridOptionsPresented READ isGridOptionsPresented WRITE setIsGridOptionsPresented NOTIFY isGridOptionsPresentedChanged)
    Q_PROPERTY(std::optional<double> previewAspectRatio READ previewAspectRatio WRITE setPreviewAspectRatio NOTIFY previewAspectRatioChanged)
    Q_PROPERTY(bool isAspectRatioTransitioning READ isAspectRatioTransitioning WRITE setIsAspectRatioTransitioning NOTIFY isAspectRatioTransitioningChanged)
    Q_PROPERTY(SarnRenderResolution selectedRenderResolution READ selectedRenderResolution WRITE setSelectedRenderResolution NOTIFY selectedRenderResolutionChanged)
    Q_PROPERTY(std::optional<SarnRenderSize> measuredRenderSize READ measuredRenderSize WRITE setMeasuredRenderSize NOTIFY measuredRenderSizeChanged)
    Q_PROPERTY(int measuredRenderFramesPerSecond READ measuredRenderFramesPerSecond WRITE setMeasuredRenderFramesPerSecond NOTIFY measuredRenderFramesPerSecondChanged)
    Q_PROPERTY(bool isResolutionPopoverPresented READ isResolutionPopoverPresented WRITE setIsResolutionPopoverPresented NOTIFY isResolutionPopoverPresentedChanged)
    Q_PROPERTY(bool isOverlayLayersPopoverPresented READ isOverlayLayersPopoverPresented WRITE setIsOverlayLayersPopoverPresented NOTIFY isOverlayLayersPopoverPresentedChanged)
    Q_PROPERTY(bool isPostEffectsPopoverPresented READ isPostEffectsPopoverPresented WRITE setIsPostEffectsPopoverPresented NOTIFY isPostEffectsPopoverPresentedChanged)
    Q_PROPERTY(bool isOverlayToolbarExpanded READ isOverlayToolbarExpanded WRITE setIsOverlayToolbarExpanded NOTIFY isOverlayToolbarExpandedChanged)
    Q_PROPERTY(bool isOverlayOptionsPopoverPresented READ isOverlayOptionsPopoverPresented WRITE setIsOverlayOptionsPopoverPresented NOTIFY isOverlayOptionsPopoverPresentedChanged)
    Q_PROPERTY(std::optional<QString> selectedNativeOverlayID READ selectedNativeOverlayID WRITE setSelectedNativeOverlayID NOTIFY selectedNativeOverlayIDChanged)
    Q_PROPERTY(std::optional<QString> selectedNativeOverlayKind READ selectedNativeOverlayKind WRITE setSelectedNativeOverlayKind NOTIFY selectedNativeOverlayKindChanged)
    Q_PROPERTY(std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> nativeOverlayPopoverAnchorRect READ nativeOverlayPopoverAnchorRect WRITE setNativeOverlayPopoverAnchorRect NOTIFY nativeOverlayPopoverAnchorRectChanged)
    Q_PROPERTY(std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> nativeOverlayContextTarget READ nativeOverlayContextTarget WRITE setNativeOverlayContextTarget NOTIFY nativeOverlayContextTargetChanged)
    Q_PROPERTY(std::optional<QUuid> nativeOverlayContextMenuRequestID READ nativeOverlayContextMenuRequestID WRITE setNativeOverlayContextMenuRequestID NOTIFY nativeOverlayContextMenuRequestIDChanged)
    Q_PROPERTY(std::optional<QPointF> nativeOverlayContextMenuScreenPoint READ nativeOverlayContextMenuScreenPoint WRITE setNativeOverlayContextMenuScreenPoint NOTIFY nativeOverlayContextMenuScreenPointChanged)
    // clang-format on

public:
    // Minimum window size while the home screen shows.
    static constexpr double homeMinWidth = 609;
    static constexpr double homeMinHeight = 600;

    // Makes the window's editor objects in their fixed order.
    explicit MainWindowState(EditorClock &clock = EditorClock::system(), QObject *parent = nullptr);
    ~MainWindowState() override;

    // The editor of the open document, or the empty one; replaced whenever a document is loaded
    // or closed, so keep no reference to it or its parts past sessionChanged.
    EditorSession &session() const { return *m_session; }
    EditorRuntime &runtime() const;
    EditorUndoModel &undoModel() const;
    // Drops the current session for the given one, then announces it.
    void replaceSession(std::unique_ptr<EditorSession> session);
    // Made once, never replaced.
    DocumentInfoEditor &docInfoEditor() const { return *m_docInfoEditor; }

    const std::optional<SarnDocument> &currentDocument() const { return m_currentDocument; }
    const std::optional<QByteArray> &documentBase64() const { return m_documentBase64; }
    const QUuid &reloadID() const { return m_reloadID; }
    const QUuid &previewLoadID() const { return m_previewLoadID; }
    const SarnPreviewPresentationPhase &previewPresentationPhase() const
    {
        return m_previewPresentationPhase;
    }
    bool isPreviewLoading() const { return m_isPreviewLoading; }
    const SarnControlLayout &controlLayout() const { return m_controlLayout; }
    bool isDropTargeted() const { return m_isDropTargeted; }
    bool isSidebarPinnedOpen() const { return m_isSidebarPinnedOpen; }
    bool isSidebarPeeking() const { return m_isSidebarPeeking; }
    bool isToolbarHotspotActive() const { return m_isToolbarHotspotActive; }
    bool isSarnFullscreen() const { return m_isSarnFullscreen; }
    bool isWindowFullScreen() const { return m_isWindowFullScreen; }
    bool hasLoadedStandaloneDocument() const { return m_hasLoadedStandaloneDocument; }
    bool isGridOptionsPresented() const { return m_isGridOptionsPresented; }
    const std::optional<double> &previewAspectRatio() const { return m_previewAspectRatio; }
    bool isAspectRatioTransitioning() const { return m_isAspectRatioTransitioning; }
    const SarnRenderResolution &selectedRenderResolution() const
    {
        return m_selectedRenderResolution;
    }
    const std::optional<SarnRenderSize> &measuredRenderSize() const { return m_measuredRenderSize; }
    int measuredRenderFramesPerSecond() const { return m_measuredRenderFramesPerSecond; }
    bool isResolutionPopoverPresented() const { return m_isResolutionPopoverPresented; }
    bool isOverlayLayersPopoverPresented() const { return m_isOverlayLayersPopoverPresented; }
    bool isPostEffectsPopoverPresented() const { return m_isPostEffectsPopoverPresented; }
    bool isOverlayToolbarExpanded() const { return m_isOverlayToolbarExpanded; }
    bool isOverlayOptionsPopoverPresented() const { return m_isOverlayOptionsPopoverPresented; }
    const std::optional<QString> &selectedNativeOverlayID() const
    {
        return m_selectedNativeOverlayID;
    }
    const std::optional<QString> &selectedNativeOverlayKind() const
    {
        return m_selectedNativeOverlayKind;
    }
    const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &
    nativeOverlayPopoverAnchorRect() const
    {
        return m_nativeOverlayPopoverAnchorRect;
    }
    const std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> &
    nativeOverlayContextTarget() const
    {
        return m_nativeOverlayContextTarget;
    }
    const std::optional<QUuid> &nativeOverlayContextMenuRequestID() const
    {
        return m_nativeOverlayContextMenuRequestID;
    }
    const std::optional<QPointF> &nativeOverlayContextMenuScreenPoint() const
    {
        return m_nativeOverlayContextMenuScreenPoint;
    }

    void setCurrentDocument(const std::optional<SarnDocument> &value);
    void setDocumentBase64(const std::optional<QByteArray> &value);
    void setReloadID(const QUuid &value);
    void setPreviewLoadID(const QUuid &value);
    void setPreviewPresentationPhase(const SarnPreviewPresentationPhase &value);
    void setIsPreviewLoading(bool value);
    void setControlLayout(const SarnControlLayout &value);
    void setIsDropTargeted(bool value);
    void setIsSidebarPinnedOpen(bool value);
    void setIsSidebarPeeking(bool value);
    void setIsToolbarHotspotActive(bool value);
    void setIsSarnFullscreen(bool value);
    void setIsWindowFullScreen(bool value);
    void setHasLoadedStandaloneDocument(bool value);
    void setIsGridOptionsPresented(bool value);
    void setPreviewAspectRatio(const std::optional<double> &value);
    void setIsAspectRatioTransitioning(bool value);
    void setSelectedRenderResolution(const SarnRenderResolution &value);
    void setMeasuredRenderSize(const std::optional<SarnRenderSize> &value);
    void setMeasuredRenderFramesPerSecond(int value);
    void setIsResolutionPopoverPresented(bool value);
    void setIsOverlayLayersPopoverPresented(bool value);
    void setIsPostEffectsPopoverPresented(bool value);
    void setIsOverlayToolbarExpanded(bool value);
    void setIsOverlayOptionsPopoverPresented(bool value);
    void setSelectedNativeOverlayID(const std::optional<QString> &value);
    void setSelectedNativeOverlayKind(const std::optional<QString> &value);
    void setNativeOverlayPopoverAnchorRect(
        const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &value);
    void setNativeOverlayContextTarget(
        const std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> &value);
    void setNativeOverlayContextMenuRequestID(const std::optional<QUuid> &value);
    void setNativeOverlayContextMenuScreenPoint(const std::optional<QPointF> &value);

Q_SIGNALS:
    void currentDocumentChanged();
    void documentBase64Changed();
    void reloadIDChanged();
    void previewLoadIDChanged();
    void previewPresentationPhaseChanged();
    void isPreviewLoadingChanged();
    void controlLayoutChanged();
    void isDropTargetedChanged();
    void isSidebarPinnedOpenChanged();
    void isSidebarPeekingChanged();
    void isToolbarHotspotActiveChanged();
    void isSarnFullscreenChanged();
    void isWindowFullScreenChanged();
    void hasLoadedStandaloneDocumentChanged();
    void isGridOptionsPresentedChanged();
    void previewAspectRatioChanged();
    void isAspectRatioTransitioningChanged();
    void selectedRenderResolutionChanged();
    void measuredRenderSizeChanged();
    void measuredRenderFramesPerSecondChanged();
    void isResolutionPopoverPresentedChanged();
    void isOverlayLayersPopoverPresentedChanged();
    void isPostEffectsPopoverPresentedChanged();
    void isOverlayToolbarExpandedChanged();
    void isOverlayOptionsPopoverPresentedChanged();
    void selectedNativeOverlayIDChanged();
    void selectedNativeOverlayKindChanged();
    void nativeOverlayPopoverAnchorRectChanged();
    void nativeOverlayContextTargetChanged();
    void nativeOverlayContextMenuRequestIDChanged();
    void nativeOverlayContextMenuScreenPointChanged();
    // The session was replaced; the previous one is gone once this returns.
    void sessionChanged();

private:
    std::optional<SarnDocument> m_currentDocument = std::nullopt;
    std::optional<QByteArray> m_documentBase64 = std::nullopt;
    QUuid m_reloadID = QUuid::createUuid();
    QUuid m_previewLoadID = QUuid::createUuid();
    SarnPreviewPresentationPhase m_previewPresentationPhase =
        SarnPreviewPresentationPhase::HiddenBelow;
    bool m_isPreviewLoading = false;
    SarnControlLayout m_controlLayout = SarnControlLayout::empty();
    bool m_isDropTargeted = false;
    bool m_isSidebarPinnedOpen = true;
    bool m_isSidebarPeeking = false;
    bool m_isToolbarHotspotActive = false;
    bool m_isSarnFullscreen = false;
    bool m_isWindowFullScreen = false;
    bool m_hasLoadedStandaloneDocument = false;
    bool m_isGridOptionsPresented = false;
    std::optional<double> m_previewAspectRatio = std::nullopt;
    bool m_isAspectRatioTransitioning = false;
    SarnRenderResolution m_selectedRenderResolution = SarnRenderResolution::defaultValue();
    std::optional<SarnRenderSize> m_measuredRenderSize = std::nullopt;
    int m_measuredRenderFramesPerSecond = 60;
    bool m_isResolutionPopoverPresented = false;
    bool m_isOverlayLayersPopoverPresented = false;
    bool m_isPostEffectsPopoverPresented = false;
    bool m_isOverlayToolbarExpanded = false;
    bool m_isOverlayOptionsPopoverPresented = false;
    std::optional<QString> m_selectedNativeOverlayID = std::nullopt;
    std::optional<QString> m_selectedNativeOverlayKind = std::nullopt;
    std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> m_nativeOverlayPopoverAnchorRect =
        std::nullopt;
    std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> m_nativeOverlayContextTarget =
        std::nullopt;
    std::optional<QUuid> m_nativeOverlayContextMenuRequestID = std::nullopt;
    std::optional<QPointF> m_nativeOverlayContextMenuScreenPoint = std::nullopt;

    std::unique_ptr<EditorSession> m_session;
    DocumentInfoEditor *m_docInfoEditor = nullptr;
};
