'use strict';
// Camera commands and the state the page reports.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const idle = core.initialWebcamState({ webcamUi: { facingMode: 'environment', canvasFeedVisible: 1 } });

test('a document restores facing mode and feed visibility but never starts the camera', () => {
    assert.deepEqual(idle, {
        permission: 'idle', enabled: false, active: false, busy: false, facingMode: 'environment',
        trackingStatus: 'idle', trackingMessage: '', trackingError: '', canvasFeedVisible: true,
    });
    assert.equal(core.initialWebcamState({ webcamUi: { facingMode: 'Environment' } }).facingMode, 'user');
});

test('commands change the state and say what to do with the device', () => {
    const live = core.webcamStarted(idle);
    const starting = Object.assign({}, idle, { busy: true, enabled: true });
    const cases = [
        { name: 'access from idle starts', from: idle, command: { action: 'requestAccess' }, effect: 'start', expect: { busy: true, enabled: true } },
        { name: 'access while live does nothing', from: live, command: { action: 'requestAccess' }, effect: null, expect: { active: true } },
        { name: 'access while starting does nothing', from: starting, command: { action: 'requestAccess' }, effect: null, expect: { busy: true } },
        { name: 'stop while live stops', from: live, command: { action: 'stop' }, effect: 'stop', expect: { active: false, enabled: false, busy: false } },
        { name: 'stop while starting cancels', from: starting, command: { action: 'stop' }, effect: 'stop', expect: { busy: false } },
        { name: 'toggle from idle starts', from: idle, command: { action: 'toggle' }, effect: 'start', expect: { busy: true } },
        { name: 'toggle while live stops', from: live, command: { action: 'toggle' }, effect: 'stop', expect: { active: false } },
        { name: 'flip while live restarts on the other camera', from: live, command: { action: 'flip' }, effect: 'restart', expect: { facingMode: 'user', busy: true } },
        { name: 'flip while idle only remembers', from: idle, command: { action: 'flip' }, effect: null, expect: { facingMode: 'user', busy: false } },
        { name: 'feed shown as asked', from: idle, command: { action: 'setCanvasFeed', canvasFeedVisible: false }, effect: null, expect: { canvasFeedVisible: false } },
        { name: 'feed without a value flips', from: idle, command: { action: 'setCanvasFeed' }, effect: null, expect: { canvasFeedVisible: false } },
    ];
    for (const row of cases) {
        const result = core.reduceWebcamCommand(row.from, row.command);
        assert.equal(result.effect, row.effect, row.name);
        for (const [key, value] of Object.entries(row.expect)) assert.equal(result.state[key], value, `${row.name}: ${key}`);
    }
});

test('only the five actions, spelled exactly, are commands', () => {
    assert.deepEqual(core.readWebcamCommand({ action: 'setCanvasFeed', canvasFeedVisible: true }),
        { action: 'setCanvasFeed', canvasFeedVisible: true });
    assert.deepEqual(core.readWebcamCommand({ action: 'flip', canvasFeedVisible: 'yes' }), { action: 'flip' });
    for (const payload of [{ action: 'Toggle' }, { action: 'request-access' }, { action: 42 }, 'toggle', null]) {
        assert.equal(core.readWebcamCommand(payload), null, JSON.stringify(payload));
    }
});

test('a refused camera reads as denied, any other failure as an error', () => {
    const cases = [['NotAllowedError', 'denied'], ['SecurityError', 'denied'], ['NotFoundError', 'error'], [undefined, 'error']];
    for (const [name, permission] of cases) {
        const state = core.webcamFailed(Object.assign({}, idle, { busy: true }), name, '');
        assert.deepEqual([state.permission, state.active, state.busy, state.enabled], [permission, false, false, false], String(name));
        assert.ok(state.trackingError.length > 0);
    }
    const message = core.webcamStateMessage(core.webcamStarted(idle));
    assert.equal(message.type, 'webcam-state');
    assert.deepEqual(Object.keys(message.state).sort(), ['active', 'busy', 'canvasFeedVisible', 'enabled', 'facingMode',
        'permission', 'trackingError', 'trackingMessage', 'trackingStatus']);
    assert.equal(message.state.permission, 'granted');
});
