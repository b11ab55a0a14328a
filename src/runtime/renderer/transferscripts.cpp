#include "transferscripts.h"

#include <document/jsontext.h>
#include <document/recordidentifier.h>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

QString loadLiteral(const QUuid &loadID)
{
    return jsonStringLiteral(recordIdentifierText(loadID));
}

} // namespace

QString loadBufferScript(const QUuid &loadID, qsizetype expectedLength)
{
    return u"(function(){window.__sarnNativeLoadBuffer={nativeLoadID:"_s + loadLiteral(loadID) +
           u",chunks:[],expectedLength:"_s + QString::number(expectedLength) +
           u"};return true;})()"_s;
}

QString loadChunkScript(const QUuid &loadID, const QString &chunk)
{
    return u"(function(){var buffer=window.__sarnNativeLoadBuffer;"
           "if(!buffer||buffer.nativeLoadID!=="_s +
           loadLiteral(loadID) +
           u"){throw new Error(\"The preview load buffer was reset.\");}"
           "buffer.chunks.push("_s +
           jsonStringLiteral(chunk) + u");return buffer.chunks.length;})()"_s;
}

QString loadFinishScript(const QUuid &loadID)
{
    const QString id = loadLiteral(loadID);
    return u"(function(){"
           "var post=function(type,payload){try{var message={type:type};"
           "for(var key in payload){if(Object.prototype.hasOwnProperty.call(payload,key)){"
           "message[key]=payload[key];}}"
           "window.webkit.messageHandlers.sarnLog.postMessage(message);}catch(ignored){}};"
           "try{var buffer=window.__sarnNativeLoadBuffer;"
           "if(!buffer||buffer.nativeLoadID!=="_s +
           id +
           u"){throw new Error(\"The preview load buffer was reset.\");}"
           "if(!window.sarnBridge||typeof window.sarnBridge.loadBase64!==\"function\"){"
           "throw new Error(\"The preview was not ready.\");}"
           "var text=buffer.chunks.join(\"\");delete window.__sarnNativeLoadBuffer;"
           "if(text.length!==buffer.expectedLength){"
           "throw new Error(\"The preview document transfer was incomplete.\");}"
           "window.sarnBridge.loadBase64(text,{nativeLoadID:"_s +
           id + u"});post(\"native-load-dispatched\",{base64Length:text.length,nativeLoadID:"_s +
           id + u"});}catch(error){post(\"native-load-error\",{nativeLoadID:"_s + id +
           u",message:(error&&error.message)?error.message:String(error)});}})()"_s;
}

QString deleteLoadBufferScript()
{
    return u"delete window.__sarnNativeLoadBuffer"_s;
}

QString readinessProbeScript()
{
    return u"(function(){var bridge=window.sarnBridge,runtime=window.sarnDesktopRuntime;"
           "return !!(bridge&&typeof bridge.loadBase64===\"function\"&&runtime&&"
           "(typeof runtime.buildPreviewHtml===\"function\"||"
           "typeof runtime.buildHtml===\"function\"));})()"_s;
}

QString resizePulseScript()
{
    return u"(function(){var fire=function(target){try{if(target){"
           "target.dispatchEvent(new Event(\"resize\"));}}catch(ignored){}};"
           "var pulse=function(){fire(window);var frame=null,exportFrame=null;"
           "try{frame=document.querySelector(\".sarn-frame\");}catch(ignored){}"
           "try{exportFrame=document.getElementById(\"sarnExportFrame\");"
           "if(!exportFrame&&frame&&frame.contentDocument){"
           "exportFrame=frame.contentDocument.getElementById(\"sarnExportFrame\");}}"
           "catch(ignored){}"
           "try{fire(frame&&frame.contentWindow);}catch(ignored){}"
           "try{fire(exportFrame&&exportFrame.contentWindow);}catch(ignored){}};"
           "pulse();setTimeout(pulse,60);setTimeout(pulse,180);return true;})()"_s;
}

