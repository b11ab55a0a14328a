/*
 * Controls: the ones a tool declares, the values it sees, and its settings object.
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
    var hasOwn = core.hasOwn;
    var isFiniteNumber = core.isFiniteNumber;
    var isObject = core.isObject;
    var trimmed = core.trimmed;
    var ASSETS = core.assets;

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
    // numbers finite numbers (a numeric text counts), the rest texts. A slider whose value reads
    // as no number ("NaN", "Infinity", a word) runs at the fallback's number, else at its minimum,
    // else at 0: the number the sidebar shows for it.
    function coerceControlValue(type, raw, fallback, minimum) {
        var folded = typeof type === 'string' ? type.trim().toLowerCase() : '';
        var kind = normalizedControlType(folded) || folded;
        if (kind === 'toggle') return isTruthyWord(raw);
        if (kind === 'slider' || kind === 'number') {
            if (typeof raw === 'boolean') return raw ? 1 : 0;
            var number = numberOrNull(typeof raw === 'string' ? raw.trim() : raw);
            if (number !== null) return number;
            var backup = numberOrNull(fallback);
            if (backup !== null) return backup;
            return isFiniteNumber(minimum) ? minimum : 0;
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
                : coerceControlValue(control.type, control.value, null, control.min);
        });
        return config;
    }

    function findControl(controls, key) {
        for (var i = 0; i < controls.length; i++) {
            if (controls[i].key === key) return controls[i];
        }
        return null;
    }

    Object.assign(core, {
        normalizedControlKey: normalizedControlKey,
        numberOrNull: numberOrNull,
        isTruthyWord: isTruthyWord,
        readControls: readControls,
        coerceControlValue: coerceControlValue,
        assetItemsForTool: assetItemsForTool,
        toolAssetState: toolAssetState,
        toolConfig: toolConfig,
        findControl: findControl,
    });
});
