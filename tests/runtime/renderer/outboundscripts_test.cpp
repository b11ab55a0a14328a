#include "pagesandbox.h"

#include <document/recordidentifier.h>
#include <runtime/renderer/outboundscripts.h>

using namespace Qt::Literals::StringLiterals;

TEST_F(PageScripts, controlKeysAndValuesReachTheBridgeUnchanged)
{
    const QList<SarnControlUpdate::Entry> entries{
        {u"say \"hi\""_s, SarnControlValue::fromText(u"a/b \"q\" \\ \n end"_s)},
        {u"back\\slash"_s, SarnControlValue::fromBool(true)},
        {u"line\nbreak </script>"_s, SarnControlValue::fromNumber(0.25)},
        {u"separator\u2028"_s, SarnControlValue::fromNumber(3)},
    };
    const PageRun page = inPage(
        {act(u"window.calls=[];window.sarnBridge={updateControl:function(key,value){"
             "window.calls.push([key,value]);}};window.report=function(){return window.calls;};"_s),
         run(sarn::controlUpdateScript(SarnControlUpdate(entries)))});
    EXPECT_EQ(page.results, QJsonArray{returned(true)});
    QJsonArray expected;
    for (const auto &entry : entries)
        expected.append(QJsonArray{entry.key, entry.value.jsonValue()});
    EXPECT_EQ(page.report.toArray(), expected);
}

TEST_F(PageScripts, aMissingBridgeFunctionIsNoError)
{
    const PageRun page = inPage({act(u"window.sarnBridge={};"_s),
                                 run(sarn::bridgeCallScript(u"updateAssets"_s, u"{}"_s)),
                                 run(sarn::controlUpdateScript(SarnControlUpdate({})))});
    EXPECT_EQ(page.results, (QJsonArray{returned(false), returned(false)}));
}

TEST_F(PageScripts, anOverlayCommandWritesAbsentFieldsAsEmptyTexts)
{
    const PageRun page =
        inPage({act(u"window.sarnBridge={runOverlayCommand:function(c){window.command=c;}};"
                    "window.report=function(){return window.command;};"_s),
                run(sarn::overlayCommandScript(SarnOverlayCommand(
                    SarnOverlayCommand::Action::SelectOverlay, u"text-\"1\""_s)))});
    EXPECT_EQ(page.report.toObject(), (QJsonObject{{u"action"_s, u"selectOverlay"_s},
                                                   {u"overlayId"_s, u"text-\"1\""_s},
                                                   {u"overlayKind"_s, u""_s},
                                                   {u"contextAction"_s, u""_s}}));
}

namespace {

QJsonObject captureMessage(const QUuid &id, const QString &member, const QString &value)
{
    return {{u"type"_s, u"capture-snapshot"_s},
            {u"requestID"_s, sarn::recordIdentifierText(id)},
            {u"kind"_s, u"still"_s},
            {member, value}};
}

} // namespace

TEST_F(PageScripts, aCaptureIsAnsweredByTheBridgeOrByThePreviewFrameItself)
{
    const sarn::CaptureCall call{sarn::newRecordIdentifier(), SarnCaptureRequest::Kind::Still,
                                 SarnRenderSize{0, 600}};
    const QString script = sarn::captureScript(call);

    const PageRun noFrame = inPage({run(script)});
    EXPECT_EQ(noFrame.results, QJsonArray{returned(false)});
    EXPECT_EQ(noFrame.posted, (QJsonArray{captureMessage(call.requestID, u"error"_s,
                                                         u"The preview frame is not ready."_s)}));

    const PageRun bridge =
        inPage({act(u"addPreviewFrame();window.sarnBridge={captureSnapshot:function(request){"
                    "window.asked=request;return Promise.resolve(\"data:image/png;base64,AA\");}};"
                    "window.report=function(){return window.asked.outputSize;};"_s),
                run(script)});
    EXPECT_EQ(bridge.report, QJsonValue::Null);
    EXPECT_EQ(bridge.posted, (QJsonArray{captureMessage(call.requestID, u"dataURL"_s,
                                                        u"data:image/png;base64,AA"_s)}));

    // Without a bridge the frame answers; a forged answer from elsewhere is not taken.
    const PageRun frame = inPage(
        {act(u"var frame=addPreviewFrame();frame.contentWindow.addEventListener(\"message\","
             "function(event){if(event.data.type!==\"request_snapshot\"){return;}"
             "window.receive({type:\"snapshot_ready\",dataUrl:\"data:forged\"},window);"
             "window.receive({type:\"snapshot_ready\",dataUrl:\"data:frame\"},frame.contentWindow);"
             "window.receive({type:\"snapshot_ready\",dataUrl:\"data:again\"},frame.contentWindow);"
             "});"_s),
         run(script), advance(10)});
    EXPECT_EQ(frame.posted,
              (QJsonArray{captureMessage(call.requestID, u"dataURL"_s, u"data:frame"_s)}));

    const PageRun silent = inPage({act(u"addPreviewFrame();"_s), run(script), advance(3199)});
    EXPECT_TRUE(silent.posted.isEmpty());
    const PageRun late = inPage({act(u"addPreviewFrame();"_s), run(script), advance(3200)});
    EXPECT_EQ(late.posted,
              (QJsonArray{captureMessage(call.requestID, u"error"_s,
                                         u"The preview was not ready. Try again in a moment."_s)}));
}

