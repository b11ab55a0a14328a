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
        if (isObject(document.assets)) message.assets = document.assets;
        return message;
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
