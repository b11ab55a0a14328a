#include "pagesandbox.h"

#include <document/recordidentifier.h>
#include <runtime/renderer/transferscripts.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString loadText = u"0D9B3C7E-2F7A-4C1B-9E8F-6A5D4C3B2A10"_s;
const QUuid loadID(loadText);

} // namespace

TEST_F(PageScripts, theGuardTurnsAnExceptionIntoAnError)
{
    const PageRun page = inPage({run(u"(function(){throw new Error(\"boom\");})()"_s),
                                 run(u"(function(){throw \"plain\";})()"_s),
                                 run(u"(function(){})()"_s), run(u"1 + 1 // the end"_s)});
    EXPECT_EQ(page.results, (QJsonArray{QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}},
                                        QJsonObject{{u"ok"_s, false}, {u"error"_s, u"plain"_s}},
                                        returned(QJsonValue::Null), returned(2)}));
}

TEST_F(PageScripts, aChunkedTransferHandsTheJoinedDocumentToTheBridge)
{
    const PageRun page = inPage(
        {act(u"window.sarnBridge={loadBase64:function(text,options){window.loaded={text:text,"
             "options:options};}};window.report=function(){return {loaded:window.loaded,"
             "buffer:window.__sarnNativeLoadBuffer||null};};"_s),
         run(sarn::loadBufferScript(loadID, 7)), run(sarn::loadChunkScript(loadID, u"abc/"_s)),
         run(sarn::loadChunkScript(loadID, u"+=="_s)), run(sarn::loadFinishScript(loadID))});
    EXPECT_EQ(page.results,
              (QJsonArray{returned(true), returned(1), returned(2), returned(QJsonValue::Null)}));
    EXPECT_EQ(page.report.toObject(),
              (QJsonObject{{u"loaded"_s, QJsonObject{{u"text"_s, u"abc/+=="_s},
                                                     {u"options"_s,
                                                      QJsonObject{{u"nativeLoadID"_s, loadText}}}}},
                           {u"buffer"_s, QJsonValue::Null}}));
    EXPECT_EQ(page.posted, (QJsonArray{QJsonObject{{u"type"_s, u"native-load-dispatched"_s},
                                                   {u"base64Length"_s, 7},
                                                   {u"nativeLoadID"_s, loadText}}}));
}

namespace {

struct TransferFailure
{
    const char *name;
    bool bridge;
    bool bufferOfThisLoad;
    int expectedLength;
    QString chunkResultError; // empty: the chunk is taken
    QString message;
    bool bufferKept;
};

void PrintTo(const TransferFailure &row, std::ostream *out)
{
    *out << row.name;
}

class TransferFailures : public PageScripts, public ::testing::WithParamInterface<TransferFailure>
{};

} // namespace

TEST_P(TransferFailures, reachTheApplicationAsALoadError)
{
    const TransferFailure &row = GetParam();
    const QUuid bufferLoad = row.bufferOfThisLoad ? loadID : sarn::newRecordIdentifier();
    const PageRun page = inPage(
        {act(row.bridge ? u"window.sarnBridge={loadBase64:function(){window.called=true;}};"_s
                        : QString()),
         act(u"window.report=function(){return {called:!!window.called,"
             "kept:!!window.__sarnNativeLoadBuffer};};"_s),
         run(sarn::loadBufferScript(bufferLoad, row.expectedLength)),
         run(sarn::loadChunkScript(loadID, u"abc"_s)), run(sarn::loadFinishScript(loadID))});
    const QJsonObject chunk = page.results.at(1).toObject();
    EXPECT_EQ(chunk.value(u"error"_s).toString(), row.chunkResultError);
    EXPECT_EQ(page.posted, (QJsonArray{QJsonObject{{u"type"_s, u"native-load-error"_s},
                                                   {u"nativeLoadID"_s, loadText},
                                                   {u"message"_s, row.message}}}));
    EXPECT_EQ(page.report.toObject(),
              (QJsonObject{{u"called"_s, false}, {u"kept"_s, row.bufferKept}}));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TransferFailures,
    ::testing::Values(TransferFailure{"without a bridge", false, true, 3, QString(),
                                      u"The preview was not ready."_s, true},
                      TransferFailure{"with fewer characters than announced", true, true, 5,
                                      QString(), u"The preview document transfer was incomplete."_s,
                                      false},
                      TransferFailure{"into another load's buffer", true, false, 3,
                                      u"The preview load buffer was reset."_s,
                                      u"The preview load buffer was reset."_s, true}));

TEST_F(PageScripts, theProbeWantsTheBridgeAndOneOfTheRuntimeBuilders)
{
    const QString probe = sarn::readinessProbeScript();
    const PageRun page =
        inPage({run(probe), act(u"window.sarnBridge={loadBase64:function(){}};"_s), run(probe),
                act(u"window.sarnDesktopRuntime={buildHtml:1};"_s), run(probe),
                act(u"window.sarnDesktopRuntime={buildHtml:function(){}};"_s), run(probe),
                act(u"window.sarnDesktopRuntime={buildPreviewHtml:function(){}};"_s), run(probe)});
    EXPECT_EQ(page.results, (QJsonArray{returned(false), returned(false), returned(false),
                                        returned(true), returned(true)}));
}

TEST_F(PageScripts, stoppingExecutionStopsMediaAndRemovesThePreviewFrame)
{
    const PageRun page = inPage(
        {act(u"window.calls=[];window.sarnBridge={stopExecution:function(o){calls.push(o);}};"
             "window.__SARN_ASSET_RUNTIME={setState:function(s){calls.push(s.mode);}};"
             "var frame=addPreviewFrame();var video=frame.contentDocument.createElement(\"video\");"
             "video.setAttribute(\"src\",\"movie.webm\");frame.contentDocument.body.appendChild("
             "video);"
             "window.report=function(){return {calls:calls,paused:!!video.paused,"
             "src:video.hasAttribute(\"src\"),frames:document.querySelectorAll(\".sarn-frame\").length};};"_s),
         run(sarn::stopExecutionScript())});
    EXPECT_EQ(page.results, QJsonArray{returned(true)});
    EXPECT_EQ(
        page.report.toObject(),
        (QJsonObject{{u"calls"_s, QJsonArray{QJsonObject{{u"removeFrame"_s, true}}, u"none"_s}},
                     {u"paused"_s, true},
                     {u"src"_s, false},
                     {u"frames"_s, 0}}));
}

TEST_F(PageScripts, theResizePulseRunsThreeTimesAndTheSnapshotDescribesFrames)
{
    const PageRun page =
        inPage({act(u"var frame=addPreviewFrame();frame.id=\"preview\";"
                    "Object.defineProperty(frame,\"contentDocument\",{get:function(){"
                    "throw new Error(\"cross-origin\");}});"_s),
                run(sarn::resizePulseScript()), advance(200),
                run(sarn::pageSnapshotScript(u"didFinish"_s))});
    qsizetype pageResizes = 0;
    for (const QJsonValue &event : page.events)
        pageResizes +=
            event.toObject() == QJsonObject{{u"target"_s, u"page"_s}, {u"type"_s, u"resize"_s}};
    EXPECT_EQ(pageResizes, 3);
    const QJsonObject snapshot = page.results.at(1).toObject().value(u"value"_s).toObject();
    EXPECT_EQ(snapshot.value(u"label"_s), u"didFinish"_s);
    EXPECT_EQ(snapshot.value(u"frames"_s).toArray().at(0).toObject().value(u"innerError"_s),
              u"cross-origin"_s);
}
