#include "outboundscripts.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>

#include <QJsonArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

QString optionalText(const std::optional<QString> &text)
{
    return jsonStringLiteral(text.value_or(QString()));
}

QString optionalWholeNumber(const std::optional<qint64> &number)
{
    return number ? QString::number(*number) : u"null"_s;
}

// A poster for one message type: posts {type, fixed members…} extended by its payload.
QString posterFunction(const QString &type, const QString &fixedMembers)
{
    return u"var post=function(payload){try{var message={type:"_s + jsonStringLiteral(type) +
           fixedMembers +
           u"};for(var key in payload){if(Object.prototype.hasOwnProperty.call(payload,key)){"
           "message[key]=payload[key];}}"
           "window.webkit.messageHandlers.sarnLog.postMessage(message);}catch(ignored){}};"_s;
}

const QString errorTextFunction = u"var errorText=function(error){"
                                  "return (error&&error.message)?error.message:String(error);};"_s;
const QString textFunction = u"var text=function(value){"
                             "return (value===undefined||value===null)?\"\":String(value);};"_s;

QString bridgeGuard(const QString &functionName)
{
    return u"if(!window.sarnBridge||typeof window.sarnBridge["_s + jsonStringLiteral(functionName) +
           u"]!==\"function\"){return false;}"_s;
}

} // namespace

QString bridgeCallScript(const QString &functionName, const QString &argument)
{
    return u"(function(){"_s + bridgeGuard(functionName) + u"window.sarnBridge["_s +
           jsonStringLiteral(functionName) + u"]("_s + argument + u");return true;})()"_s;
}

QString controlUpdateScript(const SarnControlUpdate &update)
{
    QString script = u"(function(){"_s + bridgeGuard(u"updateControl"_s) + u'\n';
    for (const SarnControlUpdate::Entry &entry : update.entries) {
        script += u"window.sarnBridge.updateControl("_s + jsonStringLiteral(entry.key) + u',' +
                  entry.value.javaScriptLiteral() + u");\n"_s;
    }
    return script + u"return true;})()"_s;
}

QString overlayCommandScript(const SarnOverlayCommand &command)
{
    const QString argument = u"{action:"_s +
                             jsonStringLiteral(SarnOverlayCommand::actionWireName(command.action)) +
                             u",overlayId:"_s + optionalText(command.overlayID) +
                             u",overlayKind:"_s + optionalText(command.overlayKind) +
                             u",contextAction:"_s + optionalText(command.contextAction) + u'}';
    return bridgeCallScript(u"runOverlayCommand"_s, argument);
}

QString captureKindRawValue(SarnCaptureRequest::Kind kind)
{
    return kind == SarnCaptureRequest::Kind::VideoFrame ? u"videoFrame"_s : u"still"_s;
}

QString recordingActionRawValue(SarnVideoRecordingCommand::Action action)
{
    switch (action) {
    case SarnVideoRecordingCommand::Action::Stop:
        return u"stop"_s;
    case SarnVideoRecordingCommand::Action::Cancel:
        return u"cancel"_s;
    case SarnVideoRecordingCommand::Action::Start:
        break;
    }
    return u"start"_s;
}

QString captureOutputSizeLiteral(const std::optional<SarnRenderSize> &size)
{
    if (!size || size->width <= 0 || size->height <= 0)
        return u"null"_s;
    return u"{width:"_s + QString::number(size->width) + u",height:"_s +
           QString::number(size->height) + u'}';
}

