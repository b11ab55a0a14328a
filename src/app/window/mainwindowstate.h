// The per-window state of the main window: the window's current editor session (the open document
// with everything the editor knows of it), the flags that drive the editor chrome, popovers and
// full screen, and the editor objects the window owns. It has no behaviour: the window's
// operations change it. Observed properties notify only when the value changes.
#pragma once

#include <document/overlaymessages.h>
#include <editor/session/currentsession.h>

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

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
    Q_PROPERTY(SarnPreviewPresentationPhase previewPresentationPhase READ previewPresentationPhase WRITE setPreviewPresentationPhase NOTIFY previewPresentationPhaseChanged)
    Q_PROPERTY(bool isPreviewLoading READ isPreviewLoading WRITE setIsPreviewLoading NOTIFY isPreviewLoadingChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setIsDropTargeted NOTIFY isDropTargetedChanged)
    Q_PROPERTY(bool isSidebarPinnedOpen READ isSidebarPinnedOpen WRITE setIsSidebarPinnedOpen NOTIFY isSidebarPinnedOpenChanged)
    Q_PROPERTY(bool isSidebarPeeking READ isSidebarPeeking WRITE setIsSidebarPeeking NOTIFY isSidebarPeekingChanged)
    Q_PROPERTY(bool isToolbarHotspotActive READ isToolbarHotspotActive WRITE setIsToolbarHotspotActive NOTIFY isToolbarHotspotActiveChanged)
    Q_PROPERTY(bool isSarnFullscreen READ isSarnFullscreen WRITE setIsSarnFullscreen NOTIFY isSarnFullscreenChanged)
    Q_PROPERTY(bool isWindowFullScreen READ isWindowFullScreen WRITE setIsWindowFullScreen NOTIFY isWindowFullScreenChanged)
    Q_PROPERTY(bool isGridOptionsPresented READ isGridOptionsPresented WRITE setIsGridOptionsPresented NOTIFY isGridOptionsPresentedChanged)
    Q_PROPERTY(bool isAspectRatioTransitioning READ isAspectRatioTransitioning WRITE setIsAspectRatioTransitioning NOTIFY isAspectRatioTransitioningChanged)
    Q_PROPERTY(bool isResolutionPopoverPresented READ isResolutionPopoverPresented WRITE setIsResolutionPopoverPresented NOTIFY isResolutionPopoverPresentedChanged)
    Q_PROPERTY(bool isOverlayLayersPopoverPresented READ isOverlayLayersPopoverPresented WRITE setIsOverlayLayersPopoverPresented NOTIFY isOverlayLayersPopoverPresentedChanged)
    Q_PROPERTY(bool isPostEffectsPopoverPresented READ isPostEffectsPopoverPresented WRITE setIsPostEffectsPopoverPresented NOTIFY isPostEffectsPopoverPresentedChanged)
    Q_PROPERTY(bool isOverlayToolbarExpanded READ isOverlayToolbarExpanded WRITE setIsOverlayToolbarExpanded NOTIFY isOverlayToolbarExpandedChanged)
    Q_PROPERTY(bool isOverlayOptionsPopoverPresented READ isOverlayOptionsPopoverPresented WRITE setIsOverlayOptionsPopoverPresented NOTIFY isOverlayOptionsPopoverPresentedChanged)
    Q_PROPERTY(std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> nativeOverlayPopoverAnchorRect READ nativeOverlayPopoverAnchorRect WRITE setNativeOverlayPopoverAnchorRect NOTIFY nativeOverlayPopoverAnchorRectChanged)
    Q_PROPERTY(std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> nativeOverlayContextTarget READ nativeOverlayContextTarget WRITE setNativeOverlayContextTarget NOTIFY nativeOverlayContextTargetChanged)
    Q_PROPERTY(std::optional<QUuid> nativeOverlayContextMenuRequestID READ nativeOverlayContextMenuRequestID WRITE setNativeOverlayContextMenuRequestID NOTIFY nativeOverlayContextMenuRequestIDChanged)
    Q_PROPERTY(std::optional<QPointF> nativeOverlayContextMenuScreenPoint READ nativeOverlayContextMenuScreenPoint WRITE setNativeOverlayContextMenuScreenPoint NOTIFY nativeOverlayContextMenuScreenPointChanged)
    // clang-format on

