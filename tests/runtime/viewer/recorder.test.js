'use strict';
// The page's video recorder: the format it picks, the size it records at, and the reports it
// sends for each command, in order and with the command's token.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

test('a recording keeps the stage\'s shape, its longer side at most the limit, each side even', () => {
    const cases = [
        [1280, 800, null, { width: 1280, height: 800 }],
        [1281, 801, null, { width: 1280, height: 800 }],
        [1920, 1080, 1280, { width: 1280, height: 720 }],
        [1080, 1920, 1000, { width: 562, height: 1000 }],
        [0, 0, null, { width: 2, height: 2 }],
    ];
    for (const [width, height, limit, expected] of cases) {
        assert.deepEqual(core.recordingSize(width, height, limit), expected, `${width}x${height}/${limit}`);
    }
});

test('the first supported candidate is recorded, and no other is ever put in its place', () => {
    const recorder = { isTypeSupported: (type) => type.startsWith('video/webm') };
    assert.equal(core.supportedType(recorder, ['video/mp4', 'video/webm;codecs=vp9', 'video/webm']),
        'video/webm;codecs=vp9');
    assert.equal(core.supportedType(recorder, ['video/mp4', 'video/quicktime']), null);
    assert.equal(core.supportedType(undefined, ['video/webm']), null);
});

test('a chunk\'s data URL names the bare container type', () => {
    assert.equal(core.chunkDataURL('data:video/webm;codecs=vp8,opus;base64,GkXfo0==', 'video/webm;codecs="vp8,opus"'),
        'data:video/webm;base64,GkXfo0==');
    assert.equal(core.chunkDataURL('', 'video/webm'), '');
});

// A page with a fake MediaRecorder, a manual clock and a capture that draws at once.
function recorderPage({ supported = ['video/webm'] } = {}) {
    const reports = [];
    const listeners = [];
    const recorders = [];
    const intervals = new Map();
    let nextTimer = 1;
    const view = {
        addEventListener: (type, fn) => listeners.push(fn),
        postMessage(message, target) { reports.push({ message: JSON.parse(JSON.stringify(message)), target }); },
        setInterval(fn) { intervals.set(nextTimer, fn); return nextTimer++; },
        clearInterval(id) { intervals.delete(id); },
        FileReader: class {
            readAsDataURL(blob) {
                // Later reads finish first: the order must still hold.
                setTimeout(() => {
                    this.result = 'data:video/webm;codecs=vp8;base64,' + blob.payload;
                    this.onload();
                }, blob.delay || 0);
            }
        },
        MediaRecorder: class {
            static isTypeSupported(type) { return supported.includes(type); }
            constructor(stream, options) {
                this.stream = stream;
                this.options = options;
                this.state = 'inactive';
                recorders.push(this);
            }
            start(slice) { this.state = 'recording'; this.slice = slice; }
            stop() {
                this.state = 'inactive';
                this.ondataavailable({ data: { size: 3, payload: 'TGFzdA==' } });
                this.onstop();
            }
        },
        document: {
            createElement: () => ({
                stopped: 0,
                captureStream(rate) {
                    const canvas = this;
                    this.rate = rate;
                    return { getTracks: () => [{ stop: () => { canvas.stopped++; } }] };
                },
            }),
        },
    };
    const drawn = [];
    const capture = {
        stageSize: () => ({ width: 1281, height: 720 }),
        captureLayer: () => Promise.resolve({ close() { drawn.push('closed'); } }),
        drawFrame: (canvas, tool) => drawn.push(tool ? 'tool' : 'stage'),
    };
    core.createPageRecorder(view, capture);
    const command = (action, fields = {}) => Object.assign({
        type: 'stream_recording_command', token: 'T', commandID: action, recordingID: 'R', action,
        mimeTypeCandidates: ['video/mp4', 'video/webm'], frameRate: 30, maxDimension: null,
        videoBitsPerSecond: 4000000,
    }, fields);
    const send = (data, source = view) => listeners.forEach((fn) => fn({ source, data }));
    const types = () => reports.map((entry) => entry.message.type);
    return { view, send, command, reports, recorders, drawn, types, intervals };
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 5));
// Waits for an effect rather than a time: a loaded machine runs the page's timers late.
async function until(condition, what) {
    for (const started = Date.now(); !condition(); await tick()) {
        if (Date.now() - started > 10000) assert.fail(`waited in vain for ${what}`);
    }
}