QString captureScript(const CaptureCall &call)
{
    return u"(function(){var requestID="_s +
           jsonStringLiteral(recordIdentifierText(call.requestID)) + u",kind="_s +
           jsonStringLiteral(captureKindRawValue(call.kind)) + u",outputSize="_s +
           captureOutputSizeLiteral(call.outputSize) + u';' +
           posterFunction(u"capture-snapshot"_s, u",requestID:requestID,kind:kind"_s) +
           errorTextFunction +
           u"var frame=document.querySelector(\".sarn-frame\");"
           "if(!frame||!frame.contentWindow){post({error:\"The preview frame is not ready.\"});"
           "return false;}"
           "var finished=false,timer=null,listener=null;"
           "var finish=function(payload){if(finished){return;}finished=true;"
           "if(timer!==null){clearTimeout(timer);}"
           "if(listener){window.removeEventListener(\"message\",listener);}post(payload);};"
           "if(window.sarnBridge&&typeof window.sarnBridge.captureSnapshot===\"function\"){"
           "try{Promise.resolve(window.sarnBridge.captureSnapshot({requestID:requestID,"
           "kind:kind,outputSize:outputSize})).then(function(result){"
           "finish({dataURL:(result===undefined||result===null)?\"\":String(result)});},"
           "function(error){finish({error:errorText(error)});});return true;}"
           "catch(error){finish({error:errorText(error)});return false;}}"
           // Only the preview frame itself may answer; the tool's own frames cannot forge it.
           "listener=function(event){var data=event&&event.data;"
           "if(!data||data.type!==\"snapshot_ready\"||event.source!==frame.contentWindow){"
           "return;}"
           "var url=data.dataUrl||data.dataURL||\"\";finish({dataURL:String(url)});};"
           "window.addEventListener(\"message\",listener);"
           "timer=setTimeout(function(){"
           "finish({error:\"The preview was not ready. Try again in a moment.\"});},3200);"
           "try{frame.contentWindow.postMessage({type:\"request_snapshot\","
           "outputSize:outputSize},\"*\");}"
           "catch(error){finish({error:errorText(error)});return false;}"
           "return true;})()"_s;
}

QString recordingScript(const RecordingCall &call)
{
    const QString candidates =
        compactJsonText(QJsonArray::fromStringList(call.mimeTypeCandidates)).value_or(u"[]"_s);
    return u"(function(){var commandID="_s +
           jsonStringLiteral(recordIdentifierText(call.commandID)) + u",recordingID="_s +
           jsonStringLiteral(call.recordingID) + u",action="_s +
           jsonStringLiteral(recordingActionRawValue(call.action)) + u",mimeTypeCandidates="_s +
           escapingSlashes(candidates) + u",frameRate="_s +
           QString::number(std::max<qint64>(call.frameRate, 1)) + u",maxDimension="_s +
           optionalWholeNumber(call.maxDimension) + u",videoBitsPerSecond="_s +
           optionalWholeNumber(call.videoBitsPerSecond) + u';' +
           posterFunction(u"capture-video-recording"_s, {}) + textFunction +
           u"if(!window.__sarnVideoRecordingBridgeInstalled){"
           "window.__sarnVideoRecordingBridgeInstalled=true;"
           // The runtime answers on the page window; messages of other windows are not its.
           "window.addEventListener(\"message\",function(event){var data=event&&event.data;"
           "if(!data||event.source!==window){return;}var type=text(data.type);"
           "if(type.indexOf(\"stream_recording_\")!==0||type===\"stream_recording_command\"){"
           "return;}"
           "post({event:type,recordingID:text(data.recordingID),mimeType:text(data.mimeType),"
           "dataURL:text(data.dataUrl||data.dataURL),error:text(data.error)});});}"
           "try{window.postMessage({type:\"stream_recording_command\",commandID:commandID,"
           "recordingID:recordingID,action:action,mimeTypeCandidates:mimeTypeCandidates,"
           "frameRate:frameRate,maxDimension:maxDimension,"
           "videoBitsPerSecond:videoBitsPerSecond},\"*\");}"
           "catch(error){post({event:\"stream_recording_failed\",recordingID:recordingID,"
           "error:(error&&error.message)?error.message:String(error)});return false;}"
           "return true;})()"_s;
}

QString webExportScript(const WebExportCall &call)
{
    const QString documentBase64 = QString::fromLatin1(call.documentText.toUtf8().toBase64());
    return u"(function(){var requestID="_s +
           jsonStringLiteral(recordIdentifierText(call.requestID)) + u",documentBase64="_s +
           jsonStringLiteral(documentBase64) + u",options={format:"_s +
           jsonStringLiteral(call.format) + u",mode:"_s + jsonStringLiteral(call.mode) +
           u",layout:"_s + jsonStringLiteral(call.layout) + u"};"_s +
           posterFunction(u"web-export"_s, u",requestID:requestID"_s) + textFunction +
           u"var read=function(result){result=result||{};return {content:text(result.content),"
           "fileName:text(result.fileName),mime:text(result.mime),error:text(result.error)};};"
           "Promise.resolve().then(function(){"
           "if(!window.sarnBridge||typeof window.sarnBridge.buildWebExportBase64!==\"function\"){"
           "throw new Error(\"The web export bridge was not ready.\");}"
           "return window.sarnBridge.buildWebExportBase64(documentBase64,options);})"
           ".then(function(result){post(read(result));})"
           ".catch(function(error){post(read({error:(error&&error.message)?error.message:"
           "String(error)}));});return true;})()"_s;
}

} // namespace sarn
