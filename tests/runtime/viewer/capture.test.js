'use strict';
// Captures: the picture's size and composition, the page's capture calls, the frame's answer,
// and the checks that keep a tool from posting answers or recorder reports of its own.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');
const toolFrame = require('./toolframe.js');

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

test('the picture has the size asked for, else the stage size in CSS pixels', () => {
    const cases = [
        [{ width: 640, height: 360 }, 1280.4, 720, { width: 640, height: 360 }],
        [null, 1280.4, 719.6, { width: 1280, height: 720 }],
        [{ width: 0, height: 600 }, 300, 200, { width: 300, height: 200 }],
        [{ width: 1.5, height: 600 }, 300, 200, { width: 300, height: 200 }],
        [undefined, 0, 0, { width: 1, height: 1 }],
    ];
    for (const [asked, width, height, expected] of cases) {
        assert.deepEqual(core.captureSize(asked, width, height), expected, JSON.stringify(asked));
    }
});

test('media is placed in its box as object-fit places it', () => {
    const cases = [
        ['fill', { x: 0, y: 0, width: 200, height: 100 }],
        ['cover', { x: 0, y: -50, width: 200, height: 200 }],
        ['contain', { x: 50, y: 0, width: 100, height: 100 }],
        ['none', { x: -100, y: -150, width: 400, height: 400 }],
        ['scale-down', { x: 50, y: 0, width: 100, height: 100 }],
    ];
    for (const [fit, expected] of cases) {
        assert.deepEqual(core.fitRect(fit, 200, 100, 400, 400), expected, fit);
    }
    assert.deepEqual(core.fitRect('cover', 200, 100, 0, 0), { x: 0, y: 0, width: 200, height: 100 });
});

const STATE = {
    stage: { background: { source: 'background-layer', color: '#102030', opacity: 1 } },
    imageOverlays: [
        { id: 'image-1', dataUrl: 'data:image/png;base64,AAAA', x: 0.5, y: 0.5, width: 0.5, height: 0.25, fitMode: 'contain' },
        { id: 'image-hidden', dataUrl: 'data:image/png;base64,AAAA', visible: false },
    ],
    textOverlays: [{ id: 'text-1', text: 'Hello there', x: 0.5, y: 0.25, width: 0.5, blendMode: 'screen' }],
    overlayLayerOrder: ['text-1', 'sarn-layer', 'image-1'],
};

test('the plan draws the background, then the layers in their order, leaving hidden ones out', () => {
    const plan = core.compositionPlan(core.readOverlayState(STATE), 400, 200);
    assert.deepEqual(plan.map((step) => step.kind + (step.id ? ':' + step.id : '')),
        ['background', 'text:text-1', 'tool', 'image:image-1']);
    assert.equal(plan[0].color, 'rgba(16, 32, 48, 1)');
    assert.equal(plan[1].blendMode, 'screen');
    assert.deepEqual(plan[3].box.left, 100);
    assert.equal(plan[3].fit, 'contain');

    const transparent = core.compositionPlan(core.readOverlayState({}), 400, 200);
    assert.deepEqual(transparent.map((step) => step.kind), ['tool']);
    const hiddenTool = core.compositionPlan(core.readOverlayState({
        sarnInstances: [{ id: 'sarn-layer', visible: false }],
    }), 400, 200);
    assert.deepEqual(hiddenTool, []);
});

// A 2D context that records what is drawn.
function recordingContext() {
    const calls = [];
    const record = (name) => (...args) => calls.push([name, ...args]);
    const context = { calls };
    ['setTransform', 'fillRect', 'drawImage', 'fillText', 'save', 'restore', 'translate', 'rotate',
        'scale', 'beginPath', 'moveTo', 'arcTo', 'closePath', 'clip'].forEach((name) => {
        context[name] = record(name);
    });
    context.measureText = (text) => ({ width: text.length * 10 });
    return context;
}

test('the composition draws at the picture size what the stage shows at its own', () => {
    const context = recordingContext();
    const plan = core.compositionPlan(core.readOverlayState(STATE), 400, 200);
    const tool = { name: 'tool' };
    const media = { name: 'media' };
    core.drawComposition(context, plan, { width: 800, height: 400 }, { width: 400, height: 200 }, {
        tool, media: (id) => (id === 'image-1' ? { source: media, width: 100, height: 100 } : null),
    });
    const drawn = context.calls.filter((call) => ['setTransform', 'fillRect', 'drawImage', 'fillText'].includes(call[0]));
    assert.deepEqual(drawn, [
        ['setTransform', 2, 0, 0, 2, 0, 0],
        ['fillRect', 0, 0, 400, 200],
        ['fillText', 'Hello there', 0, drawn[2][3]],
        ['drawImage', tool, 0, 0, 400, 200],
        ['drawImage', media, 50, 0, 100, 100],
    ]);

    // Without the tool's picture the layer is left out, the rest stays.
    const without = recordingContext();
    core.drawComposition(without, plan, { width: 400, height: 200 }, { width: 400, height: 200 }, {
        tool: null, media: () => null,
    });
    assert.equal(without.calls.filter((call) => call[0] === 'drawImage').length, 0);
    assert.equal(without.calls.filter((call) => call[0] === 'fillRect').length, 1);
});

