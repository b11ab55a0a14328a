'use strict';
// The page bridge: the one object the application calls, built around the runtime's functions.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const LOAD = '0D9B3C7E-2F7A-4C1B-9E8F-6A5D4C3B2A10';

// A window with just what the transfer and the records need, recording what reaches the
// application's "sarnLog" handler.
function pageWindow() {
    const view = { posted: [], document: {} };
    view.webkit = { messageHandlers: { sarnLog: { postMessage: (message) => view.posted.push(message) } } };
    return view;
}

function stubRuntime(calls) {
    return {
        loadBase64: (text, options) => calls.push(['loadBase64', text, options]),
        loadDocumentBytes: (bytes, options) => calls.push(['loadDocumentBytes', Buffer.from(bytes).toString(), options]),
        updateControl: (key, value) => calls.push(['updateControl', key, value]),
    };
}

test('the bridge offers the runtime functions beside its own and cannot be changed', () => {
    const calls = [];
    const bridge = core.createPageBridge(pageWindow(), stubRuntime(calls));
    assert.ok(Object.isFrozen(bridge));
    for (const name of ['loadBase64', 'updateControl', 'beginLoad', 'appendLoadChunk', 'finishLoad',
        'loadFromAddress', 'discardLoad', 'applyControlUpdate', 'applyAppearance', 'applyGridSettings',
        'applyRenderSettings', 'applyOverlayEditing', 'installRenderMetrics', 'pulseResize',
        'describePage', 'stopPage']) {
        assert.equal(typeof bridge[name], 'function', name);
    }
    assert.throws(() => { 'use strict'; bridge.loadBase64 = () => {}; }, TypeError);
    assert.equal(core.createPageBridge(pageWindow(), null).loadBase64, undefined);
});

test('a document sent in chunks reaches the runtime joined, once, with its load identifier', () => {
    const view = pageWindow();
    const calls = [];
    const bridge = core.createPageBridge(view, stubRuntime(calls));
    assert.equal(bridge.beginLoad(LOAD, 7), true);
    assert.equal(bridge.appendLoadChunk(LOAD, 'abc/'), 1);
    assert.equal(bridge.appendLoadChunk(LOAD, '+=='), 2);
    bridge.finishLoad(LOAD);
    assert.deepEqual(calls, [['loadBase64', 'abc/+==', { nativeLoadID: LOAD }]]);
    assert.deepEqual(view.posted, [{ type: 'native-load-dispatched', base64Length: 7, nativeLoadID: LOAD }]);
    assert.equal(view.__sarnNativeLoadBuffer, undefined);
    bridge.finishLoad(LOAD);
    assert.equal(calls.length, 1, 'a finished buffer is not handed over twice');
    assert.equal(view.posted[1].message, 'The preview load buffer was reset.');
});

test('every failure of a transfer reaches the application as a load error', () => {
    const cases = [
        ['without loadBase64', {}, 3, 'The preview was not ready.', true],
        ['with fewer characters than announced', null, 5, 'The preview document transfer was incomplete.', false],
        ['with a document the runtime refuses', { loadBase64: () => { throw new Error('not a document'); } }, 3, 'not a document', false],
        ['with a runtime that throws a plain value', { loadBase64: () => { throw 'plain'; } }, 3, 'plain', false],
    ];
    for (const [name, runtime, announced, message, kept] of cases) {
        const view = pageWindow();
        const calls = [];
        const bridge = core.createPageBridge(view, runtime || stubRuntime(calls));
        bridge.beginLoad(LOAD, announced);
        bridge.appendLoadChunk(LOAD, 'abc');
        assert.equal(bridge.finishLoad(LOAD), undefined, name);
        assert.deepEqual(view.posted, [{ type: 'native-load-error', nativeLoadID: LOAD, message }], name);
        assert.equal(!!view.__sarnNativeLoadBuffer, kept, name);
        assert.deepEqual(calls, [], name);
    }
});

test('a newer load replaces the buffer, and chunks of the older one are refused', () => {
    const view = pageWindow();
    const calls = [];
    const bridge = core.createPageBridge(view, stubRuntime(calls));
    bridge.beginLoad('old', 3);
    bridge.beginLoad(LOAD, 3);
    assert.throws(() => bridge.appendLoadChunk('old', 'abc'), { message: 'The preview load buffer was reset.' });
    bridge.appendLoadChunk(LOAD, 'xyz');
    assert.equal(bridge.discardLoad(), true);
    bridge.finishLoad(LOAD);
    assert.deepEqual(calls, []);
    assert.equal(view.posted[0].message, 'The preview load buffer was reset.');
});

