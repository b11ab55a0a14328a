'use strict';
// The tool frame: its document, the shim's API and the messages both sides accept.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');
const toolFrame = require('./toolframe.js');

const CHANNEL = core.FRAME_CHANNEL;
const BOOT = {
    cfg: { speed: 2, caption: '</script><script>parent.hacked = 1</script>' },
    typography: core.toolTypography({ familyStack: 'Inter' }),
    devicePixelRatio: 1.5,
};

test('the shim runs before anything of the tool and keeps a leading doctype first', () => {
    const cases = [
        ['<!DOCTYPE html><html><head><script>tool()</script>', '<!DOCTYPE html>'],
        ['  <!-- made by hand -->\n<!doctype html >\n<p>x</p>', '  <!-- made by hand -->\n<!doctype html >'],
        ['<script>tool()</script>', ''],
        ['', ''],
    ];
    for (const [code, prefix] of cases) {
        const html = core.buildPreviewHtml(code, BOOT);
        const shimAt = html.indexOf('<script>(function toolFrameShim');
        assert.equal(shimAt, prefix.length, JSON.stringify(code));
        assert.ok(html.startsWith(prefix));
        assert.ok(html.endsWith(code.slice(prefix.length)));
    }
});

test('document values cannot end the shim script early', () => {
    const html = core.buildPreviewHtml('<p>tool</p>', BOOT);
    const shim = html.slice(0, html.length - '<p>tool</p>'.length);
    assert.equal(shim.match(/<\/script/gi).length, 1, 'only the shim closes its own element');
    assert.ok(shim.endsWith('</script>'));
    assert.ok(!/<!--|<script/i.test(shim.slice('<script>'.length)), 'no markup inside the script text');
});

function bootFrame(boot = BOOT) {
    return toolFrame.bootFrame(boot);
}

test('the tool finds its API, its config and the aliases, and the frame says hello', () => {
    const window = bootFrame();
    assert.deepEqual(Object.keys(window.sarn).sort(),
        ['assets', 'cfg', 'onAction', 'onControl', 'onTypography', 'onWebcam', 'requestWebcam', 'typography']);
    assert.equal(window.__SARN_ASSET_RUNTIME, window.sarn.assets);
    assert.equal(window.sarn.cfg.caption, BOOT.cfg.caption);
    assert.equal(window.sarn.typography.familyStack, 'Inter');
    assert.equal(window.__SARN_TYPOGRAPHY_RUNTIME, window.sarn.typography);
    assert.equal(window.sarn_request_webcam, window.sarn.requestWebcam);
    assert.equal(window.devicePixelRatio, 1.5);
    assert.deepEqual(window.parent.posted.map((m) => [m.channel, m.kind]), [[CHANNEL, 'hello']]);
});

test('only messages of the page, on the channel, reach the tool', () => {
    const window = bootFrame();
    const seen = [];
    window.sarn.onControl((key, value) => seen.push(['control', key, value]));
    window.sarn.onAction((key, action) => seen.push(['action', key, action]));
    window.sarn.onTypography((typography) => seen.push(['typography', typography.fontWeight]));
    const stranger = { postMessage() {} };
    window.deliver({ channel: CHANNEL, kind: 'control', key: 'speed', value: 9 }, stranger);
    window.deliver({ channel: 'other', kind: 'control', key: 'speed', value: 9 });
    window.deliver({ kind: 'control', key: 'speed', value: 9 });
    window.deliver({ channel: CHANNEL, kind: 'control', key: 'x'.repeat(300), value: 9 });
    window.deliver('control');
    window.deliver({ channel: CHANNEL, kind: 'control', key: 'speed', value: 7 });
    window.deliver({ channel: CHANNEL, kind: 'action', key: 'go', action: 'go_now' });
    window.deliver({ channel: CHANNEL, kind: 'typography', typography: { fontWeight: '700', familyStack: 5 } });
    assert.deepEqual(seen, [['control', 'speed', 7], ['action', 'go', 'go_now'], ['typography', '700']]);
    assert.equal(window.sarn.cfg.speed, 7);
    assert.equal(window.sarn.typography.familyStack, 'Inter', 'a field of the wrong type keeps its value');
});

test('the ratio override follows the page and falls back to the real ratio', () => {
    const window = bootFrame();
    let resized = 0;
    window.addEventListener('resize', () => resized++);
    window.deliver({ channel: CHANNEL, kind: 'ratio', value: 1.92 });
    assert.equal(window.devicePixelRatio, 1.92);
    window.deliver({ channel: CHANNEL, kind: 'ratio', value: null });
    assert.equal(window.devicePixelRatio, 2);
    assert.equal(resized, 2);
});

