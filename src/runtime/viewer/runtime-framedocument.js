/*
 * The tool frame's document: the tool's HTML with the shim and its boot data placed first.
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
    var isObject = core.isObject;
    var assetKit = core.assetKit;
    var toolFrameShim = core.toolFrameShim;
    var assetFrameRuntime = core.assetFrameRuntime;
    var postPassFrameRenderer = core.postPassFrameRenderer;
    var isSafePostEffectFilter = core.isSafePostEffectFilter;
    var postEffectFilterElement = core.postEffectFilterElement;
    var frameSnapshotTaker = core.frameSnapshotTaker;
    var addFrameFaces = core.addFrameFaces;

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

    // The media table as the parts of a Blob: each medium's JSON literal is the bytes
    // literalBytes gives for it (its literal as the document's own bytes hold it), else its text.
    function mediaTableParts(media, literalBytes) {
        var parts = ['['];
        media.forEach(function (text, index) {
            if (index > 0) parts.push(',');
            var bytes = literalBytes ? literalBytes(text) : null;
            parts.push(bytes || scriptJson(text));
        });
        parts.push(']');
        return parts;
    }

    // The tool frame's document as a Blob's parts: the tool's own HTML with the shim placed
    // before anything of the tool can run (right after a leading doctype, so the document keeps
    // its mode), and how many large media its table carries. The engine turns a long text into
    // a Blob's bytes slowly; a medium given as bytes (see mediaTableParts) is only copied.
    // The boot's faces (toolFaces): their rules go into a style element ahead of everything,
    // the shipped faces' bytes to the shim with the rest of the boot.
    function buildFrameDocumentParts(code, boot, literalBytes) {
        var given = isObject(boot) ? boot : {};
        var faces = isObject(given.faces) ? given.faces : null;
        var shimBoot = {};
        Object.keys(given).forEach(function (key) {
            if (key !== 'faces') shimBoot[key] = given[key];
        });
        if (faces && Array.isArray(faces.faces) && faces.faces.length > 0) shimBoot.fontFaces = faces.faces;
        var rules = faces && typeof faces.rules === 'string' && faces.rules ?
            '<style>' + faces.rules.replace(/<\/style/gi, '<\\/style') + '</style>' : '';
        var packed = packMedia(shimBoot);
        var before = rules + '<script>(' + toolFrameShim.toString() + ')(window, (' +
            unpackMedia.toString() + ')(' + scriptJson(packed.value) + ', ';
        var after = '), (' + assetKit.toString() + ')(' + scriptJson(LIMITS) +
            '), ' + assetFrameRuntime.toString() + ', function (win) { return (' +
            postPassFrameRenderer.toString() + ')(win, ' + isSafePostEffectFilter.toString() +
            ', ' + postEffectFilterElement.toString() + '); }, ' +
            frameSnapshotTaker.toString() + ', ' + addFrameFaces.toString() + ');</' +
            'script>';
        var text = typeof code === 'string' ? code : '';
        var doctype = LEADING_DOCTYPE.exec(text);
        var at = doctype ? doctype[1].length : 0;
        var parts = [text.slice(0, at), before].concat(mediaTableParts(packed.media, literalBytes),
            [after, text.slice(at)]);
        return { parts: parts, largeMedia: packed.media.length };
    }

    // The same document as one text.
    function buildFrameDocument(code, boot) {
        var built = buildFrameDocumentParts(code, boot, null);
        return { html: built.parts.join(''), largeMedia: built.largeMedia };
    }

    function buildPreviewHtml(code, boot) {
        return buildFrameDocument(code, boot).html;
    }

    Object.assign(core, {
        packMedia: packMedia,
        unpackMedia: unpackMedia,
        buildFrameDocument: buildFrameDocument,
        buildFrameDocumentParts: buildFrameDocumentParts,
        buildPreviewHtml: buildPreviewHtml,
    });
});
