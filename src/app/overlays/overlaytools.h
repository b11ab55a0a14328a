// The window's native overlay tools: the overlay toolbar's state and actions (adding image,
// video and text overlays, the layers and post-effects popovers), the layer operations behind
// the layers popover, and the canvas context menu. Every data edit goes through the session's
// commands (one undo step, sent to the renderer); selection and context actions go to the
// renderer as overlay commands.
#pragma once

#include "overlaylayersmodel.h"
#include "overlaymedia.h"

#include <document/overlaymessages.h>
#include <editor/session/overlaytextediting.h>

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QUrl>
#include <QVariantList>

#include <variant>

class AssetPanelHost;
class MainWindowSettingsSource;
class MainWindowState;
class SessionNotices;

class NativeOverlayTransientDismissMonitor;
class QQuickWindow;

class OverlayTools : public QObject, private OverlayLayersHost
{
    Q_OBJECT
    // clang-format off
    Q_PROPERTY(bool isToolbarExpanded READ isToolbarExpanded NOTIFY presentationChanged)
    Q_PROPERTY(bool isLayersPopoverPresented READ isLayersPopoverPresented NOTIFY presentationChanged)
    Q_PROPERTY(bool isPostEffectsPopoverPresented READ isPostEffectsPopoverPresented NOTIFY presentationChanged)
    // The toolbar shows: a document is open and the package lets overlays be edited.
    Q_PROPERTY(bool showsToolbar READ showsToolbar NOTIFY availabilityChanged)
    // A picked or dropped file is being read.
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY isImportingChanged)
    Q_PROPERTY(OverlayLayersModel *layers READ layers CONSTANT)
    // {title, actionID, shortcutText, symbol, isEnabled, startsGroup} for the request's target.
    Q_PROPERTY(QVariantList contextMenuItems READ contextMenuItems NOTIFY contextMenuChanged)
    // Where the pointer was, on the screen; absent (invalid) when not known.
    Q_PROPERTY(QPointF contextMenuScreenPoint READ contextMenuScreenPoint NOTIFY contextMenuChanged)
    // The selected overlay can be deleted: an image, video or text overlay or a copy of the tool,
    // not locked, while no words are typed on the canvas (the keys are the typing's then).
    Q_PROPERTY(bool canDeleteSelection READ canDeleteSelection NOTIFY selectionActionsChanged)
    // clang-format on

public:
    OverlayTools(MainWindowState &state, AssetPanelHost &panels, SessionNotices &notice,
                 const MainWindowSettingsSource &settings, QObject *parent = nullptr);
    ~OverlayTools() override;

    bool isToolbarExpanded() const;
    bool isLayersPopoverPresented() const;
    bool isPostEffectsPopoverPresented() const;
    bool showsToolbar() const;
    bool isImporting() const { return m_import != nullptr; }
    OverlayLayersModel *layers() const { return m_layers; }
    QVariantList contextMenuItems() const;
    QPointF contextMenuScreenPoint() const;
    bool canDeleteSelection() const;
    // The text whose words are typed on the canvas now, if any.
    std::optional<QString> canvasTypingOverlayID() const { return m_canvasTyping.overlayID(); }
    // The window whose input closes the popovers (see NativeOverlayTransientDismissMonitor).
    void attachWindow(QQuickWindow *window);

    // Collapsing closes both popovers.
    Q_INVOKABLE void toggleExpanded();
    Q_INVOKABLE void toggleLayersPopover();
    Q_INVOKABLE void togglePostEffectsPopover();
    Q_INVOKABLE void presentLayersPopover();
    Q_INVOKABLE void dismissLayersPopover();
    Q_INVOKABLE void presentPostEffectsPopover();
    Q_INVOKABLE void dismissPostEffectsPopover();
    // Lets the user choose one image or video file and adds it as an overlay.
    Q_INVOKABLE void addImageOverlay();
    // Whether a drag over the canvas brings a file to take as an overlay (by its type).
    Q_INVOKABLE bool acceptsDroppedMedia(const QList<QUrl> &urls) const;
    // Adds the first dropped file as an overlay; false when there is nothing to take.
    Q_INVOKABLE bool importOverlayMedia(const QList<QUrl> &urls);
    Q_INVOKABLE void addTextOverlay();
    // The context menu's chosen item, for the target it was opened for.
    Q_INVOKABLE void performContextAction(const QString &actionID);
    // The context menu closed: the popovers and the request are cleared.
    Q_INVOKABLE void closeContextMenu();
    // Delete and Backspace: the selected overlay goes, as one undo step, and its panel and menu
    // close.
    Q_INVOKABLE void deleteSelection();

    // The layer operations (also what the layers popover's rows call).
    void selectLayer(const QString &id, const QString &kind) override;
    void moveLayer(const QString &id, NativeOverlayLayerMoveDirection direction) override;
    void reorderLayers(const QStringList &ids) override;
    void setLayerLocked(const QString &id, const QString &kind, bool locked) override;
    void updateStageBackground(const SarnStageBackgroundChange &change) override;

Q_SIGNALS:
    void presentationChanged();
    void availabilityChanged();
    void isImportingChanged();
    void contextMenuChanged();
    // The page asked for the context menu of a layer: the view opens it, once.
    void contextMenuRequested();
    // A file read for an overlay was added (for tests and the status of the toolbar).
    void overlayImported();
    void selectionActionsChanged();

private:
    using ImportResult = std::variant<SarnOverlayMedia, SarnOverlayImportError>;

    SarnOverlayState overlayState() const override;
    std::optional<QString> selectedOverlayID() const override;
    std::optional<QString> selectedOverlayKind() const override;

    bool allowsOverlayEditing() const;
    void applyOverlayState(const SarnOverlayState &state);
    void importFile(const QString &path);
    void finishImport(QFutureWatcher<ImportResult> *watcher, quint64 session);
    void connectSession();
    // The page's report of the words typed on a text: written as they come, one step.
    void followCanvasTyping(const SarnOverlayUIRuntimeEvent &event);

    MainWindowState &m_state;
    AssetPanelHost &m_panels;
    SessionNotices &m_notice;
    const MainWindowSettingsSource &m_settings;
    OverlayLayersModel *m_layers = nullptr;
    NativeOverlayTransientDismissMonitor *m_dismissMonitor = nullptr;
    QFutureWatcher<ImportResult> *m_import = nullptr;
    // The target of the menu last asked for.
    std::optional<SarnOverlayUIRuntimeEvent::ContextTarget> m_menuTarget;
    // Counts sessions, so a read finishing after its document closed is dropped.
    quint64 m_sessionNumber = 0;
    // The words of a text typed on the canvas: the page shows them already.
    OverlayTextEditing m_canvasTyping{false};
};
