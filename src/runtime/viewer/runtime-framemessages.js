/*
 * Messages between the viewer page and the tool frame: what the frame may post, checked.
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

    var FRAME_CHANNEL = core.FRAME_CHANNEL;
    var LIMITS = core.LIMITS;
    var isFiniteNumber = core.isFiniteNumber;
    var isObject = core.isObject;
    var normalizedSize = core.normalizedSize;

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
        case 'pointer':
        case 'context':
            // Where the tool was pressed, in its frame's own pixels, and with which button.
            if (!boundedNumber(data.button, 0, 4) || Math.floor(data.button) !== data.button ||
                !boundedNumber(data.x, -LIMITS.pixelSide, LIMITS.pixelSide) ||
                !boundedNumber(data.y, -LIMITS.pixelSide, LIMITS.pixelSide)) return null;
            return { kind: data.kind, button: data.button, x: data.x, y: data.y };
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
        case 'snapshot':
            // The frame's picture of itself: a bitmap handed over, a strict PNG data URL, or
            // empty for none.
            if (!boundedNumber(data.requestId, 1, LIMITS.requestId) ||
                Math.floor(data.requestId) !== data.requestId) return null;
            if (data.bitmap !== undefined) {
                var bitmap = data.bitmap;
                if (!bitmap || typeof bitmap.close !== 'function' ||
                    !boundedNumber(bitmap.width, 1, LIMITS.pixelSide) ||
                    !boundedNumber(bitmap.height, 1, LIMITS.pixelSide)) return null;
                return { kind: 'snapshot', requestId: data.requestId, dataUrl: '', bitmap: bitmap };
            }
            if (typeof data.dataUrl !== 'string' || data.dataUrl.length > LIMITS.dataUrlLength) return null;
            return {
                kind: 'snapshot', requestId: data.requestId,
                dataUrl: core.isStrictPNGDataURL(data.dataUrl) ? data.dataUrl : '',
            };
        default:
            return null;
        }
    }

    function frameMessage(kind, fields) {
        return Object.assign({ channel: FRAME_CHANNEL, kind: kind }, fields || {});
    }

    Object.assign(core, {
        checkFrameMessage: checkFrameMessage,
        frameMessage: frameMessage,
    });
});