test('asking for the camera is refused unless the page says it is on', async () => {
    const window = bootFrame();
    const first = window.sarn.requestWebcam();
    const request = window.parent.posted.find((m) => m.kind === 'webcam-request');
    assert.ok(Number.isInteger(request.requestId));
    window.deliver({ channel: CHANNEL, kind: 'webcam-answer', requestId: request.requestId, ok: false, message: 'The camera is off.' });
    await assert.rejects(first, /camera is off/);
    const events = [];
    window.sarn.onWebcam((state) => events.push(state));
    const second = window.sarn.requestWebcam();
    window.deliver({ channel: CHANNEL, kind: 'webcam', active: false });
    assert.deepEqual(events, [], 'nothing changed, nothing reported');
    window.deliver({ channel: CHANNEL, kind: 'webcam', active: true });
    window.deliver({ channel: CHANNEL, kind: 'webcam', active: false });
    await assert.rejects(second, /switched off/);
    assert.deepEqual(events.map((e) => [e.active, e.stream]), [[true, null], [false, null]],
        'an engine without canvas streams reports no stream rather than failing');
});

test('the page accepts only well-formed frame messages of known kinds', () => {
    const ok = (fields) => Object.assign({ channel: CHANNEL }, fields);
    const cases = [
        [ok({ kind: 'hello' }), { kind: 'hello' }],
        [ok({ kind: 'metrics', width: 1920.4, height: 1080, fps: 59.6 }), { kind: 'metrics', size: { width: 1920, height: 1080 }, fps: 60 }],
        [ok({ kind: 'metrics', width: 0, height: 1080, fps: 30 }), { kind: 'metrics', size: null, fps: 30 }],
        [ok({ kind: 'metrics', width: 1e9, height: 1, fps: 1 }), null],
        [ok({ kind: 'metrics', width: '10', height: 1, fps: 1 }), null],
        [ok({ kind: 'metrics', width: 10, height: 10, fps: NaN }), null],
        [ok({ kind: 'webcam-request', requestId: 3 }), { kind: 'webcam-request', requestId: 3 }],
        [ok({ kind: 'webcam-request', requestId: 1.5 }), null],
        [ok({ kind: 'webcam-request', requestId: 0 }), null],
        [ok({ kind: 'playback-state', key: 'clip', playing: true, currentTime: 1.5, duration: 3 }),
            { kind: 'playback-state', key: 'clip', playing: true, currentTime: 1.5, duration: 3 }],
        [ok({ kind: 'playback-state', key: '', playing: true, currentTime: 0, duration: 0 }), null],
        [ok({ kind: 'playback-state', key: 'clip', playing: 'yes', currentTime: 0, duration: 0 }), null],
        [ok({ kind: 'playback-state', key: 'clip', playing: true, currentTime: -1, duration: 0 }), null],
        [ok({ kind: 'control', key: 'speed', value: 1 }), null],
        [ok({ kind: 'native', type: 'document-rendered' }), null],
        [{ kind: 'hello' }, null],
        [{ channel: CHANNEL, kind: 5 }, null],
        [[CHANNEL, 'hello'], null],
        ['hello', null],
        [null, null],
    ];
    for (const [data, expected] of cases) {
        assert.deepEqual(core.checkFrameMessage(data), expected, JSON.stringify(data));
    }
});

test('a frame given its size after the tool measured it tells the tool, once', () => {
    // The tool lays out for the size it starts with and again on each resize; the frame here
    // has no size yet as the tool starts, and gets its size with no resize event of its own.
    const frames = [];
    const heard = [];
    const win = toolFrame.bootFrame(BOOT, (window) => {
        window.innerWidth = 0;
        window.innerHeight = 0;
        window.requestAnimationFrame = (callback) => frames.push(callback);
    });
    win.addEventListener('resize', () => heard.push(win.innerWidth + 'x' + win.innerHeight));
    const nextFrame = () => frames.splice(0).forEach((callback) => callback(0));
    nextFrame();
    assert.deepEqual(heard, []);
    win.innerWidth = 540;
    win.innerHeight = 675;
    nextFrame();
    nextFrame();
    assert.deepEqual(heard, ['540x675']);
    // A resize the engine reports itself is not told again.
    win.innerWidth = 800;
    win.dispatchEvent(new win.Event('resize'));
    nextFrame();
    assert.deepEqual(heard, ['540x675', '800x675']);
});