test('a recording starts in the first supported format and finishes after its last chunk', async () => {
    const page = recorderPage();
    page.send(page.command('start'));
    // "started" comes with the first picture drawn: the video's time starts there.
    assert.deepEqual(page.types(), []);
    await until(() => page.types().length > 0, 'the start');
    assert.deepEqual(page.types(), ['stream_recording_started']);
    assert.equal(page.reports[0].target, '/', 'to this page\'s own origin only');
    assert.deepEqual(page.reports[0].message, {
        type: 'stream_recording_started', recordingID: 'R', token: 'T', mimeType: 'video/webm',
    });
    const recorder = page.recorders[0];
    assert.deepEqual(recorder.options, { mimeType: 'video/webm', videoBitsPerSecond: 4000000 });
    assert.equal(recorder.stream.getTracks().length, 1);
    await until(() => page.drawn.length >= 3, 'the first pictures');
    assert.deepEqual(page.drawn, ['stage', 'tool', 'closed'], 'the stage at once, then with the tool');

    recorder.ondataavailable({ data: { size: 3, payload: 'Rmlyc3Q=', delay: 30 } });
    recorder.ondataavailable({ data: { size: 0 } });
    page.send(page.command('stop'));
    await until(() => page.types().includes('stream_recording_finished'), 'the finish');
    assert.deepEqual(page.types(), ['stream_recording_started', 'stream_recording_chunk',
        'stream_recording_chunk', 'stream_recording_finished']);
    assert.deepEqual(page.reports.slice(1, 3).map((entry) => entry.message.dataUrl),
        ['data:video/webm;base64,Rmlyc3Q=', 'data:video/webm;base64,TGFzdA==']);
    assert.ok(page.reports.every((entry) => entry.message.token === 'T'));
    assert.equal(page.intervals.size, 0, 'no more frames are drawn');
});

test('a stop shows the last picture once more before the recorder stops', async () => {
    const page = recorderPage();
    const selfDraws = [];
    const canvas = page.view.document.createElement();
    canvas.getContext = () => ({ drawImage: (source) => selfDraws.push(source === canvas) });
    page.view.document.createElement = () => canvas;
    page.view.setTimeout = (fn, ms) => setTimeout(fn, ms);
    page.send(page.command('start'));
    await until(() => page.types().length > 0, 'the start');
    page.send(page.command('stop'));
    assert.deepEqual(selfDraws, [true]);
    assert.equal(page.recorders[0].state, 'recording', 'not yet: the picture is taken first');
    await until(() => page.types().includes('stream_recording_finished'), 'the finish');
    assert.equal(page.recorders[0].state, 'inactive');
    assert.deepEqual(page.types().slice(-1), ['stream_recording_finished']);
});

test('a cancelled recording reports nothing more, and a stop for no recording fails at once', async () => {
    const page = recorderPage();
    page.send(page.command('start'));
    await until(() => page.types().length > 0, 'the start');
    page.send(page.command('cancel'));
    await tick();
    assert.deepEqual(page.types(), ['stream_recording_started']);

    page.send(page.command('stop', { recordingID: 'other' }));
    assert.deepEqual(page.types().slice(1), ['stream_recording_failed']);

    // Cancelled before its first picture: not even "started".
    const early = recorderPage();
    early.send(early.command('start'));
    early.send(early.command('cancel'));
    await tick();
    assert.deepEqual(early.types(), []);
});

test('no supported format is reported as such, without recording', () => {
    const page = recorderPage({ supported: [] });
    page.send(page.command('start'));
    assert.deepEqual(page.types(), ['stream_recording_unsupported']);
    assert.equal(page.recorders.length, 0);
});

test('commands from anywhere but this page, or not well formed, are ignored', () => {
    const page = recorderPage();
    page.send(page.command('start'), {});
    page.send(page.command('start', { token: '' }));
    page.send(page.command('start', { action: 'explode' }));
    page.send(Object.assign(page.command('start'), { type: 'stream_recording_started' }));
    assert.deepEqual(page.types(), []);
    assert.equal(page.recorders.length, 0);
});
