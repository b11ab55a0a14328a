#include "pagestatescripts.h"

#include <document/jsontext.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString appearanceScript(RendererAppearance appearance)
{
    return u"(function(){var root=document.documentElement;if(!root){return false;}"
           "root.dataset.sarnAppearance="_s +
           jsonStringLiteral(appearanceRawValue(appearance)) + u";root.style.colorScheme="_s +
           jsonStringLiteral(appearanceColorScheme(appearance)) + u";return true;})()"_s;
}

QString gridScript(const RendererGridSettings &settings)
{
    return u"(function(){var settings="_s + settings.jsonString() +
           u";try{window.__sarnNativeGridSettings=settings;"
           "if(window.sarnBridge&&typeof window.sarnBridge.updateNativeGrid===\"function\"){"
           "window.sarnBridge.updateNativeGrid(settings);}}catch(ignored){}"
           "var root=document.documentElement;"
           "var overlay=document.getElementById(\"__sarnNativeGridOverlay\");"
           "if(!settings||!settings.isVisible||!document.body){"
           "if(overlay&&overlay.parentNode){overlay.parentNode.removeChild(overlay);}"
           "if(root){root.dataset.sarnNativeGrid=\"hidden\";}return true;}"
           "if(!overlay){overlay=document.createElement(\"div\");"
           "overlay.id=\"__sarnNativeGridOverlay\";document.body.appendChild(overlay);}"
           "var style=document.getElementById(\"__sarnNativeGridStyle\");"
           "if(!style){style=document.createElement(\"style\");"
           "style.id=\"__sarnNativeGridStyle\";(document.head||root).appendChild(style);}"
           "var scope=\"#__sarnNativeGridOverlay\";"
           "style.textContent=["
           "scope+\"{position:fixed;inset:0;z-index:2147483450;pointer-events:none;"
           "overflow:hidden;}\","
           "scope+\" .sarn-native-grid-margin-area{position:absolute;"
           "background:rgba(255,35,4,0.10);}\","
           "scope+\" .sarn-native-grid-frame{position:absolute;box-sizing:border-box;"
           "border:1px solid #ff2304;}\","
           "scope+\" .sarn-native-grid-line{position:absolute;background:#ff2304;}\","
           "scope+\" .sarn-native-grid-line.is-vertical{top:0;bottom:0;width:1px;"
           "transform:translateX(-0.5px);}\","
           "scope+\" .sarn-native-grid-line.is-horizontal{left:0;right:0;height:1px;"
           "transform:translateY(-0.5px);}\"].join(\"\\n\");"
           "var number=function(value,fallback){"
           "return (typeof value===\"number\"&&!isNaN(value))?value:fallback;};"
           "var clamp=function(value,low,high){return Math.min(high,Math.max(low,value));};"
           "var margin=clamp(number(settings.marginPercent,0),0,45);"
           "var opacity=clamp(number(settings.opacityPercent,0)/100,0,1);"
           "var columns=clamp(Math.round(number(settings.columns,1)),1,24);"
           "var rows=clamp(Math.round(number(settings.rows,1)),1,24);"
           "while(overlay.firstChild){overlay.removeChild(overlay.firstChild);}"
           "overlay.style.opacity=String(opacity);"
           "var add=function(parent,className,styles){var element=document.createElement(\"div\");"
           "element.className=className;for(var key in styles){element.style[key]=styles[key];}"
           "parent.appendChild(element);return element;};"
           "var edge=margin+\"%\";"
           "if(margin>0){var band=\"sarn-native-grid-margin-area\";"
           "add(overlay,band,{left:\"0\",right:\"0\",top:\"0\",height:edge});"
           "add(overlay,band,{left:\"0\",right:\"0\",bottom:\"0\",height:edge});"
           "add(overlay,band,{left:\"0\",width:edge,top:edge,bottom:edge});"
           "add(overlay,band,{right:\"0\",width:edge,top:edge,bottom:edge});}"
           "var frame=add(overlay,\"sarn-native-grid-frame\","
           "{left:edge,right:edge,top:edge,bottom:edge});"
           "for(var column=1;column<columns;column++){"
           "add(frame,\"sarn-native-grid-line is-vertical\",{left:(column/columns*100)+\"%\"});}"
           "for(var row=1;row<rows;row++){"
           "add(frame,\"sarn-native-grid-line is-horizontal\",{top:(row/rows*100)+\"%\"});}"
           "if(root){root.dataset.sarnNativeGrid=\"visible\";}return true;})()"_s;
}

