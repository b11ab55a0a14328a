// Web exports through the coordinator: every request is answered exactly once, by the page (its
// "web-export" message with the request's id) or by the bridge when the page is not ready, cannot
// be asked, or goes away first; answers for no waiting request are dropped.
#include "coordinatorfixture.h"

#include <runtime/renderer/webexportcommands.h>

#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace webexportcommands_test {

// Records the coordinator's answers in order of arrival, so the size of the list shows a missing
// or doubled answer as well as a wrong one.
class WebExportCommandsTest : public CoordinatorTest
{
protected:
    WebExportCommandsTest()
    {
        QObject::connect(&coordinator, &RendererCoordinator::webExportAnswered,
                         [this](const SarnWebExportEvent &answer) { answers.push_back(answer); });
    }

    // Kept as a member so that a test can compare its data pointer with that of the bytes offered
    // to the page. Its base64 form is eyJhIjoxfQ==.
    const QByteArray document = QByteArray("{\"a\":1}");

    void ask(const QUuid &id)
    {
        coordinator.requestWebExport(id, document,
                                     {{u"format"_s, u"html"_s}, {u"mode"_s, u"basic"_s}});
    }
    // Plays a page that returns the whole file inside its message. The error is present but empty,
    // which counts as success.
    void pageAnswers(const QUuid &id, const QString &content)
    {
        post({{u"type"_s, u"web-export"_s},
              {u"requestID"_s, identifierText(id)},
              {u"content"_s, content},
              {u"fileName"_s, u"a.html"_s},
              {u"mime"_s, u"text/html"_s},
              {u"error"_s, QString()}});
        deliver();
    }

    std::vector<SarnWebExportEvent> answers;
};

TEST_F(WebExportCommandsTest, aPageNotReadyIsAnsweredAtOnceWithTheReason)
{
    const QUuid id = QUuid::createUuid();
    // The page was never made ready, so the request must end here with a reason and no export
    // script may reach the host.
    ask(id);
    deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, id);
    // Falls back to an empty string, so an answer without an error fails the comparison instead of
    // reading an empty optional.
    EXPECT_EQ(answers[0].errorMessage.value_or(QString()),
              u"The preview was not ready. Try again in a moment."_s);
    EXPECT_EQ(host.count(u"runWebExport("_s), 0);
}

TEST_F(WebExportCommandsTest, thePagesAnswerForTheRequestComesOnceAndOthersAreDropped)
{
    makeViewerReady();
    const QUuid id = QUuid::createUuid();
    ask(id);
    // Read before the host settles: the call goes out within the request itself, not after some
    // later step.
    const QStringList calls = host.scriptsContaining(u"sarnBridge.runWebExport("_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].contains(u"\"documentBase64\":\"eyJhIjoxfQ==\""_s));
    EXPECT_TRUE(calls[0].contains(u"\"requestID\":\""_s + identifierText(id) + u'"'));
    host.settle();

    // An unknown identifier must leave the waiting request untouched, which the accepted answer
    // right after it shows.
    pageAnswers(QUuid::createUuid(), u"stray"_s);
    EXPECT_TRUE(answers.empty());
    pageAnswers(id, u"<html>"_s);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, id);
    EXPECT_EQ(answers[0].content, u"<html>"_s);
    // A late repeat of the same answer finds nothing waiting.
    pageAnswers(id, u"<html>"_s);
    EXPECT_EQ(answers.size(), 1u);
}

