/*
 * Runs VersionActions, which switches between and deletes the versions of a document's history,
 * over real editor state with a manual clock, a fake dialog host and a recording document host. A
 * switch waits on two things, the canvas sliding out on the clock and a document made ready by
 * prepareDocument, and reaches applyDocumentState once both are done. A deletion waits for the
 * answer to an alert instead, which a test gives by button index. The recording host reopens the
 * session from what it is handed, so the assertions can read the resulting state as well as the
 * calls. Slide-outs move on only when a test advances the clock.
 */
#include "fakefileflowhost.h"
#include "recordednotices.h"

#include <app/documents/documentfilework.h>
#include <app/documents/documentsaving.h>
#include <app/documents/versionactions.h>
#include <app/window/fileflowhost.h>
#include <app/window/mainwindowstate.h>
#include <document/jsontext.h>
#include <editor/session/editorsession.h>
#include <runtime/editorclock.h>
#include <runtime/editorruntime.h>
#include <support/sessiontestaccess.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One applyDocumentState call. It is filled by position in a braced list there, so the order of
// these fields must match that list.
struct AppliedState
{
    SarnDocument document;
    bool isDirty;
    bool openSidebar;
    bool exitFullscreen;
    QUuid loadID;
};

// A document of three versions "e1" (titled "Sketch"), "e2" and "e3", the last one active.
SarnDocument threeVersionDocument()
{
    // Only "e1" has a title, which the delete question is checked against.
    const QJsonArray history{
        QJsonObject{{u"id"_s, u"e1"_s}, {u"title"_s, u"Sketch"_s}, {u"code"_s, u"a"_s}},
        QJsonObject{{u"id"_s, u"e2"_s}, {u"code"_s, u"b"_s}},
        QJsonObject{{u"id"_s, u"e3"_s}, {u"code"_s, u"c"_s}},
    };
    // The active version is named by the root's own key, not by its place in the array, so a
    // switch can be seen in the parsed session.
    const QJsonObject root{{u"history"_s, history}, {u"activeVersionId"_s, u"e3"_s}};
    return SarnDocument{}.withText(*sarn::documentJsonText(root),
                                   QUrl::fromLocalFile(u"/tmp/versions.sarn"_s),
                                   SarnDocumentSource::local());
}

// The order is the session's, not the file's: with e1, e2 and e3 in the file, deleting e2 leaves
// e3, e1 here.
QStringList versionIDs(const SarnDocument &document)
{
    QStringList ids;
    for (const SarnHistoryVersion &version : document.session.historyVersions)
        ids.append(version.id);
    return ids;
}

// The document road as the actions see it: it records what they hand it, and refills the
// editor as the window does: a new session from the document, clean unless told otherwise.
class RecordingDocuments : public DocumentStateHost
{
public:
    RecordingDocuments(MainWindowState &state, EditorClock &clock)
        : m_state(state)
        , m_clock(clock)
    {}

    QByteArray documentTextWithCurrentState(const SarnDocument &document) const override
    {
        // Counted before the failure is thrown, so a failed attempt counts as well. The counter is
        // mutable because this override is const.
        ++textRequests;
        if (textFailure)
            throw *textFailure;
        // The editor's state, marked so that tests see it reach the new document.
        QJsonObject root = sarn::parseJson(document.text).toObject();
        root.insert(u"editorMarker"_s, true);
        return *sarn::documentJsonBytes(root);
    }
    // Made at once, as the window's worker makes it; held back while holdPreparations is set.
    void prepareDocument(const SarnDocument &document, const SarnDocumentChange &change,
                         std::function<void(const SarnDocumentPreparation &)> done) override
    {
        SarnDocumentPreparation prepared;
        try {
            // A clean document goes on as it is: no text is asked for, so it gains no marker and
            // cannot meet textFailure. An edited one has its state written in first, so the change
            // works on the edits too.
            SarnDocument edited = m_state.runtime().isDocumentDirty()
                                      ? document.withText(documentTextWithCurrentState(document))
                                      : document;
            // Without a change the edited document itself is the result. The change may throw,
            // which ends in the handler below like a failure to write the text.
            prepared.document = change ? change(edited) : edited;
            prepared.rendererPayload = sarn::rendererPayloadOf(*prepared.document);
        } catch (...) {
            // The document may already have been set when the payload failed, so it is cleared: a
            // caller gets a document or an error, not both.
            prepared.document.reset();
            prepared.error = std::current_exception();
        }
        // Both the callback and the finished result are copied into the held function. What a test
        // does in the meantime therefore cannot alter the outcome, only whether it is still wanted
        // when it arrives.
        if (holdPreparations)
            heldPreparations.append([done, prepared] { done(prepared); });
        else
            done(prepared);
    }
    void applyDocumentState(const SarnDocument &document, const SarnDocumentStateOptions &options,
                            const SarnRendererPayload &rendererPayload) override
    {
        // Recorded before the session is reopened below, so an entry shows what was handed over
        // and not what the session made of it.
        applied.append({document, options.isDirty, options.openSidebar, options.exitFullscreen,
                        options.loadID});
        // The payload travels beside the document; one made from another version would put the
        // wrong tool on the canvas under the right history.
        EXPECT_EQ(rendererPayload.base64, document.rendererPayload());
        SarnSessionLoad load;
        load.payload = rendererPayload.base64;
        // The session takes over the ID announced when the switch began, which is how a test can
        // match applied, timeouts and the session's own loadID.
        load.loadID = options.loadID;
        load.isDirty = options.isDirty;
        load.versionSwitch = options.versionSwitch;
        m_state.current().open(document, load);
    }
    void startPreviewLoadTimeout(const QUuid &loadID) override { timeouts.append(loadID); }