QString renderSettingsLiteral(const SarnRenderSettings &settings)
{
    const qint64 width = settings.outputSize ? settings.outputSize->width : 0;
    const qint64 height = settings.outputSize ? settings.outputSize->height : 0;
    const auto &ratio = settings.devicePixelRatioOverride;
    const QString ratioText =
        ratio && std::isfinite(*ratio) ? QString::number(*ratio, 'f', 4) : u"null"_s;
    return u"{mode:"_s + jsonStringLiteral(SarnRenderResolution::modeWireName(settings.mode)) +
           u",width:"_s + QString::number(width) + u",height:"_s + QString::number(height) +
           u",devicePixelRatio:"_s + ratioText + u'}';
}

QString renderSettingsScript(const SarnRenderSettings &settings)
{
    return u"(function(){var settings="_s + renderSettingsLiteral(settings) +
           u";window.__sarnRenderSettings=settings;"
           "var frame=document.querySelector(\".sarn-frame\");"
           "if(frame){var attribute=\"data-sarn-device-pixel-ratio-override\";"
           "if(settings.devicePixelRatio&&settings.devicePixelRatio>0){"
           "frame.setAttribute(attribute,String(settings.devicePixelRatio));}"
           "else{frame.removeAttribute(attribute);}"
           "try{if(frame.contentWindow){frame.contentWindow.dispatchEvent(new Event(\"resize\"));}}"
           "catch(ignored){}}"
           "if(typeof window.__sarnPostRenderMetrics===\"function\"){setTimeout(function(){"
           "try{window.__sarnPostRenderMetrics(true);}catch(ignored){}},80);}"
           "return true;})()"_s;
}

QString overlayEditingScript(bool editingEnabled)
{
    static const QString lockedStyle =
        u".sarn-overlay-visual-layer, .sarn-overlay-guide-layer, .sarn-overlay-tool-root, "
        ".sarn-overlay-panel-root { pointer-events: none !important; }\n"
        ".sarn-overlay-item { pointer-events: none !important; }\n"
        ".sarn-overlay-frame, .sarn-overlay-action, .sarn-overlay-handle, .sarn-overlay-guide "
        "{ display: none !important; }"_s;
    return u"(function(){var root=document.documentElement;if(!root){return false;}"
           "var enabled="_s +
           (editingEnabled ? u"true"_s : u"false"_s) +
           u";root.dataset.sarnOverlayEditing=enabled?\"editable\":\"locked\";"
           "var style=document.getElementById(\"__sarnOverlayEditingStyle\");"
           "if(!style){style=document.createElement(\"style\");"
           "style.id=\"__sarnOverlayEditingStyle\";(document.head||root).appendChild(style);}"
           "style.textContent=enabled?\"\":"_s +
           jsonStringLiteral(lockedStyle) +
           u";if(!enabled){var panel=document.querySelector(\".sarn-overlay-panel-root\");"
           "if(panel){panel.innerHTML=\"\";}}return true;})()"_s;
}

