#include "coordinatorfixture.h"

#include <document/jsontext.h>

#include <QJsonArray>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString bufferMarker = u"window.sarnBridge.beginLoad("_s;
const QString chunkMarker = u"window.sarnBridge.appendLoadChunk("_s;
const QString finishMarker = u"window.sarnBridge.finishLoad("_s;

QString chunkOf(const QString &script)
{
    const qsizetype start = script.indexOf(chunkMarker) + chunkMarker.size();
    const qsizetype end = script.lastIndexOf(u");})()"_s);
    // The call's arguments: the load identifier and the chunk.
    const QByteArray array = u"["_s.toUtf8() + script.mid(start, end - start).toUtf8() + "]";
    return QJsonDocument::fromJson(array).array().at(1).toString();
}

qint64 expectedLengthOf(const QString &script)
{
    return QRegularExpression(u"beginLoad\\(\"[^\"]*\",(\\d+)\\)"_s)
        .match(script)
        .captured(1)
        .toLongLong();
}

QString joinedChunks(const FakeScriptHost &host)
{
    QString joined;
    for (const QString &script : host.scriptsContaining(chunkMarker))
        joined += chunkOf(script);
    return joined;
}

// One character more than a script's chunk: a host that serves documents offers it.
constexpr qsizetype overOneChunk = 262145;

QByteArray documentOfLength(qsizetype length, char fill = 'A')
{
    return QByteArray(length, fill);
}

struct ChunkCase
{
    const char *name;
    qsizetype length;
    QList<qsizetype> chunkLengths;
};

void PrintTo(const ChunkCase &row, std::ostream *out)
{
    *out << row.name;
}

class DocumentChunks : public CoordinatorTest, public ::testing::WithParamInterface<ChunkCase>
{};

} // namespace

TEST_P(DocumentChunks, areAtMostAQuarterMebicharacterAndJoinToTheDocument)
{
    const ChunkCase &row = GetParam();
    makeViewerReady();
    QByteArray text = documentOfLength(row.length);
    if (!text.isEmpty())
        text[text.size() - 1] = '/'; // the last character must arrive in the last chunk
    inputs.documentBase64 = text;
    coordinator.update(inputs);
    host.settle();

    ASSERT_EQ(host.count(bufferMarker), 1);
    EXPECT_EQ(expectedLengthOf(host.scriptsContaining(bufferMarker).first()), row.length);
    QList<qsizetype> lengths;
    for (const QString &script : host.scriptsContaining(chunkMarker))
        lengths.append(chunkOf(script).size());
    EXPECT_EQ(lengths, row.chunkLengths);
    EXPECT_EQ(joinedChunks(host), QString::fromLatin1(text));
    EXPECT_EQ(host.count(finishMarker), 1);
    EXPECT_EQ(log.count(u"sent document base64 length="_s + QString::number(row.length) +
                        u" in chunks"_s),
              1);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DocumentChunks,
    ::testing::Values(ChunkCase{"one character", 1, {1}},
                      ChunkCase{"exactly one chunk", 262144, {262144}},
                      ChunkCase{"one character more", 262145, {262144, 1}},
                      ChunkCase{"two full chunks and a bit", 524290, {262144, 262144, 2}}));

TEST_F(CoordinatorTest, aHostThatServesDocumentsHasThePageReadTheWholeDocumentInOneCall)
{
    host.servesDocuments = true;
    makeViewerReady();
    const QByteArray text = documentOfLength(524290);
    inputs.documentBase64 = text;
    coordinator.update(inputs);
    host.settle();

    EXPECT_EQ(host.offered, QList<QByteArray>{text});
    EXPECT_EQ(host.offered.first().constData(), text.constData())
        << "the page is offered the bytes the editor holds, not a copy of them";
    EXPECT_EQ(host.count(bufferMarker) + host.count(chunkMarker) + host.count(finishMarker), 0);
    const QStringList calls = host.scriptsContaining(u"window.sarnBridge.loadFromAddress("_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls.first().contains(
        sarn::jsonStringLiteral(identifierText(inputs.previewLoadID)) + u',' +
        sarn::jsonStringLiteral(u"sarn-viewer://viewer/documents/d1"_s) + u",524290,393216)"_s))
        << calls.first().toStdString();
    EXPECT_LT(calls.first().size(), 1000) << "the call carries no document";
    EXPECT_EQ(log.count(u"sent document base64 length=524290 by address"_s), 1);
    clock.advance(420ms);
    EXPECT_EQ(host.count(u"window.sarnBridge.pulseResize("_s), 1);

    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(host.offered.size(), 1) << "the same document of the same load is offered once";
}

