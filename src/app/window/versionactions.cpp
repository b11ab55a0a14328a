#include "versionactions.h"

#include "documentsaving.h"
#include "editorsession.h"
#include "fileerrors.h"
#include "mainwindowstate.h"

#include <runtime/editorruntime.h>

#include <algorithm>
#include <exception>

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

void VersionActions::selectHistoryVersion(const QString &id)
{
    const std::optional<SarnDocument> &current = m_state.currentDocument();
    if (!current)
        return;
    if (current->session.activeHistoryVersionID == id)
        return;

    // Taken before the edits are folded into the document: whether anything but the version
    // shown differs from the file decides whether a switch back can be clean.
    const std::optional<SarnSavedVersionState> saved = m_state.session().savedVersionForSwitch(
        sarn::makeDocumentDirtySnapshot(m_state), current->session.activeHistoryVersionID);
    std::optional<SarnDocument> selected;
    try {
        selected = documentWithCurrentState(*current).selectingHistoryVersion(id);
    } catch (const std::exception &error) {
        m_notice.presentError(error);
        return;
    }

    const QUuid loadID = QUuid::createUuid();
    m_state.setPreviewLoadID(loadID);
    m_state.setIsPreviewLoading(true);
    m_documents.startPreviewLoadTimeout(loadID);
    m_state.setPreviewPresentationPhase(SarnPreviewPresentationPhase::ExitingUp);

    // Any load begun meanwhile (another switch included) owns the canvas: this one then yields.
    m_clock.schedule(versionSwitchDelay, this, [this, document = *selected, saved, loadID] {
        if (m_state.previewLoadID() != loadID)
            return;
        showSelectedVersionDocument(document, saved, loadID);
        m_notice.clearErrorNotice();
    });
}

void VersionActions::deleteHistoryVersion(const QString &id)
{
    const std::optional<SarnDocument> &current = m_state.currentDocument();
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
    const QUuid askedForLoad = m_state.previewLoadID();
    confirmHistoryVersionDeletion(*entry, [this, id, askedForLoad](bool confirmed) {
        if (!confirmed || !m_state.currentDocument() || m_state.previewLoadID() != askedForLoad)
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
    std::optional<SarnDocument> trimmed;
    try {
        trimmed = documentWithCurrentState(*m_state.currentDocument()).deletingHistoryVersion(id);
    } catch (const std::exception &error) {
        m_notice.presentError(error);
        return;
    }
    showDocumentAfterVersionDeletion(*trimmed);
    m_notice.clearErrorNotice();
}

void VersionActions::showSelectedVersionDocument(const SarnDocument &document,
                                                 const std::optional<SarnSavedVersionState> &saved,
                                                 const QUuid &loadID)
{
    m_state.setCurrentDocument(document);
    // The file still names the version it was saved with: another one shown is a change only a
    // save keeps, unless this is the file's own version again, as it was saved.
    m_documents.applyDocumentState(document, {.isDirty = true, .loadID = loadID});
    const bool isSaved = m_state.session().startAsSwitchedVersion(
        saved, sarn::makeDocumentDirtySnapshot(m_state), document.session.activeHistoryVersionID);
    m_state.runtime().setIsDocumentDirty(!isSaved);
}

void VersionActions::showDocumentAfterVersionDeletion(const SarnDocument &document)
{
    m_state.setCurrentDocument(document);
    m_documents.applyDocumentState(document, {.isDirty = true, .loadID = QUuid::createUuid()});
}

SarnDocument VersionActions::documentWithCurrentState(const SarnDocument &document) const
{
    if (!m_state.runtime().isDocumentDirty())
        return document;
    return document.withText(m_documents.documentTextWithCurrentState(document));
}