test('one control update is handed to the runtime entry by entry, in order', () => {
    const calls = [];
    const bridge = core.createPageBridge(pageWindow(), stubRuntime(calls));
    assert.equal(bridge.applyControlUpdate([['a', 1], ['say "hi"', 'x\n</script>'], ['a', true]]), true);
    assert.deepEqual(calls, [['updateControl', 'a', 1], ['updateControl', 'say "hi"', 'x\n</script>'],
        ['updateControl', 'a', true]]);
    assert.equal(bridge.applyControlUpdate([]), true);
    assert.equal(core.createPageBridge(pageWindow(), {}).applyControlUpdate([['a', 1]]), false);
});

test('posting never throws, with or without the application on the other side', () => {
    const runtime = { loadBase64: () => {} };
    for (const webkit of [undefined, {}, { messageHandlers: { sarnLog: { postMessage: () => { throw new Error('gone'); } } } }]) {
        const view = { document: {}, webkit };
        const bridge = core.createPageBridge(view, runtime);
        bridge.beginLoad(LOAD, 0);
        assert.doesNotThrow(() => bridge.finishLoad(LOAD));
        assert.doesNotThrow(() => core.postToApplication(view, { type: 'viewer-ready' }));
    }
});

// A page whose reads of the application's private addresses answer when the test says so.
function pageWithAddresses(documents) {
    const view = pageWindow();
    view.requests = [];
    view.XMLHttpRequest = class {
        open(method, address) { this.method = method; this.address = address; }
        overrideMimeType(type) { this.mimeType = type; }
        send() { view.requests.push(this); }
        answer() {
            if (!(this.address in documents)) return this.onerror();
            this.status = documents[this.address] === null ? 404 : 200;
            // What the scheme serves: the bytes of the text, as the page asked for them.
            const bytes = Buffer.from(documents[this.address] || '');
            this.response = this.responseType === 'arraybuffer'
                ? bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length) : null;
            delete documents[this.address];
            return this.onload();
        }
    };
    return view;
}

test('a document read from its address reaches the runtime as a finished buffer would', () => {
    const cases = [
        ['read whole', { 'sarn-viewer://viewer/documents/a1': '{"é":1}' }, 8, [['loadDocumentBytes', '{"é":1}', { nativeLoadID: LOAD }]],
            { type: 'native-load-dispatched', base64Length: 12, nativeLoadID: LOAD }],
        ['shorter than announced', { 'sarn-viewer://viewer/documents/a1': 'abc' }, 8, [],
            { type: 'native-load-error', nativeLoadID: LOAD, message: 'The preview document transfer was incomplete.' }],
        ['refused by the application', { 'sarn-viewer://viewer/documents/a1': null }, 8, [],
            { type: 'native-load-error', nativeLoadID: LOAD, message: 'The preview document could not be read.' }],
        ['unreachable', {}, 8, [],
            { type: 'native-load-error', nativeLoadID: LOAD, message: 'The preview document could not be read.' }],
    ];
    for (const [name, documents, announced, expectedCalls, message] of cases) {
        const view = pageWithAddresses(documents);
        const calls = [];
        const bridge = core.createPageBridge(view, stubRuntime(calls));
        assert.equal(bridge.loadFromAddress(LOAD, 'sarn-viewer://viewer/documents/a1', 12, announced), true, name);
        assert.deepEqual(view.posted, [], 'nothing is reported before the read ends: ' + name);
        assert.equal(view.requests.length, 1, name);
        assert.equal(view.requests[0].method, 'GET', name);
        view.requests[0].answer();
        assert.deepEqual(calls, expectedCalls, name);
        assert.deepEqual(view.posted, [message], name);
    }
});

test('only the transfer begun last reaches the runtime, however its reads end', () => {
    const first = 'sarn-viewer://viewer/documents/first';
    const second = 'sarn-viewer://viewer/documents/second';
    const view = pageWithAddresses({ [first]: 'old', [second]: 'new' });
    const calls = [];
    const bridge = core.createPageBridge(view, stubRuntime(calls));
    bridge.loadFromAddress('one', first, 4, 3);
    bridge.loadFromAddress('two', second, 4, 3);
    view.requests[1].answer();
    view.requests[0].answer();
    assert.deepEqual(calls, [['loadDocumentBytes', 'new', { nativeLoadID: 'two' }]]);
    assert.deepEqual(view.posted.map((m) => m.type + ' ' + m.nativeLoadID), ['native-load-dispatched two']);

    // A chunked transfer begun meanwhile wins over a read still under way, too.
    bridge.loadFromAddress('three', 'sarn-viewer://viewer/documents/none', 4, 3);
    bridge.beginLoad('four', 0);
    view.requests[2].answer();
    assert.equal(view.posted.length, 1);
});