TEST_F(CoordinatorTest, aViewerReadyWhileANewPageLoadsLeavesTheDocumentForTheLoadedPage)
{
    host.servesDocuments = true;
    makeViewerReady();
    // A new document in a new page: the page being replaced can still say it is ready.
    inputs.reloadID = QUuid::createUuid();
    inputs.previewLoadID = QUuid::createUuid();
    const QByteArray text = documentOfLength(overOneChunk);
    inputs.documentBase64 = text;
    coordinator.update(inputs);
    ASSERT_EQ(host.pages.size(), 2);
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    EXPECT_TRUE(host.offered.isEmpty()) << "the document went to the page being replaced";
    EXPECT_FALSE(coordinator.isViewerLoaded());

    // The new page loads and answers its probe: it gets the document, once.
    coordinator.navigationFinished();
    host.settle();
    EXPECT_EQ(host.offered, QList<QByteArray>{text});
    EXPECT_EQ(host.scriptsContaining(u"window.sarnBridge.loadFromAddress("_s).size(), 1);
}

TEST_F(CoordinatorTest, aPageThatCannotReadItsDocumentYetGetsItOfferedAgain)
{
    host.servesDocuments = true;
    makeViewerReady();
    host.responder = [](const QString &script) {
        if (script.contains(u"window.sarnBridge.loadFromAddress("_s))
            return FakeScriptHost::throws(u"The preview was not ready."_s);
        return FakeScriptHost::returns(true);
    };
    const QByteArray text = documentOfLength(overOneChunk);
    inputs.documentBase64 = text;
    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(log.count(u"bridge transport warning: The preview was not ready."_s), 1);

    host.responder = [](const QString &) { return FakeScriptHost::returns(true); };
    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(host.offered, (QList<QByteArray>{text, text}));
    EXPECT_EQ(log.count(u"sent document base64 length=262145 by address"_s), 1);
}

// A document of one chunk or less is not read back from an address: the page would wait for
// the window's thread to serve it.
TEST_F(CoordinatorTest, aHostThatServesDocumentsGetsOneOfAChunkInTheCallItselfAndAgainAfterAFailure)
{
    host.servesDocuments = true;
    makeViewerReady();
    bool failOnce = true;
    host.responder = [&failOnce](const QString &script) {
        if (script.contains(finishMarker) && std::exchange(failOnce, false))
            return FakeScriptHost::throws(u"The preview was not ready."_s);
        return FakeScriptHost::returns(true);
    };
    const QByteArray text = documentOfLength(262144, 'Q');
    inputs.documentBase64 = text;
    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(log.count(u"bridge transport warning: The preview was not ready."_s), 1);

    coordinator.update(inputs);
    host.settle();
    EXPECT_TRUE(host.offered.isEmpty()) << "a document of one chunk is never offered";
    const QStringList calls = host.scriptsContaining(bufferMarker);
    ASSERT_EQ(calls.size(), 2) << "the failed call, then the one sent again";
    for (const QString &call : calls) {
        EXPECT_TRUE(call.contains(chunkMarker) && call.contains(finishMarker));
        EXPECT_TRUE(call.contains(sarn::jsonStringLiteral(QString::fromLatin1(text))));
        EXPECT_EQ(expectedLengthOf(call), text.size());
    }
    EXPECT_EQ(host.count(chunkMarker), 2) << "no chunk in a call of its own";
    EXPECT_EQ(log.count(u"sent document base64 length=262144 in one call"_s), 1);
}

