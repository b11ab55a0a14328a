/*
 * Runs cloud saves and public links as chains of callbacks. A save takes the document, its editor
 * state and its dirty snapshot at the start, then goes through token, cover, preview video,
 * writing the text on a worker and upload, and at the end marks the open document saved. A link
 * runs the same save first unless the document is already a clean library item. The busy flag is
 * set before a chain starts and keeps a second one out until the chain's end clears it. Callbacks
 * hold the flows through a QPointer, since the flows may be destroyed while a step is pending.
 */
#include "clouddocumentflows.h"

#include "cloudpreviewsource.h"
#include "cloudsavesize.h"

#include <account/windowaccount.h>
#include <app/window/errornotice.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowsettingssource.h>
#include <app/window/mainwindowstate.h>
#include <editor/session/editorsession.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <service/desktopaccountclient.h>

#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString missingDocumentText = u"Open a .sarn before sharing a public link."_s;
const QString previewNotReadyText = u"The preview image was not ready. Try again in a moment."_s;

// With no account error set, fail() shows the message as it stands.
CloudFlowFailure failureOf(const QString &message)
{
    return {std::nullopt, message};
}

// The message stays empty because fail() looks at the account error first and presents that.
CloudFlowFailure failureOf(const SarnDesktopAccountError &error)
{
    return {error, QString()};
}

// The document's text with the editor's state, made on a worker: tens of megabytes are
// rewritten there, not on the window's thread. Empty with the reason when it cannot be made.
struct CurrentText
{
    // A copy without assets fills only the text here; a whole save also keeps the root that
    // withWrittenText builds on.
    SarnDocument::WrittenText written;
    // Read before the text is used: a reason here ends the save before anything is uploaded.
    QString error;
};

// Calls done with the future's result on the context's thread. The context is both the watcher's
// parent and the receiver of the signal, so once it is destroyed done is no longer called.
template<class Value, class Done>
void whenReady(QFuture<Value> future, QObject *context, Done done)
{
    auto *watcher = new QFutureWatcher<Value>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)] {
                         // Deletion waits for the event loop, so the watcher can still be read on
                         // the next line and may finish emitting its signal.
                         watcher->deleteLater();
                         done(watcher->result());
                     });
    // Set after connecting, so that a future which has already finished is still announced.
    watcher->setFuture(std::move(future));
}

} // namespace

