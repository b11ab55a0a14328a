/*
 * Carries one tool update from the card to the reopened document. submit folds the editor's state
 * into the document, builds the request from it, gets a session token, asks the service, and
 * prepares the document again with the answer added as a version. Each of these steps answers
 * later, and each answer first checks that the asking session is still the window's. From there
 * the path ends in open or fail, and both emit finished.
 */
#include "toolupdateflow.h"

#include "cloudpreviewsource.h"
#include "toolupdaterequest.h"

#include <account/windowaccount.h>
#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <app/window/mainwindowstate.h>
#include <document/documenterror.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <runtime/editorruntime.h>
#include <service/desktopaccountclient.h>

#include <QPointer>

#include <exception>

using namespace Qt::Literals::StringLiterals;

ToolUpdateFlow::ToolUpdateFlow(MainWindowState &state, WindowAccount &account,
                               SarnErrorNotice &notice, CloudDocumentWork &work, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_account(account)
    , m_notice(notice)
    , m_work(work)
{}

// Writes to the window's present session, so callers must first have checked that it is the one
// that asked.
void ToolUpdateFlow::fail(const QString &message)
{
    m_state.session().commands().failToolUpdate(message);
    Q_EMIT finished(false);
}

// Needs both a prepared document and one shown in the window. The four fields are copied over
// before the opening, because the prepared document still holds them as they were at submit.
void ToolUpdateFlow::open(CloudDocumentWork::Prepared updated)
{
    // The tool changes, not where the document lives or what it is called: a save or rename
    // made while the request ran keeps its name and place.
    const SarnDocument &shown = *m_state.session().document();
    updated.document->url = shown.url;
    updated.document->source = shown.source;
    updated.document->displayName = shown.displayName;
    updated.document->displayTitleOverride = shown.displayTitleOverride;
    m_work.openAsChanged(updated);
    m_notice.clearErrorNotice();
    Q_EMIT finished(true);
}

void ToolUpdateFlow::submit()
{
    EditorSession &session = m_state.session();
    // The session's own flag is the guard against a second request, so a repeated send changes
    // nothing.
    if (session.runtime().isUpdatingSarn())
        return;
    if (!session.document()) {
        m_notice.presentErrorNotice(u"Open a .sarn before updating."_s);
        return;
    }
    // Without an instruction no update has begun, so there is nothing to send and finished is not
    // emitted.
    const std::optional<QString> instruction = session.commands().beginToolUpdate();
    if (!instruction)
        return;
    QPointer<ToolUpdateFlow> self(this);
    // The pointer turns null when the session is destroyed, so a new session at the same address
    // is not taken for the old one.
    QPointer<EditorSession> asked(&session);
    // The answer is for the session that asked, still showing its document.
    const auto current = [self, asked] {
        return self && asked && &self->m_state.session() == asked.data();
    };
    // Taken at the moment of sending, so the request describes the assets of that moment even if
    // they are replaced while the document is being prepared.
    const SarnAssetState assets = session.runtime().assetState();
    // The empty change means that only the editor's state is folded in and no version is added
    // yet.
    m_work.prepareDocument(
        *session.document(), {},
        [self, current, assets,
         instruction = *instruction](const CloudDocumentWork::Prepared &folded) {
            if (!current())
                return;
            if (!folded.document)
                return self->fail(folded.error);
            const SarnDocument document = *folded.document;
            SarnDesktopUpdateSarnRequest request;
            // Building the request throws when the tool has no code. Caught here, it becomes the
            // card's error instead of escaping from the callback.
            try {
                request = sarn::makeToolUpdateRequest(document, assets, instruction);
            } catch (const std::exception &error) {
                return self->fail(sarn::userFacingMessage(error));
            }
            self->m_account.requireSessionToken([self, current, document, request, instruction](
                                                    const SarnDesktopResult<QString> &token) {
                if (!current())
                    return;
                if (!token.ok())
                    return self->fail(sarn::userFacingMessage(token.error()));
                self->m_account.webAPI().updateSarn(
                    token.value(), request, self,
                    [self, current, document,
                     instruction](const SarnDesktopResult<SarnDesktopUpdateSarnResponse> &answer) {
                        if (!current())
                            return;
                        if (!answer.ok())
                            return self->fail(sarn::userFacingMessage(answer.error()));
                        // An answer of nothing but white space counts as empty, and is refused
                        // before it could become the active version.
                        const QString code = answer.value().html.trimmed();
                        if (code.isEmpty())
                            return self->fail(
                                SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot)
                                    .message());
                        // The new version is added to the document as it was folded for the
                        // request, not to what the window shows by now. That keeps the history in
                        // step with the code the service was given.
                        self->m_work.prepareDocument(
                            document,
                            [code, instruction](const SarnDocument &withEdits) {
                                return withEdits.addingUpdatedVersion(code, instruction);
                            },
                            [self, current](const CloudDocumentWork::Prepared &updated) {
                                if (!current())
                                    return;
                                if (!updated.document)
                                    return self->fail(updated.error);
                                self->open(updated);
                            });
                    });
            });
        });
}
