/*
 * Editor runtime core, shared ground: the tool frame's channel name, the limits every reader
 * applies, and the small checks the other parts use.
 *
 * The core is the pure logic of the viewer page, one file per role, listed in load order in
 * runtime-modules.txt. Each file adds its functions to one object (window.SarnRuntimeCore in
 * the page) and reads what it needs of the files before it. The page builder inlines them in
 * that order as one script; node runs each file's part on one object for the unit tests. No
 * file touches the DOM on load; viewer.js wires the core to the page.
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

    var PNG_DATA_URL = /^data:image\/png;base64,([A-Za-z0-9+/]*={0,2})$/;

    // "data:image/png;base64," and strict base64: no line breaks, no other characters. A picture
    // the tool frame sends is checked so where it arrives and where the page draws it.
    function isStrictPNGDataURL(text) {
        if (typeof text !== 'string') return false;
        var match = PNG_DATA_URL.exec(text);
        return !!match && match[1].length > 0 && match[1].length % 4 === 0;
    }

    Object.assign(core, {
        FRAME_CHANNEL: FRAME_CHANNEL,
        LIMITS: LIMITS,
        DEFAULT_SAMPLE_TEXT: DEFAULT_SAMPLE_TEXT,
        isObject: isObject,
        hasOwn: hasOwn,
        isFiniteNumber: isFiniteNumber,
        clamp: clamp,
        trimmed: trimmed,
        isStrictPNGDataURL: isStrictPNGDataURL,
    });
});