QString renderMetricsObserverScript()
{
    return u"(function(){"
           "if(window.__sarnRenderMetricsObserverInstalled){"
           "if(typeof window.__sarnPostRenderMetrics===\"function\"){"
           "window.__sarnPostRenderMetrics(true);}return true;}"
           "window.__sarnRenderMetricsObserverInstalled=true;"
           "var frameCount=0,windowStart=performance.now(),fps=0,lastKey=\"\";"
           "var normalized=function(width,height){var w=Math.round(Number(width)||0),"
           "h=Math.round(Number(height)||0);return (w>0&&h>0)?{width:w,height:h}:null;};"
           "var canvasSize=function(doc){var main=doc.getElementById(\"c\");"
           "if(main&&String(main.tagName).toUpperCase()===\"CANVAS\"){"
           "var own=normalized(main.width,main.height);if(own){return own;}}"
           "var best=null,bestArea=0,list=doc.querySelectorAll(\"canvas\");"
           "for(var i=0;i<list.length;i++){var canvas=list[i];"
           "var w=canvas.width||canvas.clientWidth,h=canvas.height||canvas.clientHeight;"
           "if(w>0&&h>0&&w*h>bestArea){best={width:w,height:h};bestArea=w*h;}}"
           "return best?normalized(best.width,best.height):null;};"
           "var mediaSize=function(doc){var image=doc.querySelector(\"img\");"
           "if(image){var imageSize=normalized(image.naturalWidth||image.width,"
           "image.naturalHeight||image.height);if(imageSize){return imageSize;}}"
           "var svg=doc.querySelector(\"svg\");if(!svg){return null;}"
           "try{var box=svg.viewBox&&svg.viewBox.baseVal;"
           "if(box&&box.width&&box.height){return normalized(box.width,box.height);}}"
           "catch(ignored){}"
           "var rect=svg.getBoundingClientRect();return normalized(rect.width,rect.height);};"
           "var fallbackSize=function(frame){var rect=frame.getBoundingClientRect();"
           "var ratio=window.devicePixelRatio;"
           "try{if(frame.contentWindow&&frame.contentWindow.devicePixelRatio){"
           "ratio=frame.contentWindow.devicePixelRatio;}}catch(ignored){"
           "ratio=window.devicePixelRatio;}"
           "if(typeof ratio!==\"number\"||isNaN(ratio)||!ratio){ratio=1;}"
           "return normalized(rect.width*ratio,rect.height*ratio);};"
           "var readSize=function(){var frame=document.querySelector(\".sarn-frame\");"
           "if(!frame){return null;}var doc=null;"
           "try{doc=frame.contentDocument;}catch(ignored){doc=null;}"
           "if(doc){try{var size=canvasSize(doc)||mediaSize(doc);if(size){return size;}}"
           "catch(ignored){}}"
           "return fallbackSize(frame);};"
           "var post=function(force){try{var size=readSize();"
           "var key=(size?size.width+\"x\"+size.height:\"none\")+\"@\"+fps;"
           "if(!force&&key===lastKey){return;}lastKey=key;"
           "window.webkit.messageHandlers.sarnLog.postMessage({type:\"render-metrics\","
           "width:size?size.width:0,height:size?size.height:0,fps:fps});}catch(ignored){}};"
           "window.__sarnPostRenderMetrics=post;"
           "var later=function(delay){setTimeout(function(){post(true);},delay);};"
           "var tick=function(){frameCount+=1;var now=performance.now(),"
           "elapsed=now-windowStart;if(elapsed>=500){fps=Math.round(frameCount*1000/elapsed);"
           "frameCount=0;windowStart=now;post(true);}window.requestAnimationFrame(tick);};"
           "window.addEventListener(\"resize\",function(){later(40);});"
           "if(document.body&&typeof MutationObserver===\"function\"){"
           "new MutationObserver(function(){later(40);}).observe(document.body,"
           "{childList:true,subtree:true,attributes:true,"
           "attributeFilter:[\"style\",\"class\",\"data-sarn-device-pixel-ratio-override\"]});}"
           "window.requestAnimationFrame(tick);later(80);later(260);"
           "setInterval(function(){post(false);},500);return true;})()"_s;
}

} // namespace sarn