    QList<AppliedState> applied;
    QList<QUuid> timeouts;
    mutable int textRequests = 0;
    std::optional<SarnDocumentReadError> textFailure;
    bool holdPreparations = false;
    QList<std::function<void()>> heldPreparations;

private:
    MainWindowState &m_state;
    EditorClock &m_clock;
};

// A three-version document open on e3, with the canvas visible and an older error notice still up.
// The helpers change the same state that the actions work on.
class VersionActionsTest : public ::testing::Test
{
protected:
    VersionActionsTest()
        : state(SarnSessionEnvironment::detached(clock))
        , actions(state, host, notice, documents, clock)
    {
        openDocument(threeVersionDocument());
        state.canvasPresentation().show();
        // Put up before recording starts: errors begins empty while a notice is on show, so a test
        // can tell an old notice taken down from a new one raised.
        notice.presentErrorNotice(u"An earlier failure."_s);
        sarn::test::recordNotices(notice, errors);
    }

    // The document as a load from its file leaves it: clean, its state the saved one.
    void openDocument(const SarnDocument &document) { state.current().open(document, {}); }

    // An edit of the editor state, as the sidebar makes one.
    void edit(double speed)
    {
        // Values and dirty flag are set separately. Putting the old values back therefore leaves
        // the flag up, which the undone-edit case below relies on.
        sarn::test::writableRuntime(state).setControlValues(
            {{u"speed"_s, SarnControlValue::fromNumber(speed)}});
        sarn::test::writableRuntime(state).setIsDocumentDirty(true);
    }

    // Selects a version and lets the slide-out run its exact length. The assertion ends this
    // helper alone on failure; the calling test runs on.
    void switchTo(const QString &id)
    {
        actions.selectHistoryVersion(id);
        clock.advance(VersionActions::versionSwitchDelay);
        ASSERT_EQ(state.session().document()->session.activeHistoryVersionID, id);
    }

    // Members are built in this order and destroyed in reverse. The clock comes first because
    // state, notice and documents are given it, and actions follows everything its constructor
    // receives.
    ManualEditorClock clock;
    MainWindowState state;
    sarn::test::FakeFileFlowHost host;
    SarnErrorNotice notice{clock};
    RecordingDocuments documents{state, clock};
    VersionActions actions;
    // Short names for the recorder's fields. They are references, so clearing or setting one here
    // changes what documents itself sees.
    QList<AppliedState> &applied = documents.applied;
    QList<QUuid> &timeouts = documents.timeouts;
    int &textRequests = documents.textRequests;
    std::optional<SarnDocumentReadError> &textFailure = documents.textFailure;
    QStringList errors;
};

} // namespace