test('text wraps at its line breaks, between words and inside words longer than a line', () => {
    const measure = (text) => text.length * 10;
    assert.deepEqual(core.wrapText(measure, 'one two three', 70), ['one two', 'three']);
    assert.deepEqual(core.wrapText(measure, 'a\nb c', 1000), ['a', 'b c']);
    assert.deepEqual(core.wrapText(measure, 'abcdefgh', 30), ['abc', 'def', 'gh']);
    assert.deepEqual(core.wrapText(measure, '', 30), ['']);
});

test('only a strict PNG data URL counts as a picture', () => {
    const cases = [
        [PNG, true],
        ['data:image/png;base64,', false],
        ['data:image/png;base64,iVBORw0KGgo', false],
        ['data:image/png;base64,iVBO\nRw0KGgo=', false],
        ['data:image/jpeg;base64,iVBORw0KGgo=', false],
        ['data:image/png,iVBORw0KGgo=', false],
        ['data:image/png;base64,iVBORw0KGgo=<script>', false],
        [42, false],
    ];
    for (const [text, expected] of cases) assert.equal(core.isStrictPNGDataURL(text), expected, String(text));
});

test('a frame answers a picture only as a strict PNG or nothing', () => {
    const message = (fields) => Object.assign(core.frameMessage('snapshot', { requestId: 4 }), fields);
    assert.deepEqual(core.checkFrameMessage(message({ dataUrl: PNG })), { kind: 'snapshot', requestId: 4, dataUrl: PNG });
    assert.deepEqual(core.checkFrameMessage(message({ dataUrl: 'data:text/html,<b>' })),
        { kind: 'snapshot', requestId: 4, dataUrl: '' });
    assert.equal(core.checkFrameMessage(message({ dataUrl: 5 })), null);
    assert.equal(core.checkFrameMessage(message({ requestId: 0.5, dataUrl: PNG })), null);
});

// A page for createPageCapture: a manual clock, pictures that load at once, canvases that
// record their drawing.
function capturePage({ withFrame = true } = {}) {
    const timers = [];
    const sent = [];
    const canvases = [];
    const view = {
        setTimeout(fn, delay) { timers.push({ fn, delay }); return timers.length; },
        clearTimeout(id) { if (timers[id - 1]) timers[id - 1].fn = null; },
        Image: class {
            set src(value) { this.source = value; this.width = 10; this.height = 10; setImmediate(() => this.onload()); }
        },
        document: {
            createElement() {
                const canvas = { context: recordingContext(), getContext() { return this.context; },
                    toDataURL(type) { return type === 'image/png' ? PNG : ''; } };
                canvases.push(canvas);
                return canvas;
            },
        },
    };
    const capture = core.createPageCapture(view, {
        stage: () => ({ clientWidth: 320, clientHeight: 180 }),
        overlays: () => core.readOverlayState({}),
        media: () => null,
        sendToFrame: (message) => { if (!withFrame) return false; sent.push(message); return true; },
    });
    const runTimers = () => timers.splice(0).forEach((timer) => timer.fn && timer.fn());
    return { capture, sent, canvases, runTimers, timers };
}

test('a capture composes the frame\'s picture at the size asked for, once', async () => {
    const page = capturePage();
    const result = page.capture.captureSnapshot({ outputSize: { width: 640, height: 360 } });
    assert.equal(page.sent.length, 1);
    assert.deepEqual({ width: page.sent[0].width, height: page.sent[0].height }, { width: 640, height: 360 });
    page.capture.frameAnswered({ requestId: 999, dataUrl: PNG });
    page.capture.frameAnswered({ requestId: page.sent[0].requestId, dataUrl: PNG });
    page.capture.frameAnswered({ requestId: page.sent[0].requestId, dataUrl: PNG });
    assert.equal(await result, PNG);
    await toolFrame.settle();
    assert.equal(page.canvases.length, 1);
    const canvas = page.canvases[0];
    assert.deepEqual([canvas.width, canvas.height], [640, 360]);
    assert.deepEqual(canvas.context.calls[0], ['setTransform', 2, 0, 0, 2, 0, 0]);
    assert.equal(canvas.context.calls.filter((call) => call[0] === 'drawImage').length, 1);
    assert.deepEqual(page.timers[0].fn, null, 'the timer is cancelled');
});