// The page holds a built file and says so, with its length; the file comes back piece by piece,
// each the value of a call, every piece checked before it counts.
class HeldFileTest : public WebExportCommandsTest
{
protected:
    // One parsed request for a piece, with offset and length counted in UTF-16 units as QString
    // counts them.
    struct Take
    {
        QString id;
        qsizetype offset = -1;
        qsizetype length = -1;
    };
    // The take the script asks for, or none when it takes nothing.
    static std::optional<Take> takeOf(const QString &script)
    {
        // Compiled once and shared by the calls. It expects plain digits and no spaces after the
        // commas, so a negative offset or another layout counts as no take at all.
        static const QRegularExpression call(
            uR"re(sarnBridge\.takeWebExport\("([^"]*)",(\d+),(\d+)\))re"_s);
        const QRegularExpressionMatch match = call.match(script);
        if (!match.hasMatch())
            return std::nullopt;
        return Take{match.captured(1), match.captured(2).toLongLong(),
                    match.captured(3).toLongLong()};
    }
    // The numbers are doubles, as JavaScript numbers are. The content is a QVariant so that a test
    // can also send something that is not text.
    static QVariantMap piece(const QString &id, qsizetype offset, qsizetype total,
                             const QVariant &content)
    {
        return {{u"requestID"_s, id},
                {u"offset"_s, double(offset)},
                {u"total"_s, double(total)},
                {u"content"_s, content}};
    }
    // The page as the bridge plays it: each take answered with the range asked for, each edge
    // that falls between the halves of a pair moved one on unless splitsPairs.
    void holdFile(const QString &file, bool splitsPairs = false)
    {
        // The file and the flag are captured by value because the responder runs long after this
        // method has returned. Scripts that take nothing, such as the export call itself, are
        // answered with true.
        host.responder = [this, file, splitsPairs](const QString &script) {
            const std::optional<Take> take = takeOf(script);
            if (!take)
                return FakeScriptHost::returns(true);
            // Moves an edge past the second half of a pair. With pieces of 5 and a pair at units
            // 14 and 15, the take of 10 to 15 returns 10 to 16, and the take from 15 starts at 16,
            // so no unit is lost or doubled.
            const auto edge = [&](qsizetype at) {
                return !splitsPairs && at > 0 && at < file.size() &&
                               file.at(at - 1).isHighSurrogate() && file.at(at).isLowSurrogate()
                           ? at + 1
                           : at;
            };
            takes.push_back(*take);
            const qsizetype start = edge(take->offset);
            const qsizetype end = edge(std::min(file.size(), take->offset + take->length));
            // The reply names the moved start, not the offset asked for, so the receiver has to
            // accept a shift of one unit at a pair.
            return FakeScriptHost::returns(
                piece(take->id, start, file.size(), file.mid(start, end - start)));
        };
    }
    // The length is a QJsonValue so that a test can announce a fraction or nothing. The content
    // stays empty, because a held file is fetched afterwards.
    void announce(const QUuid &id, const QJsonValue &length)
    {
        post({{u"type"_s, u"web-export"_s},
              {u"requestID"_s, identifierText(id)},
              {u"content"_s, QString()},
              {u"fileName"_s, u"a.html"_s},
              {u"mime"_s, u"text/html"_s},
              {u"held"_s, true},
              {u"length"_s, length}});
        deliver();
    }
    // Counts the scripts that tell the page to let go of this request's file; other requests do
    // not add to it.
    qsizetype drops(const QUuid &id) const
    {
        return host.count(u"sarnBridge.dropWebExport(\""_s + identifierText(id) + u"\")"_s);
    }
    // Counts takes sent for any request, answered or not, whereas takes holds only those the page
    // has answered. A test with several requests compares it with an earlier count.
    qsizetype takesAsked() const { return host.count(u"sarnBridge.takeWebExport(\""_s); }

    std::vector<Take> takes;
};

TEST_F(HeldFileTest, aFileOfSeveralPiecesArrivesWholeWithCharactersAcrossTheirEdges)
{
    makeViewerReady();
    coordinator.setWebExportPieceCharacters(5);
    // Two, three and four bytes of UTF-8, and pairs of UTF-16 units, across every edge.
    const QString file = u"<html>é€😀ab😀😀x€é😀😀😀</html>"_s;
    // With pairs split, one piece ends in the first half of a character and the next begins with
    // the second half, so the pieces must be joined as UTF-16 before any conversion.
    for (const bool splitsPairs : {false, true}) {
        SCOPED_TRACE(splitsPairs ? "pairs split" : "pairs kept");
        answers.clear();
        takes.clear();
        const QUuid id = QUuid::createUuid();
        ask(id);
        host.settle();
        // Installed after the export call has been answered, and before the announcement, which
        // makes the bridge send its first takes.
        holdFile(file, splitsPairs);
        announce(id, double(file.size()));
        EXPECT_GT(host.waitingCount(), 1) << "pieces are asked for ahead";
        EXPECT_TRUE(answers.empty()) << "nothing is answered before the page hands the file over";
        host.settle();
        deliver();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, id);
        EXPECT_FALSE(answers[0].errorMessage);
        EXPECT_EQ(answers[0].fileName, u"a.html"_s);
        EXPECT_EQ(answers[0].mime, u"text/html"_s);
        EXPECT_EQ(answers[0].content.toUtf8(), file.toUtf8());
        // Division rounded up: the file has 32 units, and (32 + 4) / 5 gives 7 takes.
        ASSERT_EQ(qsizetype(takes.size()), (file.size() + 4) / 5);
        for (std::size_t index = 0; index < takes.size(); ++index) {
            EXPECT_EQ(takes[index].id, identifierText(id));
            // Offsets stay at multiples of 5 even where the page moved an edge, since takes are
            // asked for ahead without knowing the replies. The last one asks for 32 - 30 = 2
            // units.
            EXPECT_EQ(takes[index].offset, qsizetype(index) * 5);
            EXPECT_EQ(takes[index].length,
                      std::min<qsizetype>(5, file.size() - takes[index].offset));
        }
        EXPECT_EQ(drops(id), 0) << "the page lets go of the file with its last piece";
    }
}

