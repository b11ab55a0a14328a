/*
 * The canvas grid as the page knows it: whether the application shows it, marked on the root
 * ("visible" or "hidden") for the tool's runtime to read. The window draws the grid over the
 * canvas itself, outside the page, so the page's picture (stills, recordings, the mirror) never
 * holds it; the page draws none of it.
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

    function markNativeGrid(page, settings) {
        var root = page.documentElement;
        var shown = !!settings && typeof settings === 'object' && settings.isVisible === true;
        if (root) root.dataset.sarnNativeGrid = shown ? 'visible' : 'hidden';
        return true;
    }

    Object.assign(core, { markNativeGrid: markNativeGrid });
});