test('a capture always settles: at the stage size without a frame, with the editor\'s text after 3200 ms', async () => {
    const noFrame = capturePage({ withFrame: false });
    assert.equal(await noFrame.capture.captureSnapshot({}), PNG);
    assert.deepEqual([noFrame.canvases[0].width, noFrame.canvases[0].height], [320, 180]);

    const silent = capturePage();
    const result = silent.capture.captureSnapshot({ outputSize: null });
    assert.equal(silent.timers[0].delay, 3200);
    silent.runTimers();
    await assert.rejects(result, { message: 'The preview was not ready. Try again in a moment.' });
    // A late answer changes nothing.
    silent.capture.frameAnswered({ requestId: silent.sent[0].requestId, dataUrl: PNG });
    await toolFrame.settle();
    assert.equal(silent.canvases.length, 0);
});

test('while the post-effect pass draws, the frame\'s picture waits for its next drawing', () => {
    const timers = [];
    const drawings = [];
    const drawn = [];
    const win = {
        innerWidth: 200, innerHeight: 100,
        setTimeout: (fn) => timers.push(fn),
        requestAnimationFrame: () => assert.fail('the pass takes the frames'),
        getComputedStyle: () => ({ display: 'block', visibility: 'visible', opacity: '1', backgroundColor: 'rgb(1, 2, 3)' }),
        document: {
            documentElement: { tagName: 'HTML' },
            body: { tagName: 'BODY' },
            querySelectorAll: () => [],
            createElement: () => ({
                getContext: () => ({ scale() {}, fillRect: () => drawn.push('fillRect'), drawImage() {} }),
                toDataURL: () => PNG,
            }),
        },
    };
    const pass = { isDrawing: () => true, afterFrame: (fn) => drawings.push(fn) };
    const posted = [];
    const taker = core.frameSnapshotTaker(win, pass, (kind, payload) => posted.push([kind, payload]));
    taker.take({ requestId: 5, width: 400, height: 200, format: 'png' });
    // A busy machine: whatever waits by time runs out before the pass draws again.
    timers.splice(0).forEach((fn) => fn());
    assert.deepEqual(posted, [], 'taken from a timer, the pass\'s canvas would be empty');
    assert.equal(drawings.length, 1);
    drawings.splice(0).forEach((fn) => fn());
    assert.deepEqual(posted, [['snapshot', { requestId: 5, dataUrl: PNG }]]);
    assert.ok(drawn.length > 0);
});

test('the tool frame answers with its own picture at the size asked for', () => {
    const drawn = [];
    const frame = toolFrame.bootFrame({ cfg: {} }, (window) => {
        window.getComputedStyle = () => ({ display: 'block', visibility: 'visible', opacity: '1', backgroundColor: 'rgb(1, 2, 3)' });
        const createElement = window.document.createElement;
        window.document.createElement = (tag) => {
            const element = createElement(tag);
            if (tag === 'canvas') {
                element.getContext = () => ({
                    scale: (x, y) => drawn.push(['scale', x, y]),
                    fillRect: (...args) => drawn.push(['fillRect', ...args]),
                    drawImage: (source, ...args) => drawn.push(['drawImage', source.tagName, ...args]),
                });
                element.toDataURL = () => PNG;
            }
            return element;
        };
        window.document.body = { tagName: 'BODY' };
        const toolCanvas = window.addPageMedia('canvas', '');
        toolCanvas.getBoundingClientRect = () => ({ left: 10, top: 0, width: 180, height: 100 });
    });
    frame.deliver(core.frameMessage('snapshot', { requestId: 7, width: 400, height: 200 }));
    frame.timers.splice(0).forEach((fn) => fn());
    const answers = frame.parent.posted.filter((message) => message.kind === 'snapshot');
    assert.deepEqual(toolFrame.plain(answers), [core.frameMessage('snapshot', { requestId: 7, dataUrl: PNG })]);
    assert.deepEqual(drawn.map((call) => call[0]), ['scale', 'fillRect', 'drawImage']);
    assert.deepEqual(drawn[0], ['scale', 2, 2]);
    assert.deepEqual(drawn[2], ['drawImage', 'CANVAS', 10, 0, 180, 100]);

    // Only the page may ask.
    frame.deliver(core.frameMessage('snapshot', { requestId: 8, width: 400, height: 200 }), frame);
    frame.timers.splice(0).forEach((fn) => fn());
    assert.equal(frame.parent.posted.filter((message) => message.kind === 'snapshot').length, 1);
});