TEST_F(HeldFileTest, aFileThatIsNotWholeOrNotTheRequestsEndsTheExportWithItsReason)
{
    makeViewerReady();
    // The announced length of 101 is one over this limit, while the 40 units of the real file are
    // well within it.
    coordinator.setWebExportCharacterLimit(100);
    coordinator.setWebExportPieceCharacters(4);
    const QString noFile = u"The web export did not return a file."_s;
    const QString notWhole = u"The web export's file did not arrive whole. Try again."_s;
    // 40 characters: ten pieces, from 0 to 36.
    const QString file = u"<html>"_s + QString(27, u'x') + u"</html>"_s;
    const qsizetype total = file.size();
    const QString other = identifierText(QUuid::createUuid());
    // What the page answers to the take from at, given the request's id text.
    const struct
    {
        const char *name;
        QJsonValue length;
        // The offset whose take gets the bad answer. Rows without an answer function are refused
        // at the announcement and do not use it.
        qsizetype at;
        std::function<ScriptOutcome(const QString &id)> answer;
        QString error;
    } cases[] = {
        {"a length over the limit", 101.0, 0, {}, u"The web export is too large to hand over."_s},
        {"no length", QJsonValue(), 0, {}, noFile},
        {"a length that is not whole", 16.5, 0, {}, noFile},
        {"nothing held", double(total), 4,
         [](const QString &) { return FakeScriptHost::returns(QVariant()); }, noFile},
        {"another request's piece", double(total), 4,
         [&](const QString &) {
             // Offset, total and size are all correct, so only the identifier gives this piece
             // away.
             return FakeScriptHost::returns(piece(other, 4, total, u"l>ab"_s));
         },
         noFile},
        {"a piece longer than asked", double(total), 4,
         [&](const QString &id) {
             // Six units where four were asked for. One extra unit can be the second half of a
             // pair; two cannot.
             return FakeScriptHost::returns(piece(id, 4, total, u"l>xxxx"_s));
         },
         notWhole},
        {"a piece out of order", double(total), 4,
         [&](const QString &id) { return FakeScriptHost::returns(piece(id, 0, total, u"<htm"_s)); },
         notWhole},
        {"a piece of another length of file", double(total), 4,
         [&](const QString &id) {
             // The piece itself fits, but it claims a file of 41 units where 40 were announced.
             return FakeScriptHost::returns(piece(id, 4, total + 1, u"l>xx"_s));
         },
         notWhole},
        {"a piece past the announced length", double(total), 36,
         [&](const QString &id) {
             // Five units from 36 reach 41, past the announced 40. One extra unit is thus refused
             // when it runs over the end.
             return FakeScriptHost::returns(piece(id, 36, total, u"tml>x"_s));
         },
         notWhole},
        {"a last piece short of the end", double(total), 36,
         [&](const QString &id) { return FakeScriptHost::returns(piece(id, 36, total, u"tm"_s)); },
         notWhole},
        {"an empty piece", double(total), 4,
         [&](const QString &id) { return FakeScriptHost::returns(piece(id, 4, total, u""_s)); },
         notWhole},
        {"a piece that is not text", double(total), 4,
         [&](const QString &id) { return FakeScriptHost::returns(piece(id, 4, total, 7)); },
         notWhole},
        {"the page throws", double(total), 4,
         [](const QString &) { return FakeScriptHost::throws(u"The preview was not ready."_s); },
         u"The preview was not ready."_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        answers.clear();
        const QUuid id = QUuid::createUuid();
        ask(id);
        host.settle();
        holdFile(file);
        // Copied before the responder is replaced. Calling host.responder from inside the new one
        // would make it call itself.
        const FakeScriptHost::Responder page = host.responder;
        host.responder = [&, page](const QString &script) {
            const std::optional<Take> take = takeOf(script);
            // Only the take at the row's offset gets the bad answer; other takes and scripts go to
            // the honest page, so the transfer runs normally up to that point.
            return take && row.answer && take->offset == row.at ? row.answer(take->id)
                                                                : page(script);
        };
        // Earlier rows have sent takes as well, so only the growth from here belongs to this row.
        const qsizetype askedBefore = takesAsked();
        announce(id, row.length);
        host.settle();
        deliver();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, id);
        EXPECT_TRUE(answers[0].content.isEmpty()) << "never a part of the file";
        EXPECT_EQ(answers[0].errorMessage.value_or(QString()), row.error);
        // Holds for a refused announcement too: the page already keeps the file by then and has to
        // be told to free it.
        EXPECT_EQ(drops(id), 1) << "the page lets go of the file";
        if (!row.answer) {
            EXPECT_EQ(takesAsked(), askedBefore) << "nothing is taken";
        } else if (row.at == 4) {
            // The second of ten pieces fails while others asked for ahead may already be out, so
            // up to five takes are allowed. A failure at 36 comes when all ten have been sent, so
            // it has no such check.
            EXPECT_LE(takesAsked() - askedBefore, 5) << "nothing is asked for after the failure";
        }
    }
}

