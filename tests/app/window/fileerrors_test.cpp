/*
 * Checks how raw failures become the sentences a user reads, and how a notice then shows them.
 * Plain texts go through friendlyErrorText by the phrases they contain, while typed errors go
 * through userFacingMessage, which chooses by domain, code and attempted operation and falls back
 * on the error's own description. The expected sentences are spelled out in full here, so a change
 * of wording has to be made in these tables too. Several tests feed a finished sentence back in,
 * because converting it again must not alter it. The notice tests run on a manual clock, where
 * time moves when a test advances it.
 */
#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <document/documenterror.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Expected for matched raw texts and also for a std::runtime_error whose text contains the phrase
// "root value".
const QString notASession = u"This file doesn't look like a Sarn session."_s;

struct FriendlyCase
{
    const char *name;
    QString raw;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FriendlyCase. Without it a failing row would be printed as the raw bytes of the struct instead
// of its name.
void PrintTo(const FriendlyCase &row, std::ostream *out)
{
    *out << row.name;
}

class FriendlyErrorText : public ::testing::TestWithParam<FriendlyCase>
{};

// Known phrases are found whatever their case and replace the whole text, so "JSON Object" yields
// the session sentence. A text without such a phrase is trimmed and has "WebView" replaced at each
// occurrence, but in that exact spelling: "the webview crashed" keeps its word. Text that is blank
// after trimming becomes "Please try again.", so the user is not shown an empty message.
TEST_P(FriendlyErrorText, turnsRawTextsIntoTheUsersSentence)
{
    EXPECT_EQ(sarn::friendlyErrorText(GetParam().raw), GetParam().expected);
}

// The earlierRowWins text holds two known phrases, "root value" and "renderer did not return", and
// must get the session sentence, not the one about the preview.
INSTANTIATE_TEST_SUITE_P(
    Rows, FriendlyErrorText,
    ::testing::Values(FriendlyCase{"empty", u""_s, u"Please try again."_s},
                      FriendlyCase{"blank", u" \n\t "_s, u"Please try again."_s},
                      FriendlyCase{"jsonObjectAnyCaseTrimmed",
                                   u"  The data is not a JSON Object \n"_s, notASession},
                      FriendlyCase{"earlierRowWins", u"root value, then renderer did not return"_s,
                                   notASession},
                      FriendlyCase{"runtime", u"Missing bundled viewer script"_s,
                                   u"The preview was not ready. Reopen the file and try again."_s},
                      FriendlyCase{"renderer", u"The renderer did not return a frame"_s,
                                   u"The preview was not ready. Try again in a moment."_s},
                      FriendlyCase{"webViewReplaced", u" The WebView crashed; WebView gone "_s,
                                   u"The preview crashed; preview gone"_s},
                      FriendlyCase{"webviewLowerCaseOnlyTrimmed", u" the webview crashed "_s,
                                   u"the webview crashed"_s},
                      FriendlyCase{"other", u"  Disk on fire  "_s, u"Disk on fire"_s}));

TEST(FriendlyErrorText, returnsItsOwnResultsUnchanged)
{
    // These cover the different outcomes: blank, three phrase matches, the WebView replacement and
    // plain text. A new sentence must not contain a phrase that leads to another one, or a second
    // pass would change it. "The WebView" becomes "The preview", which leaves nothing to replace.
    const QStringList raws{u""_s,
                           u"json object"_s,
                           u"bundled viewer script"_s,
                           u"renderer did not return"_s,
                           u"The WebView"_s,
                           u"plain"_s};
    for (const QString &raw : raws) {
        const QString once = sarn::friendlyErrorText(raw);
        EXPECT_EQ(sarn::friendlyErrorText(once), once) << raw.toStdString();
    }
}

struct MessageCase
{
    const char *name;
    SarnSystemError error;
    QString expected;
};

// What EACCES and EPERM give when no write operation is stated; the same codes with a write
// operation give one of the two read-only sentences below.
const QString permissionText =
    u"Sarn.Kelm needs permission to use this file or folder. Check its permissions and try again."_s;
const QString readOnlyFolderText =
    u"This folder is read-only. Choose another folder and try again."_s;
const QString readOnlyFileText =
    u"This file is read-only. Use Save As to keep your changes in another file."_s;

TEST(UserFacingMessage, mapsSystemFailuresByTheirCodes)
{
    using Domain = SarnSystemError::Domain;
    // Builds an error that carries another one as its cause. With ENOENT outside and EACCES inside
    // the permission sentence must win, so the mapping has to look at the cause before it settles
    // on the outer code's "could not be found".
    const auto wrapping = [](int outer, int inner) {
        return SarnSystemError(Domain::Posix, outer, u"outer"_s,
                               std::make_shared<SarnSystemError>(SarnSystemError::posix(inner)));
    };
    // Codes count only together with their domain. The last row has code 1 in the network domain,
    // which is also the number of EPERM on Linux, yet it must show its own description and not the
    // permission sentence. An unmapped code such as EIO also uses its description, cleaned as
    // plain text is: "  The WebView failed  " becomes "The preview failed".
    const MessageCase rows[] = {
        {"eacces", SarnSystemError::posix(EACCES), permissionText},
        {"eperm", SarnSystemError::posix(EPERM), permissionText},
        {"permissionUnderneathWins", wrapping(ENOENT, EACCES), permissionText},
        {"timeout", SarnSystemError(Domain::Network, SarnSystemError::networkTimeoutCode, u"t"_s),
         u"The update took too long to finish. Try again in a moment."_s},
        {"missing", SarnSystemError::posix(ENOENT),
         u"This file could not be found. It may have been moved or deleted."_s},
        {"exists", SarnSystemError::posix(EEXIST), u"A file with this name already exists."_s},
        {"noSpace", SarnSystemError::posix(ENOSPC),
         u"There is not enough free space to save this right now."_s},
        {"quota", SarnSystemError::posix(EDQUOT),
         u"There is not enough free space to save this right now."_s},
        {"readOnly", SarnSystemError::posix(EROFS), readOnlyFolderText},
        {"damaged", SarnSystemError::posix(EBADMSG),
         u"This file looks damaged, so Sarn.Kelm cannot open it."_s},
        {"unmappedUsesItsDescription", SarnSystemError::posix(EIO, u"  The WebView failed  "_s),
         u"The preview failed"_s},
        {"otherNetworkError", SarnSystemError(Domain::Network, 1, u"Connection refused"_s),
         u"Connection refused"_s},
    };
    for (const MessageCase &row : rows)
        EXPECT_EQ(sarn::userFacingMessage(row.error), row.expected) << row.name;
}

TEST(UserFacingMessage, namesWhatARefusedWriteCouldNotChange)
{
    using Operation = SarnSystemError::Operation;
    // The operation changes the sentence for the refusals EACCES, EPERM and EROFS: writing a file
    // suggests Save As, writing in a folder suggests another folder. EROFS without an operation
    // gives the folder sentence, so the file rows show that the operation is really consulted.
    const MessageCase rows[] = {
        {"fileForbidden", SarnSystemError::posix(EACCES, {}, Operation::WritingFile),
         readOnlyFileText},
        {"fileNotPermitted", SarnSystemError::posix(EPERM, {}, Operation::WritingFile),
         readOnlyFileText},
        {"fileOnAReadOnlyDisk", SarnSystemError::posix(EROFS, {}, Operation::WritingFile),
         readOnlyFileText},
        {"folderForbidden", SarnSystemError::posix(EACCES, {}, Operation::WritingInFolder),
         readOnlyFolderText},
        {"folderOnAReadOnlyDisk", SarnSystemError::posix(EROFS, {}, Operation::WritingInFolder),
         readOnlyFolderText},
        // Only refusals speak of read-only things; other failures keep their own sentences.
        {"folderMissing", SarnSystemError::posix(ENOENT, {}, Operation::WritingInFolder),
         u"This file could not be found. It may have been moved or deleted."_s},
        {"diskFullWhileWritingTheFile", SarnSystemError::posix(ENOSPC, {}, Operation::WritingFile),
         u"There is not enough free space to save this right now."_s},
    };
    for (const MessageCase &row : rows) {
        EXPECT_EQ(sarn::userFacingMessage(row.error), row.expected) << row.name;
        // The read-only sentences must also survive a pass through the plain text conversion
        // unchanged.
        EXPECT_EQ(sarn::friendlyErrorText(row.expected), row.expected) << row.name;
    }
}

TEST(UserFacingMessage, namesWhyTheSystemRefusedToReadADocument)
{
    struct Case
    {
        const char *name;
        SarnDocumentReadError error;
        QString expected;
    };
    // A read error made from an errno value shares the sentences of the system errors where the
    // code is known. EISDIR is not, so the system's own text is appended to "The file couldn't be
    // opened: ".
    const Case rows[] = {
        {"forbidden", SarnDocumentReadError::unreadableFile(EACCES, u"Permission denied"_s),
         permissionText},
        {"missing", SarnDocumentReadError::unreadableFile(ENOENT, u"No such file or directory"_s),
         u"This file could not be found. It may have been moved or deleted."_s},
        {"unmapped", SarnDocumentReadError::unreadableFile(EISDIR, u"Is a directory"_s),
         u"The file couldn't be opened: Is a directory"_s},
    };
    for (const Case &row : rows)
        EXPECT_EQ(sarn::userFacingMessage(row.error), row.expected) << row.name;
}

TEST(UserFacingMessage, letsTheProgramsOwnErrorsSpeakForThemselves)
{
    EXPECT_EQ(sarn::userFacingMessage(SarnDocumentReadError(
                  SarnDocumentReadError::Kind::CannotDeleteLastHistoryVersion)),
              u"Keep at least one version in the history."_s);
    // A standard exception has no code to go by, so its what() text takes the phrase matching
    // path: "root value" is found in it and the session sentence results.
    EXPECT_EQ(sarn::userFacingMessage(std::runtime_error("  the root value is odd ")), notASession);
}

TEST(UserFacingMessage, isStableWhenFedBackIn)
{
    const QString once = sarn::userFacingMessage(SarnSystemError::posix(EROFS));
    EXPECT_EQ(sarn::friendlyErrorText(once), once);
    EXPECT_EQ(sarn::friendlyErrorText(permissionText), permissionText);
}

class ErrorNoticeTest : public ::testing::Test
{
protected:
    // The notice is constructed with this clock, so the clock is declared first; members are
    // destroyed in reverse order, and the notice goes before it.
    ManualEditorClock clock;
    SarnErrorNotice notice{clock};
};

// A notice over a broken file is titled with what is wrong with it and says the reader's own
// words; an error of no known kind is "Something went wrong"; a notice that is no error has none.
TEST_F(ErrorNoticeTest, titlesEachErrorWithItsKind)
{
    using Kind = SarnDocumentReadError::Kind;
    // The rows share one notice and run in order, so each must fully replace the title and message
    // of the row before it. The transient row comes last, after errors, and so also proves that an
    // old error title does not linger.
    const struct
    {
        const char *name;
        std::function<void()> present;
        QString title;
        QString message;
    } rows[] = {
        {"empty", [&] { notice.presentError(SarnDocumentReadError(Kind::Empty), u"a.sarn"_s); },
         u"The file is empty"_s, u"This file is empty: there is no Sarn session in it."_s},
        {"not JSON",
         [&] {
             // The explanation is passed as a fragment without a full stop. The message puts "This
             // file doesn't look like a Sarn session: " before it and the closing stop after it.
             notice.presentError(SarnDocumentReadError::explained(
                 Kind::NotJSON, u"its text is not JSON: it begins with \u201cN\u201d at line 1, "
                                u"column 1"_s));
         },
         u"Not JSON"_s,
         u"This file doesn't look like a Sarn session: its text is not JSON: it begins with "
         u"\u201cN\u201d at line 1, column 1."_s},
        {"a list",
         [&] {
             notice.presentError(SarnDocumentReadError::explained(
                 Kind::InvalidRoot, u"its JSON is a list, not an object"_s));
         },
         u"Not a Sarn session"_s,
         u"This file doesn't look like a Sarn session: its JSON is a list, not an object."_s},
        {"missing",
         [&] {
             notice.presentError(
                 SarnDocumentReadError::unreadableFile(ENOENT, u"No such file or directory"_s));
         },
         u"File not found"_s,
         u"This file could not be found. It may have been moved or deleted."_s},
        {"full disk", [&] { notice.presentError(SarnSystemError::posix(ENOSPC)); },
         u"Not enough space"_s, u"There is not enough free space to save this right now."_s},
        {"unknown", [&] { notice.presentError(std::runtime_error("Disk on fire")); },
         u"Something went wrong"_s, u"Disk on fire"_s},
        {"plain text", [&] { notice.presentErrorNotice(u"The export failed."_s); },
         u"Something went wrong"_s, u"The export failed."_s},
        {"no error", [&] { notice.presentTransientNotice(u"The page was reloaded."_s); }, QString(),
         u"The page was reloaded."_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.present();
        EXPECT_EQ(notice.title(), row.title);
        EXPECT_EQ(notice.message(), row.message);
        // An error has a title even when its kind is unknown, so an empty title in a row stands
        // for a notice that is no error.
        EXPECT_EQ(notice.isError(), !row.title.isEmpty());
    }
    notice.clearErrorNotice();
    EXPECT_TRUE(notice.title().isEmpty());
}

TEST_F(ErrorNoticeTest, showsTheFriendlyTextAtOnceAndHidesATransientOneAfterItsLifetime)
{
    QSignalSpy changes(&notice, &SarnErrorNotice::messageChanged);
    notice.presentTransientNotice(u"  "_s);
    EXPECT_EQ(notice.message(), u"Please try again."_s);
    EXPECT_EQ(changes.size(), 1);
    // Pins the lifetime at 4500 ms: still shown after 4499 ms, gone 1 ms later. Hiding counts as a
    // change of message, hence the second signal.
    clock.advance(4499ms);
    EXPECT_TRUE(notice.isShown());
    clock.advance(1ms);
    EXPECT_EQ(notice.message(), QString());
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(ErrorNoticeTest, aNewerNoticeKeepsItsFullLifetime)
{
    notice.presentTransientNotice(u"first"_s);
    clock.advance(3000ms);
    // The second notice starts at 3000 ms and so must last until 7500 ms. The first one's end, at
    // 4500 ms, must not take it away.
    notice.presentTransientNotice(u"A file with this name already exists."_s);
    clock.advance(1500ms); // the first notice's time is up
    EXPECT_EQ(notice.message(), u"A file with this name already exists."_s);
    clock.advance(3000ms);
    EXPECT_EQ(notice.message(), QString());
}

TEST_F(ErrorNoticeTest, clearingHidesAtOnceAndTheOldTimerTouchesNothingLater)
{
    notice.presentTransientNotice(u"first"_s);
    notice.clearErrorNotice();
    EXPECT_EQ(notice.message(), QString());
    // Clearing has to cancel the pending timer, not merely empty the text; a timer left behind
    // could hide a notice shown later.
    EXPECT_EQ(clock.pendingCount(), 0);
    notice.presentTransientNotice(u"second"_s);
    clock.advance(4000ms);
    EXPECT_EQ(notice.message(), u"second"_s);
}

TEST_F(ErrorNoticeTest, aRepeatedNoticeIsPresentedAgainAndRestartsItsTime)
{
    QStringList presented;
    // The presented signal is emitted for a repeat of the same text too, so a listener hears both.
    QObject::connect(&notice, &SarnErrorNotice::presented,
                     [&presented](const QString &message) { presented.append(message); });
    notice.presentTransientNotice(u"again"_s);
    clock.advance(4000ms);
    notice.presentTransientNotice(u"again"_s);
    // It is now 8000 ms, well past the 4500 ms at which the first showing would have ended. The
    // notice is still there because the repeat at 4000 ms moved its end to 8500 ms.
    clock.advance(4000ms);
    EXPECT_EQ(presented, (QStringList{u"again"_s, u"again"_s}));
    EXPECT_EQ(notice.message(), u"again"_s);
}

} // namespace
