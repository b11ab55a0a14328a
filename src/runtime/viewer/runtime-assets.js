/*
 * Assets: the kit that reads the document's asset state as a tool sees it (also written out
 * into the tool frame), and the page's own instance of it.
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

    var ASSETS = assetKit(LIMITS);

    Object.assign(core, {
        assets: ASSETS,
        assetKit: assetKit,
    });
});