TEST_F(HeldFileTest, aCancelledOrReplacedTransferIsNeverAnsweredWithTheFile)
{
    makeViewerReady();
    coordinator.setWebExportPieceCharacters(4);
    const QString file = u"<html>abcdefghijklmnopqrstuvwxyz</html>"_s;
    // Cancelled between two pieces: no answer, the page frees the file, nothing more is asked
    // for, and the pieces still on their way are dropped.
    const QUuid id = QUuid::createUuid();
    ask(id);
    host.settle();
    holdFile(file);
    announce(id, double(file.size()));
    // Answers a single waiting take and leaves the others open, which puts the cancel in the
    // middle of the transfer.
    host.answerNext();
    ASSERT_EQ(takes.size(), 1u);
    coordinator.cancelWebExport(id);
    EXPECT_EQ(drops(id), 1);
    const qsizetype asked = takesAsked();
    // The file has 39 units, so at most nine of its ten pieces may have been asked for. Otherwise
    // the unchanged count below would prove nothing.
    EXPECT_LT(asked * 4, file.size()) << "the file was not all asked for before the cancel";
    // Lets the open takes be answered after the cancel; their pieces must neither start new takes
    // nor produce an answer.
    host.settle();
    deliver();
    EXPECT_EQ(takesAsked(), asked);
    EXPECT_TRUE(answers.empty()) << "a cancelled export is not answered";
    coordinator.cancelWebExport(id);
    EXPECT_EQ(drops(id), 1) << "a second cancel asks nothing";

    // Replaced by a new request mid-transfer: the first is answered as replaced, never with a
    // file made of the pieces the page answers late.
    const QUuid first = QUuid::createUuid();
    ask(first);
    host.settle();
    holdFile(file);
    announce(first, double(file.size()));
    host.answerNext();
    const QUuid second = QUuid::createUuid();
    // Replaces the first request while its takes are still open. Settling afterwards delivers
    // those late pieces, which must not reach either request.
    ask(second);
    host.settle();
    deliver();
    // Only the first request is answered. The page has announced nothing for the second, so that
    // one is still waiting.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, first);
    EXPECT_EQ(answers[0].errorMessage.value_or(QString()),
              u"Another web export took the place of this one."_s);
    EXPECT_TRUE(answers[0].content.isEmpty());
}

