'use strict';
// Stage background, layer stacking and where overlays are drawn.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const IMAGE = 'data:image/png;base64,AA==';

test('the stage background is drawn only for the background layer source with an opacity', () => {
    const stage = (background) => core.stageBackgroundCss(core.readOverlayState({ stage: { background } }).stage);
    const cases = [
        [{ source: 'background-layer', transparent: false, color: '#123', opacity: 0.5 }, 'rgba(17, 34, 51, 0.5)'],
        [{ source: ' background-layer ', color: '#ABCDEF', opacity: '1' }, 'rgba(171, 205, 239, 1)'],
        [{ source: 'background-layer', color: 'red', opacity: 2 }, 'rgba(255, 255, 255, 1)'],
        [{ source: 'background-layer', color: '#000000' }, 'transparent'],
        [{ source: 'background-layer', color: '#000000', opacity: 0.5, transparent: ' Yes ' }, 'transparent'],
        [{ source: 'image', color: '#000000', opacity: 1 }, 'transparent'],
        [undefined, 'transparent'],
    ];
    for (const [background, css] of cases) assert.equal(stage(background), css, JSON.stringify(background));
});

test('layers stack back to front by the stored order, unlisted layers in front', () => {
    const state = core.readOverlayState({
        imageOverlays: [
            { id: 'a', dataUrl: IMAGE }, { id: 'b', dataUrl: IMAGE }, { id: 'c', dataUrl: IMAGE },
            { id: 'blank', dataUrl: '   ' },
        ],
        textOverlays: [{ id: 7, text: 'seven' }, { id: 'a', text: 'same id as an image' }, { id: 'e', text: '' }],
        sarnInstances: [{ id: 'sarn-layer', original: true }],
        overlayLayerOrder: ['post-effects', 'a', 'b', 'a', 'ghost', 'blank'],
    });
    const stack = core.stackLayers(state);
    assert.deepEqual(stack.map((row) => row.id), ['a', 'b', 'sarn-layer', 'c', '7']);
    assert.equal(stack[0].kind, 'image', 'an image and a text sharing an id give the image');
});

test('a state without a usable instance list still has the tool layer', () => {
    for (const sarnInstances of [undefined, {}, [], [{ id: 'x' }, 5], [{ id: 'copy' }]]) {
        const ids = core.stackLayers(core.readOverlayState({ sarnInstances })).map((row) => row.id);
        assert.equal(ids.filter((id) => id === 'sarn-layer').length, 1, JSON.stringify(sarnInstances));
    }
    const original = core.stackLayers(core.readOverlayState({ sarnInstances: [{ id: 'c1' }, { id: 'x', original: 'YES' }] }));
    assert.deepEqual(original.map((row) => row.id), ['c1', 'sarn-layer']);
});

test('an overlay box is centred on its point and sized as fractions of the stage width', () => {
    // Both sides count in stage widths, so a picture keeps its shape on a stage of any ratio.
    const box = core.overlayBox({ x: 0.25, y: 0.75, width: 0.2, height: '0.5', rotation: 15, opacity: 3 }, 1000, 400, 0.36);
    assert.deepEqual(box, {
        left: 150, top: 50, width: 200, height: 500, rotation: 15, opacity: 1, cornerRadius: 0, visible: true,
    });
    const wide = core.overlayBox({ width: 0.36, height: 0.2025 }, 1920, 1080, 0.36);
    assert.ok(Math.abs(wide.width / wide.height - 16 / 9) < 1e-9, 'a 16:9 picture stays 16:9 on a 16:9 stage');
    const defaults = core.overlayBox({ width: -1, cornerRadius: 20000, visible: false }, 100, 100, 0.18);
    assert.deepEqual([defaults.left, defaults.width, defaults.height, defaults.cornerRadius, defaults.visible],
        [50, 0, 18, 10000, false]);
});

test('overlay media is only ever inline image or video data', () => {
    const cases = [
        [IMAGE, 'image'],
        ['DATA:IMAGE/SVG+XML;base64,AA==', 'image'],
        ['data:video/mp4;base64,AA==', 'video'],
        ['  data:image/webp,raw ', 'image'],
        ['javascript:alert(1)', null],
        ['https://example.invalid/a.png', null],
        ['data:text/html;base64,PHNjcmlwdD4=', null],
        ['data:image/png', null],
        [42, null],
    ];
    for (const [dataUrl, kind] of cases) {
        const source = core.overlayMediaSource({ dataUrl });
        assert.equal(source ? source.kind : null, kind, String(dataUrl));
    }
});

test('text overlays scale with the stage width and keep only safe style values', () => {
    const style = core.textOverlayStyle({
        text: '<b>x</b>', fontSize: 0.1, tracking: 0.05, allCaps: 'on', textAlign: 'CENTER',
        color: 'red;background:url(https://example.invalid)', familyStack: 'Inter, sans-serif',
    }, 500);
    assert.equal(style.fontSize, 50);
    assert.ok(Math.abs(style.lineHeight - 54) < 1e-9);
    assert.equal(style.letterSpacing, 0.05, 'tracking is stored as a fraction of the font size');
    assert.equal(core.textOverlayStyle({ text: 'x', tracking: 0.2 }, 500).letterSpacing, 0.2);
    assert.equal(style.textTransform, 'uppercase');
    assert.equal(style.textAlign, 'center');
    assert.equal(style.color, '#111111');
    assert.equal(style.fontFamily, 'Inter, sans-serif');
    assert.equal(style.text, '<b>x</b>');
    for (const [color, expected] of [['#abc', '#abc'], ['rgba(1, 2, 3, 0.5)', 'rgba(1, 2, 3, 0.5)'], ['teal', 'teal'], ['url(x)', '#111111']]) {
        assert.equal(core.cssColor(color, '#111111'), expected);
    }
    assert.equal(core.blendMode(' Multiply '), 'multiply');
    assert.equal(core.blendMode('plus-darker;x'), 'normal');
    // The fit modes are CSS object-fit keywords, "fill" the default.
    assert.deepEqual(['fill', 'cover', 'contain', 'none', 'Scale-Down', 'fit', 'stretch', 'anything', undefined].map(core.objectFit),
        ['fill', 'cover', 'contain', 'none', 'scale-down', 'contain', 'fill', 'fill', 'fill']);
});

test('the tool layer follows its instance: visibility, opacity and transform', () => {
    const style = core.sarnLayerStyle({ zoomLevel: 2, scaleX: '1.5', panX: 10, panY: -4, rotation: 90, opacity: -1, visible: 0 });
    assert.equal(style.transform, 'translate(10px, -4px) rotate(90deg) scale(3, 2)');
    assert.equal(style.opacity, 0);
    assert.equal(style.visible, false);
    assert.equal(core.sarnLayerStyle({ zoomLevel: 'inf' }).transform, 'translate(0px, 0px) rotate(0deg) scale(1, 1)');
});

test('the camera feed sits in the lower right corner at the video aspect', () => {
    assert.deepEqual(core.cameraFeedBox(1000, 500, 640, 480), { left: 704, top: 274, width: 280, height: 210 });
    const tiny = core.cameraFeedBox(100, 40, 0, 0);
    assert.ok(tiny.top >= 0 && tiny.left >= 0 && tiny.height <= 40 && tiny.width <= 100);
});
