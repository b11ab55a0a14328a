/*
 * Messages to the application's "sarnLog" handler, as the runtime builds them.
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
    var isLoadIdentifier = core.isLoadIdentifier;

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

    Object.assign(core, {
        controlSchemaMessage: controlSchemaMessage,
        documentRenderedMessage: documentRenderedMessage,
        renderMetricsMessage: renderMetricsMessage,
        metricsKey: metricsKey,
        assetPlaybackStateMessage: assetPlaybackStateMessage,
    });
});
