/*
 * Load identifiers and the renderer payload (base64 of the active version's UTF-8 JSON, or that
 * JSON's bytes when the page read them from its private address).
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
    var trimmed = core.trimmed;
    var ASSETS = core.assets;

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
        return decodePayloadBytes(bytes);
    }

    // The payload's bytes, already out of base64 (as the page reads them from its private
    // address).
    function decodePayloadBytes(bytes) {
        if (!(bytes instanceof Uint8Array)) throw new PayloadError('The preview document is missing.');
        if (bytes.length === 0) throw new PayloadError('The preview document is empty.');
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

    Object.assign(core, {
        isLoadIdentifier: isLoadIdentifier,
        loadIdentifierOf: loadIdentifierOf,
        PayloadError: PayloadError,
        decodePayload: decodePayload,
        decodePayloadBytes: decodePayloadBytes,
        toolCode: toolCode,
    });
});
