/*
 * Editor runtime core: the pure logic of the viewer page (document decoding, control values,
 * messages, render settings, overlay geometry, webcam state, the tool frame's document).
 * No DOM access on load, so the same file runs in the page (as window.SarnRuntimeCore) and in
 * node for the unit tests (module.exports). viewer.js wires it to the page; the page bridge
 * (createPageBridge) touches only the window it is handed, and only when the application calls.
 * It is one file because the page builder inlines exactly this script into the viewer page and
 * the engine and renderer tests load it by this one name; splitting it into modules by role
 * (decoding, controls, overlays, webcam, tool frame, page bridge) needs the page builder to
 * assemble them first, which the renderer-pipe work is changing anyway.
 */
(function (root, factory) {
    'use strict';
    if (typeof module === 'object' && module && module.exports) {
        module.exports = factory();
    } else {
        root.SarnRuntimeCore = factory();
    }
})(typeof self !== 'undefined' ? self : this, function () {
    'use strict';

    // Messages between the viewer page and the tool frame carry this channel name; anything
    // else arriving on either window is ignored.
    var FRAME_CHANNEL = 'sarn-frame-v1';

    var LIMITS = {
        keyLength: 256,
        shortText: 1024,
        sampleText: 4096,
        requestId: 1e9,
        pixelSide: 100000,
        framesPerSecond: 1000,
        mediaSeconds: 1e7,
        devicePixelRatio: 16,
        controlCount: 500,
        assetItems: 100,
        // A 90 MiB file (the loader's largest) as base64, with room for its header.
        dataUrlLength: 128 * 1024 * 1024,
        svgTextLength: 16 * 1024 * 1024,
        urlLength: 8192,
    };

    var ASSETS = assetKit(LIMITS);

    var DEFAULT_SAMPLE_TEXT = 'The quick brown fox jumps over the lazy dog';

    function isObject(value) {
        return value !== null && typeof value === 'object' && !Array.isArray(value);
    }

    function hasOwn(object, key) {
        return Object.prototype.hasOwnProperty.call(object, key);
    }

    function isFiniteNumber(value) {
        return typeof value === 'number' && isFinite(value);
    }

    function clamp(value, low, high) {
        return Math.min(high, Math.max(low, value));
    }

    function trimmed(value) {
        return typeof value === 'string' ? value.trim() : '';
    }

    // ---- identifiers and the document payload -------------------------------------------------

    var IDENTIFIER = /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/;

    function isLoadIdentifier(text) {
        return typeof text === 'string' && IDENTIFIER.test(text);
    }

    // The load identifier of a loadBase64 call, echoed unchanged; null when there is none we
    // could answer for (the native side drops answers it cannot match anyway).
    function loadIdentifierOf(options) {
        if (!isObject(options)) return null;
        var text = trimmed(options.nativeLoadID);
        return isLoadIdentifier(text) ? text : null;
    }

    function PayloadError(message) {
        this.name = 'PayloadError';
        this.message = message;
    }
    PayloadError.prototype = Object.create(Error.prototype);
    PayloadError.prototype.constructor = PayloadError;

    // The renderer payload: base64 of the UTF-8 JSON of the active version. Throws a
    // PayloadError whose message says what is wrong; the page never shows a broken document.
    function decodePayload(base64) {
        if (typeof base64 !== 'string') throw new PayloadError('The preview document is missing.');
        if (base64.length === 0) throw new PayloadError('The preview document is empty.');
        var bytes = ASSETS.base64Bytes(base64);
        if (!bytes) throw new PayloadError('The preview document is not valid base64.');
        var text;
        try {
            text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
        } catch (error) {
            throw new PayloadError('The preview document is not UTF-8 text.');
        }
        var document;
        try {
            document = JSON.parse(text);
        } catch (error) {
            throw new PayloadError('The preview document is not JSON.');
        }
        if (!isObject(document)) throw new PayloadError("This file doesn't look like a Sarn session.");
        return document;
    }

    function toolCode(document) {
        return typeof document.code === 'string' ? document.code : '';
    }

    // ---- controls -------------------------------------------------------------------------

    var CONTROL_TYPES = {
        slider: 'slider', range: 'slider', number: 'number', color: 'color', text: 'text',
        textarea: 'text', asset: 'asset', button: 'button', select: 'dropdown',
        dropdown: 'dropdown', choice: 'dropdown', segmented: 'dropdown', toggle: 'toggle',
        boolean: 'toggle', checkbox: 'toggle',
    };

    function normalizedControlType(word) {
        var folded = typeof word === 'string' ? word.trim().toLowerCase() : '';
        return hasOwn(CONTROL_TYPES, folded) ? CONTROL_TYPES[folded] : null;
    }

    // Keys as the editor writes them, so that updateControl keys match the tool's.
    function normalizedControlKey(key) {
        var text = typeof key === 'string' ? key : typeof key === 'number' ? String(key) : '';
        return text.trim().replace(/[^A-Za-z0-9_-]+/g, '_').replace(/^_+|_+$/g, '');
    }

    function optionTexts(value) {
        if (Array.isArray(value)) {
            return value.filter(function (item) {
                return typeof item === 'string' || isFiniteNumber(item);
            }).map(function (item) {
                return typeof item === 'string' ? item.trim() : String(item);
            });
        }
        if (typeof value === 'string' || isFiniteNumber(value)) {
            return String(value).split(',').map(function (piece) {
                return piece.trim();
            }).filter(function (piece) {
                return piece.length > 0;
            });
        }
        return [];
    }

    function numberOrNull(value) {
        if (isFiniteNumber(value)) return value;
        if (typeof value === 'string' && value.trim() !== '' && value.trim() === value) {
            var parsed = Number(value);
            if (isFinite(parsed)) return parsed;
        }
        return null;
    }

    function isTruthyWord(value) {
        if (typeof value === 'boolean') return value;
        if (typeof value === 'number') return value !== 0 && !isNaN(value);
        if (typeof value === 'string') {
            return ['true', '1', 'yes', 'on'].indexOf(value.trim().toLowerCase()) >= 0;
        }
        return false;
    }

    var BACKGROUND_TOGGLE_KEYS = ['background_filled', 'filled_background', 'fill_background',
        'background_fill', 'show_background'];

    function schemaDefault(type, key, descriptor, options, min) {
        if (hasOwn(descriptor, 'defaultValue')) return descriptor.defaultValue;
        switch (type) {
        case 'color': return '#000000';
        case 'toggle': return BACKGROUND_TOGGLE_KEYS.indexOf(key.toLowerCase()) >= 0;
        case 'text': return '';
        case 'dropdown': return options.length > 0 ? options[0] : '';
        case 'slider':
        case 'number': return min === null ? 0 : min;
        default: return null;
        }
    }

    // The controls a tool declares: its schema's descriptors (keys cleaned and made unique as
    // the editor does), then the "cfg" entries no descriptor claims.
    function readControls(document) {
        var cfg = isObject(document.cfg) ? document.cfg : {};
        var schema = isObject(document.toolSchema) ? document.toolSchema : null;
        var list = schema && Array.isArray(schema.controls) ? schema.controls : [];
        var controls = [];
        var used = {};
        var claimed = {};
        list.forEach(function (descriptor, index) {
            if (!isObject(descriptor) || controls.length >= LIMITS.controlCount) return;
            var type = normalizedControlType(descriptor.type);
            if (!type) return;
            var rawKey = typeof descriptor.key === 'string' ? descriptor.key : type + '_' + (index + 1);
            var key = normalizedControlKey(rawKey);
            if (!key) return;
            if (hasOwn(used, key)) {
                var suffix = 2;
                while (hasOwn(used, key + '_' + suffix)) suffix++;
                key = key + '_' + suffix;
            }
            used[key] = true;
            claimed[key.toLowerCase()] = true;
            if (type === 'asset' && key.toLowerCase() === 'primary_asset' &&
                trimmed(descriptor.role) === 'legacy') return;
            var options = optionTexts(descriptor.options);
            var min = numberOrNull(descriptor.min);
            var entry = isObject(cfg[key]) ? cfg[key] : null;
            var raw = entry && hasOwn(entry, 'value') ? entry.value
                : schemaDefault(type, key, descriptor, options, min);
            controls.push({
                key: key, type: type, value: raw, options: options, min: min,
                max: numberOrNull(descriptor.max),
                action: type === 'button' ? normalizedControlKey(descriptor.action) || key : null,
            });
        });
        Object.keys(cfg).forEach(function (key) {
            if (key.charAt(0) === '_' || !isObject(cfg[key]) || hasOwn(used, key)) return;
            if (hasOwn(claimed, normalizedControlKey(key).toLowerCase())) return;
            if (controls.length >= LIMITS.controlCount) return;
            var entry = cfg[key];
            controls.push({
                key: key, type: typeof entry.type === 'string' ? entry.type : 'slider',
                value: entry.value, options: optionTexts(entry.options),
                min: numberOrNull(entry.min), max: numberOrNull(entry.max), action: null,
            });
        });
        return controls;
    }

    // The value a tool sees for a control of the given type: toggles are booleans, sliders and
    // numbers finite numbers (a numeric text counts), the rest texts.
    function coerceControlValue(type, raw, fallback) {
        var folded = typeof type === 'string' ? type.trim().toLowerCase() : '';
        var kind = normalizedControlType(folded) || folded;
        if (kind === 'toggle') return isTruthyWord(raw);
        if (kind === 'slider' || kind === 'number') {
            if (typeof raw === 'boolean') return raw ? 1 : 0;
            var number = numberOrNull(typeof raw === 'string' ? raw.trim() : raw);
            if (number !== null) return number;
            var backup = numberOrNull(fallback);
            return backup === null ? 0 : backup;
        }
        if (kind === 'color' || kind === 'text' || kind === 'dropdown') {
            if (typeof raw === 'string') return raw;
            if (isFiniteNumber(raw)) return String(raw);
            return typeof fallback === 'string' ? fallback : kind === 'color' ? '#000000' : '';
        }
        if (typeof raw === 'boolean' || isFiniteNumber(raw) || typeof raw === 'string') return raw;
        return '';
    }

    // Asset items as the tool sees them: name, MIME type and data URL, nothing else. Only
    // inline data passes, so no document can point the tool at a path.
    function assetItemsForTool(assetState, key) {
        if (!isObject(assetState)) return [];
        var field = ASSETS.storedField(assetState.fields, key);
        var items = field && Array.isArray(field.items) ? field.items : [];
        return items.filter(isObject).slice(0, LIMITS.assetItems).map(function (item) {
            var mime = typeof item.mime === 'string' ? item.mime
                : typeof item.mimeType === 'string' ? item.mimeType : '';
            return {
                name: typeof item.name === 'string' ? item.name : '',
                mime: mime,
                dataUrl: ASSETS.inlineData(typeof item.dataUrl === 'string'
                    ? item.dataUrl.trim() : ''),
            };
        });
    }

    function assetControlKeys(controls) {
        return controls.filter(function (control) {
            return control.type === 'asset';
        }).map(function (control) {
            return control.key;
        });
    }

    // The document's asset state for the tool frame, with one field per asset control.
    function toolAssetState(assetState, controls) {
        return ASSETS.readToolAssetState(assetState, assetControlKeys(controls));
    }

    // key -> value for every control but buttons; asset keys -> their items.
    function toolConfig(controls, assetState) {
        var config = {};
        controls.forEach(function (control) {
            if (control.type === 'button') return;
            config[control.key] = control.type === 'asset'
                ? assetItemsForTool(assetState, control.key)
                : coerceControlValue(control.type, control.value, null);
        });
        return config;
    }

    function findControl(controls, key) {
        for (var i = 0; i < controls.length; i++) {
            if (controls[i].key === key) return controls[i];
        }
        return null;
    }

    // ---- messages to the native handler ---------------------------------------------------

    function withLoadIdentifier(message, loadId) {
        if (isLoadIdentifier(loadId)) message.nativeLoadID = loadId;
        return message;
    }

    // The controls the runtime found, with the values the tool now runs with.
    function controlSchemaMessage(document, controls, config, loadId) {
        var source = isObject(document.cfg) ? document.cfg : {};
        var cfg = {};
        Object.keys(source).forEach(function (key) {
            cfg[key] = isObject(source[key]) ? Object.assign({}, source[key]) : source[key];
        });
        controls.forEach(function (control) {
            if (control.type === 'button' || control.type === 'asset') return;
            var entry = isObject(cfg[control.key]) ? cfg[control.key] : {};
            entry.value = config[control.key];
            cfg[control.key] = entry;
        });
        var message = withLoadIdentifier({ type: 'control-schema' }, loadId);
        message.cfg = cfg;
        if (isObject(document.toolSchema)) message.toolSchema = document.toolSchema;
        if (isObject(document.assets)) message.assets = assetsWithoutContent(document.assets);
        return message;
    }

    // The application reads the assets of a schema report only to type the asset controls (their
    // fields, items, kinds and names), so the report leaves out what the items hold: the data
    // URLs and SVG texts would make it as large as the document.
    var assetContentKeys = ['dataUrl', 'dataURL', 'data_url', 'svgText', 'text', 'outerHTML'];
    var assetLocationKeys = ['url', 'src', 'objectUrl', 'objectURL'];

    function assetItemWithoutContent(item) {
        if (!isObject(item)) return item;
        var copy = Object.assign({}, item);
        assetContentKeys.forEach(function (key) { delete copy[key]; });
        assetLocationKeys.forEach(function (key) {
            if (typeof copy[key] === 'string' && /^data:/i.test(copy[key])) delete copy[key];
        });
        return copy;
    }

    function assetItemsWithoutContent(items) {
        return Array.isArray(items) ? items.map(assetItemWithoutContent) : items;
    }

    function assetsWithoutContent(assets) {
        var copy = Object.assign({}, assets);
        copy.items = assetItemsWithoutContent(assets.items);
        if (!('items' in assets)) delete copy.items;
        if (isObject(assets.fields)) {
            copy.fields = {};
            Object.keys(assets.fields).forEach(function (key) {
                var field = assets.fields[key];
                copy.fields[key] = isObject(field) && 'items' in field
                    ? Object.assign({}, field, { items: assetItemsWithoutContent(field.items) })
                    : field;
            });
        }
        return copy;
    }

    function documentRenderedMessage(loadId, status, detail) {
        var message = withLoadIdentifier({ type: 'document-rendered' }, loadId);
        message.status = status;
        if (typeof detail === 'string' && detail) message.message = detail;
        return message;
    }

    function renderMetricsMessage(size, framesPerSecond) {
        return {
            type: 'render-metrics',
            width: size ? size.width : 0,
            height: size ? size.height : 0,
            fps: framesPerSecond,
        };
    }

    function metricsKey(size, framesPerSecond) {
        return (size ? size.width + 'x' + size.height : 'none') + '@' + framesPerSecond;
    }

    function assetPlaybackStateMessage(report) {
        return {
            type: 'asset-playback-state', key: report.key, playing: report.playing,
            currentTime: report.currentTime, duration: report.duration,
        };
    }

    // ---- render settings ------------------------------------------------------------------

    function normalizedSize(width, height) {
        var w = Math.round(Number(width) || 0);
        var h = Math.round(Number(height) || 0);
        return w > 0 && h > 0 ? { width: w, height: h } : null;
    }

    // An override ratio from the frame attribute or the settings object; null when unusable.
    function parseRatioOverride(value) {
        var number = typeof value === 'string' ? Number(value.trim()) : value;
        if (!isFiniteNumber(number) || number <= 0) return null;
        return Math.min(number, LIMITS.devicePixelRatio);
    }

    function readRenderSettings(value) {
        var settings = isObject(value) ? value : {};
        var custom = settings.mode === 'custom';
        return {
            mode: custom ? 'custom' : 'auto',
            outputSize: custom ? normalizedSize(settings.width, settings.height) : null,
            devicePixelRatio: parseRatioOverride(settings.devicePixelRatio),
        };
    }

    function effectiveDevicePixelRatio(override, windowRatio) {
        var forced = parseRatioOverride(override);
        if (forced !== null) return forced;
        return isFiniteNumber(windowRatio) && windowRatio > 0 ? windowRatio : 1;
    }

    // The frame's own size in device pixels, used until the tool reports its canvas.
    function fallbackFrameSize(cssWidth, cssHeight, ratio) {
        return normalizedSize(cssWidth * ratio, cssHeight * ratio);
    }

    // ---- typography -----------------------------------------------------------------------

    function cappedText(value, fallback, limit) {
        if (typeof value !== 'string') return fallback;
        var text = value.trim();
        return text ? text.slice(0, limit) : fallback;
    }

    function toolTypography(state) {
        var source = isObject(state) ? state : {};
        return {
            familyStack: cappedText(source.familyStack, 'serif', LIMITS.shortText),
            fontWeight: cappedText(source.fontWeight, '400', LIMITS.shortText),
            fontStyle: cappedText(source.fontStyle, 'normal', LIMITS.shortText),
            fontStretch: cappedText(source.fontStretch, 'normal', LIMITS.shortText),
            fontVariationSettings: cappedText(source.fontVariationSettings, 'normal',
                LIMITS.shortText),
            sampleText: cappedText(source.sampleText, DEFAULT_SAMPLE_TEXT, LIMITS.sampleText),
        };
    }

    // ---- stage background and overlays ----------------------------------------------------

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
    // does not list go in front of the listed ones (instances, then images, then texts).
    function stackLayers(overlays) {
        var all = overlays.sarnInstances.slice();
        overlays.imageOverlays.forEach(function (item) {
            var id = layerIdOf(item);
            if (id && nonEmptyText(item.dataUrl)) all.push({ id: id, kind: 'image', item: item });
        });
        overlays.textOverlays.forEach(function (item) {
            var id = layerIdOf(item);
            if (id && nonEmptyText(item.text)) all.push({ id: id, kind: 'text', item: item });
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

    // Where an overlay sits on a stage of W x H CSS pixels: x and y are its centre and width
    // and height its size, all as fractions of the stage; rotation in degrees.
    function overlayBox(item, stageWidth, stageHeight, defaultHeight) {
        var width = Math.max(0, numberOr(item.width, 0.36)) * stageWidth;
        var height = Math.max(0, numberOr(item.height, defaultHeight)) * stageHeight;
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

    function objectFit(fitMode) {
        var mode = trimmed(fitMode).toLowerCase();
        if (mode === 'fit' || mode === 'contain') return 'contain';
        if (mode === 'stretch') return 'fill';
        return 'cover';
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

    // Font sizes, line heights and tracking are fractions of the stage height (tracking in
    // thousandths of the font size).
    function textOverlayStyle(item, stageHeight) {
        var fontSize = clamp(numberOr(item.fontSize, 0.072), 0, 10) * stageHeight;
        var lineHeight = clamp(numberOr(item.lineHeight, numberOr(item.fontSize, 0.072) * 1.08),
            0, 10) * stageHeight;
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
            letterSpacing: numberOr(item.tracking, 0) / 1000,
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

    // ---- webcam -------------------------------------------------------------------------

    var WEBCAM_ACTIONS = ['requestAccess', 'stop', 'toggle', 'flip', 'setCanvasFeed'];

    function initialWebcamState(document) {
        var saved = isObject(document) && isObject(document.webcamUi) ? document.webcamUi : {};
        return {
            permission: 'idle', enabled: false, active: false, busy: false,
            facingMode: saved.facingMode === 'environment' ? 'environment' : 'user',
            trackingStatus: 'idle', trackingMessage: '', trackingError: '',
            canvasFeedVisible: isTruthyWord(saved.canvasFeedVisible),
        };
    }

    function readWebcamCommand(payload) {
        if (!isObject(payload) || WEBCAM_ACTIONS.indexOf(payload.action) < 0) return null;
        var command = { action: payload.action };
        if (typeof payload.canvasFeedVisible === 'boolean') {
            command.canvasFeedVisible = payload.canvasFeedVisible;
        }
        return command;
    }

    // One command applied to the camera state. The effect tells the page what to do with the
    // device: 'start', 'stop', 'restart' (another camera) or null.
    function reduceWebcamCommand(state, command) {
        var next = Object.assign({}, state);
        var live = state.active || state.busy;
        switch (command.action) {
        case 'requestAccess':
            if (live) return { state: next, effect: null };
            next.enabled = true;
            next.busy = true;
            return { state: next, effect: 'start' };
        case 'stop':
            next.enabled = false;
            next.active = false;
            next.busy = false;
            return { state: next, effect: live ? 'stop' : null };
        case 'toggle':
            return reduceWebcamCommand(state, { action: live ? 'stop' : 'requestAccess' });
        case 'flip':
            next.facingMode = state.facingMode === 'environment' ? 'user' : 'environment';
            if (live) next.busy = true;
            return { state: next, effect: live ? 'restart' : null };
        case 'setCanvasFeed':
            next.canvasFeedVisible = hasOwn(command, 'canvasFeedVisible')
                ? command.canvasFeedVisible : !state.canvasFeedVisible;
            return { state: next, effect: null };
        default:
            return { state: next, effect: null };
        }
    }

    function webcamStarted(state) {
        return Object.assign({}, state, {
            permission: 'granted', enabled: true, active: true, busy: false, trackingError: '',
        });
    }

    function webcamFailed(state, errorName, message) {
        var denied = ['NotAllowedError', 'SecurityError', 'PermissionDeniedError'];
        return Object.assign({}, state, {
            permission: denied.indexOf(errorName) >= 0 ? 'denied' : 'error',
            enabled: false, active: false, busy: false,
            trackingError: cappedText(message, 'The camera could not be started.', LIMITS.shortText),
        });
    }

    function webcamStateMessage(state) {
        return {
            type: 'webcam-state',
            state: {
                permission: state.permission, enabled: state.enabled, active: state.active,
                busy: state.busy, facingMode: state.facingMode,
                trackingStatus: state.trackingStatus, trackingMessage: state.trackingMessage,
                trackingError: state.trackingError, canvasFeedVisible: state.canvasFeedVisible,
            },
        };
    }

    // ---- messages from the tool frame -----------------------------------------------------

    function boundedNumber(value, low, high) {
        return isFiniteNumber(value) && value >= low && value <= high;
    }

    function shortKey(value) {
        return typeof value === 'string' && value.length > 0 && value.length <= LIMITS.keyLength;
    }

    // The checked content of a message the tool frame posted, or null. The caller has already
    // made sure the message came from the current frame's window.
    function checkFrameMessage(data) {
        if (!isObject(data) || data.channel !== FRAME_CHANNEL || typeof data.kind !== 'string') {
            return null;
        }
        switch (data.kind) {
        case 'hello':
        case 'webcam-frame-request':
        case 'webcam-release':
            return { kind: data.kind };
        case 'metrics':
            if (!boundedNumber(data.width, 0, LIMITS.pixelSide) ||
                !boundedNumber(data.height, 0, LIMITS.pixelSide) ||
                !boundedNumber(data.fps, 0, LIMITS.framesPerSecond)) return null;
            return {
                kind: 'metrics', size: normalizedSize(data.width, data.height),
                fps: Math.round(data.fps),
            };
        case 'webcam-request':
            if (!boundedNumber(data.requestId, 1, LIMITS.requestId) ||
                Math.floor(data.requestId) !== data.requestId) return null;
            return { kind: 'webcam-request', requestId: data.requestId };
        case 'playback-state':
            if (!shortKey(data.key) || typeof data.playing !== 'boolean' ||
                !boundedNumber(data.currentTime, 0, LIMITS.mediaSeconds) ||
                !boundedNumber(data.duration, 0, LIMITS.mediaSeconds)) return null;
            return {
                kind: 'playback-state', key: data.key, playing: data.playing,
                currentTime: data.currentTime, duration: data.duration,
            };
        default:
            return null;
        }
    }

    function frameMessage(kind, fields) {
        return Object.assign({ channel: FRAME_CHANNEL, kind: kind }, fields || {});
    }

    // ---- assets -------------------------------------------------------------------------

    /*
     * The document's assets as a tool sees them: reading the asset-state JSON, SVG source,
     * media sources and the playback decisions. Self-contained, like the shim: it is also
     * serialised into the tool frame, so the page and the frame share one reading.
     */
    function assetKit(limits) {
        'use strict';
        var MODES = {
            'single-image': 'single-image', image: 'single-image', 'multi-image': 'multi-image',
            'image-set': 'multi-image', images: 'multi-image', svg: 'svg', model3d: 'model3d',
            'model-3d': 'model3d', '3d-model': 'model3d', video: 'video', audio: 'audio',
        };
        var FIELD_KINDS = {
            'image-set': 'image-set', 'multi-image': 'image-set', audio: 'audio', video: 'video',
            svg: 'svg', model3d: 'model3d', 'model-3d': 'model3d', '3d-model': 'model3d',
        };
        var DEFAULT_MIME = {
            svg: 'image/svg+xml', model3d: 'model/gltf-binary', video: 'video/mp4',
            audio: 'audio/mpeg',
        };
        var AUDIO_BINS = 1024;
        var BASE64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
        var BASE64_VALUES = new Int16Array(128).fill(-1);
        for (var b = 0; b < BASE64.length; b++) BASE64_VALUES[BASE64.charCodeAt(b)] = b;

        function isObject(value) {
            return value !== null && typeof value === 'object' && !Array.isArray(value);
        }

        function hasOwn(object, key) {
            return Object.prototype.hasOwnProperty.call(object, key);
        }

        // Trimmed text of a string or a finite number; null for anything else.
        function textOf(value) {
            if (typeof value === 'string') return value.trim();
            if (typeof value === 'number' && isFinite(value)) return String(value);
            return null;
        }

        function firstText(object, keys) {
            for (var i = 0; i < keys.length; i++) {
                var text = textOf(object[keys[i]]);
                if (text) return text;
            }
            return '';
        }

        // Standard base64 with padding into bytes; null when the text is not that. Our own
        // decoder: atob gives a binary string twice the size of the bytes.
        function base64Bytes(text) {
            if (typeof text !== 'string' || text.length % 4 !== 0) return null;
            var padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
            var bytes = new Uint8Array((text.length / 4) * 3 - padding);
            var out = 0;
            for (var i = 0; i < text.length; i += 4) {
                var quad = 0;
                for (var j = 0; j < 4; j++) {
                    var code = text.charCodeAt(i + j);
                    var value = code < 128 ? BASE64_VALUES[code] : -1;
                    if (value < 0) {
                        if (code !== 61 || i + 4 !== text.length || j < 4 - padding) return null;
                        value = 0;
                    }
                    quad = (quad << 6) | value;
                }
                if (out < bytes.length) bytes[out++] = (quad >> 16) & 255;
                if (out < bytes.length) bytes[out++] = (quad >> 8) & 255;
                if (out < bytes.length) bytes[out++] = quad & 255;
            }
            return bytes;
        }

        function assetMode(value) {
            var word = typeof value === 'string' ? value.trim().toLowerCase() : '';
            return hasOwn(MODES, word) ? MODES[word] : 'none';
        }

        function fieldKind(value) {
            var word = typeof value === 'string' ? value.trim().toLowerCase() : '';
            return hasOwn(FIELD_KINDS, word) ? FIELD_KINDS[word] : 'image';
        }

        // The editor stores fields under lower-case cleaned keys; a control keeps its own case.
        function fieldKey(key) {
            return String(key).trim().toLowerCase().replace(/[^a-z0-9_-]+/g, '_')
                .replace(/^_+|_+$/g, '');
        }

        function storedField(fields, key) {
            if (!isObject(fields)) return null;
            if (isObject(fields[key])) return fields[key];
            var folded = fieldKey(key);
            return hasOwn(fields, folded) && isObject(fields[folded]) ? fields[folded] : null;
        }

        // Only inline data is a source; never a path or another scheme.
        function inlineData(text) {
            return text && text.length <= limits.dataUrlLength && /^data:/i.test(text) ? text : '';
        }

        function remoteUrl(text) {
            return text && text.length <= limits.urlLength && /^https:\/\/[^\s/]/i.test(text)
                ? text : '';
        }

        function readItem(value, index) {
            if (!isObject(value)) return null;
            var kind = (firstText(value, ['kind']) || 'image').toLowerCase()
                .slice(0, limits.keyLength);
            var candidate = firstText(value, ['url', 'src', 'objectUrl', 'objectURL']);
            var dataUrl = firstText(value, ['dataUrl', 'dataURL', 'data_url']);
            if (!dataUrl && /^data:/.test(candidate)) dataUrl = candidate;
            var id = textOf(value.id);
            var item = {
                id: (id === null ? 'asset-' + (index + 1) : id).slice(0, limits.keyLength),
                kind: kind,
                name: (firstText(value, ['name', 'fileName', 'filename']) || 'Asset')
                    .slice(0, limits.shortText),
                mime: (firstText(value, ['mime', 'mimeType', 'contentType']) ||
                    (hasOwn(DEFAULT_MIME, kind) ? DEFAULT_MIME[kind] : 'image/png'))
                    .slice(0, limits.shortText),
                dataUrl: inlineData(dataUrl),
            };
            var url = remoteUrl(candidate);
            if (url) item.url = url;
            var svgText = firstText(value, ['svgText', 'text', 'outerHTML']);
            if (svgText && svgText.length <= limits.svgTextLength) item.svgText = svgText;
            return item;
        }

        function readItems(list) {
            var items = [];
            if (!Array.isArray(list)) return items;
            for (var i = 0; i < list.length && items.length < limits.assetItems; i++) {
                var item = readItem(list[i], i);
                if (item) items.push(item);
            }
            return items;
        }

        function revisionOf(value) {
            var number = typeof value === 'string' && /^[+-]?\d+$/.test(value) ? Number(value)
                : value;
            return typeof number === 'number' && isFinite(number) && number > 0
                ? Math.floor(number) : 0;
        }

        // The asset-state JSON (object or text) as the tool sees it. Fields are made for the
        // given keys (the tool's asset controls), or for every stored field when none are given.
        // Global items only count while a mode is chosen, as in the editor's own model.
        function readToolAssetState(value, fieldKeys) {
            var source = value;
            if (typeof source === 'string') {
                try {
                    source = JSON.parse(source);
                } catch (error) {
                    source = null;
                }
            }
            if (!isObject(source)) source = {};
            var mode = assetMode(textOf(source.mode));
            var keys = Array.isArray(fieldKeys) ? fieldKeys
                : isObject(source.fields) ? Object.keys(source.fields) : [];
            var fields = {};
            keys.slice(0, limits.controlCount).forEach(function (key) {
                if (typeof key !== 'string' || !key || key.length > limits.keyLength) return;
                var stored = storedField(source.fields, key);
                fields[key] = {
                    key: key, kind: fieldKind(stored && stored.kind),
                    items: readItems(stored && stored.items),
                };
            });
            return {
                mode: mode, revision: revisionOf(source.revision),
                items: mode === 'none' ? [] : readItems(source.items), fields: fields,
            };
        }

        var ITEM_KEYS = ['id', 'kind', 'name', 'mime', 'dataUrl', 'url', 'svgText'];

        function sameItems(a, b) {
            if (a.length !== b.length) return false;
            for (var i = 0; i < a.length; i++) {
                for (var k = 0; k < ITEM_KEYS.length; k++) {
                    if (a[i][ITEM_KEYS[k]] !== b[i][ITEM_KEYS[k]]) return false;
                }
            }
            return true;
        }

        function sameToolAssetState(a, b) {
            if (!a || !b || a.mode !== b.mode || a.revision !== b.revision ||
                !sameItems(a.items, b.items)) return false;
            var keys = Object.keys(a.fields);
            if (keys.length !== Object.keys(b.fields).length) return false;
            return keys.every(function (key) {
                var other = b.fields[key];
                return !!other && other.kind === a.fields[key].kind &&
                    sameItems(a.fields[key].items, other.items);
            });
        }

        function publicItem(item) {
            return {
                id: item.id, kind: item.kind, name: item.name, mime: item.mime,
                dataUrl: item.dataUrl,
            };
        }

        function publicAssetState(state) {
            return { mode: state.mode, items: state.items.map(publicItem) };
        }

        function fieldOf(state, key) {
            if (typeof key !== 'string' || !key) return null;
            if (hasOwn(state.fields, key)) return state.fields[key];
            var folded = fieldKey(key);
            for (var name in state.fields) {
                if (hasOwn(state.fields, name) && fieldKey(name) === folded) {
                    return state.fields[name];
                }
            }
            return null;
        }

        // Where a media element or a picture loads the item from: its data, else its address.
        function mediaSource(item) {
            return item ? item.dataUrl || item.url || '' : '';
        }

        function imageItems(items) {
            return items.filter(function (item) {
                return item.kind === 'image' && !!mediaSource(item);
            });
        }

        function isSvgItem(item) {
            return item.kind === 'svg' || /^image\/svg\+xml\b/i.test(item.mime);
        }

        function percentDecoded(text) {
            return text.replace(/(?:%[0-9A-Fa-f]{2})+/g, function (run) {
                try {
                    return decodeURIComponent(run);
                } catch (error) {
                    return run;
                }
            });
        }

        // The text a data URL carries (base64 or percent-encoded), read as UTF-8; null when
        // it is not one or its bytes are not UTF-8.
        function dataUrlText(url) {
            var comma = url.indexOf(',');
            if (!/^data:/i.test(url) || comma < 0) return null;
            var payload = url.slice(comma + 1);
            if (!/;\s*base64\s*$/i.test(url.slice(0, comma))) return percentDecoded(payload);
            var compact = payload.replace(/[\t\n\f\r ]+/g, '');
            if (compact.length % 4 > 1) compact += compact.length % 4 === 2 ? '==' : '=';
            var bytes = base64Bytes(compact);
            if (!bytes) return null;
            try {
                return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
            } catch (error) {
                return null;
            }
        }

        function svgSource(item) {
            if (item.svgText) return item.svgText;
            return item.dataUrl ? dataUrlText(item.dataUrl) : null;
        }

        function firstSvgSource(items) {
            for (var i = 0; i < items.length; i++) {
                if (isSvgItem(items[i])) return svgSource(items[i]);
            }
            return null;
        }

        // The item the runtime's own <video> or <audio> element plays.
        function mediaItem(items) {
            for (var i = 0; i < items.length; i++) {
                var kind = items[i].kind;
                var playable = kind === 'video' || kind === 'audio';
                if (playable && mediaSource(items[i])) return items[i];
            }
            return null;
        }

        // A command without a field key is for the document's own asset.
        function playbackRoute(command) {
            var key = command && command.fieldKey;
            return typeof key === 'string' && key.length > 0 ? { scope: 'field', key: key }
                : { scope: 'runtime' };
        }

        function playbackTime(value) {
            return typeof value === 'number' && isFinite(value) && value >= 0 &&
                value <= limits.mediaSeconds ? value : null;
        }

        // What a command does to one element, given whether it is paused. A seek without a
        // usable time does nothing rather than jumping to the start.
        function playbackSteps(command, paused) {
            var action = command && command.action;
            if (action === 'pause') return [{ op: 'pause' }];
            if (action === 'stop') return [{ op: 'pause' }, { op: 'seek', time: 0 }];
            if (action === 'toggle') return [{ op: paused ? 'play' : 'pause' }];
            if (action === 'seek') {
                var time = playbackTime(command.currentTime);
                return time === null ? [] : [{ op: 'seek', time: time }];
            }
            return [];
        }

        return {
            AUDIO_BINS: AUDIO_BINS,
            base64Bytes: base64Bytes,
            assetMode: assetMode,
            fieldKey: fieldKey,
            storedField: storedField,
            inlineData: inlineData,
            readItems: readItems,
            readToolAssetState: readToolAssetState,
            sameToolAssetState: sameToolAssetState,
            publicItem: publicItem,
            publicAssetState: publicAssetState,
            fieldOf: fieldOf,
            mediaSource: mediaSource,
            imageItems: imageItems,
            dataUrlText: dataUrlText,
            svgSource: svgSource,
            firstSvgSource: firstSvgSource,
            mediaItem: mediaItem,
            playbackRoute: playbackRoute,
            playbackTime: playbackTime,
            playbackSteps: playbackSteps,
        };
    }

    // ---- the tool frame ------------------------------------------------------------------

    /*
     * Runs first inside the sandboxed tool frame (serialised into its document, so it may use
     * nothing from outside its own body). It gives the tool its API and talks to the viewer
     * page by window messages only.
     *
     * Camera: a MediaStream cannot cross the sandbox, and the frame (an opaque origin) gets no
     * camera of its own. The page owns the camera; the frame asks it for one frame at a time,
     * receives each as a transferred ImageBitmap, draws it on a private canvas and hands the
     * tool that canvas's captureStream(). One frame is in flight at a time, so a slow tool
     * never queues bitmaps.
     */
    function toolFrameShim(win, boot, kit, makeAssets) {
        'use strict';
        var CHANNEL = 'sarn-frame-v1';
        var host = win.parent;
        var framed = !!host && host !== win;
        var listeners = { control: [], action: [], typography: [], webcam: [] };
        var cfg = boot && boot.cfg && typeof boot.cfg === 'object' ? boot.cfg : {};
        var typography = {};
        var ratioOverride = positive(boot && boot.devicePixelRatio);
        var camera = { active: false, wanted: false, stream: null, canvas: null, waiting: false };
        var pendingRequests = {};
        var nextRequest = 1;

        function positive(value) {
            return typeof value === 'number' && isFinite(value) && value > 0 ? value : null;
        }

        function post(kind, fields) {
            if (!framed) return;
            var message = { channel: CHANNEL, kind: kind };
            for (var key in fields) message[key] = fields[key];
            try {
                host.postMessage(message, '*');
            } catch (error) {
                // the page went away
            }
        }

        function emit(name, args) {
            listeners[name].slice().forEach(function (listener) {
                try {
                    listener.apply(null, args);
                } catch (error) {
                    win.setTimeout(function () { throw error; }, 0);
                }
            });
        }

        function subscriber(name) {
            return function (listener) {
                if (typeof listener !== 'function') return function () {};
                listeners[name].push(listener);
                if (name === 'webcam' && camera.active) {
                    var stream = startStream();
                    win.setTimeout(function () { listener({ active: true, stream: stream }); }, 0);
                }
                return function () {
                    var index = listeners[name].indexOf(listener);
                    if (index >= 0) listeners[name].splice(index, 1);
                };
            };
        }

        function setTypography(source) {
            var keys = ['familyStack', 'fontWeight', 'fontStyle', 'fontStretch',
                'fontVariationSettings', 'sampleText'];
            keys.forEach(function (key) {
                if (source && typeof source[key] === 'string') typography[key] = source[key];
            });
        }
        setTypography(boot && boot.typography);

        // The device pixel ratio the editor asks for (custom render sizes), else the real one.
        var ratioDescriptor = Object.getOwnPropertyDescriptor(win, 'devicePixelRatio');
        function realRatio() {
            try {
                if (ratioDescriptor && ratioDescriptor.get) return ratioDescriptor.get.call(win);
                if (ratioDescriptor) return ratioDescriptor.value;
            } catch (error) {
                // fall through
            }
            return 1;
        }
        try {
            Object.defineProperty(win, 'devicePixelRatio', {
                configurable: true, enumerable: true,
                get: function () { return ratioOverride || realRatio(); },
                set: function () {},
            });
        } catch (error) {
            // an engine that refuses keeps its own ratio
        }

        function startStream() {
            if (camera.stream) return camera.stream;
            var canvas = win.document.createElement('canvas');
            if (typeof canvas.captureStream !== 'function') return null;
            canvas.width = 640;
            canvas.height = 480;
            camera.canvas = canvas;
            camera.stream = canvas.captureStream();
            pump();
            return camera.stream;
        }

        function pump() {
            if (!camera.stream || camera.waiting) return;
            camera.waiting = true;
            post('webcam-frame-request', {});
        }

        function drawFrame(bitmap) {
            camera.waiting = false;
            if (camera.stream && camera.canvas) {
                if (camera.canvas.width !== bitmap.width) camera.canvas.width = bitmap.width;
                if (camera.canvas.height !== bitmap.height) camera.canvas.height = bitmap.height;
                camera.canvas.getContext('2d').drawImage(bitmap, 0, 0);
            }
            if (typeof bitmap.close === 'function') bitmap.close();
            win.requestAnimationFrame(pump);
        }

        function stopStream() {
            if (!camera.stream) return;
            camera.stream.getTracks().forEach(function (track) { track.stop(); });
            camera.stream = null;
            camera.canvas = null;
            camera.waiting = false;
            post('webcam-release', {});
        }

        function requestWebcam() {
            camera.wanted = true;
            if (camera.active && camera.stream) return Promise.resolve(camera.stream);
            return new Promise(function (resolve, reject) {
                var id = nextRequest++;
                pendingRequests[id] = { resolve: resolve, reject: reject };
                post('webcam-request', { requestId: id });
                if (!framed) answerRequest(id, false, 'The camera is only available in the editor.');
            });
        }

        function answerRequest(id, ok, message) {
            var pending = pendingRequests[id];
            if (!pending) return;
            delete pendingRequests[id];
            if (!ok) {
                pending.reject(new Error(message || 'The camera is off.'));
                return;
            }
            camera.active = true;
            var stream = startStream();
            if (stream) pending.resolve(stream);
            else pending.reject(new Error('This engine cannot make a camera stream.'));
        }

        function setCameraActive(active) {
            if (active === camera.active) return;
            camera.active = active;
            if (!active) {
                stopStream();
                Object.keys(pendingRequests).forEach(function (id) {
                    answerRequest(Number(id), false, 'The camera was switched off.');
                });
                emit('webcam', [{ active: false, stream: null }]);
                return;
            }
            var want = camera.wanted || listeners.webcam.length > 0;
            emit('webcam', [{ active: true, stream: want ? startStream() : null }]);
        }

        // Media the tool plays from its asset fields, found by the data URL they play.
        function mediaKey(element) {
            var source = element.currentSrc || element.src || '';
            if (!source) return null;
            for (var key in cfg) {
                var items = cfg[key];
                if (!Array.isArray(items)) continue;
                for (var i = 0; i < items.length; i++) {
                    if (items[i] && items[i].dataUrl === source) return key;
                }
            }
            return null;
        }

        function finiteTime(value) {
            return typeof value === 'number' && isFinite(value) && value >= 0 ? value : 0;
        }

        var lastReport = typeof WeakMap === 'function' ? new WeakMap() : null;
        function reportMedia(event) {
            var element = event.target;
            if (!element || !/^(AUDIO|VIDEO)$/.test(element.tagName || '')) return;
            var now = Date.now();
            if (event.type === 'timeupdate' && lastReport) {
                if (now - (lastReport.get(element) || 0) < 250) return;
            }
            var key = mediaKey(element);
            if (!key) return;
            if (lastReport) lastReport.set(element, now);
            post('playback-state', {
                key: key, playing: !element.paused && !element.ended,
                currentTime: finiteTime(element.currentTime), duration: finiteTime(element.duration),
            });
        }
        ['play', 'pause', 'ended', 'loadedmetadata', 'seeked', 'timeupdate'].forEach(function (type) {
            win.document.addEventListener(type, reportMedia, true);
        });

        var assets = makeAssets(win, kit, boot && boot.assets, reportMedia);

        // Every media element of the page and the asset runtime's own, each once.
        function allMedia() {
            var found = Array.prototype.slice.call(win.document.querySelectorAll('audio, video'));
            assets.elements().forEach(function (element) {
                if (found.indexOf(element) < 0) found.push(element);
            });
            return found;
        }

        // A field's command reaches the media playing that field's items; one without a field
        // key reaches the document's own asset only.
        function applyPlayback(message) {
            var route = kit.playbackRoute(message);
            if (route.scope === 'runtime') {
                assets.command(message);
                return;
            }
            allMedia().forEach(function (element) {
                if (mediaKey(element) === route.key) assets.run(element, message);
            });
        }

        // Size of what the tool draws: its canvas "c", else its largest canvas, else its first
        // image or drawing, else the frame itself in device pixels.
        function measure() {
            var doc = win.document;
            var ratio = win.devicePixelRatio || 1;
            var main = doc.getElementById('c');
            if (main && main.tagName === 'CANVAS' && main.width > 0 && main.height > 0) {
                return [main.width, main.height];
            }
            var best = null;
            Array.prototype.forEach.call(doc.getElementsByTagName('canvas'), function (canvas) {
                var w = canvas.width || canvas.clientWidth;
                var h = canvas.height || canvas.clientHeight;
                if (w > 0 && h > 0 && (!best || w * h > best[0] * best[1])) best = [w, h];
            });
            if (best) return best;
            var image = doc.getElementsByTagName('img')[0];
            if (image) {
                var iw = image.naturalWidth || image.width;
                var ih = image.naturalHeight || image.height;
                if (iw > 0 && ih > 0) return [iw, ih];
            }
            return [win.innerWidth * ratio, win.innerHeight * ratio];
        }

        var frames = 0;
        var windowStart = win.performance.now();
        function tick() {
            frames++;
            var elapsed = win.performance.now() - windowStart;
            if (elapsed >= 500) {
                var size = measure();
                post('metrics', {
                    width: Math.round(size[0]), height: Math.round(size[1]),
                    fps: Math.round(frames * 1000 / elapsed),
                });
                frames = 0;
                windowStart = win.performance.now();
            }
            win.requestAnimationFrame(tick);
        }

        function onMessage(event) {
            if (event.source !== host) return;
            var data = event.data;
            if (!data || typeof data !== 'object' || data.channel !== CHANNEL) return;
            var key = typeof data.key === 'string' && data.key.length <= 256 ? data.key : null;
            switch (data.kind) {
            case 'control':
                if (!key) return;
                cfg[key] = data.value;
                emit('control', [key, data.value]);
                break;
            case 'action':
                if (key) emit('action', [key, typeof data.action === 'string' ? data.action : key]);
                break;
            case 'assets':
                if (!data.values || typeof data.values !== 'object') return;
                Object.keys(data.values).forEach(function (name) {
                    if (!Array.isArray(data.values[name])) return;
                    cfg[name] = data.values[name];
                    emit('control', [name, cfg[name]]);
                });
                break;
            case 'typography':
                setTypography(data.typography);
                emit('typography', [typography]);
                break;
            case 'ratio':
                ratioOverride = positive(data.value);
                try {
                    win.dispatchEvent(new win.Event('resize'));
                } catch (error) {
                    // nothing listens
                }
                break;
            case 'webcam':
                setCameraActive(data.active === true);
                break;
            case 'webcam-answer':
                answerRequest(data.requestId, data.ok === true, String(data.message || ''));
                break;
            case 'webcam-frame':
                if (data.bitmap && typeof data.bitmap.width === 'number') drawFrame(data.bitmap);
                break;
            case 'asset-state':
                assets.receive(data.state);
                break;
            case 'playback':
                applyPlayback(data);
                break;
            case 'stop':
                allMedia().forEach(function (element) {
                    assets.run(element, { action: 'pause' });
                });
                setCameraActive(false);
                break;
            }
        }

        var sarn = {
            cfg: cfg,
            onControl: subscriber('control'),
            onAction: subscriber('action'),
            typography: typography,
            onTypography: subscriber('typography'),
            requestWebcam: requestWebcam,
            onWebcam: subscriber('webcam'),
            assets: assets.runtime,
        };
        win.sarn = sarn;
        win.__SARN_ASSET_RUNTIME = assets.runtime;
        win.__SARN_TYPOGRAPHY_RUNTIME = typography;
        win.sarn_request_webcam = requestWebcam;
        win.addEventListener('message', onMessage);
        win.requestAnimationFrame(tick);
        post('hello', {});
    }

    /*
     * The document's own asset inside the tool frame (window.__SARN_ASSET_RUNTIME). Serialised
     * into the frame beside the shim, so it uses nothing from outside its own body. Pictures
     * are <img> elements on data (or https) URLs and SVG is handed over as text: nothing of an
     * asset is ever parsed as markup here. Media never starts on its own.
     */
    function assetFrameRuntime(win, kit, initial, onMediaEvent) {
        'use strict';
        var MEDIA_EVENTS = ['play', 'pause', 'ended', 'loadedmetadata', 'seeked', 'timeupdate'];
        var state = kit.readToolAssetState(initial);
        var listeners = [];
        var images = {};
        var media = { video: null, audio: null, sources: { video: '', audio: '' }, item: null };
        var options = { muted: false, loop: false };
        var audio = { context: null, analyser: null, data: null, pending: false };
        var silence = new Uint8Array(kit.AUDIO_BINS);

        // One element per item id and source. Sources are not used as keys: they can be tens
        // of megabytes, and two lists may hold different items under one made-up id.
        function imageFor(item) {
            var source = kit.mediaSource(item);
            var entries = images[item.id] || (images[item.id] = []);
            for (var i = 0; i < entries.length; i++) {
                if (entries[i].source === source) return entries[i].element;
            }
            var element = win.document.createElement('img');
            element.decoding = 'async';
            if (/^https:/i.test(source)) element.crossOrigin = 'anonymous';
            element.src = source;
            if (typeof element.decode === 'function') element.decode().catch(function () {});
            entries.push({ source: source, element: element });
            return element;
        }

        function pruneImages() {
            var live = {};
            var lists = [state.items];
            Object.keys(state.fields).forEach(function (key) {
                lists.push(state.fields[key].items);
            });
            lists.forEach(function (items) {
                items.forEach(function (item) {
                    (live[item.id] = live[item.id] || []).push(kit.mediaSource(item));
                });
            });
            Object.keys(images).forEach(function (id) {
                images[id] = images[id].filter(function (entry) {
                    return !!live[id] && live[id].indexOf(entry.source) >= 0;
                });
                if (images[id].length === 0) delete images[id];
            });
        }

        // The analyser joins only once the context runs, so audio is never routed into a
        // context the engine keeps suspended (which would silence it).
        function connectAnalyser() {
            var Context = win.AudioContext || win.webkitAudioContext;
            if (audio.analyser || audio.pending || typeof Context !== 'function') return;
            audio.pending = true;
            try {
                var context = audio.context || (audio.context = new Context());
                var running = context.state === 'running' ? Promise.resolve() : context.resume();
                Promise.resolve(running).then(function () {
                    audio.pending = false;
                    if (context.state !== 'running' || audio.analyser || !media.audio) return;
                    var analyser = context.createAnalyser();
                    analyser.fftSize = kit.AUDIO_BINS * 2;
                    context.createMediaElementSource(media.audio).connect(analyser);
                    analyser.connect(context.destination);
                    audio.data = new Uint8Array(analyser.frequencyBinCount);
                    audio.analyser = analyser;
                }).catch(function () { audio.pending = false; });
            } catch (error) {
                audio.pending = false;
            }
        }

        function mediaElement(kind) {
            if (media[kind]) return media[kind];
            var element = win.document.createElement(kind);
            element.preload = 'auto';
            element.autoplay = false;
            if (kind === 'video') element.playsInline = true;
            MEDIA_EVENTS.forEach(function (type) {
                element.addEventListener(type, function (event) {
                    // Once the tool puts it in its page, the page's own listener reports it.
                    if (!element.isConnected) onMediaEvent(event);
                });
            });
            if (kind === 'audio') element.addEventListener('playing', connectAnalyser);
            media[kind] = element;
            return element;
        }

        function release(kind) {
            var element = media[kind];
            if (!element || !media.sources[kind]) return;
            media.sources[kind] = '';
            try {
                element.pause();
                element.removeAttribute('src');
                element.load();
            } catch (error) {
                // an element that never loaded
            }
        }

        // Points the runtime's element at the state's video or audio; a new source waits paused.
        function syncMedia() {
            var item = kit.mediaItem(state.items);
            ['video', 'audio'].forEach(function (kind) {
                if (!item || item.kind !== kind) release(kind);
            });
            media.item = item;
            if (!item) return;
            var element = mediaElement(item.kind);
            element.muted = options.muted;
            element.loop = options.loop;
            var source = kit.mediaSource(item);
            if (media.sources[item.kind] === source) return;
            release(item.kind);
            element.crossOrigin = /^https:/i.test(source) ? 'anonymous' : null;
            element.src = source;
            media.sources[item.kind] = source;
        }

        function current() {
            return media.item ? media[media.item.kind] : null;
        }

        function run(element, command) {
            if (!element) return;
            kit.playbackSteps(command, element.paused).forEach(function (step) {
                try {
                    if (step.op === 'pause') element.pause();
                    else if (step.op === 'seek') element.currentTime = step.time;
                    else {
                        var started = element.play();
                        if (started && typeof started.catch === 'function') {
                            started.catch(function () {});
                        }
                    }
                } catch (error) {
                    // media without a source
                }
            });
        }

        function replace(next) {
            if (kit.sameToolAssetState(state, next)) return;
            state = next;
            pruneImages();
            syncMedia();
            listeners.slice().forEach(function (listener) {
                try {
                    listener(kit.publicAssetState(state));
                } catch (error) {
                    win.setTimeout(function () { throw error; }, 0);
                }
            });
        }

        // A live view of one asset field: it always answers from the current state.
        function fieldView(key) {
            var found = kit.fieldOf(state, key);
            if (!found) return null;
            var name = found.key;
            function field() {
                return kit.fieldOf(state, name) || { kind: found.kind, items: [] };
            }
            var view = {
                key: name,
                getSvg: function () { return kit.firstSvgSource(field().items); },
                getImages: function () { return kit.imageItems(field().items).map(imageFor); },
                getPrimaryImage: function () {
                    var first = kit.imageItems(field().items)[0];
                    return first ? imageFor(first) : null;
                },
            };
            Object.defineProperty(view, 'kind', {
                enumerable: true, get: function () { return field().kind; },
            });
            Object.defineProperty(view, 'items', {
                enumerable: true, get: function () { return field().items.map(kit.publicItem); },
            });
            return Object.freeze(view);
        }

        function setFlag(name, value) {
            options[name] = !!value;
            ['video', 'audio'].forEach(function (kind) {
                if (media[kind]) media[kind][name] = options[name];
            });
        }

        syncMedia();

        var runtime = Object.freeze({
            getState: function () { return kit.publicAssetState(state); },
            getPrimaryImage: function () {
                var first = kit.imageItems(state.items)[0];
                return first ? imageFor(first) : null;
            },
            getImages: function () { return kit.imageItems(state.items).map(imageFor); },
            getVideoElement: function () {
                return media.item && media.item.kind === 'video' ? media.video : null;
            },
            getVideo: function () { return runtime.getVideoElement(); },
            getSvg: function () { return kit.firstSvgSource(state.items); },
            getAudioData: function () {
                if (!media.item || media.item.kind !== 'audio' || !audio.analyser) {
                    silence.fill(0);
                    return silence;
                }
                audio.analyser.getByteFrequencyData(audio.data);
                return audio.data;
            },
            play: function () {
                var element = current();
                if (!element) return Promise.resolve(false);
                try {
                    return Promise.resolve(element.play()).then(function () { return true; },
                        function () { return false; });
                } catch (error) {
                    return Promise.resolve(false);
                }
            },
            pause: function () { run(current(), { action: 'pause' }); },
            togglePlayback: function () { run(current(), { action: 'toggle' }); },
            setCurrentTime: function (time) {
                run(current(), { action: 'seek', currentTime: time });
            },
            setMuted: function (muted) { setFlag('muted', muted); },
            setLoop: function (loop) { setFlag('loop', loop); },
            subscribe: function (listener) {
                if (typeof listener !== 'function') return function () {};
                listeners.push(listener);
                return function () {
                    var index = listeners.indexOf(listener);
                    if (index >= 0) listeners.splice(index, 1);
                };
            },
            setState: function (value) {
                replace(kit.readToolAssetState(value, Object.keys(state.fields)));
            },
            getField: fieldView,
        });

        return {
            runtime: runtime,
            receive: function (value) { replace(kit.readToolAssetState(value)); },
            command: function (command) { run(current(), command); },
            run: run,
            elements: function () {
                return [media.video, media.audio].filter(function (element) { return !!element; });
            },
        };
    }

    // JSON that is safe inside a script element of an HTML document.
    function scriptJson(value) {
        return JSON.stringify(value).replace(/</g, '\\u003c').replace(/>/g, '\\u003e')
            .replace(/&/g, '\\u0026').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
    }

    // The tool's settings repeat each asset (its control value, its field, the document's own
    // slot): the frame's document carries each long data URL once, in a table the frame reads
    // back before anything uses it.
    var MEDIA_INLINE_LENGTH = 4096;

    function packMedia(value) {
        var media = [];
        var indexOf = new Map();
        function walk(node) {
            if (typeof node === 'string') {
                if (node.length < MEDIA_INLINE_LENGTH || node.slice(0, 5) !== 'data:') return node;
                var at = indexOf.get(node);
                if (at === undefined) {
                    at = media.length;
                    media.push(node);
                    indexOf.set(node, at);
                }
                return { __sarnMedia: at };
            }
            if (Array.isArray(node)) return node.map(walk);
            if (isObject(node)) {
                var copy = {};
                Object.keys(node).forEach(function (key) { copy[key] = walk(node[key]); });
                return copy;
            }
            return node;
        }
        return { value: walk(value), media: media };
    }

    // Runs inside the frame, written out as text: it may use nothing outside itself.
    function unpackMedia(value, media) {
        function walk(node) {
            if (Array.isArray(node)) return node.map(walk);
            if (!node || typeof node !== 'object') return node;
            var keys = Object.keys(node);
            if (keys.length === 1 && keys[0] === '__sarnMedia') {
                var text = media[node.__sarnMedia];
                return typeof text === 'string' ? text : '';
            }
            var copy = {};
            keys.forEach(function (key) { copy[key] = walk(node[key]); });
            return copy;
        }
        return walk(value);
    }

    var LEADING_DOCTYPE = /^(\s*(?:<!--[\s\S]*?-->\s*)*<!doctype[^>]*>)/i;

    // The tool frame's document: the tool's own HTML with the shim placed before anything of
    // the tool can run (right after a leading doctype, so the document keeps its mode).
    function buildPreviewHtml(code, boot) {
        var packed = packMedia(boot);
        var shim = '<script>(' + toolFrameShim.toString() + ')(window, (' +
            unpackMedia.toString() + ')(' + scriptJson(packed.value) + ', ' +
            scriptJson(packed.media) + '), (' + assetKit.toString() + ')(' + scriptJson(LIMITS) +
            '), ' + assetFrameRuntime.toString() + ');</' + 'script>';
        var text = typeof code === 'string' ? code : '';
        var doctype = LEADING_DOCTYPE.exec(text);
        var at = doctype ? doctype[1].length : 0;
        return text.slice(0, at) + shim + text.slice(at);
    }

    // ---- the page bridge ------------------------------------------------------------------------
    //
    // The one object the application calls (window.sarnBridge): the runtime's own functions
    // (loadBase64, updateControl, …) plus what the application does to the page around them:
    // the document transfer (read from a private address, or sent in chunks), the page states (appearance, grid, render settings,
    // overlay editing), the metrics observer, and the resize pulse, snapshot and stop of a page.
    // It touches only the window it is given, and only when called.

    var LOCKED_OVERLAY_STYLE = [
        '.sarn-overlay-visual-layer, .sarn-overlay-guide-layer, .sarn-overlay-tool-root, ' +
            '.sarn-overlay-panel-root { pointer-events: none !important; }',
        '.sarn-overlay-item { pointer-events: none !important; }',
        '.sarn-overlay-frame, .sarn-overlay-action, .sarn-overlay-handle, .sarn-overlay-guide ' +
            '{ display: none !important; }',
    ].join('\n');

    var GRID_ID = '__sarnNativeGridOverlay';

    function gridStyleText() {
        var scope = '#' + GRID_ID;
        return [
            scope + '{position:fixed;inset:0;z-index:2147483450;pointer-events:none;overflow:hidden;}',
            scope + ' .sarn-native-grid-margin-area{position:absolute;background:rgba(255,35,4,0.10);}',
            scope + ' .sarn-native-grid-frame{position:absolute;box-sizing:border-box;' +
                'border:1px solid #ff2304;}',
            scope + ' .sarn-native-grid-line{position:absolute;background:#ff2304;}',
            scope + ' .sarn-native-grid-line.is-vertical{top:0;bottom:0;width:1px;' +
                'transform:translateX(-0.5px);}',
            scope + ' .sarn-native-grid-line.is-horizontal{left:0;right:0;height:1px;' +
                'transform:translateY(-0.5px);}',
        ].join('\n');
    }

    // The grid's numbers: a value that is not a number counts as 0 (margin, opacity) or 1
    // (columns, rows), then each is clamped to what can be drawn.
    function gridLayout(settings) {
        var number = function (value, fallback) {
            return (typeof value === 'number' && !isNaN(value)) ? value : fallback;
        };
        var clamp = function (value, low, high) { return Math.min(high, Math.max(low, value)); };
        return {
            margin: clamp(number(settings.marginPercent, 0), 0, 45),
            opacity: clamp(number(settings.opacityPercent, 0) / 100, 0, 1),
            columns: clamp(Math.round(number(settings.columns, 1)), 1, 24),
            rows: clamp(Math.round(number(settings.rows, 1)), 1, 24),
        };
    }

    function errorText(error) {
        return (error && error.message) ? error.message : String(error);
    }

    // The only way a message reaches the application's "sarnLog" handler; a page opened without
    // the application stays quiet.
    function postToApplication(view, message) {
        try {
            view.webkit.messageHandlers.sarnLog.postMessage(message);
        } catch (ignored) {
            // no application on the other side
        }
    }

    function createPageBridge(view, runtime) {
        runtime = isObject(runtime) ? runtime : {};
        var page = view.document;

        function post(type, payload) {
            var message = { type: type };
            for (var key in payload) {
                if (Object.prototype.hasOwnProperty.call(payload, key)) message[key] = payload[key];
            }
            postToApplication(view, message);
        }

        function later(fn, delay) {
            view.setTimeout(function () {
                try { fn(); } catch (ignored) { /* the page moved on */ }
            }, delay);
        }

        function fireResize(target) {
            try {
                if (target) target.dispatchEvent(new view.Event('resize'));
            } catch (ignored) {
                // a frame that went away
            }
        }

        function previewFrame() {
            return page.querySelector('.sarn-frame');
        }

        function styleElement(id) {
            var style = page.getElementById(id);
            if (!style) {
                style = page.createElement('style');
                style.id = id;
                (page.head || page.documentElement).appendChild(style);
            }
            return style;
        }

        // ---- the document transfer: a buffer per load, filled chunk by chunk ----

        function loadBuffer(loadID) {
            var buffer = view.__sarnNativeLoadBuffer;
            if (!buffer || buffer.nativeLoadID !== loadID) {
                throw new Error('The preview load buffer was reset.');
            }
            return buffer;
        }

        // The transfer begun last; a read of an older one that ends later is dropped.
        var latestTransfer = null;

        function beginLoad(loadID, expectedLength) {
            latestTransfer = null;
            view.__sarnNativeLoadBuffer = { nativeLoadID: loadID, chunks: [], expectedLength: expectedLength };
            return true;
        }

        // Hands a whole document to the runtime and says how that went.
        function deliver(loadID, text, expectedLength) {
            try {
                if (typeof runtime.loadBase64 !== 'function') throw new Error('The preview was not ready.');
                if (text.length !== expectedLength) {
                    throw new Error('The preview document transfer was incomplete.');
                }
                runtime.loadBase64(text, { nativeLoadID: loadID });
                post('native-load-dispatched', { base64Length: text.length, nativeLoadID: loadID });
            } catch (error) {
                post('native-load-error', { nativeLoadID: loadID, message: errorText(error) });
            }
        }

        // Reads the document the application offers at a private address of this page (served
        // once), then hands it over like a finished buffer.
        function loadFromAddress(loadID, address, expectedLength) {
            delete view.__sarnNativeLoadBuffer;
            var transfer = {};
            latestTransfer = transfer;
            if (typeof runtime.loadBase64 !== 'function') {
                post('native-load-error', { nativeLoadID: loadID, message: 'The preview was not ready.' });
                return false;
            }
            var fail = function (message) {
                if (latestTransfer !== transfer) return;
                latestTransfer = null;
                post('native-load-error', { nativeLoadID: loadID, message: message });
            };
            var request = new view.XMLHttpRequest();
            request.onload = function () {
                if (latestTransfer !== transfer) return;
                if (request.status !== 200 || typeof request.responseText !== 'string') {
                    fail('The preview document could not be read.');
                    return;
                }
                latestTransfer = null;
                deliver(loadID, request.responseText, expectedLength);
            };
            request.onerror = function () { fail('The preview document could not be read.'); };
            request.open('GET', address);
            request.overrideMimeType('text/plain; charset=utf-8');
            request.send();
            return true;
        }

        function appendLoadChunk(loadID, chunk) {
            var buffer = loadBuffer(loadID);
            buffer.chunks.push(chunk);
            return buffer.chunks.length;
        }

        // Hands the joined document to the runtime; every failure reaches the application as
        // "native-load-error", the success as "native-load-dispatched".
        function finishLoad(loadID) {
            var buffer;
            try {
                buffer = loadBuffer(loadID);
                if (typeof runtime.loadBase64 !== 'function') throw new Error('The preview was not ready.');
            } catch (error) {
                post('native-load-error', { nativeLoadID: loadID, message: errorText(error) });
                return undefined;
            }
            var text = buffer.chunks.join('');
            delete view.__sarnNativeLoadBuffer;
            deliver(loadID, text, buffer.expectedLength);
            return undefined;
        }

        function discardLoad() {
            return delete view.__sarnNativeLoadBuffer;
        }

        // ---- records the runtime takes in one call ----

        // entries: [[key, value], …], handed over one by one in their order.
        function applyControlUpdate(entries) {
            if (typeof runtime.updateControl !== 'function') return false;
            (Array.isArray(entries) ? entries : []).forEach(function (entry) {
                runtime.updateControl(entry[0], entry[1]);
            });
            return true;
        }

        // ---- page states ----

        function applyAppearance(state) {
            var root = page.documentElement;
            if (!root) return false;
            root.dataset.sarnAppearance = state.mode;
            root.style.colorScheme = state.colorScheme;
            return true;
        }

        function addBox(parent, className, styles) {
            var box = page.createElement('div');
            box.className = className;
            for (var key in styles) box.style[key] = styles[key];
            parent.appendChild(box);
            return box;
        }

        function applyGridSettings(settings) {
            try {
                view.__sarnNativeGridSettings = settings;
                if (typeof runtime.updateNativeGrid === 'function') runtime.updateNativeGrid(settings);
            } catch (ignored) {
                // the runtime's own grid is optional
            }
            var root = page.documentElement;
            var overlay = page.getElementById(GRID_ID);
            if (!settings || !settings.isVisible || !page.body) {
                if (overlay && overlay.parentNode) overlay.parentNode.removeChild(overlay);
                if (root) root.dataset.sarnNativeGrid = 'hidden';
                return true;
            }
            if (!overlay) {
                overlay = page.createElement('div');
                overlay.id = GRID_ID;
                page.body.appendChild(overlay);
            }
            styleElement('__sarnNativeGridStyle').textContent = gridStyleText();
            var layout = gridLayout(settings);
            while (overlay.firstChild) overlay.removeChild(overlay.firstChild);
            overlay.style.opacity = String(layout.opacity);
            var edge = layout.margin + '%';
            if (layout.margin > 0) {
                var band = 'sarn-native-grid-margin-area';
                addBox(overlay, band, { left: '0', right: '0', top: '0', height: edge });
                addBox(overlay, band, { left: '0', right: '0', bottom: '0', height: edge });
                addBox(overlay, band, { left: '0', width: edge, top: edge, bottom: edge });
                addBox(overlay, band, { right: '0', width: edge, top: edge, bottom: edge });
            }
            var frame = addBox(overlay, 'sarn-native-grid-frame', { left: edge, right: edge, top: edge, bottom: edge });
            for (var column = 1; column < layout.columns; column++) {
                addBox(frame, 'sarn-native-grid-line is-vertical', { left: (column / layout.columns * 100) + '%' });
            }
            for (var row = 1; row < layout.rows; row++) {
                addBox(frame, 'sarn-native-grid-line is-horizontal', { top: (row / layout.rows * 100) + '%' });
            }
            if (root) root.dataset.sarnNativeGrid = 'visible';
            return true;
        }

        function applyRenderSettings(settings) {
            view.__sarnRenderSettings = settings;
            var frame = previewFrame();
            if (frame) {
                var attribute = 'data-sarn-device-pixel-ratio-override';
                if (settings.devicePixelRatio && settings.devicePixelRatio > 0) {
                    frame.setAttribute(attribute, String(settings.devicePixelRatio));
                } else {
                    frame.removeAttribute(attribute);
                }
                fireResize(frame.contentWindow);
            }
            if (typeof view.__sarnPostRenderMetrics === 'function') {
                later(function () { view.__sarnPostRenderMetrics(true); }, 80);
            }
            return true;
        }

        function applyOverlayEditing(enabled) {
            var root = page.documentElement;
            if (!root) return false;
            root.dataset.sarnOverlayEditing = enabled ? 'editable' : 'locked';
            styleElement('__sarnOverlayEditingStyle').textContent = enabled ? '' : LOCKED_OVERLAY_STYLE;
            if (!enabled) {
                var panel = page.querySelector('.sarn-overlay-panel-root');
                if (panel) panel.innerHTML = '';
            }
            return true;
        }

        // ---- render metrics of a page that does not measure itself ----

        function normalizedSize(width, height) {
            var w = Math.round(Number(width) || 0);
            var h = Math.round(Number(height) || 0);
            return (w > 0 && h > 0) ? { width: w, height: h } : null;
        }

        function canvasSize(doc) {
            var main = doc.getElementById('c');
            if (main && String(main.tagName).toUpperCase() === 'CANVAS') {
                var own = normalizedSize(main.width, main.height);
                if (own) return own;
            }
            var best = null;
            var bestArea = 0;
            var list = doc.querySelectorAll('canvas');
            for (var i = 0; i < list.length; i++) {
                var w = list[i].width || list[i].clientWidth;
                var h = list[i].height || list[i].clientHeight;
                if (w > 0 && h > 0 && w * h > bestArea) {
                    best = { width: w, height: h };
                    bestArea = w * h;
                }
            }
            return best ? normalizedSize(best.width, best.height) : null;
        }

        function mediaSize(doc) {
            var image = doc.querySelector('img');
            if (image) {
                var imageSize = normalizedSize(image.naturalWidth || image.width, image.naturalHeight || image.height);
                if (imageSize) return imageSize;
            }
            var svg = doc.querySelector('svg');
            if (!svg) return null;
            try {
                var box = svg.viewBox && svg.viewBox.baseVal;
                if (box && box.width && box.height) return normalizedSize(box.width, box.height);
            } catch (ignored) {
                // no view box
            }
            var rect = svg.getBoundingClientRect();
            return normalizedSize(rect.width, rect.height);
        }

        function fallbackSize(frame) {
            var rect = frame.getBoundingClientRect();
            var ratio = view.devicePixelRatio;
            try {
                if (frame.contentWindow && frame.contentWindow.devicePixelRatio) {
                    ratio = frame.contentWindow.devicePixelRatio;
                }
            } catch (ignored) {
                ratio = view.devicePixelRatio;
            }
            if (typeof ratio !== 'number' || isNaN(ratio) || !ratio) ratio = 1;
            return normalizedSize(rect.width * ratio, rect.height * ratio);
        }

        function readFrameSize() {
            var frame = previewFrame();
            if (!frame) return null;
            var doc = null;
            try {
                doc = frame.contentDocument;
            } catch (ignored) {
                doc = null;
            }
            if (doc) {
                try {
                    var size = canvasSize(doc) || mediaSize(doc);
                    if (size) return size;
                } catch (ignored) {
                    // a document that cannot be measured
                }
            }
            return fallbackSize(frame);
        }

        // Installs the observer once per page; a page that measures itself has set the flag,
        // and later calls only ask for a post.
        function installRenderMetrics() {
            if (view.__sarnRenderMetricsObserverInstalled) {
                if (typeof view.__sarnPostRenderMetrics === 'function') view.__sarnPostRenderMetrics(true);
                return true;
            }
            view.__sarnRenderMetricsObserverInstalled = true;
            var frameCount = 0;
            var windowStart = view.performance.now();
            var fps = 0;
            var lastKey = '';
            var postMetrics = function (force) {
                try {
                    var size = readFrameSize();
                    var key = (size ? size.width + 'x' + size.height : 'none') + '@' + fps;
                    if (!force && key === lastKey) return;
                    lastKey = key;
                    post('render-metrics', { width: size ? size.width : 0, height: size ? size.height : 0, fps: fps });
                } catch (ignored) {
                    // measured again on the next tick
                }
            };
            view.__sarnPostRenderMetrics = postMetrics;
            var postLater = function (delay) { view.setTimeout(function () { postMetrics(true); }, delay); };
            var tick = function () {
                frameCount += 1;
                var now = view.performance.now();
                var elapsed = now - windowStart;
                if (elapsed >= 500) {
                    fps = Math.round(frameCount * 1000 / elapsed);
                    frameCount = 0;
                    windowStart = now;
                    postMetrics(true);
                }
                view.requestAnimationFrame(tick);
            };
            view.addEventListener('resize', function () { postLater(40); });
            if (page.body && typeof view.MutationObserver === 'function') {
                new view.MutationObserver(function () { postLater(40); }).observe(page.body, {
                    childList: true, subtree: true, attributes: true,
                    attributeFilter: ['style', 'class', 'data-sarn-device-pixel-ratio-override'],
                });
            }
            view.requestAnimationFrame(tick);
            postLater(80);
            postLater(260);
            view.setInterval(function () { postMetrics(false); }, 500);
            return true;
        }

        // ---- the page as a whole ----

        // Resize events for the page, the preview frame and the export frame: now, after 60 and
        // after 180 ms.
        function pulseResize() {
            var pulse = function () {
                fireResize(view);
                var frame = null;
                var exportFrame = null;
                try {
                    frame = previewFrame();
                } catch (ignored) { /* no frame */ }
                try {
                    exportFrame = page.getElementById('sarnExportFrame');
                    if (!exportFrame && frame && frame.contentDocument) {
                        exportFrame = frame.contentDocument.getElementById('sarnExportFrame');
                    }
                } catch (ignored) { /* a frame of another origin */ }
                try { fireResize(frame && frame.contentWindow); } catch (ignored) { /* gone */ }
                try { fireResize(exportFrame && exportFrame.contentWindow); } catch (ignored) { /* gone */ }
            };
            pulse();
            view.setTimeout(pulse, 60);
            view.setTimeout(pulse, 180);
            return true;
        }

        function describePage(label) {
            var text = function (value, limit) {
                if (value === undefined || value === null) return '';
                var result = String(value);
                return limit ? result.slice(0, limit) : result;
            };
            var body = page.body;
            var frames = [];
            var list = page.querySelectorAll('iframe');
            for (var i = 0; i < list.length; i++) {
                var frame = list[i];
                var entry = {
                    id: text(frame.id), className: text(frame.className),
                    width: frame.clientWidth || 0, height: frame.clientHeight || 0,
                    src: text(frame.getAttribute('src')), hasSrcdoc: frame.hasAttribute('srcdoc'),
                };
                try {
                    var inner = frame.contentDocument;
                    var innerBody = inner && inner.body;
                    entry.innerTitle = text(inner && inner.title);
                    entry.innerBodyClass = text(innerBody && innerBody.className);
                    entry.innerBodyText = text(innerBody && innerBody.innerText, 120);
                    entry.innerCanvasCount = inner ? inner.querySelectorAll('canvas').length : 0;
                    entry.innerFrameCount = inner ? inner.querySelectorAll('iframe').length : 0;
                    entry.innerBodyBg = innerBody
                        ? text((inner.defaultView || view).getComputedStyle(innerBody).backgroundColor) : '';
                } catch (error) {
                    entry.innerError = text(errorText(error));
                }
                frames.push(entry);
            }
            return {
                label: label, url: text(view.location.href), title: text(page.title),
                bodyClass: text(body && body.className), bodyText: text(body && body.innerText, 120),
                bodyHTML: text(body && body.innerHTML, 260), frames: frames,
                canvasCount: page.querySelectorAll('canvas').length,
            };
        }

        function callIfPresent(target, name, argument) {
            try {
                if (typeof target[name] === 'function') target[name](argument);
            } catch (ignored) { /* best effort */ }
        }

        function stopMedia(frameView) {
            try {
                var assetRuntime = frameView.__SARN_ASSET_RUNTIME;
                if (assetRuntime) {
                    callIfPresent(assetRuntime, 'pause');
                    callIfPresent(assetRuntime, 'setCurrentTime', 0);
                    callIfPresent(assetRuntime, 'setState', { version: 1, mode: 'none', updatedAt: Date.now(), items: [] });
                }
            } catch (ignored) { /* a window of another origin */ }
            try {
                var media = frameView.document.querySelectorAll('audio,video');
                for (var i = 0; i < media.length; i++) {
                    var element = media[i];
                    try { element.pause(); } catch (ignored) { /* not playing */ }
                    try {
                        var stream = element.srcObject;
                        if (stream && stream.getTracks) {
                            stream.getTracks().forEach(function (track) {
                                try { track.stop(); } catch (ignored) { /* already ended */ }
                            });
                        }
                    } catch (ignored) { /* no stream */ }
                    try { element.srcObject = null; } catch (ignored) { /* no stream */ }
                    try {
                        element.removeAttribute('src');
                        element.removeAttribute('srcset');
                    } catch (ignored) { /* no source */ }
                    try { element.load(); } catch (ignored) { /* nothing to reload */ }
                }
            } catch (ignored) { /* a window of another origin */ }
            try {
                var frames = frameView.document.querySelectorAll('iframe');
                for (var j = 0; j < frames.length; j++) {
                    try {
                        if (frames[j].contentWindow) stopMedia(frames[j].contentWindow);
                    } catch (ignored) { /* a window of another origin */ }
                }
            } catch (ignored) { /* a window of another origin */ }
        }

        // Stops the tool, its media and the asset runtime, and removes the preview frame.
        function stopPage() {
            callIfPresent(runtime, 'stopExecution', { removeFrame: true });
            stopMedia(view);
            try {
                var frame = previewFrame();
                if (frame && frame.parentNode) {
                    frame.removeAttribute('srcdoc');
                    frame.removeAttribute('src');
                    frame.parentNode.removeChild(frame);
                }
            } catch (ignored) { /* already gone */ }
            return true;
        }

        var bridge = {};
        Object.keys(runtime).forEach(function (name) { bridge[name] = runtime[name]; });
        var own = {
            beginLoad: beginLoad,
            appendLoadChunk: appendLoadChunk,
            finishLoad: finishLoad,
            loadFromAddress: loadFromAddress,
            discardLoad: discardLoad,
            applyControlUpdate: applyControlUpdate,
            applyAppearance: applyAppearance,
            applyGridSettings: applyGridSettings,
            applyRenderSettings: applyRenderSettings,
            applyOverlayEditing: applyOverlayEditing,
            installRenderMetrics: installRenderMetrics,
            pulseResize: pulseResize,
            describePage: describePage,
            stopPage: stopPage,
        };
        Object.keys(own).forEach(function (name) { bridge[name] = own[name]; });
        return Object.freeze(bridge);
    }

    return {
        FRAME_CHANNEL: FRAME_CHANNEL,
        LIMITS: LIMITS,
        isObject: isObject,
        isFiniteNumber: isFiniteNumber,
        clamp: clamp,
        isLoadIdentifier: isLoadIdentifier,
        loadIdentifierOf: loadIdentifierOf,
        PayloadError: PayloadError,
        decodePayload: decodePayload,
        toolCode: toolCode,
        normalizedControlKey: normalizedControlKey,
        readControls: readControls,
        coerceControlValue: coerceControlValue,
        assetItemsForTool: assetItemsForTool,
        toolAssetState: toolAssetState,
        packMedia: packMedia,
        unpackMedia: unpackMedia,
        assets: ASSETS,
        assetKit: assetKit,
        toolConfig: toolConfig,
        findControl: findControl,
        controlSchemaMessage: controlSchemaMessage,
        documentRenderedMessage: documentRenderedMessage,
        renderMetricsMessage: renderMetricsMessage,
        metricsKey: metricsKey,
        assetPlaybackStateMessage: assetPlaybackStateMessage,
        normalizedSize: normalizedSize,
        parseRatioOverride: parseRatioOverride,
        readRenderSettings: readRenderSettings,
        effectiveDevicePixelRatio: effectiveDevicePixelRatio,
        fallbackFrameSize: fallbackFrameSize,
        toolTypography: toolTypography,
        isTruthyWord: isTruthyWord,
        numberOrNull: numberOrNull,
        normalizedHexColor: normalizedHexColor,
        readOverlayState: readOverlayState,
        stageBackgroundCss: stageBackgroundCss,
        stackLayers: stackLayers,
        overlayBox: overlayBox,
        blendMode: blendMode,
        objectFit: objectFit,
        overlayMediaSource: overlayMediaSource,
        cssColor: cssColor,
        textOverlayStyle: textOverlayStyle,
        sarnLayerStyle: sarnLayerStyle,
        cameraFeedBox: cameraFeedBox,
        initialWebcamState: initialWebcamState,
        readWebcamCommand: readWebcamCommand,
        reduceWebcamCommand: reduceWebcamCommand,
        webcamStarted: webcamStarted,
        webcamFailed: webcamFailed,
        webcamStateMessage: webcamStateMessage,
        checkFrameMessage: checkFrameMessage,
        frameMessage: frameMessage,
        toolFrameShim: toolFrameShim,
        assetFrameRuntime: assetFrameRuntime,
        buildPreviewHtml: buildPreviewHtml,
        gridLayout: gridLayout,
        postToApplication: postToApplication,
        createPageBridge: createPageBridge,
    };
});
