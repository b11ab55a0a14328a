'use strict';
// Copies of the tool's layer: which instances are drawn, where, and the pictures that feed them.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const STATE = {
    sarnInstances: [
        { id: 'sarn-layer', original: true },
        { id: 'copy-1', panX: 40, rotation: 15, opacity: 0.5, blendMode: 'screen' },
        { id: 'copy-hidden', visible: false },
        { id: 'copy-2', zoomLevel: 2 },
    ],
    textOverlays: [{ id: 'text-1', text: 'Hi' }],
    overlayLayerOrder: ['copy-2', 'sarn-layer', 'text-1', 'copy-1', 'copy-hidden'],
};

test('every shown instance but the original is a copy, at its place in the stack', () => {
    const rows = core.toolCopyRows(core.stackLayers(core.readOverlayState(STATE)));
    assert.deepEqual(rows.map((row) => [row.id, row.zIndex]), [['copy-2', 1], ['copy-1', 4]]);
    assert.equal(rows[1].style.opacity, 0.5);
    assert.equal(rows[1].style.blendMode, 'screen');
    assert.match(rows[1].style.transform, /translate\(40px, 0px\) rotate\(15deg\)/);
    assert.match(rows[0].style.transform, /scale\(2, 2\)/);
});

test('a capture draws the tool once for itself and once for each shown copy', () => {
    const plan = core.compositionPlan(core.readOverlayState(STATE), 400, 200);
    assert.deepEqual(plan.map((step) => step.kind), ['tool', 'tool', 'text', 'tool']);
    assert.equal(plan[3].layer.panX, 40);
});

// A page with just enough of a document for the copies' elements.
function fakePage() {
    const appended = [];
    const element = () => ({
        style: {},
        width: 0,
        height: 0,
        drawn: 0,
        removed: false,
        getContext() {
            const canvas = this;
            return { clearRect() {}, drawImage() { canvas.drawn += 1; } };
        },
        remove() { this.removed = true; },
    });
    const frames = [];
    return {
        appended,
        frames,
        window: {
            document: { createElement: element },
            requestAnimationFrame(callback) { frames.push(callback); },
        },
        parent: { appendChild(node) { appended.push(node); } },
    };
}

test('copies ask for one picture at a time, only while one is shown', async () => {
    const page = fakePage();
    const asked = [];
    let closed = 0;
    const copies = core.createToolCopies({
        window: page.window,
        parent: page.parent,
        stageSize: () => ({ width: 400.4, height: 199.6 }),
        captureLayer(size) {
            asked.push(size);
            return Promise.resolve({ width: size.width, height: size.height, close() { closed += 1; } });
        },
    });
    const stack = core.stackLayers(core.readOverlayState(STATE));
    copies.update(stack);
    copies.update(stack); // no second loop
    assert.equal(page.appended.length, 2);
    assert.deepEqual(asked, [{ width: 400, height: 200 }]);
    await new Promise((resolve) => setImmediate(resolve));
    assert.equal(closed, 1, 'each picture is let go once painted');
    assert.deepEqual(page.appended.map((canvas) => [canvas.drawn, canvas.width]), [[1, 400], [1, 400]]);
    assert.equal(page.frames.length, 1, 'the next picture waits for the next frame');

    // No copy left: the loop ends and the elements go.
    copies.update(core.stackLayers(core.readOverlayState({})));
    assert.ok(page.appended.every((canvas) => canvas.removed));
    page.frames.shift()();
    assert.equal(asked.length, 1);
});
