#include "overlaytools.h"

#include "overlaydismissmonitor.h"

#include <app/window/canvasgeometry.h>
#include <app/window/editorgeometry.h>
#include <app/window/mainwindowsettingssource.h>
#include <app/window/mainwindowstate.h>
#include <editor/canvas/overlaycontextmenu.h>
#include <editor/session/assetpanelhost.h>
#include <editor/session/currentsession.h>
#include <editor/session/editorcommands.h>
#include <editor/session/sessionnotices.h>
#include <editor/sidebar/assetloader.h>
#include <runtime/editorruntime.h>

#include <QtConcurrent/QtConcurrentRun>
#include <QtNumeric>

using namespace Qt::Literals::StringLiterals;

OverlayTools::OverlayTools(MainWindowState &state, AssetPanelHost &panels, SessionNotices &notice,
                           const MainWindowSettingsSource &settings, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_panels(panels)
    , m_notice(notice)
    , m_settings(settings)
{
    m_layers = new OverlayLayersModel(*this, this);
    m_dismissMonitor = new NativeOverlayTransientDismissMonitor(this);
    OverlayPopovers &popovers = m_state.overlayPopovers();
    connect(m_dismissMonitor, &NativeOverlayTransientDismissMonitor::dismissRequested, &popovers,
            &OverlayPopovers::closeAll);
    connect(&popovers, &OverlayPopovers::toolbarChanged, this, [this] {
        const OverlayPopovers &shown = m_state.overlayPopovers();
        m_dismissMonitor->setActive(shown.isLayersPresented() || shown.isEffectsPresented());
        Q_EMIT presentationChanged();
    });
    connect(&popovers, &OverlayPopovers::contextMenuChanged, this, [this] {
        // The menu's items act on the target it was opened for, even after it closed.
        if (const auto &target = m_state.overlayPopovers().contextTarget())
            m_menuTarget = target;
        Q_EMIT contextMenuChanged();
    });
    connect(&popovers, &OverlayPopovers::contextMenuRequested, this,
            &OverlayTools::contextMenuRequested);
    connect(&popovers, &OverlayPopovers::interfaceReported, this,
            &OverlayTools::followCanvasTyping);
    CurrentSession &current = m_state.current();
    connect(&current, &CurrentSession::documentChanged, this, &OverlayTools::availabilityChanged);
    connect(&current, &CurrentSession::documentChanged, this,
            &OverlayTools::selectionActionsChanged);
    connect(&current, &CurrentSession::overlaySelectionChanged, m_layers,
            &OverlayLayersModel::refresh);
    connect(&current, &CurrentSession::overlaySelectionChanged, this,
            &OverlayTools::selectionActionsChanged);
    connect(&current, &CurrentSession::replaced, this, [this] {
        ++m_sessionNumber;
        m_menuTarget.reset();
        m_canvasTyping.forget();
        Q_EMIT selectionActionsChanged();
        connectSession();
        m_layers->refresh();
    });
    connectSession();
}

OverlayTools::~OverlayTools() = default;

void OverlayTools::attachWindow(QQuickWindow *window)
{
    m_dismissMonitor->setWindow(window);
}

void OverlayTools::connectSession()
{
    // Connections to the session's runtime end with it.
    connect(&m_state.runtime(), &EditorRuntime::overlayStateChanged, m_layers,
            &OverlayLayersModel::refresh);
    connect(&m_state.runtime(), &EditorRuntime::overlayStateChanged, this,
            &OverlayTools::selectionActionsChanged);
}

bool OverlayTools::isToolbarExpanded() const
{
    return m_state.overlayPopovers().isToolbarExpanded();
}

bool OverlayTools::isLayersPopoverPresented() const
{
    return m_state.overlayPopovers().isLayersPresented();
}

bool OverlayTools::isPostEffectsPopoverPresented() const
{
    return m_state.overlayPopovers().isEffectsPresented();
}

void OverlayTools::toggleExpanded()
{
    OverlayPopovers &popovers = m_state.overlayPopovers();
    popovers.setToolbarExpanded(!popovers.isToolbarExpanded());
}

void OverlayTools::toggleLayersPopover()
{
    m_state.overlayPopovers().setLayersPresented(!isLayersPopoverPresented());
}

void OverlayTools::togglePostEffectsPopover()
{
    m_state.overlayPopovers().setEffectsPresented(!isPostEffectsPopoverPresented());
}

void OverlayTools::presentLayersPopover()
{
    m_state.overlayPopovers().setLayersPresented(true);
}

void OverlayTools::presentPostEffectsPopover()
{
    m_state.overlayPopovers().setEffectsPresented(true);
}

void OverlayTools::dismissLayersPopover()
{
    m_state.overlayPopovers().setLayersPresented(false);
}

void OverlayTools::dismissPostEffectsPopover()
{
    m_state.overlayPopovers().setEffectsPresented(false);
}

bool OverlayTools::showsToolbar() const
{
    return m_settings.windowSettings().allowsOverlayEditing();
}

bool OverlayTools::allowsOverlayEditing() const
{
    return m_state.session().document().has_value() &&
           m_settings.windowSettings().allowsOverlayEditing();
}

void OverlayTools::applyOverlayState(const SarnOverlayState &state)
{
    m_state.session().commands().applyOverlayState(state);
}

SarnOverlayState OverlayTools::overlayState() const
{
    return m_state.runtime().overlayState();
}

std::optional<QString> OverlayTools::selectedOverlayID() const
{
    return m_state.session().overlaySelection().id;
}

std::optional<QString> OverlayTools::selectedOverlayKind() const
{
    return m_state.session().overlaySelection().kind;
}

// --- Adding overlays ----------------------------------------------------------------------

void OverlayTools::addImageOverlay()
{
    if (!allowsOverlayEditing())
        return;
    const quint64 session = m_sessionNumber;
    // The document's own folder, where Open and Save start too.
    m_panels.presentAssetOpenPanel(
        m_state.session().document()->localFolderURL().value_or(QUrl()),
        u"Choose an image or video overlay."_s, u"Add Overlay"_s,
        {u"Images and videos (*.png *.jpg *.jpeg *.gif *.webp *.bmp *.heic *.heif *.mp4 *.m4v "
         u"*.mov *.qt *.webm)"_s},
        false, [this, session](const QList<QUrl> &urls) {
            if (session == m_sessionNumber && !urls.isEmpty() && urls.first().isLocalFile())
                importFile(urls.first().toLocalFile());
        });
}

bool OverlayTools::acceptsDroppedMedia(const QList<QUrl> &urls) const
{
    if (!allowsOverlayEditing() || urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    // Only files the system knows as media: a document or anything unknown is not taken here.
    if (!sarn::assetTypeForFileName(urls.first().fileName()))
        return false;
    const QString mime = sarn::overlayMimeType(urls.first().fileName()).toLower();
    return mime.startsWith(u"video/"_s) ||
           (mime.startsWith(u"image/"_s) && mime != u"image/svg+xml");
}

bool OverlayTools::importOverlayMedia(const QList<QUrl> &urls)
{
    if (!acceptsDroppedMedia(urls))
        return false;
    importFile(urls.first().toLocalFile());
    return true;
}

void OverlayTools::importFile(const QString &path)
{
    // One read at a time: a second pick while a large video is read waits for nothing.
    if (m_import)
        return;
    const quint64 session = m_sessionNumber;
    m_import = new QFutureWatcher<ImportResult>(this);
    connect(m_import, &QFutureWatcher<ImportResult>::finished, this,
            [this, watcher = m_import, session] { finishImport(watcher, session); });
    m_import->setFuture(QtConcurrent::run([path] { return sarn::readOverlayMedia(path); }));
    Q_EMIT isImportingChanged();
}

void OverlayTools::finishImport(QFutureWatcher<ImportResult> *watcher, quint64 session)
{
    const ImportResult result = watcher->result();
    watcher->deleteLater();
    m_import = nullptr;
    Q_EMIT isImportingChanged();
    // The document it was read for is gone.
    if (session != m_sessionNumber || !allowsOverlayEditing())
        return;
    if (const auto *error = std::get_if<SarnOverlayImportError>(&result)) {
        m_notice.presentErrorNotice(error->description());
        return;
    }
    const auto &media = std::get<SarnOverlayMedia>(result);
    applyOverlayState(overlayState().addingImageOverlay(
        media.mimeType, media.isVideo ? u"video"_s : u"image"_s, media.naturalSize.width(),
        media.naturalSize.height(), media.dataUrl));
    Q_EMIT overlayImported();
}

void OverlayTools::addTextOverlay()
{
    if (allowsOverlayEditing())
        applyOverlayState(overlayState().addingTextOverlay());
}

// --- Layers -------------------------------------------------------------------------------

void OverlayTools::selectLayer(const QString &id, const QString &kind)
{
    m_state.session().commands().selectOverlay(id, kind);
    m_state.overlayPopovers().layerChosen();
}

void OverlayTools::moveLayer(const QString &id, NativeOverlayLayerMoveDirection direction)
{
    m_state.session().commands().moveOverlayLayer(id, direction);
}

void OverlayTools::reorderLayers(const QStringList &ids)
{
    m_state.session().commands().reorderOverlayLayers(ids);
}

void OverlayTools::setLayerLocked(const QString &id, const QString &kind, bool locked)
{
    const QString layerID = id.trimmed();
    if (layerID.isEmpty() || kind == u"background")
        return;
    if (locked)
        m_state.overlayPopovers().layerLocked(layerID);
    // The commands take the selection away from a layer they lock.
    m_state.session().commands().setOverlayLayerLocked(layerID, locked);
}

void OverlayTools::updateStageBackground(const SarnStageBackgroundChange &change)
{
    // The picker reports every step of a drag: one drag is one undo step.
    m_state.session().commands().setStageBackground(change);
}

// --- Context menu -------------------------------------------------------------------------

QVariantList OverlayTools::contextMenuItems() const
{
    const auto &target = m_state.overlayPopovers().contextTarget();
    if (!target)
        return {};
    QVariantList items;
    for (const SarnOverlayContextMenuItem &item : sarn::overlayContextMenuItems(
             *target, sarn::contextTargetIsSelected(target, selectedOverlayID())))
        items.append(QVariantMap{{u"title"_s, item.title},
                                 {u"actionID"_s, item.actionID},
                                 {u"shortcutText"_s, item.shortcutText},
                                 {u"symbol"_s, item.symbol},
                                 {u"isEnabled"_s, item.isEnabled},
                                 {u"startsGroup"_s, item.startsGroup}});
    return items;
}

QPointF OverlayTools::contextMenuScreenPoint() const
{
    return m_state.overlayPopovers().contextMenuScreenPoint().value_or(QPointF(qQNaN(), qQNaN()));
}

void OverlayTools::performContextAction(const QString &actionID)
{
    OverlayPopovers &popovers = m_state.overlayPopovers();
    const auto target = popovers.contextTarget() ? popovers.contextTarget() : m_menuTarget;
    if (!target)
        return;
    m_menuTarget.reset();
    popovers.closeContextMenu();
    m_state.session().commands().performOverlayContextAction(target->id, target->selectKind,
                                                             actionID);
}

void OverlayTools::closeContextMenu()
{
    m_state.overlayPopovers().closeAll();
}

// --- Typing on the canvas and deleting ----------------------------------------------------

void OverlayTools::followCanvasTyping(const SarnOverlayUIRuntimeEvent &event)
{
    const std::optional<QString> before = m_canvasTyping.overlayID();
    EditorCommands &commands = m_state.session().commands();
    if (event.editingText)
        m_canvasTyping.type(commands, event.editingText->overlayID, event.editingText->text);
    else
        m_canvasTyping.end(commands);
    if (m_canvasTyping.overlayID() != before)
        Q_EMIT selectionActionsChanged();
}

bool OverlayTools::canDeleteSelection() const
{
    const std::optional<QString> id = selectedOverlayID();
    if (!allowsOverlayEditing() || !id || m_canvasTyping.overlayID())
        return false;
    for (const NativeOverlayLayerItem &item : sarn::nativeOverlayLayerItems(overlayState())) {
        if (item.id == *id)
            return !item.locked && !item.isBackground() &&
                   item.id != SarnOverlayState::sarnLayerID();
    }
    return false;
}

void OverlayTools::deleteSelection()
{
    if (!canDeleteSelection())
        return;
    const QString id = *selectedOverlayID();
    // Its panel and menu go with it; the layers list stays open on the layers left.
    OverlayPopovers &popovers = m_state.overlayPopovers();
    popovers.setOptionsPresented(false);
    popovers.closeContextMenu();
    m_state.session().commands().removeOverlay(id);
}
