/*
 * The stage background and the overlays drawn around the tool frame: layer order, boxes and
 * styles, all as plain values the page applies.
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

    var LIMITS = core.LIMITS;
    var clamp = core.clamp;
    var hasOwn = core.hasOwn;
    var isFiniteNumber = core.isFiniteNumber;
    var isObject = core.isObject;
    var trimmed = core.trimmed;
    var isTruthyWord = core.isTruthyWord;
    var numberOrNull = core.numberOrNull;
    var cappedText = core.cappedText;

    var POST_EFFECTS_LAYER = 'post-effects';
    var SARN_LAYER = 'sarn-layer';

    function normalizedHexColor(value) {
        var text = trimmed(value);
        if (/^#[0-9a-fA-F]{6}$/.test(text)) return text;
        var short = /^#([0-9a-fA-F])([0-9a-fA-F])([0-9a-fA-F])$/.exec(text);
        if (short) return '#' + short[1] + short[1] + short[2] + short[2] + short[3] + short[3];
        return '#ffffff';
    }

    function stageBackground(stage) {
        var background = isObject(stage) && isObject(stage.background) ? stage.background : null;
        if (!background || trimmed(background.source) !== 'background-layer') {
            return { transparent: true, color: '#ffffff', opacity: 0 };
        }
        var raw = numberOrNull(background.opacity);
        var opacity = raw === null ? 0 : clamp(raw, 0, 1);
        var transparent = isTruthyWord(background.transparent) || opacity <= 0;
        return {
            transparent: transparent,
            color: normalizedHexColor(typeof background.color === 'string' ? background.color : ''),
            opacity: transparent ? 0 : opacity,
        };
    }

    function rgbaText(hex, alpha) {
        var value = parseInt(normalizedHexColor(hex).slice(1), 16);
        var a = Math.round(clamp(alpha, 0, 1) * 1000) / 1000;
        return 'rgba(' + ((value >> 16) & 255) + ', ' + ((value >> 8) & 255) + ', ' +
            (value & 255) + ', ' + a + ')';
    }

    function stageBackgroundCss(background) {
        return background.transparent ? 'transparent' : rgbaText(background.color, background.opacity);
    }

    function layerIdOf(item) {
        if (typeof item.id === 'string') return item.id.trim() || null;
        if (isFiniteNumber(item.id)) return String(item.id);
        return null;
    }

    function nonEmptyText(value) {
        return (typeof value === 'string' && value.trim()) || isFiniteNumber(value);
    }

    function objectsOf(value) {
        return Array.isArray(value) ? value.filter(isObject) : [];
    }

    function sarnInstancesOf(value) {
        var items = Array.isArray(value) && value.every(isObject) ? value : [];
        var rows = items.map(function (item) {
            var id = isTruthyWord(item.original) ? SARN_LAYER : layerIdOf(item);
            return id ? { id: id, kind: 'sarn', item: item } : null;
        }).filter(Boolean);
        var hasOriginal = rows.some(function (row) { return row.id === SARN_LAYER; });
        if (!hasOriginal) rows.unshift({ id: SARN_LAYER, kind: 'sarn', item: { id: SARN_LAYER } });
        return rows;
    }

    // The overlay update as the page draws it. Everything unknown is kept as given.
    function readOverlayState(value) {
        var state = isObject(value) ? value : {};
        return {
            stage: stageBackground(state.stage),
            postEffects: isObject(state.postEffects) ? state.postEffects : null,
            imageOverlays: objectsOf(state.imageOverlays),
            textOverlays: objectsOf(state.textOverlays),
            sarnInstances: sarnInstancesOf(state.sarnInstances),
            overlayLayerOrder: Array.isArray(state.overlayLayerOrder)
                ? state.overlayLayerOrder.filter(function (id) {
                    return typeof id === 'string' || isFiniteNumber(id);
                }).map(function (id) { return String(id).trim(); }) : [],
        };
    }

    // Layers back to front. The stored order lists layers back-most first; present layers it
    // does not list go in front of the listed ones (instances, then images, then texts). A text
    // without words is no layer, but for the one whose words are being typed (keptTextId): it
    // keeps its place while it is empty.
    function stackLayers(overlays, keptTextId) {
        var all = overlays.sarnInstances.slice();
        overlays.imageOverlays.forEach(function (item) {
            var id = layerIdOf(item);
            if (id && nonEmptyText(item.dataUrl)) all.push({ id: id, kind: 'image', item: item });
        });
        overlays.textOverlays.forEach(function (item) {
            var id = layerIdOf(item);
            if (id && (nonEmptyText(item.text) || (keptTextId && id === keptTextId))) {
                all.push({ id: id, kind: 'text', item: item });
            }
        });
        var byId = {};
        all.forEach(function (row) {
            if (!hasOwn(byId, row.id)) byId[row.id] = row;
        });
        var taken = {};
        var stack = [];
        overlays.overlayLayerOrder.forEach(function (id) {
            if (id === POST_EFFECTS_LAYER || !hasOwn(byId, id) || hasOwn(taken, id)) return;
            taken[id] = true;
            stack.push(byId[id]);
        });
        all.forEach(function (row) {
            if (hasOwn(taken, row.id) || byId[row.id] !== row) return;
            taken[row.id] = true;
            stack.push(row);
        });
        return stack;
    }

    function numberOr(value, fallback) {
        var number = numberOrNull(value);
        return number === null ? fallback : number;
    }

    // Where an overlay sits on a stage of W x H CSS pixels: x and y are its centre as fractions
    // of the stage's width and height; width and height are both fractions of the stage's
    // width, so an overlay keeps its shape on a stage of any ratio. Rotation in degrees.
    function overlayBox(item, stageWidth, stageHeight, defaultHeight) {
        var width = Math.max(0, numberOr(item.width, 0.36)) * stageWidth;
        var height = Math.max(0, numberOr(item.height, defaultHeight)) * stageWidth;
        return {
            left: numberOr(item.x, 0.5) * stageWidth - width / 2,
            top: numberOr(item.y, 0.5) * stageHeight - height / 2,
            width: width,
            height: height,
            rotation: numberOr(item.rotation, 0),
            opacity: clamp(numberOr(item.opacity, 1), 0, 1),
            cornerRadius: clamp(numberOr(item.cornerRadius, 0), 0, 10000),
            visible: item.visible !== false,
        };
    }

    var BLEND_MODES = ['normal', 'multiply', 'screen', 'overlay', 'darken', 'lighten',
        'color-dodge', 'color-burn', 'hard-light', 'soft-light', 'difference', 'exclusion', 'hue',
        'saturation', 'color', 'luminosity'];

    function blendMode(value) {
        var mode = trimmed(value).toLowerCase();
        return BLEND_MODES.indexOf(mode) >= 0 ? mode : 'normal';
    }

    var OBJECT_FITS = ['fill', 'cover', 'contain', 'none', 'scale-down'];

    // The fit modes are the keywords of CSS object-fit; "fill" (stretch to the box) by default.
    function objectFit(fitMode) {
        var mode = trimmed(fitMode).toLowerCase();
        if (mode === 'fit') return 'contain';
        if (mode === 'stretch') return 'fill';
        return OBJECT_FITS.indexOf(mode) >= 0 ? mode : 'fill';
    }

    // Only inline media: an overlay never makes the page fetch anything.
    function overlayMediaSource(item) {
        var url = trimmed(item.dataUrl);
        if (/^data:video\/[\w.+-]+[;,]/i.test(url)) return { kind: 'video', url: url };
        if (/^data:image\/[\w.+-]+[;,]/i.test(url)) return { kind: 'image', url: url };
        return null;
    }

    var CSS_COLOR = /^(#[0-9a-fA-F]{3,4}|#[0-9a-fA-F]{6}|#[0-9a-fA-F]{8}|rgba?\(\s*[\d.%\s,/]+\)|hsla?\(\s*[\d.%\sdeg,/]+\)|[a-zA-Z]{3,20})$/;

    function cssColor(value, fallback) {
        var text = trimmed(value);
        return CSS_COLOR.test(text) ? text : fallback;
    }

    var TEXT_ALIGNS = ['left', 'center', 'right', 'justify'];

    // Font sizes and line heights are fractions of the stage width, as the text box is;
    // tracking is a fraction of the font size (the options show it in thousandths).
    function textOverlayStyle(item, stageWidth) {
        var fontSize = clamp(numberOr(item.fontSize, 0.072), 0, 10) * stageWidth;
        var lineHeight = clamp(numberOr(item.lineHeight, numberOr(item.fontSize, 0.072) * 1.08),
            0, 10) * stageWidth;
        var align = trimmed(item.textAlign).toLowerCase();
        return {
            fontFamily: cappedText(item.familyStack, cappedText(item.fontFamily,
                'Helvetica, Arial, sans-serif', LIMITS.shortText), LIMITS.shortText),
            fontWeight: cappedText(item.fontWeight, '400', 64),
            fontStyle: cappedText(item.fontStyle, 'normal', 64),
            fontStretch: cappedText(item.fontStretch, 'normal', 64),
            fontVariationSettings: cappedText(item.fontVariationSettings, 'normal',
                LIMITS.shortText),
            fontSize: fontSize,
            lineHeight: lineHeight,
            letterSpacing: clamp(numberOr(item.tracking, 0), -1, 1),
            textTransform: isTruthyWord(item.allCaps) ? 'uppercase' : 'none',
            textAlign: TEXT_ALIGNS.indexOf(align) >= 0 ? align : 'left',
            color: cssColor(item.color, '#111111'),
            text: typeof item.text === 'string' ? item.text : String(item.text),
        };
    }

    // The original instance places the tool frame: visibility, opacity, blend and a transform
    // of zoom and scale about the centre, pan in CSS pixels and rotation in degrees.
    function sarnLayerStyle(item) {
        var zoom = numberOr(item.zoomLevel, 1);
        var scaleX = zoom * numberOr(item.scaleX, 1);
        var scaleY = zoom * numberOr(item.scaleY, 1);
        return {
            visible: item.visible !== false && item.visible !== 0,
            opacity: clamp(numberOr(item.opacity, 1), 0, 1),
            blendMode: blendMode(item.blendMode),
            cornerRadius: clamp(numberOr(item.cornerRadius, 0), 0, 10000),
            transform: 'translate(' + numberOr(item.panX, 0) + 'px, ' + numberOr(item.panY, 0) +
                'px) rotate(' + numberOr(item.rotation, 0) + 'deg) scale(' + scaleX + ', ' +
                scaleY + ')',
        };
    }

    // The camera feed, when shown, is a picture in the lower right corner of the stage.
    function cameraFeedBox(stageWidth, stageHeight, videoWidth, videoHeight) {
        var margin = Math.min(16, stageWidth * 0.04, stageHeight * 0.04);
        var aspect = videoWidth > 0 && videoHeight > 0 ? videoWidth / videoHeight : 4 / 3;
        var width = Math.min(Math.max(stageWidth * 0.28, 120), stageWidth - 2 * margin);
        var height = width / aspect;
        if (height > stageHeight - 2 * margin) {
            height = Math.max(0, stageHeight - 2 * margin);
            width = height * aspect;
        }
        return {
            left: stageWidth - margin - width, top: stageHeight - margin - height,
            width: Math.max(0, width), height: Math.max(0, height),
        };
    }

    Object.assign(core, {
        normalizedHexColor: normalizedHexColor,
        stageBackgroundCss: stageBackgroundCss,
        readOverlayState: readOverlayState,
        stackLayers: stackLayers,
        overlayBox: overlayBox,
        blendMode: blendMode,
        objectFit: objectFit,
        overlayMediaSource: overlayMediaSource,
        cssColor: cssColor,
        textOverlayStyle: textOverlayStyle,
        sarnLayerStyle: sarnLayerStyle,
        cameraFeedBox: cameraFeedBox,
    });
});