public:
    // Minimum window size while the home screen shows.
    static constexpr double homeMinWidth = 609;
    static constexpr double homeMinHeight = 600;

    // Makes the window's editor objects in their fixed order; every session is made with the
    // environment given.
    explicit MainWindowState(
        const SarnSessionEnvironment &environment = SarnSessionEnvironment::detached(),
        QObject *parent = nullptr);
    ~MainWindowState() override;

    // The window's current session, which announces every replacement and relays the open
    // session's changes.
    CurrentSession &current() const { return *m_current; }
    // The editor of the open document, or the empty one; replaced whenever a document is loaded
    // or closed, so keep no reference to it or its parts past CurrentSession::replaced.
    EditorSession &session() const;
    EditorRuntime &runtime() const;
    EditorUndoModel &undoModel() const;
    // Made once, never replaced.
    DocumentInfoEditor &docInfoEditor() const { return *m_docInfoEditor; }

    const SarnPreviewPresentationPhase &previewPresentationPhase() const
    {
        return m_previewPresentationPhase;
    }
    bool isPreviewLoading() const { return m_isPreviewLoading; }
    bool isDropTargeted() const { return m_isDropTargeted; }
    bool isSidebarPinnedOpen() const { return m_isSidebarPinnedOpen; }
    bool isSidebarPeeking() const { return m_isSidebarPeeking; }
    bool isToolbarHotspotActive() const { return m_isToolbarHotspotActive; }
    bool isSarnFullscreen() const { return m_isSarnFullscreen; }
    bool isWindowFullScreen() const { return m_isWindowFullScreen; }
    bool isGridOptionsPresented() const { return m_isGridOptionsPresented; }
    bool isAspectRatioTransitioning() const { return m_isAspectRatioTransitioning; }
    bool isResolutionPopoverPresented() const { return m_isResolutionPopoverPresented; }
    bool isOverlayLayersPopoverPresented() const { return m_isOverlayLayersPopoverPresented; }
    bool isPostEffectsPopoverPresented() const { return m_isPostEffectsPopoverPresented; }
    bool isOverlayToolbarExpanded() const { return m_isOverlayToolbarExpanded; }
    bool isOverlayOptionsPopoverPresented() const { return m_isOverlayOptionsPopoverPresented; }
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

    void setPreviewPresentationPhase(const SarnPreviewPresentationPhase &value);
    void setIsPreviewLoading(bool value);
    void setIsDropTargeted(bool value);
    void setIsSidebarPinnedOpen(bool value);
    void setIsSidebarPeeking(bool value);
    void setIsToolbarHotspotActive(bool value);
    void setIsSarnFullscreen(bool value);
    void setIsWindowFullScreen(bool value);
    void setIsGridOptionsPresented(bool value);
    void setIsAspectRatioTransitioning(bool value);
    void setIsResolutionPopoverPresented(bool value);
    void setIsOverlayLayersPopoverPresented(bool value);
    void setIsPostEffectsPopoverPresented(bool value);
    void setIsOverlayToolbarExpanded(bool value);
    void setIsOverlayOptionsPopoverPresented(bool value);
    void setNativeOverlayPopoverAnchorRect(
        const std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> &value);
    void setNativeOverlayContextTarget(
        const std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> &value);
    void setNativeOverlayContextMenuRequestID(const std::optional<QUuid> &value);
    void setNativeOverlayContextMenuScreenPoint(const std::optional<QPointF> &value);

Q_SIGNALS:
    void previewPresentationPhaseChanged();
    void isPreviewLoadingChanged();
    void isDropTargetedChanged();
    void isSidebarPinnedOpenChanged();
    void isSidebarPeekingChanged();
    void isToolbarHotspotActiveChanged();
    void isSarnFullscreenChanged();
    void isWindowFullScreenChanged();
    void isGridOptionsPresentedChanged();
    void isAspectRatioTransitioningChanged();
    void isResolutionPopoverPresentedChanged();
    void isOverlayLayersPopoverPresentedChanged();
    void isPostEffectsPopoverPresentedChanged();
    void isOverlayToolbarExpandedChanged();
    void isOverlayOptionsPopoverPresentedChanged();
    void nativeOverlayPopoverAnchorRectChanged();
    void nativeOverlayContextTargetChanged();
    void nativeOverlayContextMenuRequestIDChanged();
    void nativeOverlayContextMenuScreenPointChanged();

private:
    SarnPreviewPresentationPhase m_previewPresentationPhase =
        SarnPreviewPresentationPhase::HiddenBelow;
    bool m_isPreviewLoading = false;
    bool m_isDropTargeted = false;
    bool m_isSidebarPinnedOpen = true;
    bool m_isSidebarPeeking = false;
    bool m_isToolbarHotspotActive = false;
    bool m_isSarnFullscreen = false;
    bool m_isWindowFullScreen = false;
    bool m_isGridOptionsPresented = false;
    bool m_isAspectRatioTransitioning = false;
    bool m_isResolutionPopoverPresented = false;
    bool m_isOverlayLayersPopoverPresented = false;
    bool m_isPostEffectsPopoverPresented = false;
    bool m_isOverlayToolbarExpanded = false;
    bool m_isOverlayOptionsPopoverPresented = false;
    std::optional<SarnOverlayUIRuntimeEvent::AnchorRect> m_nativeOverlayPopoverAnchorRect =
        std::nullopt;
    std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> m_nativeOverlayContextTarget =
        std::nullopt;
    std::optional<QUuid> m_nativeOverlayContextMenuRequestID = std::nullopt;
    std::optional<QPointF> m_nativeOverlayContextMenuScreenPoint = std::nullopt;

    CurrentSession *m_current = nullptr;
    DocumentInfoEditor *m_docInfoEditor = nullptr;
};
