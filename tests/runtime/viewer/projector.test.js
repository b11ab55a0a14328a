'use strict';
// The projector state as the page draws it: reading the application's state, placing the
// projection canvas, the four-corner maps, and the layer built from them.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const near = (actual, expected, message) =>
    assert.ok(Math.abs(actual - expected) < 1e-6, `${message}: ${actual} is not ${expected}`);

function assertPoint(actual, expected, message) {
    near(actual.x, expected.x, `${message} x`);
    near(actual.y, expected.y, `${message} y`);
}

const UNIT_CORNERS = [[0, 0], [1, 0], [1, 1], [0, 1]];

// Where the diagonals of a quad cross: the picture's centre lands there under any four-corner map.
function diagonalsCross(q) {
    const [p0, p1, p2, p3] = q;
    const d1 = { x: p2.x - p0.x, y: p2.y - p0.y };
    const d2 = { x: p3.x - p1.x, y: p3.y - p1.y };
    const t = ((p1.x - p0.x) * d2.y - (p1.y - p0.y) * d2.x) / (d1.x * d2.y - d1.y * d2.x);
    return { x: p0.x + t * d1.x, y: p0.y + t * d1.y };
}

const classOf = (node) => node.className || node.attributes.class;
const quad = (...points) => points.map(([x, y]) => ({ x, y }));

test('a four-corner map puts the square corners on the quad and its centre where the diagonals cross', () => {
    const rows = [
        { name: 'rectangle', quad: quad([10, 20], [110, 20], [110, 70], [10, 70]), centre: { x: 60, y: 45 } },
        { name: 'trapezoid', quad: quad([0, 0], [100, 0], [75, 50], [25, 50]), centre: { x: 50, y: 100 / 3 } },
        { name: 'skewed', quad: quad([12, 7], [240, 30], [200, 180], [-20, 150]) },
        { name: 'mirrored', quad: quad([100, 0], [0, 0], [0, 100], [100, 100]), centre: { x: 50, y: 50 } },
    ];
    for (const row of rows) {
        const map = core.squareToQuad(row.quad);
        assert.ok(map, row.name);
        UNIT_CORNERS.forEach(([u, v], i) => assertPoint(core.mapPoint(map, u, v), row.quad[i], `${row.name} corner ${i}`));
        assertPoint(core.mapPoint(map, 0.5, 0.5), row.centre || diagonalsCross(row.quad), `${row.name} centre`);
    }
    const rectangle = core.squareToQuad(rows[0].quad);
    assert.equal(rectangle.g, 0, 'a parallelogram needs no perspective');
    assert.equal(rectangle.h, 0);
});

test('a quad with three corners on a line, bent in, crossed or flat has no map', () => {
    const rows = [
        ['three on a line', quad([0, 0], [50, 0], [100, 0], [0, 50])],
        ['bent in', quad([0, 0], [100, 0], [30, 30], [0, 100])],
        ['crossed', quad([0, 0], [100, 0], [0, 100], [100, 100])],
        ['flat', quad([0, 0], [10, 10], [20, 20], [30, 30])],
        ['a point', quad([5, 5], [5, 5], [5, 5], [5, 5])],
    ];
    for (const [name, q] of rows) assert.equal(core.squareToQuad(q), null, name);
});

test('the matrix3d transform puts an element of its size onto the quad', () => {
    const q = quad([12, 7], [240, 30], [200, 180], [-20, 150]);
    const width = 400;
    const height = 250;
    const text = core.projectorMatrix3d(core.squareToQuad(q), width, height);
    const m = text.replace(/^matrix3d\(|\)$/g, '').split(',').map(Number);
    assert.equal(m.length, 16);
    // CSS matrices are column-major; the element's point (x, y, 0, 1).
    const apply = (x, y) => {
        const w = m[3] * x + m[7] * y + m[15];
        return { x: (m[0] * x + m[4] * y + m[12]) / w, y: (m[1] * x + m[5] * y + m[13]) / w };
    };
    UNIT_CORNERS.forEach(([u, v], i) => {
        const point = apply(u * width, v * height);
        assert.ok(Math.abs(point.x - q[i].x) < 1e-4 && Math.abs(point.y - q[i].y) < 1e-4, `corner ${i}`);
    });
});

