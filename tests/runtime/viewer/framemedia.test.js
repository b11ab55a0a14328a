'use strict';
// The tool frame's large media: each carried once in the frame's document (which then goes to the
// frame by an address of the page's own, not as its srcdoc) and in place before the tool's first
// script.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');
const { bootFrame, plain } = require('./toolframe.js');

const CHANNEL = core.FRAME_CHANNEL;
// Data URLs from this length on go once into the document's media table and count as large;
// shorter ones and other texts stay where they are.
const INLINE_LENGTH = 4096;
const dataUrl = (mime, length, fill) => {
    const head = 'data:' + mime + ';base64,';
    return head + fill.repeat(length - head.length);
};
const PHOTO = dataUrl('image/png', 20000, 'P');
const CLIP = dataUrl('video/mp4', 30000, 'V');
const AT_LENGTH = dataUrl('image/png', INLINE_LENGTH, 'E');
const BELOW_LENGTH = dataUrl('image/png', INLINE_LENGTH - 1, 'B');
const LONG_TEXT = 'x'.repeat(INLINE_LENGTH * 2);

const controls = [{ key: 'photo', type: 'asset' }, { key: 'edge', type: 'asset' }, { key: 'icon', type: 'asset' }];
const fieldItem = (id, key, url, kind = 'image') => ({ id, kind, name: id, mime: url.slice(5, url.indexOf(';')), dataUrl: url, fieldKey: key });
const stored = {
    mode: 'video', items: [fieldItem('v', '', CLIP, 'video')],
    fields: {
        photo: { key: 'photo', kind: 'image', items: [fieldItem('p', 'photo', PHOTO)] },
        edge: { key: 'edge', kind: 'image', items: [fieldItem('e', 'edge', AT_LENGTH)] },
        icon: { key: 'icon', kind: 'image', items: [fieldItem('i', 'icon', BELOW_LENGTH)] },
    },
};
const BOOT = {
    cfg: {
        photo: [{ name: 'p', mime: 'image/png', dataUrl: PHOTO }],
        edge: [{ name: 'e', mime: 'image/png', dataUrl: AT_LENGTH }],
        icon: [{ name: 'i', mime: 'image/png', dataUrl: BELOW_LENGTH }],
        caption: LONG_TEXT,
    },
    typography: core.toolTypography(null),
    devicePixelRatio: null,
    assets: core.toolAssetState(stored, controls),
};

const copies = (text, part) => text.split(part).length - 1;

test('the frame document carries each large data URL once, in order, and counts them', () => {
    const built = core.buildFrameDocument('<!DOCTYPE html><p>tool</p>', BOOT);
    assert.equal(built.largeMedia, 3);
    for (const url of [PHOTO, CLIP, AT_LENGTH]) assert.equal(copies(built.html, url), 1, url.slice(0, 16));
    assert.ok(built.html.indexOf(PHOTO) < built.html.indexOf(AT_LENGTH), 'in the order the boot data first refers to them');
    assert.ok(built.html.indexOf(AT_LENGTH) < built.html.indexOf(CLIP));
    assert.equal(copies(built.html, BELOW_LENGTH), 2, 'a data URL below the length stays where it is, in its field and its control');
    assert.equal(copies(built.html, LONG_TEXT), 1, 'a long text that is no data URL stays where it is');
    assert.equal(built.html, core.buildPreviewHtml('<!DOCTYPE html><p>tool</p>', BOOT));
});

