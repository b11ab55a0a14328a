'use strict';
// Decoding the renderer payload and reading the load identifier of a load call.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const base64 = (text) => Buffer.from(text, 'utf8').toString('base64');

test('a pretty UTF-8 document decodes to the same object, multi-byte characters included', () => {
    const document = { title: 'Grüße 🌊 «Sarn»', code: '<p>é</p>', cfg: { a: { value: 1 } } };
    for (const extra of ['', 'x', 'xy']) {
        // three lengths cover the three padding cases of base64
        const withExtra = Object.assign({}, document, { pad: extra });
        const decoded = core.decodePayload(base64(JSON.stringify(withExtra, null, 2) + '\n'));
        assert.deepEqual(decoded, withExtra);
    }
});

test('a payload the page cannot take fails with a message saying why', () => {
    const cases = [
        { name: 'no text', input: undefined, message: /missing/ },
        { name: 'empty text', input: '', message: /empty/ },
        { name: 'length not a multiple of four', input: 'abcde', message: /base64/ },
        { name: 'character outside the alphabet', input: 'ab$d', message: /base64/ },
        { name: 'padding in the middle', input: 'ab==abcd', message: /base64/ },
        { name: 'line break inside', input: base64('{"a":1}').replace(/^(....)/, '$1\n'), message: /base64/ },
        { name: 'bytes that are not UTF-8', input: Buffer.from([0x7b, 0xc3, 0x28, 0x7d]).toString('base64'), message: /UTF-8/ },
        { name: 'text that is not JSON', input: base64('{"a":'), message: /not JSON/ },
        { name: 'a JSON list', input: base64('[1,2]'), message: /Sarn session/ },
        { name: 'JSON null', input: base64('null'), message: /Sarn session/ },
    ];
    for (const row of cases) {
        assert.throws(() => core.decodePayload(row.input),
            (error) => error instanceof core.PayloadError && row.message.test(error.message), row.name);
    }
});

test('the bytes read from the private address decode as their base64 does, and fail alike', () => {
    const text = JSON.stringify({ title: 'Grüße 🌊', code: '<p>\u00e9</p>' }, null, 2) + '\n';
    const bytes = new Uint8Array(Buffer.from(text, 'utf8'));
    assert.deepEqual(core.decodePayloadBytes(bytes), core.decodePayload(base64(text)));
    const cases = [
        { name: 'no bytes', input: undefined, message: /missing/ },
        { name: 'a string instead', input: '{}', message: /missing/ },
        { name: 'empty', input: new Uint8Array(0), message: /empty/ },
        { name: 'not UTF-8', input: new Uint8Array([0x7b, 0xc3, 0x28, 0x7d]), message: /UTF-8/ },
        { name: 'not JSON', input: new Uint8Array(Buffer.from('{"a":')), message: /not JSON/ },
        { name: 'a JSON list', input: new Uint8Array(Buffer.from('[1]')), message: /Sarn session/ },
    ];
    for (const row of cases) {
        assert.throws(() => core.decodePayloadBytes(row.input),
            (error) => error instanceof core.PayloadError && row.message.test(error.message), row.name);
    }
});

test('only a canonical identifier is echoed as the load identifier', () => {
    const id = '6F9619FF-8B86-D011-B42D-00C04FC964FF';
    const cases = [
        [{ nativeLoadID: id }, id],
        [{ nativeLoadID: id.toLowerCase() }, id.toLowerCase()],
        [{ nativeLoadID: ' ' + id + ' ' }, id],
        [{ nativeLoadID: '{' + id + '}' }, null],
        [{ nativeLoadID: 'abc' }, null],
        [{ nativeLoadID: 42 }, null],
        [{ loadID: id }, null],
        [null, null],
        [undefined, null],
    ];
    for (const [options, expected] of cases) {
        assert.equal(core.loadIdentifierOf(options), expected, JSON.stringify(options));
    }
});