test('the projection canvas is inset, fitted to its ratio and centred', () => {
    const rows = [
        // [width, height, inset, ratio, x, y, w, h]
        ['height-limited', 1000, 500, 0.075, 16 / 9, 122.2222222, 37.5, 755.5555556, 425],
        ['square', 1000, 500, 0.075, 1, 287.5, 37.5, 425, 425],
        ['no ratio fills the inset area', 1000, 500, 0.075, null, 75, 37.5, 850, 425],
        ['width-limited', 500, 1000, 0.1, 1, 50, 300, 400, 400],
        ['a small inset keeps a margin', 1000, 500, 0.01, null, 20, 10, 960, 480],
        ['a large inset stops at a fifth', 1000, 500, 0.4, null, 200, 100, 600, 300],
        ['ratio above twenty', 1000, 500, 0.075, 100, 75, 228.75, 850, 42.5],
        ['ratio below a twentieth', 1000, 500, 0.075, 0.001, 489.375, 37.5, 21.25, 425],
        ['an empty layer', 0, 0, 0.075, null, 0, 0, 1, 1],
    ];
    for (const [name, width, height, inset, ratio, x, y, w, h] of rows) {
        const rect = core.projectionCanvasRect(width, height, inset, ratio);
        [['x', x], ['y', y], ['width', w], ['height', h]].forEach(([key, value]) => near(rect[key], value, `${name} ${key}`));
    }
});

const warp = (tl, tr, br, bl) => ({
    topLeft: { x: tl[0], y: tl[1] }, topRight: { x: tr[0], y: tr[1] },
    bottomRight: { x: br[0], y: br[1] }, bottomLeft: { x: bl[0], y: bl[1] },
});
const FULL = warp([0, 0], [1, 0], [1, 1], [0, 1]);

test('the state is read whole and what is not a surface is left out', () => {
    const fallback = JSON.parse('{"mode":false,"handlesVisible":true,"wireframeMode":false,' +
        '"activeSurfaceID":"sarn-1","canvasAspectRatio":null,"canvasInsetPercent":0.075,"surfaces":[]}');
    assert.deepEqual(core.readProjectorState(fallback),
        { mode: false, wireframe: false, insetPercent: 0.075, ratio: null, surfaces: [] });
    assert.equal(core.readProjectorState('{"mode":true}').mode, false, 'a text is no state');
    assert.equal(core.readProjectorState({ mode: 'true' }).mode, false);

    const state = core.readProjectorState({
        mode: true, wireframeMode: true, canvasAspectRatio: 1.5, canvasInsetPercent: 0.1,
        surfaces: [
            { id: 'mask-2', kind: 'mask', warp: FULL, color: '#a1b2c3' },
            { id: 'mask-1', kind: 'mask', warp: FULL, color: 'red' },
            { id: 'sarn-1', kind: 'sarn', warp: FULL },
            { id: 'odd', kind: 'shape', warp: FULL },
            { id: 'sarn-2', kind: 'sarn', warp: { topLeft: { x: 0, y: 0 } } },
            { id: 'sarn-3', kind: 'sarn', warp: warp([0, 0], [1, 0], [1, 1], [0, NaN]) },
            null,
        ],
    });
    assert.equal(state.mode, true);
    assert.equal(state.wireframe, true);
    assert.equal(state.ratio, 1.5);
    assert.equal(state.insetPercent, 0.1);
    assert.deepEqual(state.surfaces.map((s) => [s.id, s.kind, s.color]),
        [['mask-2', 'mask', '#A1B2C3'], ['mask-1', 'mask', '#000000'], ['sarn-1', 'sarn', undefined]]);
    assert.deepEqual(state.surfaces[2].corners, [{ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 1, y: 1 }, { x: 0, y: 1 }]);
    assert.equal(core.readProjectorState({ canvasAspectRatio: -2, canvasInsetPercent: 'x' }).ratio, null);
    assert.equal(core.readProjectorState({ canvasInsetPercent: Infinity }).insetPercent, 0.075);
});

// Just enough of a page for the layer: elements with children, classes and styles.
function fakeNode(tag) {
    return {
        tag, className: '', style: {}, attributes: {}, children: [], parent: null, width: 0, height: 0, drawn: 0,
        appendChild(child) { return this.insertBefore(child, null); },
        insertBefore(child, before) {
            if (child.parent) child.remove();
            const at = before ? this.children.indexOf(before) : -1;
            this.children.splice(at < 0 ? this.children.length : at, 0, child);
            child.parent = this;
            return child;
        },
        remove() {
            if (!this.parent) return;
            this.parent.children.splice(this.parent.children.indexOf(this), 1);
            this.parent = null;
        },
        get firstChild() { return this.children[0] || null; },
        setAttribute(name, value) { this.attributes[name] = String(value); },
        querySelectorAll(selector) {
            const name = selector.replace(/^\./, '');
            return this.children.flatMap((child) => [
                ...(child.className.split(' ').includes(name) ? [child] : []), ...child.querySelectorAll(selector)]);
        },
        getContext() {
            const canvas = this;
            return { clearRect() {}, drawImage() { canvas.drawn += 1; } };
        },
    };
}