test('a medium the payload holds as plain bytes goes to the frame as those bytes, the document unchanged', () => {
    // The payload as the application writes it: ASCII only, other characters as escapes.
    const odd = PHOTO.slice(0, 100) + '"<&' + PHOTO.slice(103);
    const text = JSON.stringify({ title: 'Gr\u00fc\u00dfe', a: PHOTO.slice(0, 200) + 'Z', b: [PHOTO, CLIP], c: odd })
        .replace(/[\u0080-\uffff]/g, (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
    const bytes = new Uint8Array(Buffer.from(text, 'latin1'));
    const literals = core.payloadLiterals(bytes, core.payloadText(bytes));
    for (const [name, value, expected] of [
        ['a data URL, past a string that shares its beginning', PHOTO, JSON.stringify(PHOTO)],
        ['another', CLIP, JSON.stringify(CLIP)],
        ['with a quote, <, &: escaped in the payload', odd, null],
        ['not in the payload', AT_LENGTH, null],
    ]) {
        const found = literals(value);
        assert.equal(found === null ? null : Buffer.from(found).toString('latin1'), expected, name);
    }
    assert.equal(core.payloadLiterals(new Uint8Array(Buffer.from('{"a":"\u00e9"}')), '{"a":"\u00e9"}'), null,
        'a payload with characters beyond ASCII: offsets are not bytes');

    const boot = { cfg: { photo: PHOTO, clip: CLIP, odd: odd } };
    const built = core.buildFrameDocumentParts('<!DOCTYPE html><p>tool</p>', boot, literals);
    assert.equal(built.parts.filter((part) => part instanceof Uint8Array).length, 2);
    const joined = built.parts.map((part) => typeof part === 'string' ? part : Buffer.from(part).toString('latin1')).join('');
    assert.equal(joined, core.buildFrameDocument('<!DOCTYPE html><p>tool</p>', boot).html);
    assert.equal(built.largeMedia, 3);
});

test('a document whose data URLs are all below the length counts no large media', () => {
    const small = { cfg: { icon: BOOT.cfg.icon, caption: LONG_TEXT }, typography: BOOT.typography, devicePixelRatio: 1.5 };
    assert.equal(core.buildFrameDocument('<p>tool</p>', small).largeMedia, 0);
    assert.equal(core.buildFrameDocument('', { cfg: {} }).largeMedia, 0);
    assert.equal(core.buildFrameDocument('', { cfg: { one: AT_LENGTH, two: AT_LENGTH } }).largeMedia, 1, 'one medium in two places');
});

test('the tool finds every medium in place at its first script, and the frame says hello once', () => {
    const window = bootFrame(BOOT);
    assert.deepEqual(plain(window.sarn.cfg), plain(BOOT.cfg));
    const runtime = window.__SARN_ASSET_RUNTIME;
    assert.deepEqual(plain(runtime.getState()), plain(core.assets.publicAssetState(BOOT.assets)));
    assert.equal(runtime.getField('photo').items[0].dataUrl, PHOTO);
    assert.equal(runtime.getField('photo').getPrimaryImage().src, PHOTO);
    assert.equal(runtime.getField('edge').items[0].dataUrl, AT_LENGTH);
    assert.equal(runtime.getVideoElement().src, CLIP, 'the document\'s video waits on its own data');
    assert.deepEqual(window.parent.posted.map((m) => [m.channel, m.kind]), [[CHANNEL, 'hello']]);
});

test('media posted by the tool itself or another frame change nothing; the page\'s own do', () => {
    const window = bootFrame(BOOT);
    const forged = dataUrl('image/png', 20000, 'F');
    const forgeries = [
        { kind: 'assets', values: { photo: [{ name: 'f', mime: 'image/png', dataUrl: forged }] } },
        { kind: 'asset-state', state: { mode: 'video', items: [{ kind: 'video', dataUrl: forged }] } },
        { kind: 'control', key: 'photo', value: [{ dataUrl: forged }] },
        { kind: 'media', media: [forged, forged, forged] },
    ];
    const stranger = { postMessage() {} };
    for (const source of [stranger, window]) {
        for (const message of forgeries) window.deliver(Object.assign({ channel: CHANNEL }, message), source);
    }
    assert.equal(window.sarn.cfg.photo[0].dataUrl, PHOTO);
    assert.equal(window.__SARN_ASSET_RUNTIME.getVideoElement().src, CLIP);
    assert.equal(window.__SARN_ASSET_RUNTIME.getField('photo').items[0].dataUrl, PHOTO);

    window.deliver(Object.assign({ channel: CHANNEL }, forgeries[0]));
    assert.equal(window.sarn.cfg.photo[0].dataUrl, forged, 'the page that owns the frame is heard');
});