test('a page without the runtime reads nothing and says it was not ready', () => {
    const view = pageWithAddresses({ 'sarn-viewer://viewer/documents/a1': 'abc' });
    const bridge = core.createPageBridge(view, {});
    assert.equal(bridge.loadFromAddress(LOAD, 'sarn-viewer://viewer/documents/a1', 4, 3), false);
    assert.equal(view.requests.length, 0);
    assert.deepEqual(view.posted, [{ type: 'native-load-error', nativeLoadID: LOAD, message: 'The preview was not ready.' }]);
});

// The page above with workers: each worker made of a script the page wrote runs it in a scope of
// its own, whose reads answer from the same addresses.
function pageWithWorkers(documents) {
    const view = pageWithAddresses(documents);
    const scripts = new Map();
    view.workers = [];
    view.Blob = class { constructor(parts) { this.text = parts.join(''); } };
    view.URL = {
        createObjectURL: (blob) => { const url = 'blob:' + scripts.size; scripts.set(url, blob.text); return url; },
        revokeObjectURL: (url) => scripts.delete(url),
    };
    view.Worker = class {
        constructor(url) {
            const scope = { XMLHttpRequest: view.XMLHttpRequest, postMessage: (body) => this.onmessage({ data: body }) };
            new Function('self', 'XMLHttpRequest', scripts.get(url))(scope, view.XMLHttpRequest);
            this.scope = scope;
            this.terminated = false;
            view.workers.push(this);
        }
        postMessage(data) { this.scope.onmessage({ data }); }
        terminate() { this.terminated = true; }
    };
    return view;
}

// Takes a held file as the application does: piece after piece from where the last one ended.
function takeAll(bridge, requestID, length, most = 1 << 20) {
    let content = '';
    while (content.length < length) {
        const piece = bridge.takeWebExport(requestID, content.length, Math.min(most, length - content.length));
        assert.ok(piece && piece.requestID === requestID && piece.offset === content.length && piece.total === length);
        assert.ok(piece.content.length >= 1 && piece.content.length <= most);
        content += piece.content;
    }
    return content;
}

test('a web export reads its document off the page\'s thread where it can, and answers once', () => {
    const address = 'sarn-viewer://viewer/documents/e1';
    const document = JSON.stringify({ title: 'Poster', code: '<p>hi</p>' });
    for (const [name, makeView] of [['in a worker', pageWithWorkers], ['on the page', pageWithAddresses]]) {
        for (const [what, documents, answers] of [
            ['read', { [address]: document }, (message) => message.content.includes('Poster') && message.error === ''],
            ['refused', { [address]: null }, (message) => message.content === '' && /could not be read/.test(message.error)],
            ['unreachable', {}, (message) => message.content === '' && /could not be read/.test(message.error)],
        ]) {
            const view = makeView(documents);
            const bridge = core.createPageBridge(view, { buildWebExportBytes: core.buildWebExportBytes });
            assert.equal(bridge.runWebExport({ requestID: 'r1', address, options: { format: 'html' }, characterLimit: 1e9 }),
                true, name + ', ' + what);
            assert.equal(view.requests.length, 1, name + ', ' + what);
            assert.deepEqual(view.posted, [], 'nothing is answered before the read ends: ' + name + ', ' + what);
            view.requests[0].answer();
            assert.equal(view.posted.length, 1, name + ', ' + what);
            assert.equal(view.posted[0].type, 'web-export');
            assert.equal(view.posted[0].requestID, 'r1');
            // A file waits for the application's calls; a failure is said in the message itself.
            const posted = view.posted[0];
            const answer = posted.held ? Object.assign({}, posted, { content: takeAll(bridge, 'r1', posted.length) }) : posted;
            assert.equal(posted.held === true, what === 'read', name + ', ' + what);
            assert.equal(posted.content, '', 'no file rides in the message');
            assert.ok(answers(answer), name + ', ' + what + ': ' + JSON.stringify(answer).slice(0, 200));
            assert.equal(bridge.takeWebExport('r1', 0, 10), null, 'a file is taken once');
            if (view.workers) {
                assert.equal(view.workers.length, 1);
                assert.equal(view.workers[0].terminated, true, 'the worker goes with its read');
            }
        }
    }
});

