/*
 * Render settings (output size, device-pixel ratio) and the tool's typography state.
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

    var DEFAULT_SAMPLE_TEXT = core.DEFAULT_SAMPLE_TEXT;
    var LIMITS = core.LIMITS;
    var isFiniteNumber = core.isFiniteNumber;
    var isObject = core.isObject;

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

    Object.assign(core, {
        normalizedSize: normalizedSize,
        parseRatioOverride: parseRatioOverride,
        readRenderSettings: readRenderSettings,
        effectiveDevicePixelRatio: effectiveDevicePixelRatio,
        fallbackFrameSize: fallbackFrameSize,
        cappedText: cappedText,
        toolTypography: toolTypography,
    });
});
