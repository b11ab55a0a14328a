#include "versionactions.h"

#include "documentsaving.h"

#include <app/window/fileerrors.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>

#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

VersionActions::VersionActions(MainWindowState &state, FileFlowHost &host, SarnErrorNotice &notice,
                               DocumentStateHost &documents, EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_host(host)
    , m_notice(notice)
    , m_documents(documents)
    , m_clock(clock)
{}

QVariantList VersionActions::historyEntries(bool allowsSelection) const
{
    const auto &document = m_state.session().document();
    if (!document || !allowsSelection)
        return {};
    QVariantList versions;
    for (const SarnHistoryVersion &version : document->session.historyVersions)
        versions.append(QVariantMap{{u"id"_s, version.id},
                                    {u"title"_s, version.displayTitle()},
                                    {u"isActive"_s, version.isActive}});
    return versions;
}

void VersionActions::selectHistoryVersion(const QString &id)
{
    EditorSession &session = m_state.session();
    const std::optional<SarnDocument> &current = session.document();
    if (!current)
        return;
    if (current->session.activeHistoryVersionID == id)
        return;

    // Taken before the edits are folded into the document: whether anything but the version
    // shown differs from the file decides whether a switch back can be clean.
    const std::optional<SarnSavedVersionState> saved = session.savedVersionForSwitch();

    const QUuid loadID = QUuid::createUuid();
    m_switch = PendingSwitch{loadID, &session, saved, std::nullopt, false};
    CanvasPresentation &canvas = m_state.canvasPresentation();
    const CanvasPresentation::State before = canvas.state();
    m_documents.startPreviewLoadTimeout(loadID);
    canvas.slideOut();

    // The old canvas slides out while the worker rewrites the document and makes its payload;
    // the version shows once both are done. Any load begun meanwhile (another switch included)
    // owns the canvas: this one then yields.
    m_clock.schedule(versionSwitchDelay, this, [this, loadID] {
        if (!isCurrentSwitch(loadID))
            return;
        m_switch->hasSlidOut = true;
        showSwitchedVersionWhenReady();
    });
    m_documents.prepareDocument(
        *current,
        [id](const SarnDocument &document) { return document.selectingHistoryVersion(id); },
        [this, self = QPointer(this), loadID, before](const SarnDocumentPreparation &prepared) {
            if (!self || !isCurrentSwitch(loadID))
                return;
            if (!prepared.document) {
                // Nothing changes: the canvas shows the version it showed.
                m_switch.reset();
                m_state.canvasPresentation().goBackTo(before);
                if (before.isLoading)
                    m_documents.startPreviewLoadTimeout(m_state.session().loadID());
                presentError(prepared.error);
                return;
            }
            m_switch->prepared = prepared;
            showSwitchedVersionWhenReady();
        });
}

bool VersionActions::isCurrentSwitch(const QUuid &loadID) const
{
    return m_switch && m_switch->loadID == loadID && m_switch->session == &m_state.session();
}

void VersionActions::showSwitchedVersionWhenReady()
{
    if (!m_switch->hasSlidOut || !m_switch->prepared)
        return;
    const PendingSwitch shown = *std::exchange(m_switch, std::nullopt);
    showSelectedVersionDocument(*shown.prepared->document, shown.prepared->rendererPayload,
                                shown.saved, shown.loadID);
    m_notice.clearErrorNotice();
}

void VersionActions::presentError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        m_notice.presentError(exception);
    }
}

void VersionActions::deleteHistoryVersion(const QString &id)
{
    const std::optional<SarnDocument> &current = m_state.session().document();
    if (!current)
        return;
    const QList<SarnHistoryVersion> &versions = current->session.historyVersions;
    const auto entry =
        std::find_if(versions.cbegin(), versions.cend(),
                     [&id](const SarnHistoryVersion &version) { return version.id == id; });
    if (entry == versions.cend() || entry->isActive)
        return;

    // The alert answers later; by then another document or version may have been loaded, and
    // the answer was not given for that one.
    const QUuid askedForLoad = m_state.session().loadID();
    confirmHistoryVersionDeletion(*entry, [this, id, askedForLoad](bool confirmed) {
        if (!confirmed || !m_state.session().hasDocument() ||
            m_state.session().loadID() != askedForLoad)
            return;
        removeHistoryVersion(id);
    });
}

FileFlowHost::Alert VersionActions::historyVersionDeletionAlert(const SarnHistoryVersion &version)
{
    FileFlowHost::Alert alert;
    alert.messageText = u"Delete "_s + version.displayTitle() + u"?"_s;
    alert.informativeText = u"This removes the version from this Sarn history. The remaining "
                            u"versions and document settings stay in place."_s;
    alert.buttons = {u"Delete"_s, u"Cancel"_s};
    alert.isWarning = true;
    alert.isDestructive = true;
    return alert;
}

void VersionActions::confirmHistoryVersionDeletion(const SarnHistoryVersion &version,
                                                   std::function<void(bool)> done)
{
    m_host.presentAlert(
        historyVersionDeletionAlert(version),
        [done = std::move(done)](int button, const QString &) { done(button == 0); });
}

void VersionActions::removeHistoryVersion(const QString &id)
{
    const QUuid askedForLoad = m_state.session().loadID();
    m_documents.prepareDocument(
        *m_state.session().document(),
        [id](const SarnDocument &document) { return document.deletingHistoryVersion(id); },
        [this, self = QPointer(this), askedForLoad](const SarnDocumentPreparation &prepared) {
            // Another document or version loaded meanwhile: the deletion was made from the old.
            if (!self || !m_state.session().hasDocument() ||
                m_state.session().loadID() != askedForLoad)
                return;
            if (!prepared.document) {
                presentError(prepared.error);
                return;
            }
            showDocumentAfterVersionDeletion(*prepared.document, prepared.rendererPayload);
            m_notice.clearErrorNotice();
        });
}

void VersionActions::showSelectedVersionDocument(const SarnDocument &document,
                                                 const SarnRendererPayload &rendererPayload,
                                                 const std::optional<SarnSavedVersionState> &saved,
                                                 const QUuid &loadID)
{
    // The file still names the version it was saved with: another one shown is a change only a
    // save keeps, unless this is the file's own version again, as it was saved.
    m_documents.applyDocumentState(
        document,
        {.isDirty = true, .loadID = loadID, .versionSwitch = SarnSessionLoad::VersionSwitch{saved}},
        rendererPayload);
}

void VersionActions::showDocumentAfterVersionDeletion(const SarnDocument &document,
                                                      const SarnRendererPayload &rendererPayload)
{
    m_documents.applyDocumentState(document, {.isDirty = true, .loadID = QUuid::createUuid()},
                                   rendererPayload);
}