// Follows one switch through its two stages: announced at once under a new load ID, applied when
// the slide-out ends.
TEST_F(VersionActionsTest, switchesToTheVersionOnlyAfterTheOldCanvasHasSlidOut)
{
    const QUuid before = state.session().loadID();
    actions.selectHistoryVersion(u"e1"_s);

    ASSERT_EQ(timeouts.size(), 1);
    // The ID is handed out through the timeout before the session has it, so the wait for the new
    // preview is already being timed during the slide-out.
    const QUuid loadID = timeouts.first();
    EXPECT_NE(loadID, before);
    EXPECT_EQ(state.session().loadID(), before) << "the old canvas keeps its page as it goes";
    EXPECT_TRUE(state.canvasPresentation().isPreviewLoading());
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::ExitingUp);

    // One millisecond short of the end: 139 ms applies nothing and the next one does, which pins
    // the delay at 140 ms.
    clock.advance(139ms);
    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(state.session().document()->session.activeHistoryVersionID, u"e3"_s);

    clock.advance(1ms);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(state.session().document()->session.activeHistoryVersionID, u"e1"_s);
    EXPECT_EQ(applied[0].document, *state.session().document());
    EXPECT_FALSE(applied[0].openSidebar);
    EXPECT_FALSE(applied[0].exitFullscreen);
    EXPECT_EQ(applied[0].loadID, loadID);
    // The fixture left a notice up, so this checks that it is gone by the time the version
    // changes.
    EXPECT_FALSE(notice.isShown());
    EXPECT_TRUE(errors.isEmpty());
}

// Covers the two selections that must not even start a slide-out, hence the check that no timeout
// was begun.
TEST_F(VersionActionsTest, selectingTheActiveVersionOrWithoutADocumentDoesNothing)
{
    struct Case
    {
        const char *name;
        bool hasDocument;
        QString id;
    };
    const Case cases[] = {
        {"the active version", true, u"e3"_s},
        {"no open document", false, u"e1"_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // The close is not undone, so the row without a document has to stay last.
        if (!row.hasDocument)
            state.current().close();
        // Read after the close, so a change of load made by closing is not counted against the
        // selection.
        const QUuid before = state.session().loadID();
        actions.selectHistoryVersion(row.id);
        clock.advance(1s);
        EXPECT_EQ(state.session().loadID(), before);
        EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::Visible);
        EXPECT_TRUE(applied.isEmpty());
        EXPECT_TRUE(timeouts.isEmpty());
    }
}

TEST_F(VersionActionsTest, aSwitchMarksTheDocumentChangedAndCarriesUnsavedEditsAlong)
{
    for (const bool dirty : {false, true}) {
        SCOPED_TRACE(dirty ? "unsaved edits" : "clean");
        // The fixture lives through both rounds: without these resets the second would count the
        // first one's switch and text request.
        applied.clear();
        textRequests = 0;
        openDocument(threeVersionDocument());
        if (dirty)
            edit(7);

        actions.selectHistoryVersion(u"e2"_s);
        clock.advance(VersionActions::versionSwitchDelay);

        // The file still names the version it was saved with: only a save keeps the switch.
        ASSERT_EQ(applied.size(), 1);
        // Expected even for the round that started clean, where nothing but the active version
        // differs from the file.
        EXPECT_TRUE(applied[0].isDirty);
        EXPECT_TRUE(state.runtime().isDocumentDirty());
        // An edited document has its state written exactly once for a switch; a clean one is
        // passed on without asking.
        EXPECT_EQ(textRequests, dirty ? 1 : 0);
        const QJsonObject root = sarn::parseJson(applied[0].document.text).toObject();
        EXPECT_EQ(root.contains(u"editorMarker"_s), dirty);
        EXPECT_EQ(applied[0].document.session.activeHistoryVersionID, u"e2"_s);
    }
}