TEST_F(WebExportCommandsTest, aRenderedPageReadsTheDocumentFromItsPrivateAddress)
{
    host.servesDocuments = true;
    makeViewerReady();
    // The rendered document differs from the fixture's, so the offered bytes below can only be
    // those of the export.
    renderDocument(QByteArray("eyJiIjoyfQ=="), inputs.previewLoadID);
    ask(QUuid::createUuid());
    const QStringList calls = host.scriptsContaining(u"sarnBridge.runWebExport("_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].contains(u"\"address\":\"sarn-viewer://viewer/documents/b"_s));
    EXPECT_FALSE(calls[0].contains(u"documentBase64"_s));
    // The export's document is offered as its bytes, shared with the asker's: nothing is encoded
    // here for the engine to decode again on the GUI thread.
    ASSERT_EQ(host.offeredBytes.size(), 1);
    EXPECT_EQ(host.offeredBytes.constLast(), document);
    // Equal pointers show that both arrays share one buffer. constData() does not detach, whereas
    // data() on a shared array would copy it and change the address.
    EXPECT_EQ(host.offeredBytes.constLast().constData(), document.constData());
}

TEST_F(WebExportCommandsTest, aPageThatCannotBeAskedOrGoesAwayEndsTheRequestWithAReason)
{
    makeViewerReady();
    const struct
    {
        const char *name;
        std::function<void()> happen;
        QString error;
    } cases[] = {
        {"the page throws",
         [this] {
             // Set before the host settles, so the export call that is already waiting is the one
             // answered with the exception.
             host.responder = [](const QString &) {
                 return FakeScriptHost::throws(u"The preview was not ready."_s);
             };
             host.settle();
         },
         u"The preview was not ready."_s},
        {"the page's process ends", [this] { coordinator.renderProcessTerminated(); },
         u"The preview was reloaded before the web export finished. Try again."_s},
        {"the view is dismantled", [this] { coordinator.dismantle(); },
         u"The preview was reloaded before the web export finished. Try again."_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        answers.clear();
        const QUuid id = QUuid::createUuid();
        ask(id);
        // The export call is still unanswered at this point, so each row ends a request that is
        // under way. The rows share one coordinator, and the dismantled view comes last because no
        // row asks after it.
        row.happen();
        deliver();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, id);
        EXPECT_EQ(answers[0].errorMessage.value_or(QString()), row.error);
    }
}

TEST_F(WebExportCommandsTest, theCallCarriesOnlyBase64AndTheOptionsAsJSON)
{
    // Calls the script builder directly, without a page. The second argument is passed as base64
    // text already and is filtered, not encoded: the quote, the line break and the angle brackets
    // drop out, while the slash and the letters stay because they belong to the base64 alphabet.
    const QString script =
        WebExportCommands::script(QUuid::createUuid(), QByteArray("ab\"+/=\n</script>"),
                                  {{u"format"_s, u"react\"x"_s}}, 1000);
    // What is not base64 never enters the call; the options are JSON.
    EXPECT_TRUE(script.contains(u"\"documentBase64\":\"ab+/=/script\""_s)) << script.toStdString();
    // The quote inside the option is kept but escaped, so it cannot end the string early.
    EXPECT_TRUE(script.contains(u"\"format\":\"react\\\"x\""_s)) << script.toStdString();
    EXPECT_TRUE(script.contains(u"\"characterLimit\":1000"_s));
}

} // namespace webexportcommands_test