TEST_F(PageScripts, theRecordingRelayIsInstalledOnceAndForwardsOnlyTheRuntimesAnswers)
{
    sarn::RecordingCall call;
    call.commandID = sarn::newRecordIdentifier();
    call.recordingID = u"R-1"_s;
    call.frameRate = 0;
    const QString script = sarn::recordingScript(call);
    const PageRun page = inPage(
        {act(u"window.commands=[];window.addEventListener(\"message\",function(event){"
             "if(event.data.type===\"stream_recording_command\"){window.commands.push(event.data);}"
             "});"
             "window.report=function(){return window.commands;};"_s),
         run(script), run(script), advance(1),
         act(u"var frame=addPreviewFrame();"
             "window.receive({type:\"stream_recording_chunk\",recordingID:\"R-1\",dataUrl:\"x\"},"
             "frame.contentWindow);"
             "window.receive({type:\"stream_recording_started\",recordingID:\"R-1\","
             "mimeType:\"video/webm\"},window);"_s),
         advance(1)});
    const QJsonArray commands = page.report.toArray();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0).toObject().value(u"frameRate"_s), 1);
    EXPECT_EQ(commands.at(0).toObject().value(u"maxDimension"_s), QJsonValue::Null);
    EXPECT_EQ(commands.at(0).toObject().value(u"action"_s), u"start"_s);
    EXPECT_EQ(page.posted, (QJsonArray{QJsonObject{{u"type"_s, u"capture-video-recording"_s},
                                                   {u"event"_s, u"stream_recording_started"_s},
                                                   {u"recordingID"_s, u"R-1"_s},
                                                   {u"mimeType"_s, u"video/webm"_s},
                                                   {u"dataURL"_s, u""_s},
                                                   {u"error"_s, u""_s}}}));
}

TEST_F(PageScripts, aWebExportPostsWhatTheBridgeBuiltOrWhyItCouldNot)
{
    const sarn::WebExportCall call{sarn::newRecordIdentifier(), u"é"_s, u"react"_s, u"basic"_s,
                                   u"locked"_s};
    const QString id = sarn::recordIdentifierText(call.requestID);
    const PageRun missing = inPage({run(sarn::webExportScript(call))});
    EXPECT_EQ(missing.posted,
              (QJsonArray{QJsonObject{{u"type"_s, u"web-export"_s},
                                      {u"requestID"_s, id},
                                      {u"content"_s, u""_s},
                                      {u"fileName"_s, u""_s},
                                      {u"mime"_s, u""_s},
                                      {u"error"_s, u"The web export bridge was not ready."_s}}}));

    const PageRun built =
        inPage({act(u"window.sarnBridge={buildWebExportBase64:function(text,options){"
                    "window.asked=[text,options];return Promise.resolve({fileName:\"a.html\"});}};"
                    "window.report=function(){return window.asked;};"_s),
                run(sarn::webExportScript(call))});
    EXPECT_EQ(built.report.toArray(),
              (QJsonArray{u"w6k="_s, QJsonObject{{u"format"_s, u"react"_s},
                                                 {u"mode"_s, u"basic"_s},
                                                 {u"layout"_s, u"locked"_s}}}));
    EXPECT_EQ(built.posted.at(0).toObject().value(u"fileName"_s), u"a.html"_s);
    EXPECT_EQ(built.posted.at(0).toObject().value(u"content"_s), u""_s);
    EXPECT_EQ(built.posted.at(0).toObject().value(u"error"_s), u""_s);
}