// Each row leaves e3, does something on the way and returns. Coming back must clear the dirty flag
// if the state again matches what was saved, and keep it if anything else differs.
TEST_F(VersionActionsTest, aSwitchBackToTheSavedVersionIsCleanOnlyWhenNothingElseChanged)
{
    struct Case
    {
        const char *name;
        // Run on the document as loaded (e3 active); ends back on e3.
        std::function<void()> steps;
        bool isDirty;
    };
    const Case cases[] = {
        {"there and back", [this] { switchTo(u"e1"_s); }, false},
        {"through two other versions",
         [this] {
             // Neither stop is the saved version, so the clean state has to be remembered across
             // more than one switch.
             switchTo(u"e1"_s);
             switchTo(u"e2"_s);
         },
         false},
        {"an edit on the other version",
         [this] {
             // The edit belongs to e1, yet it must still count once e3 is shown again: returning
             // to the saved version does not discard it.
             switchTo(u"e1"_s);
             edit(4);
         },
         true},
        {"an edit of the saved version before leaving it",
         [this] {
             edit(4);
             switchTo(u"e1"_s);
         },
         true},
        {"an edit of the saved version, undone before leaving it",
         [this] {
             // The values go back but the flag raised by edit stays up. A clean result here cannot
             // come from the flag, only from the state being the saved one again.
             const QMap<QString, SarnControlValue> saved = state.runtime().controlValues();
             edit(4);
             sarn::test::writableRuntime(state).setControlValues(saved);
             switchTo(u"e1"_s);
         },
         false},
        {"a deletion on the way",
         [this] {
             // e2 goes while e1 is shown. e3 is still there to return to, but the history is now
             // one version shorter than the file's.
             switchTo(u"e1"_s);
             actions.deleteHistoryVersion(u"e2"_s);
             host.answerAlert(0);
         },
         true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        openDocument(threeVersionDocument());
        row.steps();
        // Every row is dirty at this point, so whatever the next check finds was decided by the
        // switch back to e3.
        EXPECT_TRUE(state.runtime().isDocumentDirty());
        switchTo(u"e3"_s);
        EXPECT_EQ(state.runtime().isDocumentDirty(), row.isDirty);
        // The clean snapshot goes hand in hand with the flag: present on a clean return, absent on
        // a dirty one.
        EXPECT_EQ(state.session().cleanSnapshot().has_value(), !row.isDirty);
    }
}

// A save moves the point of reference: a return is measured against the version shown at the save,
// not the one the document was opened with.
TEST_F(VersionActionsTest, afterASaveTheSavedVersionIsTheOneToComeBackTo)
{
    switchTo(u"e1"_s);
    // What a save leaves: the state written is the clean one, the version shown the file's.
    state.session().setCleanSnapshot(state.session().dirtySnapshot());
    // The snapshot alone is not enough, because the switch to e1 has left the flag up.
    sarn::test::writableRuntime(state).setIsDocumentDirty(false);

    // The fixture's roles are now swapped: e3, clean when opened, counts as a change, and e1 is
    // the one that comes back clean.
    switchTo(u"e3"_s);
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    switchTo(u"e1"_s);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

// Fails a switch in two ways, by an unknown version and by state that cannot be written, and
// expects the same result: one notice and an untouched session.
TEST_F(VersionActionsTest, aFailedRewriteShowsItsTextAndLeavesEverythingAsItWas)
{
    struct Case
    {
        const char *name;
        QString id;
        bool dirty;
        std::optional<SarnDocumentReadError> textFailure;
        QString message;
    };
    // The second row has to be dirty, since the recorder writes the editor's text only for an
    // edited document and would otherwise never throw.
    const Case cases[] = {
        {"a version no longer in the history", u"gone"_s, false, std::nullopt,
         u"That version is no longer available."_s},
        {"the editor state cannot be written", u"e1"_s, true,
         SarnDocumentReadError(SarnDocumentReadError::Kind::MissingEmbeddedAssetData),
         SarnDocumentReadError(SarnDocumentReadError::Kind::MissingEmbeddedAssetData).message()},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        errors.clear();
        sarn::test::writableRuntime(state).setIsDocumentDirty(row.dirty);
        // Assigned in every round, so a row without a failure also clears the one before it.
        textFailure = row.textFailure;
        // A copy, not a reference, so that the comparison below is with the document as it was
        // before the attempt.
        const SarnDocument before = *state.session().document();
        const QUuid loadBefore = state.session().loadID();

        actions.selectHistoryVersion(row.id);
        // Long enough for the notice to go too: then nothing at all is left scheduled.
        clock.advance(5s);

        EXPECT_EQ(errors, QStringList{row.message});
        EXPECT_EQ(*state.session().document(), before);
        EXPECT_EQ(state.session().loadID(), loadBefore);
        EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::Visible);
        EXPECT_TRUE(applied.isEmpty());
        // A slide-out timer left behind by the failed switch would show up here.
        EXPECT_EQ(clock.pendingCount(), 0);
    }
}

// The second selection comes halfway through the first one's 140 ms. The final advance runs past
// the end of both, so a first switch still alive would be applied as well and make two.
TEST_F(VersionActionsTest, onlyTheLastOfTwoQuickSwitchesIsApplied)
{
    actions.selectHistoryVersion(u"e1"_s);
    clock.advance(70ms);
    actions.selectHistoryVersion(u"e2"_s);
    clock.advance(1s);

    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(state.session().document()->session.activeHistoryVersionID, u"e2"_s);
    EXPECT_EQ(applied[0].loadID, state.session().loadID());
}

TEST_F(VersionActionsTest, aLoadBegunDuringTheSlideOutWins)
{
    actions.selectHistoryVersion(u"e1"_s);
    // The recorder answers at once here, so e1 is already made ready and only the slide-out is
    // pending when this load comes in. The same document is opened, with e3 active, so a switch
    // that went through would show as e1.
    state.current().open(threeVersionDocument(), {});
    clock.advance(1s);

    EXPECT_TRUE(applied.isEmpty());
    EXPECT_EQ(state.session().document()->session.activeHistoryVersionID, u"e3"_s);
}

TEST_F(VersionActionsTest, aSwitchShowsOnceTheCanvasHasSlidOutAndTheDocumentIsReady)
{
    documents.holdPreparations = true;
    actions.selectHistoryVersion(u"e1"_s);
    ASSERT_EQ(timeouts.size(), 1);
    const QUuid loadID = timeouts.first();
    // Far beyond the 140 ms, so the slide-out is over and the preparation alone holds the switch
    // back. The canvas stays out of view meanwhile.
    clock.advance(1s);
    EXPECT_TRUE(applied.isEmpty()) << "the document is still being made ready";
    EXPECT_EQ(state.canvasPresentation().phase(), SarnPreviewPresentationPhase::ExitingUp);

    ASSERT_EQ(documents.heldPreparations.size(), 1);
    // Takes the held result off the list and delivers it. The clock does not move again, so the
    // switch must be applied within this call.
    documents.heldPreparations.takeFirst()();
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(applied[0].loadID, loadID);
    EXPECT_EQ(state.session().document()->session.activeHistoryVersionID, u"e1"_s);
}

// Results may arrive in any order, so each is checked against what is current when it comes and
// not against what was current when it was asked for.
TEST_F(VersionActionsTest, aDocumentMadeReadyForAnOvertakenSwitchOrDeletionIsDropped)
{
    struct Case
    {
        const char *name;
        std::function<void()> overtake;
        QString shownVersion; // of the document in the editor afterwards
    };
    const Case cases[] = {
        {"a second switch", [this] { actions.selectHistoryVersion(u"e2"_s); }, u"e2"_s},
        {"another load", [this] { state.current().open(threeVersionDocument(), {}); }, u"e3"_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        openDocument(threeVersionDocument());
        applied.clear();
        // Stays set for the rest of the test, so the deletion part below is held back as well.
        documents.holdPreparations = true;
        actions.selectHistoryVersion(u"e1"_s);
        row.overtake();
        clock.advance(1s);
        // The later one is ready first; the earlier answers last.
        while (!documents.heldPreparations.isEmpty())
            documents.heldPreparations.takeLast()();
        // Gives a late result time to act, had it scheduled anything.
        clock.advance(1s);
        EXPECT_EQ(state.session().document()->session.activeHistoryVersionID, row.shownVersion);
        // The other load opens the session directly and never passes through the recorder, so e3
        // goes with no entry; the second switch accounts for one.
        EXPECT_EQ(applied.size(), row.shownVersion == u"e3"_s ? 0 : 1);
    }

    // A deletion answered after a switch: made from the version shown before, it is dropped.
    openDocument(threeVersionDocument());
    applied.clear();
    documents.holdPreparations = true;
    // The deletion is asked for first and the switch second, so taking from the end delivers the
    // switch, then the deletion.
    actions.deleteHistoryVersion(u"e1"_s);
    host.answerAlert(0);
    actions.selectHistoryVersion(u"e2"_s);
    documents.heldPreparations.takeLast()(); // the switch
    clock.advance(1s);
    documents.heldPreparations.takeLast()(); // the deletion
    ASSERT_EQ(applied.size(), 1);
    // Had the late deletion been applied, its document would have put e3 back on show and dropped
    // e1.
    EXPECT_TRUE(versionIDs(*state.session().document()).contains(u"e1"_s));
}

TEST_F(VersionActionsTest, deletingAsksWithTheVersionsTitleAsAWarning)
{
    actions.deleteHistoryVersion(u"e1"_s);

    ASSERT_EQ(host.alerts.size(), 1);
    const FileFlowHost::Alert &alert = host.alerts[0];
    EXPECT_EQ(alert.messageText, u"Delete Sketch?"_s);
    EXPECT_EQ(alert.informativeText,
              u"This removes the version from this Sarn history. The remaining versions and "
              u"document settings stay in place."_s);
    EXPECT_EQ(alert.buttons, (QStringList{u"Delete"_s, u"Cancel"_s}));
    EXPECT_TRUE(alert.isWarning);
    EXPECT_FALSE(alert.textField);
}

TEST_F(VersionActionsTest, deleteRemovesTheVersionAndLeavesTheDocumentDirty)
{
    // The flag alone is raised, with no value changed. That is enough to have the editor's state
    // written into the document, which the marker and the count check.
    sarn::test::writableRuntime(state).setIsDocumentDirty(true);
    const QUuid loadBefore = state.session().loadID();
    actions.deleteHistoryVersion(u"e2"_s);
    host.answerAlert(0);

    // No clock advance comes before this: a deletion keeps the shown version, so it is applied
    // without a slide-out.
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(versionIDs(*state.session().document()), (QStringList{u"e3"_s, u"e1"_s}));
    EXPECT_EQ(state.session().document()->session.activeHistoryVersionID, u"e3"_s);
    EXPECT_EQ(applied[0].document, *state.session().document());
    EXPECT_TRUE(applied[0].isDirty);
    EXPECT_FALSE(applied[0].openSidebar);
    EXPECT_FALSE(applied[0].exitFullscreen);
    // The shown version stays the same, but the document is loaded anew and needs an ID of its
    // own.
    EXPECT_NE(applied[0].loadID, loadBefore);
    EXPECT_EQ(textRequests, 1);
    EXPECT_TRUE(
        sarn::parseJson(state.session().document()->text).toObject().contains(u"editorMarker"_s));
    // The clock has not moved, so the fixture's notice was taken down by the deletion and did not
    // run out.
    EXPECT_FALSE(notice.isShown());
}

TEST_F(VersionActionsTest, deletingAsksNothingForTheActiveAnUnknownOrNoDocument)
{
    actions.deleteHistoryVersion(u"e3"_s);
    actions.deleteHistoryVersion(u"gone"_s);
    // e1 could be deleted while the document was open, so in the last call the closed document is
    // the reason no question comes.
    state.current().close();
    actions.deleteHistoryVersion(u"e1"_s);

    EXPECT_TRUE(host.alerts.isEmpty());
}

TEST_F(VersionActionsTest, cancellingTheQuestionChangesNothing)
{
    const SarnDocument before = *state.session().document();
    actions.deleteHistoryVersion(u"e1"_s);
    // Button 1 is Cancel in the alert's list of Delete, Cancel.
    host.answerAlert(1);

    EXPECT_EQ(*state.session().document(), before);
    EXPECT_TRUE(applied.isEmpty());
}

TEST_F(VersionActionsTest, theLastVersionCannotBeDeletedEvenWhenNoneIsMarkedActive)
{
    const QJsonObject root{{u"history"_s, QJsonArray{QJsonObject{{u"id"_s, u"only"_s}}}}};
    SarnDocument single = SarnDocument{}.withText(*sarn::documentJsonText(root),
                                                  QUrl::fromLocalFile(u"/tmp/one.sarn"_s),
                                                  SarnDocumentSource::local());
    // The active version is turned away before any question. Unmarking it in the session gets past
    // that check and reaches the one that guards the last version.
    single.session.historyVersions[0].isActive = false;
    single.session.activeHistoryVersionID.reset();
    state.current().open(single, {});

    actions.deleteHistoryVersion(u"only"_s);
    // The question still comes up: the refusal follows the answer, as a notice.
    ASSERT_EQ(host.alerts.size(), 1);
    host.answerAlert(0);

    EXPECT_EQ(errors, QStringList{u"Keep at least one version in the history."_s});
    EXPECT_EQ(*state.session().document(), single);
    EXPECT_TRUE(applied.isEmpty());
}

TEST_F(VersionActionsTest, anAnswerGivenAfterAnotherLoadDeletesNothing)
{
    actions.deleteHistoryVersion(u"e1"_s);
    // Opens the same document again, so e1 is still there to delete. The answer has to be dropped
    // because it belongs to the earlier load, not because its version is missing.
    state.current().open(*state.session().document(), {});
    const SarnDocument before = *state.session().document();
    host.answerAlert(0);

    EXPECT_EQ(*state.session().document(), before);
    EXPECT_TRUE(applied.isEmpty());
}