QString pageSnapshotScript(const QString &label)
{
    return u"(function(){var text=function(value,limit){"
           "if(value===undefined||value===null){return \"\";}"
           "var result=String(value);return limit?result.slice(0,limit):result;};"
           "var body=document.body,frames=[],list=document.querySelectorAll(\"iframe\");"
           "for(var i=0;i<list.length;i++){var frame=list[i];"
           "var entry={id:text(frame.id),className:text(frame.className),"
           "width:frame.clientWidth||0,height:frame.clientHeight||0,"
           "src:text(frame.getAttribute(\"src\")),hasSrcdoc:frame.hasAttribute(\"srcdoc\")};"
           "try{var inner=frame.contentDocument,innerBody=inner&&inner.body;"
           "entry.innerTitle=text(inner&&inner.title);"
           "entry.innerBodyClass=text(innerBody&&innerBody.className);"
           "entry.innerBodyText=text(innerBody&&innerBody.innerText,120);"
           "entry.innerCanvasCount=inner?inner.querySelectorAll(\"canvas\").length:0;"
           "entry.innerFrameCount=inner?inner.querySelectorAll(\"iframe\").length:0;"
           "entry.innerBodyBg=innerBody?text((inner.defaultView||window)"
           ".getComputedStyle(innerBody).backgroundColor):\"\";}"
           "catch(error){entry.innerError=text((error&&error.message)?error.message:error);}"
           "frames.push(entry);}"
           "return {label:"_s +
           jsonStringLiteral(label) +
           u",url:text(location.href),title:text(document.title),"
           "bodyClass:text(body&&body.className),bodyText:text(body&&body.innerText,120),"
           "bodyHTML:text(body&&body.innerHTML,260),frames:frames,"
           "canvasCount:document.querySelectorAll(\"canvas\").length};})()"_s;
}

QString stopExecutionScript()
{
    return u"(function(){"
           "try{if(window.sarnBridge&&typeof window.sarnBridge.stopExecution===\"function\"){"
           "window.sarnBridge.stopExecution({removeFrame:true});}}catch(ignored){}"
           "var call=function(target,name,argument){try{if(typeof target[name]===\"function\"){"
           "target[name](argument);}}catch(ignored){}};"
           "var stopMedia=function(view){"
           "try{var runtime=view.__SARN_ASSET_RUNTIME;if(runtime){call(runtime,\"pause\");"
           "call(runtime,\"setCurrentTime\",0);call(runtime,\"setState\",{version:1,mode:\"none\","
           "updatedAt:Date.now(),items:[]});}}catch(ignored){}"
           "try{var media=view.document.querySelectorAll(\"audio,video\");"
           "for(var i=0;i<media.length;i++){var element=media[i];"
           "try{element.pause();}catch(ignored){}"
           "try{var stream=element.srcObject;if(stream&&stream.getTracks){"
           "stream.getTracks().forEach(function(track){try{track.stop();}catch(ignored){}});}}"
           "catch(ignored){}"
           "try{element.srcObject=null;}catch(ignored){}"
           "try{element.removeAttribute(\"src\");element.removeAttribute(\"srcset\");}"
           "catch(ignored){}"
           "try{element.load();}catch(ignored){}}}catch(ignored){}"
           "try{var frames=view.document.querySelectorAll(\"iframe\");"
           "for(var j=0;j<frames.length;j++){try{if(frames[j].contentWindow){"
           "stopMedia(frames[j].contentWindow);}}catch(ignored){}}}catch(ignored){}};"
           "stopMedia(window);"
           "try{var frame=document.querySelector(\".sarn-frame\");if(frame&&frame.parentNode){"
           "frame.removeAttribute(\"srcdoc\");frame.removeAttribute(\"src\");"
           "frame.parentNode.removeChild(frame);}}catch(ignored){}"
           "return true;})()"_s;
}

} // namespace sarn
