/*
 * The web export: one self-contained file that is the tool, as an HTML page or a React
 * component. The file holds the tool's own document (its code, its control values and assets,
 * the post-effect pass in advanced mode) inside a sandboxed frame of its own: nothing in it
 * reaches the editor, the application or the user's files.
 */
(function (root, part) {
    'use strict';
    if (typeof module === 'object' && module && module.exports) {
        module.exports = part;
    } else {
        part(root.SarnRuntimeCore = root.SarnRuntimeCore || {});
    }
})(typeof self !== 'undefined' ? self : this, function (core) {
    'use strict';

    var isObject = core.isObject;

    var FORMATS = { html: true, react: true };
    var MODES = { basic: true, advanced: true };
    var LAYOUTS = { free: true, locked: true };

    // Characters no file name may hold, and the control and format characters.
    var FORBIDDEN_NAME_CHARACTERS = /[<>:"/\\|?*\u0000-\u001f\u007f-\u009f\u00ad\u0600-\u0605\u061c\u06dd\u070f\u180e\u200b-\u200f\u202a-\u202e\u2060-\u2064\u2066-\u206f\ufeff\ufff9-\ufffb]/g;

    function exportBaseName(title) {
        var name = String(typeof title === 'string' ? title : '')
            .replace(FORBIDDEN_NAME_CHARACTERS, ' ').replace(/\s+/g, ' ').trim();
        return name || 'Untitled';
    }

    function documentTitle(document) {
        var candidates = [document.title, document.fileBaseName];
        for (var i = 0; i < candidates.length; i++) {
            if (typeof candidates[i] === 'string' && candidates[i].trim()) return candidates[i].trim();
        }
        return 'Untitled';
    }

    // "16:9" and the like as {width, height}; null for "free" and anything unreadable.
    function ratioOf(text) {
        if (typeof text !== 'string') return null;
        var match = /^\s*(\d+(?:\.\d+)?)\s*[:x/]\s*(\d+(?:\.\d+)?)\s*$/.exec(text);
        if (!match) return null;
        var width = Number(match[1]);
        var height = Number(match[2]);
        if (!(width > 0) || !(height > 0) || !isFinite(width) || !isFinite(height)) return null;
        return { width: width, height: height };
    }

    // A CSS colour from the document's stage, only in a form that cannot leave the declaration.
    function stageColor(document) {
        var stage = isObject(document.stage) ? document.stage : null;
        var background = stage && isObject(stage.background) ? stage.background : null;
        var color = background && typeof background.color === 'string' ? background.color.trim() : '';
        return /^#[0-9a-fA-F]{3,8}$/.test(color) ? color : '#000000';
    }

    function htmlText(text) {
        return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
            .replace(/"/g, '&quot;');
    }

    // JSON that stays one literal inside any script, HTML or JSX text.
    function literal(value) {
        return JSON.stringify(value).replace(/</g, '\\u003c').replace(/>/g, '\\u003e')
            .replace(/&/g, '\\u0026').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
    }

    function checkedOptions(options) {
        var given = isObject(options) ? options : {};
        var format = given.format === undefined ? 'html' : given.format;
        var mode = given.mode === undefined ? 'basic' : given.mode;
        var layout = given.layout === undefined ? 'free' : given.layout;
        if (!FORMATS[format]) throw new Error('The web export format "' + String(format).slice(0, 32) + '" is unknown.');
        if (!MODES[mode]) throw new Error('The web export mode "' + String(mode).slice(0, 32) + '" is unknown.');
        if (!LAYOUTS[layout]) throw new Error('The web export layout "' + String(layout).slice(0, 32) + '" is unknown.');
        return { format: format, mode: mode, layout: layout };
    }

    // The tool's own document, as the editor's frame gets it: current values, assets and
    // typography; the post-effect pass only in advanced mode.
    function toolDocumentHtml(document, advanced) {
        var controls = core.readControls(document);
        var assetState = isObject(document.assets) ? document.assets : null;
        var postPass = null;
        if (advanced) {
            var overlays = core.readOverlayState(document);
            postPass = core.postEffectPass(overlays.postEffects, core.postEffectOrderOf(document));
        }
        var code = core.toolCode(document);
        var typography = core.toolTypography(document.typographyUi);
        return core.buildFrameDocument(code, {
            cfg: core.toolConfig(controls, assetState),
            typography: typography,
            devicePixelRatio: null,
            assets: core.toolAssetState(assetState, controls),
            postPass: postPass,
            faces: core.toolFaces(core.pageFaceTable(), code, typography),
        }).html;
    }

    // The exported page's own faces, for the text overlays it lays over the tool: the basic
    // families' mapping and the shipped faces the overlays name.
    function overlayFaceRules(layers) {
        var table = core.pageFaceTable();
        var named = (layers || []).filter(function (layer) { return layer.kind === 'text'; })
            .map(function (layer) { return layer.text.fontFamily; }).join('\n');
        return [core.standInRules(table)].concat(core.bundledFacesNamed(table, named)
            .map(core.bundledFaceRule)).join('\n');
    }

    var FRAME_SANDBOX = 'allow-scripts allow-pointer-lock';

    // The overlay layers over the tool, back to front, as plain values the exported page lays
    // out itself: the tool's own layer as 'sarn', pictures and videos only from data addresses,
    // texts as text. Sizes are fractions of the stage, as the editor keeps them.
    function overlayLayers(document) {
        var overlays = core.readOverlayState(document);
        var layers = [];
        core.stackLayers(overlays, null).forEach(function (row) {
            if (row.kind === 'sarn') {
                if (row.id === 'sarn-layer') layers.push({ kind: 'sarn', style: core.sarnLayerStyle(row.item) });
                return;
            }
            var box = core.overlayBox(row.item, 1, 1, row.kind === 'text' ? 0.18 : 0.36);
            var layer = { kind: row.kind, box: box, blendMode: core.blendMode(row.item.blendMode) };
            if (row.kind === 'text') {
                layer.text = core.textOverlayStyle(row.item, 1);
            } else {
                var source = core.overlayMediaSource(row.item);
                if (!source) return;
                layer.media = source;
                layer.fit = core.objectFit(row.item.fitMode);
            }
            layers.push(layer);
        });
        return layers.some(function (layer) { return layer.kind !== 'sarn'; }) ? layers : null;
    }

    // Runs in the exported page, written out as text: it may use nothing outside itself. Where a
    // layer's box (overlayBox on a stage of 1 x 1) stands on a stage of that size, in pixels, as
    // the editor places it (overlayBox on the stage itself): its centre is a fraction of each
    // side, its sizes fractions of the width.
    function placeOverlayBox(box, width, height) {
        var boxWidth = box.width * width;
        var boxHeight = box.height * width;
        return {
            left: (box.left + box.width / 2) * width - boxWidth / 2,
            top: (box.top + box.height / 2) * height - boxHeight / 2,
            width: boxWidth,
            height: boxHeight,
        };
    }

    // Runs in the exported page, written out as text: it may use nothing outside itself but the
    // placement it is given. Lays the layers out over the stage at its size, now and whenever it
    // changes.
    function layOutOverlays(stage, frame, layers, place) {
        var elements = layers.map(function (layer, index) {
            if (layer.kind === 'sarn') {
                var style = frame.style;
                style.zIndex = String(index + 1);
                style.visibility = layer.style.visible ? 'visible' : 'hidden';
                style.opacity = String(layer.style.opacity);
                style.mixBlendMode = layer.style.blendMode;
                style.borderRadius = layer.style.cornerRadius + 'px';
                style.transform = layer.style.transform;
                return null;
            }
            var box = document.createElement('div');
            box.className = 'sarn-export-overlay';
            box.style.cssText = 'position: absolute; overflow: hidden; transform-origin: 50% 50%; ' +
                'pointer-events: none; box-sizing: border-box;';
            box.style.zIndex = String(index + 1);
            box.style.mixBlendMode = layer.blendMode;
            var content;
            if (layer.kind === 'text') {
                content = document.createElement('div');
                content.style.cssText = 'width: 100%; white-space: pre-wrap; overflow-wrap: break-word;';
                content.textContent = layer.text.text;
                ['fontFamily', 'fontWeight', 'fontStyle', 'fontStretch', 'fontVariationSettings',
                    'textTransform', 'textAlign', 'color'].forEach(function (key) {
                    content.style[key] = layer.text[key];
                });
                content.style.letterSpacing = layer.text.letterSpacing + 'em';
            } else {
                content = document.createElement(layer.media.kind === 'video' ? 'video' : 'img');
                if (layer.media.kind === 'video') {
                    content.muted = true;
                    content.loop = true;
                    content.autoplay = true;
                    content.playsInline = true;
                } else {
                    content.alt = '';
                }
                content.style.cssText = 'width: 100%; height: 100%; display: block;';
                content.src = layer.media.url;
                content.style.objectFit = layer.fit;
            }
            box.appendChild(content);
            stage.appendChild(box);
            return { box: box, content: content, layer: layer };
        });
        function placeAll() {
            var width = stage.clientWidth;
            var height = stage.clientHeight;
            elements.forEach(function (entry) {
                if (!entry) return;
                var box = entry.layer.box;
                var placed = place(box, width, height);
                var style = entry.box.style;
                style.left = placed.left + 'px';
                style.top = placed.top + 'px';
                style.width = placed.width + 'px';
                style.height = placed.height + 'px';
                style.transform = 'rotate(' + box.rotation + 'deg)';
                style.opacity = String(box.opacity);
                style.borderRadius = box.cornerRadius + 'px';
                style.visibility = box.visible ? 'visible' : 'hidden';
                if (entry.layer.kind === 'text') {
                    entry.content.style.fontSize = (entry.layer.text.fontSize * width) + 'px';
                    entry.content.style.lineHeight = (entry.layer.text.lineHeight * width) + 'px';
                }
            });
        }
        new ResizeObserver(placeAll).observe(stage);
        placeAll();
    }

    function overlayScript(layers) {
        if (!layers) return '';
        return '<script>(' + layOutOverlays.toString() + ')(document.querySelector(".sarn-export-stage"), ' +
            'document.querySelector(".sarn-export-stage > iframe"), ' + literal(layers) + ', ' +
            placeOverlayBox.toString() + ');</' + 'script>\n';
    }

    function htmlPage(title, toolHtml, ratio, background, layers) {
        var stageStyle = ratio
            ? 'aspect-ratio: ' + ratio.width + ' / ' + ratio.height + '; width: min(100vw, calc(100vh * ' +
                (ratio.width / ratio.height) + ')); height: auto;'
            : 'width: 100vw; height: 100vh;';
        return '<!doctype html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n' +
            '<meta name="viewport" content="width=device-width, initial-scale=1">\n' +
            '<meta name="generator" content="Sarn.Kelm">\n' +
            '<title>' + htmlText(title) + '</title>\n' +
            '<style>\nhtml, body { margin: 0; height: 100%; overflow: hidden; background: ' + background + '; }\n' +
            'body { display: flex; align-items: center; justify-content: center; }\n' +
            '.sarn-export-stage { position: relative; ' + stageStyle + ' }\n' +
            '.sarn-export-stage > iframe { position: absolute; inset: 0; width: 100%; height: 100%; border: 0; display: block; }\n' +
            (layers ? overlayFaceRules(layers).replace(/<\/style/gi, '<\\/style') + '\n' : '') +
            '</style>\n</head>\n<body>\n<div class="sarn-export-stage">' +
            '<iframe title="' + htmlText(title) + '" sandbox="' + FRAME_SANDBOX + '" referrerpolicy="no-referrer" ' +
            'srcdoc="' + htmlText(toolHtml) + '"></iframe></div>\n' + overlayScript(layers) + '</body>\n</html>\n';
    }

    function reactComponent(title, toolHtml, ratio, background, layers) {
        var box = ratio
            ? "width: '100%', aspectRatio: '" + ratio.width + ' / ' + ratio.height + "'"
            : "width: '100%', height: '100%'";
        return "'use client';\n" +
            '// ' + title.replace(/[\r\n\u2028\u2029]/g, ' ') + ': a Sarn tool as a React component. The tool runs in a\n' +
            '// sandboxed frame of its own; size the component through className or style.\n' +
            "import React, { useEffect, useRef } from 'react';\n\n" +
            'const SARN_TOOL_TITLE = ' + literal(title) + ';\n' +
            'const SARN_TOOL_HTML = ' + literal(toolHtml) + ';\n' +
            'const SARN_OVERLAYS = ' + literal(layers) + ';\n' +
            (layers ? 'const layOutOverlays = ' + layOutOverlays.toString() + ';\n' +
                'const placeOverlayBox = ' + placeOverlayBox.toString() + ';\n' : '') + '\n' +
            'export default function SarnTool({ className, style }) {\n' +
            '  const stageRef = useRef(null);\n' +
            '  const frameRef = useRef(null);\n' +
            '  useEffect(() => {\n' +
            '    if (!SARN_OVERLAYS || !stageRef.current) return undefined;\n' +
            (layers ? '    layOutOverlays(stageRef.current, frameRef.current, SARN_OVERLAYS, placeOverlayBox);\n' : '') +
            "    return () => stageRef.current && stageRef.current.querySelectorAll('.sarn-export-overlay').forEach((node) => node.remove());\n" +
            '  }, []);\n' +
            '  return (\n' +
            '    <div ref={stageRef} className={className} style={{ position: \'relative\', ' + box + ', background: ' +
            literal(background) + ', ...style }}>\n' +
            '      <iframe\n' +
            '        ref={frameRef}\n' +
            '        title={SARN_TOOL_TITLE}\n' +
            '        sandbox="' + FRAME_SANDBOX + '"\n' +
            '        referrerPolicy="no-referrer"\n' +
            '        srcDoc={SARN_TOOL_HTML}\n' +
            "        style={{ position: 'absolute', inset: 0, width: '100%', height: '100%', border: 0, display: 'block' }}\n" +
            '      />\n' +
            '    </div>\n' +
            '  );\n' +
            '}\n';
    }

    // The export of a parsed document: {content, fileName, mime, error}; never throws.
    function buildWebExport(document, options) {
        try {
            if (!isObject(document)) throw new Error('The document is not a Sarn session.');
            var checked = checkedOptions(options);
            var title = documentTitle(document);
            var toolHtml = toolDocumentHtml(document, checked.mode === 'advanced');
            var ratio = checked.layout === 'locked' ? ratioOf(document.ratio) : null;
            var background = stageColor(document);
            var base = exportBaseName(title);
            var layers = checked.mode === 'advanced' ? overlayLayers(document) : null;
            if (checked.format === 'react') {
                return { content: reactComponent(title, toolHtml, ratio, background, layers),
                    fileName: base + '-React.jsx', mime: 'text/javascript', error: '' };
            }
            return { content: htmlPage(title, toolHtml, ratio, background, layers),
                fileName: base + '.html', mime: 'text/html', error: '' };
        } catch (error) {
            return { content: '', fileName: '', mime: '',
                error: (error && error.message) ? String(error.message) : String(error) };
        }
    }

    // The page bridge's entry: the document as base64 of its UTF-8 JSON.
    function buildWebExportBase64(documentBase64, options) {
        var document;
        try {
            document = core.decodePayload(documentBase64);
        } catch (error) {
            return { content: '', fileName: '', mime: '', error: String(error && error.message || error) };
        }
        return buildWebExport(document, options);
    }

    // The same from the document's own UTF-8 bytes, as the application serves them to the page.
    function buildWebExportBytes(bytes, options) {
        var document;
        try {
            document = core.parsePayloadText(core.payloadText(bytes));
        } catch (error) {
            return { content: '', fileName: '', mime: '', error: String(error && error.message || error) };
        }
        return buildWebExport(document, options);
    }

    // The answer the application is sent for one request: the bridge's result as texts, or why
    // there is none. A file that would not fit in one message is refused here, so the
    // application hears of it instead of waiting for a message it would drop.
    function webExportAnswer(requestID, result, characterLimit) {
        var text = function (value) { return typeof value === 'string' ? value : (value == null ? '' : String(value)); };
        var given = isObject(result) ? result : {};
        var message = { type: 'web-export', requestID: text(requestID), content: text(given.content),
            fileName: text(given.fileName), mime: text(given.mime), error: text(given.error) };
        var limit = Number(characterLimit);
        if (limit > 0 && isFinite(limit)) {
            var length = JSON.stringify(message).length;
            if (length > limit) {
                message.content = '';
                message.error = 'The web export is too large to hand over (' + megabytes(length) +
                    ' MB; at most ' + megabytes(limit) + ' MB).';
            }
        }
        return message;
    }

    function megabytes(characters) {
        return (Math.round(characters / 100000) / 10).toFixed(1);
    }

    Object.assign(core, {
        webExportBaseName: exportBaseName,
        webExportRatio: ratioOf,
        webExportOverlayPlacement: placeOverlayBox,
        buildWebExport: buildWebExport,
        buildWebExportBase64: buildWebExportBase64,
        buildWebExportBytes: buildWebExportBytes,
        webExportAnswer: webExportAnswer,
    });
});
