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
        return parsePayloadText(payloadText(bytes));
    }

    function payloadText(bytes) {
        if (!(bytes instanceof Uint8Array)) throw new PayloadError('The preview document is missing.');
        if (bytes.length === 0) throw new PayloadError('The preview document is empty.');
        try {
            return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
        } catch (error) {
            throw new PayloadError('The preview document is not UTF-8 text.');
        }
    }

    function parsePayloadText(text) {
        var document;
        try {
            document = JSON.parse(text);
        } catch (error) {
            throw new PayloadError('The preview document is not JSON.');
        }
        if (!isObject(document)) throw new PayloadError("This file doesn't look like a Sarn session.");
        return document;
    }

    // A string the payload holds as a JSON literal of plain characters (a data URL's base64, say)
    // is those very bytes between two quotes, and JSON that is safe in a script needs no more.
    var PLAIN_LITERAL = /^[\x20\x21\x23-\x25\x27-\x3b\x3d\x3f-\x5b\x5d-\x7e]*$/;
    var LITERAL_PROBE = 64;

    // For a payload of ASCII only (the application writes every other character as an escape,
    // so its character offsets are its byte offsets): a function giving a plain string's JSON
    // literal, quotes included, as a view of the payload's own bytes, or null where the payload
    // does not hold it so.
    function payloadLiterals(bytes, text) {
        if (bytes.length !== text.length) return null;
        return function (value) {
            if (typeof value !== 'string' || !PLAIN_LITERAL.test(value)) return null;
            var from = 0;
            for (;;) {
                var at = text.indexOf('"' + value.slice(0, LITERAL_PROBE), from);
                if (at < 0) return null;
                var end = at + 1 + value.length;
                if (text.charCodeAt(end) === 34 && text.slice(at + 1, end) === value) {
                    return bytes.subarray(at, end + 1);
                }
                from = at + 1;
            }
        };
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
        payloadText: payloadText,
        parsePayloadText: parsePayloadText,
        payloadLiterals: payloadLiterals,
        toolCode: toolCode,
    });
});