// A bridge holding the file that a runtime building { content } makes, for request r1.
function holding(content) {
    const view = pageWindow();
    const bridge = core.createPageBridge(view, { buildWebExportBase64: () => ({ content, fileName: 'a.html', mime: 'text/html' }) });
    assert.equal(bridge.runWebExport({ requestID: 'r1', documentBase64: 'e30=', options: {}, characterLimit: 1e9 }), true);
    return { view, bridge };
}

test('a held file is handed over in pieces that never end inside a character', () => {
    // Pairs of UTF-16 units wherever a piece of 3 could end; a lone half is left as it is.
    const content = 'ab😀c😀😀é€\ud83dx😀y';
    const { view, bridge } = holding(content);
    assert.deepEqual(view.posted, [{ type: 'web-export', requestID: 'r1', content: '', fileName: 'a.html',
        mime: 'text/html', error: '', held: true, length: content.length }]);
    // Asked for as the application asks, every range before the last has arrived.
    const pieces = [];
    for (let offset = 0; offset < content.length; offset += 3) {
        const piece = bridge.takeWebExport('r1', offset, 3);
        assert.equal(piece.offset, pieces.join('').length, 'each piece starts where the last one ended');
        pieces.push(piece.content);
    }
    assert.equal(pieces.join(''), content);
    // The engine hands each piece over as UTF-8: the pieces' bytes must make the file's.
    assert.ok(Buffer.concat(pieces.map((piece) => Buffer.from(piece, 'utf8'))).equals(Buffer.from(content, 'utf8')),
        JSON.stringify(pieces));
    assert.equal(bridge.takeWebExport('r1', 0, 3), null, 'the file goes with its last piece');
});

test('a held file answers only its own request\'s ranges, and goes when dropped or replaced', () => {
    const content = '<html>' + 'x'.repeat(30) + '</html>';
    const { bridge } = holding(content);
    for (const [name, requestID, offset, length] of [
        ['another request', 'r2', 0, 4], ['a negative offset', 'r1', -1, 4], ['an offset past the end', 'r1', content.length, 4],
        ['an offset that is not whole', 'r1', 1.5, 4], ['no length', 'r1', 0, undefined], ['a length of none', 'r1', 0, 0],
        ['text for numbers', 'r1', '0', 'x'],
    ]) {
        assert.equal(bridge.takeWebExport(requestID, offset, length), null, name);
    }
    const most = core.webExportPieceCharacters;
    assert.equal(bridge.takeWebExport('r1', 0, most * 4).content, content, 'a length past the end gives the rest');
    const again = holding(content);
    assert.equal(again.bridge.takeWebExport('r1', 2, 4).content, 'tml>', 'pieces are taken where asked');
    again.bridge.dropWebExport('r2');
    assert.ok(again.bridge.takeWebExport('r1', 0, 4), 'another request\'s drop leaves the file');
    again.bridge.dropWebExport('r1');
    assert.equal(again.bridge.takeWebExport('r1', 0, 4), null, 'a dropped file is gone');
    const replaced = holding(content);
    replaced.bridge.runWebExport({ requestID: 'r2', documentBase64: 'e30=', options: {}, characterLimit: 1e9 });
    assert.equal(replaced.bridge.takeWebExport('r1', 0, 4), null, 'a new request frees the last one\'s file');
    assert.ok(replaced.bridge.takeWebExport('r2', 0, 4));
});

test('a web export dropped while it builds answers nothing', async () => {
    const view = pageWindow();
    let finish;
    const bridge = core.createPageBridge(view, { buildWebExportBase64: () => new Promise((resolve) => { finish = resolve; }) });
    assert.equal(bridge.runWebExport({ requestID: 'r1', documentBase64: 'e30=', options: {}, characterLimit: 1e9 }), true);
    bridge.dropWebExport('r1');
    finish({ content: '<html></html>', fileName: 'a.html', mime: 'text/html' });
    await new Promise((resolve) => setImmediate(resolve));
    assert.deepEqual(view.posted, []);
    assert.equal(bridge.takeWebExport('r1', 0, 4), null, 'nothing is held for it');
});