CloudDocumentFlows::CloudDocumentFlows(MainWindowState &state,
                                       const MainWindowSettingsSource &settings,
                                       WindowAccount &account, AccountSaveProgress &progress,
                                       SarnErrorNotice &notice, FileFlowHost &host,
                                       CloudPreviewSource &previews, CloudLocalCopy &localCopy,
                                       EditorClock &clock, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_account(account)
    , m_progress(progress)
    , m_notice(notice)
    , m_host(host)
    , m_previews(previews)
    , m_localCopy(localCopy)
    , m_clock(clock)
{}

void CloudDocumentFlows::setPhase(std::optional<AccountSaveProgressPhase> phase)
{
    m_progress.setPhase(phase);
}

// Takes the phase away and shows the failure: the flow's own sentence, an account error, or, for a
// refused token, whatever asking for a new token brings out. That last way answers later, possibly
// after the caller has moved on. The busy flag is left to the caller.
void CloudDocumentFlows::fail(const CloudFlowFailure &failure)
{
    setPhase(std::nullopt);
    if (!failure.accountError) {
        m_notice.presentErrorNotice(failure.message);
        return;
    }
    const SarnDesktopAccountError &error = *failure.accountError;
    if (error.kind() == SarnDesktopAccountError::Kind::Unauthorized) {
        // The service refused the token: asked for a new one, the session tells whether it still
        // stands. One the service no longer knows opens the sheet to sign in again.
        QPointer<CloudDocumentFlows> self(this);
        m_account.requireSessionToken([self, error](const SarnDesktopResult<QString> &token) {
            if (!self)
                return;
            // If a token is granted the kind stays Unauthorized and the first error is shown. The
            // two session kinds can therefore come only from a failed request, so token.error()
            // exists when it is read below. The nested fail() gets a kind other than Unauthorized
            // and does not ask again.
            const auto kind = token.ok() ? error.kind() : token.error().kind();
            if (kind == SarnDesktopAccountError::Kind::SessionEnded ||
                kind == SarnDesktopAccountError::Kind::MissingSession)
                self->fail(failureOf(token.error()));
            else
                self->m_notice.presentError(error);
        });
        return;
    }
    // A session that ended was said as it ended (the account's notice): not twice in a row.
    if (error.kind() == SarnDesktopAccountError::Kind::SessionEnded &&
        m_notice.message() == error.errorDescription())
        return;
    m_notice.presentError(error);
}

void CloudDocumentFlows::sayStored(const QString &videoLeftOut)
{
    if (videoLeftOut.isEmpty())
        m_notice.clearErrorNotice();
    else
        m_notice.presentErrorNotice(u"Saved to My Sarns without its preview video. "_s +
                                    videoLeftOut);
}

// Refuses at once, with false, while a save or link is under way or when no document is open.
// Otherwise done hears the outcome when the chain ends, which may be after the user has answered
// the alert for a document that is too large.
void CloudDocumentFlows::saveToMySarns(std::function<void(bool saved)> done)
{
    // done is empty by default, and calling an empty std::function throws.
    const auto completion = [done](bool saved) {
        if (done)
            done(saved);
    };
    if (isSavingMySarn())
        return completion(false);
    if (!m_state.session().hasDocument()) {
        m_notice.presentErrorNotice(u"Open a .sarn before saving to My Sarns."_s);
        return completion(false);
    }
    m_progress.setIsSavingMySarn(true);
    QPointer<CloudDocumentFlows> self(this);
    saveCurrentDocument(std::nullopt, AccountSaveProgressPhase::Uploading, CloudSaveContent::Whole,
                        [self, completion](std::optional<CloudSavedItem> item,
                                           std::optional<CloudFlowFailure> failure) {
                            // With the flows gone there is no progress or notice to update, and
                            // done is not called either.
                            if (!self)
                                return;
                            // The failure may be dereferenced because saveCurrentDocument gives
                            // either an item or a failure, never both or neither.
                            if (!item && self->offersSaveWithoutAssets(*failure)) {
                                // The alert takes over the completion and the busy flag. The flag
                                // stays set while the question is open, so no other save or link
                                // starts behind it.
                                self->presentTooLargeAlert(completion);
                                return;
                            }
                            if (item) {
                                self->sayStored(item->videoLeftOut);
                                self->setPhase(AccountSaveProgressPhase::Saved);
                            } else {
                                self->fail(*failure);
                            }
                            // Runs while the busy flag is still set: a save or link started from
                            // inside the completion is turned away.
                            completion(item.has_value());
                            self->m_progress.setIsSavingMySarn(false);
                        });
}

// Without embedded assets there is nothing to leave out, so a document that is too large for other
// reasons gets the ordinary error through fail().
bool CloudDocumentFlows::offersSaveWithoutAssets(const CloudFlowFailure &failure) const
{
    const auto &document = m_state.session().document();
    return document && !document->session.assets.isEmpty() && failure.accountError &&
           failure.accountError->isSarnFileTooLarge();
}

// Ends the save that was found too large. The phase goes first, as nothing is uploaded while the
// user decides. The document is looked up again because its title is needed for the text, and with
// none open the save ends as not saved.
void CloudDocumentFlows::presentTooLargeAlert(std::function<void(bool saved)> completion)
{
    setPhase(std::nullopt);
    const auto &document = m_state.session().document();
    if (!document) {
        m_notice.presentErrorNotice(u"Open a .sarn before saving to My Sarns."_s);
        completion(false);
        m_progress.setIsSavingMySarn(false);
        return;
    }
    FileFlowHost::Alert alert;
    alert.isWarning = true;
    alert.messageText = u"This Sarn is too large for My Sarns"_s;
    alert.informativeText =
        document->displayTitle() +
        u" includes embedded assets that put the .sarn over the My Sarns limit. You can save a "
        u"cloud copy without those assets, or keep the full .sarn locally on this computer."_s;
    // The answer is an index into this list: 0 is the cloud copy, 1 the local file, and any other
    // value counts as cancel. Reordering the buttons means changing the tests below.
    alert.buttons = {u"Save to My Sarns Without Assets"_s, u"Save Full .sarn Locally"_s,
                     u"Cancel"_s};
    QPointer<CloudDocumentFlows> self(this);
    m_host.presentAlert(alert, [self, completion](int button, const QString &) {
        if (!self)
            return;
        const auto end = [self, completion](bool saved) {
            completion(saved);
            self->m_progress.setIsSavingMySarn(false);
        };
        if (button == 0) {
            // A cloud copy only: the open document keeps its assets, source and edits, and the
            // step that waited for the save does not run.
            self->saveCurrentDocument(std::nullopt, AccountSaveProgressPhase::Uploading,
                                      CloudSaveContent::WithoutAssets,
                                      [self, end](std::optional<CloudSavedItem> item,
                                                  std::optional<CloudFlowFailure> failure) {
                                          if (!self)
                                              return;
                                          if (item) {
                                              self->sayStored(item->videoLeftOut);
                                              self->setPhase(AccountSaveProgressPhase::Saved);
                                          } else {
                                              // A copy that is still too large lands here as a
                                              // plain error; the alert is not shown a second time.
                                              self->fail(*failure);
                                          }
                                          end(false);
                                      });
        } else if (button == 1) {
            self->m_localCopy.saveFullCopyLocally([self, end](bool saved) {
                if (self && saved)
                    self->m_notice.clearErrorNotice();
                end(saved);
            });
        } else {
            end(false);
        }
    });
}

// The steps are written in the reverse of the order they run in: capture, then write, then upload,
// since each lambda captures the one it hands over to. done gets an item or a failure. Phases are
// set here, but the caller clears the busy flag and the last phase.
void CloudDocumentFlows::saveCurrentDocument(std::optional<QString> token,
                                             AccountSaveProgressPhase uploadPhase,
                                             CloudSaveContent content, ItemDone done)
{
    const EditorSession &session = m_state.session();
    if (!session.document()) {
        done(std::nullopt, failureOf(missingDocumentText));
        return;
    }
    // Held by value because the chain outlives this call: the user can edit on, or open another
    // document, while the preview is captured and the bytes go up.
    const SarnDocument document = *session.document();
    const SarnDocument::EditorState editorState = session.editorState();
    // What this save writes: edits made while it uploads stay unsaved.
    const SarnDocumentDirtySnapshot written = session.dirtySnapshot();
    QPointer<CloudDocumentFlows> self(this);
    const auto upload = [self, document, written, uploadPhase, content,
                         done](const SarnDocument::WrittenText &text, const QString &sessionToken,
                               const SarnAccountCoverImage &cover,
                               const std::optional<SarnDesktopUploadMedia> &video,
                               const QString &videoLeftOut) {
        SarnDesktopSaveInput input;
        input.title = document.displayTitle();
        input.document = SarnDesktopSaveDocument::fromBytes(text.text);
        input.itemID = document.mySarnsItemID();
        input.coverImage = cover.media;
        input.coverVideo = video;
        // Read at upload time, unlike the document, and used only when the cover brings no aspect
        // ratio of its own.
        const SarnMainWindowSettings settings = self->m_settings.windowSettings();
        input.aspectRatio =
            cover.aspectRatio ? cover.aspectRatio : sarn::accountUploadAspectRatio(settings);
        self->setPhase(uploadPhase);
        // The open document is made of the root the text was written from (not parsed again)
        // while the bytes go up, off the window's thread; the answer only names its item. A copy
        // without assets is never opened.
        QFuture<std::optional<SarnDocument>> made;
        // For a copy without assets the future stays unset; the answer below returns before it
        // would be read.
        if (content == CloudSaveContent::Whole) {
            made = QtConcurrent::run([document, text]() -> std::optional<SarnDocument> {
                try {
                    return document.withWrittenText(text);
                } catch (const std::exception &) {
                    // The save does not fail for this. The upload goes on and done still gets the
                    // item; only the open document is not marked saved.
                    return std::nullopt;
                }
            });
        }
        self->m_account.webAPI().saveMySarn(
            std::move(input), sessionToken, self,
            [self, document, written, made, content, videoLeftOut,
             done](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &saved) {
                if (!saved.ok()) {
                    done(std::nullopt, failureOf(saved.error()));
                    return;
                }
                const SarnDesktopLibraryItem item = saved.value().item;
                // Sent as soon as the service has the item, for both kinds of content and before
                // the open document is touched, so the library learns of it even if the document
                // has since been replaced.
                Q_EMIT self->librarySaved(item);
                if (content == CloudSaveContent::WithoutAssets) {
                    done(CloudSavedItem{item, videoLeftOut}, std::nullopt);
                    return;
                }
                // The open document becomes the item.
                whenReady(made, self,
                          [self, document, written, item, videoLeftOut,
                           done](const std::optional<SarnDocument> &madeDocument) {
                              EditorSession &open = self->m_state.session();
                              // Another document opened meanwhile keeps its own state.
                              if (madeDocument && open.document() == document) {
                                  // The id and title come from the service's answer, not from what
                                  // was sent, so a document saved for the first time gets its
                                  // library source here.
                                  open.markSaved(
                                      madeDocument->heldBy(SarnDocumentSource::mySarns(item.id),
                                                           item.title),
                                      written);
                              }
                              // The item is stored whether or not the open document was marked, so
                              // this counts as a success either way.
                              done(CloudSavedItem{item, videoLeftOut}, std::nullopt);
                          });
            });
    };
    // The text is written once the preview video has let go of its encoder, so the two never
    // hold their memory at once; it is written of the document and state taken above, beside the
    // pause after the preview, and the upload waits for both.
    const auto write = [self, document, editorState, content, done,
                        upload](const QString &sessionToken, const SarnAccountCoverImage &cover,
                                const std::optional<SarnDesktopUploadMedia> &video,
                                const QString &videoLeftOut) {
        // Two events must both happen, in either order: the pause ending and the text being ready.
        // Each records itself and calls proceed, and the first to arrive finds the other missing
        // and returns. With the 180 ms pause, text ready after 50 ms is uploaded at 180, and text
        // ready after 400 ms at 400. The state is shared because write returns before either
        // event.
        auto paused = std::make_shared<bool>(false);
        auto made = std::make_shared<std::optional<CurrentText>>();
        const auto proceed = [self, done, upload, sessionToken, cover, video, videoLeftOut, paused,
                              made] {
            if (!self || !*paused || !made->has_value())
                return;
            const CurrentText &current = **made;
            // A failure to write the text also waits for the pause before it is reported.
            if (!current.error.isEmpty()) {
                done(std::nullopt, failureOf(current.error));
                return;
            }
            upload(current.written, sessionToken, cover, video, videoLeftOut);
        };
        self->m_clock.schedule(previewDonePause, self, [paused, proceed] {
            *paused = true;
            proceed();
        });
        // The worker gets its own captured document and state and never reads the session, which
        // the window may be changing meanwhile.
        whenReady(QtConcurrent::run([document, editorState, content] {
                      try {
                          // A copy without assets is never opened: its root is not kept.
                          if (content == CloudSaveContent::WithoutAssets)
                              return CurrentText{
                                  {document.applyingEditorStateWithoutAssets(editorState), {}},
                                  QString()};
                          // The whole form keeps the root beside the text, and upload makes the
                          // open document from it.
                          return CurrentText{document.writingEditorState(editorState), QString()};
                      } catch (const std::exception &error) {
                          // Turned into text here so that the reason can travel through the future
                          // and reach the user by way of done.
                          return CurrentText{{}, QString::fromUtf8(error.what())};
                      }
                  }),
                  self, [made, proceed](const CurrentText &current) {
                      *made = current;
                      proceed();
                  });
    };
    // First step once there is a token. The cover is required and its absence ends the save, while
    // a missing video only leaves a reason behind. The video is asked for after the cover has
    // come, so the two captures do not overlap.
    const auto capture = [self, done, write](const QString &sessionToken) {
        self->setPhase(AccountSaveProgressPhase::CapturingPreview);
        self->m_previews.captureAccountCoverImage(
            sarn::accountCoverOutputSize(self->m_settings.windowSettings()),
            [self, done, write, sessionToken](std::optional<SarnAccountCoverImage> cover) {
                if (!self)
                    return;
                if (!cover) {
                    done(std::nullopt, failureOf(previewNotReadyText));
                    return;
                }
                // A save without a video is still a save, which says what it left out.
                self->m_previews.captureAccountPreviewVideo(
                    [self, write, sessionToken, cover = *cover](
                        std::optional<SarnDesktopUploadMedia> video, const QString &whyNone) {
                        if (!self)
                            return;
                        self->setPhase(AccountSaveProgressPhase::PreviewDone);
                        // Empty must mean that the video went up, because sayStored decides by
                        // that alone. A missing video without a reason therefore gets a stock
                        // sentence; otherwise the save would be announced as complete.
                        const QString leftOut =
                            video ? QString()
                                  : (whyNone.isEmpty() ? u"It could not be filmed."_s : whyNone);
                        write(sessionToken, cover, video, leftOut);
                    });
            });
    };
    // A link has already fetched its token and passes it in; Save to My Sarns passes none and asks
    // for one here.
    if (token) {
        capture(*token);
        return;
    }
    m_account.requireSessionToken(
        [self, done, capture](const SarnDesktopResult<QString> &sessionToken) {
            if (!self)
                return;
            if (!sessionToken.ok()) {
                done(std::nullopt, failureOf(sessionToken.error()));
                return;
            }
            capture(sessionToken.value());
        });
}

// Gets a token first, then either links the stored item directly or saves and links what was
// saved. The outcome is told through the notice, the phase and the signals, as there is no
// completion to call.
void CloudDocumentFlows::sharePublicLink()
{
    if (isSavingMySarn())
        return;
    const EditorSession &session = m_state.session();
    if (!session.document()) {
        m_notice.presentErrorNotice(missingDocumentText);
        return;
    }
    // Checked before it is known whether a save is needed, so a clean library item is refused too
    // while the user's own capture runs.
    if (m_previews.isUserCaptureUnderWay()) {
        m_notice.presentErrorNotice(u"Finish the current capture before sharing a public link."_s);
        return;
    }
    // The id and the clean state are those at the moment of the command; an edit made while the
    // token is awaited does not turn a plain link into a save.
    const std::optional<QString> itemID = session.document()->mySarnsItemID();
    const bool isClean = !m_state.runtime().isDocumentDirty();
    m_progress.setIsSavingMySarn(true);
    QPointer<CloudDocumentFlows> self(this);
    m_account.requireSessionToken([self, itemID, isClean](const SarnDesktopResult<QString> &token) {
        if (!self)
            return;
        if (!token.ok()) {
            self->fail(failureOf(token.error()));
            self->m_progress.setIsSavingMySarn(false);
            return;
        }
        // Both are needed: an item with unsaved edits, or a clean document that has no item id,
        // goes through a save first so that the link shows the current text.
        if (itemID && isClean) {
            self->createLink(token.value(), *itemID);
            return;
        }
        // The token is passed on so that the save does not ask again, and the same one then
        // creates the link.
        self->saveCurrentDocument(
            token.value(), AccountSaveProgressPhase::SavingToMySarns, CloudSaveContent::Whole,
            [self, sessionToken = token.value()](std::optional<CloudSavedItem> saved,
                                                 std::optional<CloudFlowFailure> failure) {
                if (!self)
                    return;
                if (!saved) {
                    // A document that is too large is reported as a plain error here; the choice
                    // of saving without assets belongs to saveToMySarns.
                    self->fail(*failure);
                    self->m_progress.setIsSavingMySarn(false);
                    return;
                }
                // The id comes from the saved item, since a document saved for the first time had
                // none when the command began.
                self->createLink(sessionToken, saved->item.id, saved->videoLeftOut);
            });
    });
}

// Last step of sharing, with or without a save before it. The busy flag set in sharePublicLink is
// cleared here for both outcomes.
void CloudDocumentFlows::createLink(const QString &token, const QString &itemID,
                                    const QString &videoLeftOut)
{
    setPhase(AccountSaveProgressPhase::CreatingLink);
    QPointer<CloudDocumentFlows> self(this);
    m_account.webAPI().createPublicLink(
        token, itemID, this,
        [self, videoLeftOut](const SarnDesktopResult<SarnDesktopPublicLinkResponse> &link) {
            if (!link.ok()) {
                // Only the link is missing then: a save made just before stands, and its item has
                // already been announced.
                self->fail(failureOf(link.error()));
            } else {
                // The answer carries the item only sometimes; when it does, the library gets the
                // newer record.
                if (link.value().item)
                    Q_EMIT self->librarySaved(*link.value().item);
                QClipboard *clipboard = QGuiApplication::clipboard();
                clipboard->clear();
                clipboard->setText(link.value().publicUrl);
                // Without a save before it the reason is empty by default, and this just clears
                // the notice.
                self->sayStored(videoLeftOut);
                self->setPhase(AccountSaveProgressPhase::LinkCopied);
                Q_EMIT self->linkCopied(link.value().publicUrl);
            }
            self->m_progress.setIsSavingMySarn(false);
        });
}