TEST_F(CoordinatorTest, holdsTheDocumentUntilTheViewerIsReadyAndSendsOnlyTheLatest)
{
    host.pageReady = false;
    loadPage();
    host.settle(); // the first probe: not ready
    inputs.documentBase64 = "first"_ba;
    coordinator.update(inputs);
    const QUuid secondLoad = QUuid::createUuid();
    inputs.documentBase64 = "second"_ba;
    inputs.previewLoadID = secondLoad;
    coordinator.update(inputs);
    EXPECT_EQ(host.count(bufferMarker), 0);

    host.pageReady = true;
    clock.advance(80ms);
    host.settle();

    ASSERT_EQ(host.count(bufferMarker), 1);
    EXPECT_TRUE(host.scriptsContaining(bufferMarker).first().contains(identifierText(secondLoad)));
    EXPECT_EQ(joinedChunks(host), u"second"_s);
    EXPECT_EQ(coordinator.activeLoadID(), secondLoad);
}

namespace {

struct RepeatCase
{
    const char *name;
    bool newText;
    bool newLoad;
    int transfers;
};

void PrintTo(const RepeatCase &row, std::ostream *out)
{
    *out << row.name;
}

class RepeatedDocument : public CoordinatorTest, public ::testing::WithParamInterface<RepeatCase>
{};

} // namespace

TEST_P(RepeatedDocument, isSentAgainOnlyForANewTextOrLoad)
{
    const RepeatCase &row = GetParam();
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    if (row.newText)
        inputs.documentBase64 = "edited document"_ba;
    if (row.newLoad)
        inputs.previewLoadID = QUuid::createUuid();
    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), row.transfers);
}

INSTANTIATE_TEST_SUITE_P(Updates, RepeatedDocument,
                         ::testing::Values(RepeatCase{"same text same load", false, false, 1},
                                           RepeatCase{"same text new load", false, true, 2},
                                           RepeatCase{"new text same load", true, false, 2}));

// Once the page has rendered a document, the transfer lets go of its bytes, yet counts the load
// as sent: the same load made again (or absent) is not sent a second time, a new one is.
TEST_F(CoordinatorTest, aRenderedDocumentIsLetGoOfAndItsLoadNotSentAgain)
{
    makeViewerReady();
    QByteArray text = documentOfLength(overOneChunk);
    renderDocument(text, inputs.previewLoadID);
    ASSERT_EQ(rendered.size(), 1u);
    ASSERT_EQ(host.count(bufferMarker), 1);
    inputs.documentBase64.reset();
    coordinator.update(inputs);
    host.settle();
    EXPECT_TRUE(text.isDetached()) << "the transfer still holds the rendered document";

    inputs.documentBase64 = documentOfLength(overOneChunk);
    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), 1) << "the rendered load was sent again";

    inputs.previewLoadID = QUuid::createUuid();
    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), 2);
}

TEST_F(CoordinatorTest, aFailedChunkDeletesThePageBufferAndTheNextUpdateSendsTheDocumentAgain)
{
    makeViewerReady();
    bool resetOnce = true;
    host.responder = [&](const QString &script) {
        if (script.contains(chunkMarker) && std::exchange(resetOnce, false))
            return FakeScriptHost::throws(u"The preview load buffer was reset."_s);
        return FakeScriptHost::returns(true);
    };
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();

    EXPECT_EQ(log.count(u"bridge transport warning: The preview load buffer was reset."_s), 1);
    EXPECT_EQ(host.count(u"window.sarnBridge.discardLoad("_s), 1);
    EXPECT_EQ(host.count(finishMarker), 0);

    coordinator.update(inputs);
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), 2);
    EXPECT_EQ(host.count(finishMarker), 1);
}

TEST_F(CoordinatorTest, aScriptThatCannotRunIsAFailedTransferToo)
{
    makeViewerReady();
    host.responder = [](const QString &script) {
        if (script.contains(finishMarker))
            return ScriptOutcome::fromValue(QVariant()); // no answer of the guard: did not run
        return FakeScriptHost::returns(true);
    };
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    EXPECT_TRUE(log.containsPrefix(u"bridge transport warning: "_s));
    EXPECT_FALSE(log.containsPrefix(u"sent document base64"_s));

    // Held again: a "viewer-ready" starts it at once.
    host.responder = [](const QString &) { return FakeScriptHost::returns(true); };
    post({{u"type"_s, u"viewer-ready"_s}});
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), 2);
    EXPECT_TRUE(log.containsPrefix(u"sent document base64 length=8"_s));
}