function fakeWindow() {
    const listeners = {};
    const frames = [];
    return {
        innerWidth: 1000, innerHeight: 500, frames, listeners,
        document: { createElement: fakeNode, createElementNS: (ns, tag) => fakeNode(tag) },
        addEventListener(type, listener) { listeners[type] = listener; },
        requestAnimationFrame(callback) { frames.push(callback); },
    };
}

function projectionIn(view, parent, asked) {
    return core.createProjection({
        window: view, parent,
        stageSize: () => ({ width: 400, height: 200 }),
        captureLayer(size) {
            asked.push(size);
            return Promise.resolve({ close() { asked.closed = (asked.closed || 0) + 1; } });
        },
        drawFrame(canvas) { canvas.drawn += 1; },
    });
}

const STATE = {
    mode: true, wireframeMode: false, canvasAspectRatio: 2, canvasInsetPercent: 0.075,
    surfaces: [
        { id: 'sarn-2', kind: 'sarn', warp: warp([0.14, 0.14], [0.86, 0.14], [0.86, 0.86], [0.14, 0.86]) },
        { id: 'mask-1', kind: 'mask', warp: FULL, color: '#12AB34' },
        { id: 'sarn-1', kind: 'sarn', warp: FULL },
    ],
};

test('projection shows a black layer with the first surface of the list on top', async () => {
    const view = fakeWindow();
    const body = fakeNode('body');
    const asked = [];
    const projection = projectionIn(view, body, asked);
    assert.equal(projection.update(STATE), true);

    assert.equal(body.children.length, 1);
    const layer = body.children[0];
    assert.equal(layer.className, 'sarn-projection-layer');
    // Painted in child order: the last child is on top.
    assert.deepEqual(layer.children.map(classOf),
        ['sarn-projection-surface', 'sarn-projection-mask', 'sarn-projection-surface', 'sarn-projection-outlines']);
    const [canvas1, mask, canvas2] = layer.children;
    assert.equal(mask.style.background, '#12AB34');
    // The full warp of a 2:1 canvas in a 1000 × 500 window inset by 7.5 %: 850 × 425 at (75, 37.5).
    assert.equal(mask.style.clipPath, 'polygon(evenodd, 75px 37.5px, 925px 37.5px, 925px 462.5px, 75px 462.5px)');
    assert.equal(canvas1.width, 400);
    assert.equal(canvas1.style.width, '400px');
    assert.match(canvas1.style.transform, /^matrix3d\(2\.125, 0, 0, 0, 0, 2\.125, 0, 0, 0, 0, 1, 0, 75, 37\.5, 0, 1\)$/);
    assert.notEqual(canvas2.style.transform, canvas1.style.transform);

    // One picture at the stage's size, drawn once and copied to the other surface.
    assert.deepEqual(asked, [{ width: 400, height: 200 }]);
    await new Promise((resolve) => setImmediate(resolve));
    assert.equal(asked.closed, 1);
    assert.equal(canvas1.drawn + canvas2.drawn, 2);
    assert.equal(view.frames.length, 1, 'the next picture waits for the next frame');

    // The same state again changes nothing that is seen and starts no second loop.
    projection.update(STATE);
    assert.equal(layer.children.length, 4);
    assert.deepEqual(asked.length, 1);
});

test('a surface without a map shows nothing, wireframe shows outlines alone, and mode off removes the layer', () => {
    const view = fakeWindow();
    const body = fakeNode('body');
    const asked = [];
    const projection = projectionIn(view, body, asked);
    const crossed = { id: 'sarn-1', kind: 'sarn', warp: warp([0, 0], [1, 0], [0, 1], [1, 1]) };
    projection.update({ mode: true, surfaces: [crossed] });
    const layer = body.children[0];
    assert.deepEqual(layer.children.map(classOf), ['sarn-projection-outlines']);
    assert.equal(asked.length, 0, 'no picture is asked for without a surface to show it');

    projection.update({ ...STATE, wireframeMode: true });
    const outlines = layer.children[layer.children.length - 1];
    assert.equal(layer.children.length, 1);
    assert.deepEqual(outlines.children.map((line) => line.attributes.class),
        ['sarn-projection-outline is-sarn', 'sarn-projection-outline is-mask', 'sarn-projection-outline is-sarn']);
    assert.equal(outlines.children[1].attributes.points, '75,37.5 925,37.5 925,462.5 75,462.5');

    // A resize lays the layer out again for the new size: the 2:1 canvas stays centred.
    view.innerWidth = 2000;
    view.listeners.resize();
    assert.equal(outlines.children[1].attributes.points, '575,37.5 1425,37.5 1425,462.5 575,462.5');

    projection.update(JSON.parse('{"mode":false,"canvasAspectRatio":null,"canvasInsetPercent":0.075,"surfaces":[]}'));
    assert.equal(body.children.length, 0);
    assert.equal(projection.isShown(), false);
});
