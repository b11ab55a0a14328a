'use strict';
// Render settings, the device pixel ratio override and render metrics.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

test('render settings give an output size only in custom mode and a usable ratio override', () => {
    const cases = [
        [{ mode: 'custom', width: 1920, height: 1080, devicePixelRatio: 1.92 }, 'custom', { width: 1920, height: 1080 }, 1.92],
        [{ mode: 'custom', width: 0, height: 600, devicePixelRatio: null }, 'custom', null, null],
        [{ mode: 'auto', width: 1920, height: 1080, devicePixelRatio: null }, 'auto', null, null],
        [{ mode: 'Custom', width: 10, height: 10 }, 'auto', null, null],
        [{ mode: 'custom', width: 640, height: 480, devicePixelRatio: '1.0000' }, 'custom', { width: 640, height: 480 }, 1],
        [{ devicePixelRatio: -2 }, 'auto', null, null],
        [{ devicePixelRatio: 1e9 }, 'auto', null, 16],
        [undefined, 'auto', null, null],
    ];
    for (const [value, mode, outputSize, ratio] of cases) {
        assert.deepEqual(core.readRenderSettings(value), { mode, outputSize, devicePixelRatio: ratio }, JSON.stringify(value));
    }
});

test('the frame attribute text overrides the window ratio when it holds a positive number', () => {
    const cases = [['2', 1, 2], ['1.5000', 2, 1.5], [null, 2, 2], ['', 2, 2], ['0', 3, 3], ['abc', 1.25, 1.25], [null, NaN, 1], [null, 0, 1]];
    for (const [attribute, windowRatio, expected] of cases) {
        assert.equal(core.effectiveDevicePixelRatio(core.parseRatioOverride(attribute), windowRatio), expected,
            `${attribute} over ${windowRatio}`);
    }
    assert.deepEqual(core.fallbackFrameSize(1000, 562.5, 1.92), { width: 1920, height: 1080 });
    assert.equal(core.fallbackFrameSize(0, 500, 2), null);
});

test('render metrics carry whole pixels, zero without a size, and a key that tells changes', () => {
    assert.deepEqual(core.renderMetricsMessage({ width: 1920, height: 1080 }, 60),
        { type: 'render-metrics', width: 1920, height: 1080, fps: 60 });
    assert.deepEqual(core.renderMetricsMessage(null, 0), { type: 'render-metrics', width: 0, height: 0, fps: 0 });
    assert.equal(core.metricsKey({ width: 3, height: 4 }, 59), '3x4@59');
    assert.equal(core.metricsKey(null, 0), 'none@0');
    assert.deepEqual(core.normalizedSize(640.5, 0.4), null);
    assert.deepEqual(core.normalizedSize('640.5', 480), { width: 641, height: 480 });
});

test('the tool sees typography texts with defaults for what the editor leaves out', () => {
    assert.deepEqual(core.toolTypography({ familyStack: ' Inter, serif ', fontWeight: 700, sampleText: '  ' }), {
        familyStack: 'Inter, serif', fontWeight: '400', fontStyle: 'normal', fontStretch: 'normal',
        fontVariationSettings: 'normal', sampleText: 'The quick brown fox jumps over the lazy dog',
    });
});