TEST_F(CoordinatorTest, aSecondTransferStopsTheFirstAfterItsCurrentChunk)
{
    makeViewerReady();
    inputs.documentBase64 = documentOfLength(600000, 'A');
    coordinator.update(inputs);
    host.answerNext(); // the first document's buffer; its first chunk now waits
    ASSERT_EQ(host.count(chunkMarker), 1);

    const QUuid secondLoad = QUuid::createUuid();
    inputs.documentBase64 = "BBBB"_ba;
    inputs.previewLoadID = secondLoad;
    coordinator.update(inputs);
    host.settle();

    EXPECT_EQ(host.count(chunkMarker), 2); // the first document's one, then the second's
    ASSERT_EQ(host.count(finishMarker), 1);
    EXPECT_TRUE(host.scriptsContaining(finishMarker).first().contains(identifierText(secondLoad)));
    EXPECT_EQ(chunkOf(host.scriptsContaining(chunkMarker).last()), u"BBBB"_s);
}

TEST_F(CoordinatorTest, aReloadAbandonsTheTransferAndSendsTheDocumentAgainToTheNewPage)
{
    makeViewerReady();
    inputs.documentBase64 = documentOfLength(300000);
    coordinator.update(inputs);
    host.answerNext(); // buffer; the first chunk waits

    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    EXPECT_EQ(host.pages.size(), 2);
    EXPECT_FALSE(coordinator.isViewerLoaded());
    EXPECT_FALSE(coordinator.activeLoadID().has_value());
    host.settle(); // the old page's chunk answers: nothing more follows
    EXPECT_EQ(host.count(chunkMarker), 1);
    EXPECT_EQ(host.count(finishMarker), 0);

    coordinator.navigationFinished();
    host.settle();
    EXPECT_EQ(host.count(bufferMarker), 2);
    EXPECT_EQ(host.count(chunkMarker), 3);
    EXPECT_EQ(host.count(finishMarker), 1);
    EXPECT_EQ(coordinator.activeLoadID(), inputs.previewLoadID);
}

TEST_F(CoordinatorTest, aReloadHoldsEvenAnEmptyDocumentWhichTheUpdateCycleWouldIgnore)
{
    makeViewerReady();
    inputs.documentBase64 = QByteArray();
    coordinator.update(inputs);
    EXPECT_EQ(host.count(bufferMarker), 0);

    inputs.reloadID = QUuid::createUuid();
    coordinator.update(inputs);
    coordinator.navigationFinished();
    host.settle();
    ASSERT_EQ(host.count(bufferMarker), 1);
    EXPECT_EQ(expectedLengthOf(host.scriptsContaining(bufferMarker).first()), 0);
    EXPECT_EQ(host.count(chunkMarker), 0);
    EXPECT_EQ(host.count(finishMarker), 1);
}

TEST_F(CoordinatorTest, aDispatchedDocumentIsFollowedByAResizePulseAndFourSnapshots)
{
    makeViewerReady();
    inputs.documentBase64 = "document"_ba;
    coordinator.update(inputs);
    host.settle();
    const qsizetype snapshotsBefore = host.count(u"window.sarnBridge.describePage("_s);

    clock.advance(419ms);
    EXPECT_EQ(host.count(u"window.sarnBridge.pulseResize("_s), 0);
    clock.advance(1ms);
    EXPECT_EQ(host.count(u"window.sarnBridge.pulseResize("_s), 1);
    clock.advance(2000ms);
    const QStringList snapshots =
        host.scriptsContaining(u"window.sarnBridge.describePage("_s).mid(snapshotsBefore);
    ASSERT_EQ(snapshots.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(snapshots[i].contains(u"\"afterLoad-"_s + QString::number(i + 1) + u'"'));
}
