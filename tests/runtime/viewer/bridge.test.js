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
            // A file waits for the application's call; a failure is said in the message itself.
            const answer = view.posted[0].held ? bridge.takeWebExport('r1') : view.posted[0];
            assert.equal(view.posted[0].held === true, what === 'read', name + ', ' + what);
            assert.equal(view.posted[0].content, '', 'no file rides in the message');
            assert.ok(answers(answer), name + ', ' + what + ': ' + JSON.stringify(answer).slice(0, 200));
            assert.equal(bridge.takeWebExport('r1'), null, 'a file is taken once');
            if (view.workers) {
                assert.equal(view.workers.length, 1);
                assert.equal(view.workers[0].terminated, true, 'the worker goes with its read');
            }
        }
    }
});
