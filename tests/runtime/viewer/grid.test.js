'use strict';
// The canvas grid the application draws over the viewer page: the layer, its bands, frame and
// lines, hiding and redrawing, and the bridge call that reaches it.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

// Just enough of a document for the grid: elements that hold children, a style and a dataset.
class FakeNode {
    constructor(tag) {
        this.tagName = tag.toUpperCase();
        this.id = '';
        this.className = '';
        this.textContent = '';
        this.style = {};
        this.dataset = {};
        this.children = [];
        this.parentNode = null;
    }
    get firstChild() { return this.children[0] || null; }
    appendChild(child) {
        if (child.parentNode) child.parentNode.removeChild(child);
        child.parentNode = this;
        this.children.push(child);
        return child;
    }
    removeChild(child) {
        const index = this.children.indexOf(child);
        if (index < 0) throw new Error('not a child');
        this.children.splice(index, 1);
        child.parentNode = null;
        return child;
    }
}

function findById(node, id) {
    if (node.id === id) return node;
    for (const child of node.children) {
        const found = findById(child, id);
        if (found) return found;
    }
    return null;
}

function fakePage({ body = true } = {}) {
    const documentElement = new FakeNode('html');
    const head = documentElement.appendChild(new FakeNode('head'));
    const page = {
        documentElement,
        head,
        body: body ? documentElement.appendChild(new FakeNode('body')) : null,
        createElement: (tag) => new FakeNode(tag),
        getElementById: (id) => findById(documentElement, id),
    };
    return page;
}

const overlayOf = (page) => page.getElementById('__sarnNativeGridOverlay');
const withClass = (node, name) => node.children.filter((child) => child.className === name);

test('a shown grid is a layer over the page with margin bands, a frame and its lines', () => {
    const page = fakePage();
    assert.equal(core.drawNativeGrid(page, { isVisible: true, marginPercent: 5, opacityPercent: 60, columns: 3, rows: 2 }), true);
    const overlay = overlayOf(page);
    assert.ok(overlay, 'no grid layer');
    assert.equal(overlay.parentNode, page.body);
    assert.equal(overlay.style.opacity, '0.6');
    assert.equal(page.documentElement.dataset.sarnNativeGrid, 'visible');

    const bands = withClass(overlay, 'sarn-native-grid-margin-area');
    assert.deepEqual(bands.map((band) => band.style), [
        { left: '0', right: '0', top: '0', height: '5%' },
        { left: '0', right: '0', bottom: '0', height: '5%' },
        { left: '0', width: '5%', top: '5%', bottom: '5%' },
        { right: '0', width: '5%', top: '5%', bottom: '5%' },
    ]);
    const [frame] = withClass(overlay, 'sarn-native-grid-frame');
    assert.deepEqual(frame.style, { left: '5%', right: '5%', top: '5%', bottom: '5%' });
    assert.deepEqual(withClass(frame, 'sarn-native-grid-line is-vertical').map((line) => line.style.left),
        [(1 / 3 * 100) + '%', (2 / 3 * 100) + '%']);
    assert.deepEqual(withClass(frame, 'sarn-native-grid-line is-horizontal').map((line) => line.style.top),
        ['50%']);

    // The layer covers the page, stays above the tool and never takes the pointer.
    const style = page.getElementById('__sarnNativeGridStyle');
    assert.equal(style.parentNode, page.head);
    assert.match(style.textContent,
        /#__sarnNativeGridOverlay\{position:fixed;inset:0;z-index:2147483450;pointer-events:none;overflow:hidden;\}/);
    assert.match(style.textContent, /\.sarn-native-grid-line\{position:absolute;background:#ff2304;\}/);
    assert.match(style.textContent, /background:rgba\(255,35,4,0\.10\)/);
});

test('one column and one row without margin draw the frame alone', () => {
    const page = fakePage();
    core.drawNativeGrid(page, { isVisible: true, marginPercent: 0, opacityPercent: 40, columns: 1, rows: 1 });
    const overlay = overlayOf(page);
    assert.equal(overlay.children.length, 1);
    assert.equal(overlay.children[0].className, 'sarn-native-grid-frame');
    assert.equal(overlay.children[0].children.length, 0);
    assert.equal(overlay.style.opacity, '0.4');
});

test('numbers out of range are drawn at their limits', () => {
    const page = fakePage();
    core.drawNativeGrid(page, { isVisible: true, marginPercent: 50, opacityPercent: 250, columns: 0, rows: 30 });
    const overlay = overlayOf(page);
    assert.equal(overlay.style.opacity, '1');
    const [frame] = withClass(overlay, 'sarn-native-grid-frame');
    assert.equal(frame.style.left, '45%');
    assert.equal(withClass(frame, 'sarn-native-grid-line is-vertical').length, 0);
    assert.equal(withClass(frame, 'sarn-native-grid-line is-horizontal').length, 23);
});

test('a redraw rebuilds the one layer in place and hiding removes it', () => {
    const page = fakePage();
    core.drawNativeGrid(page, { isVisible: true, marginPercent: 3, opacityPercent: 40, columns: 4, rows: 1 });
    const first = overlayOf(page);
    core.drawNativeGrid(page, { isVisible: true, marginPercent: 3, opacityPercent: 40, columns: 2, rows: 1 });
    assert.equal(overlayOf(page), first);
    assert.equal(page.body.children.length, 1);
    assert.equal(page.head.children.length, 1);
    const [frame] = withClass(first, 'sarn-native-grid-frame');
    assert.equal(withClass(first, 'sarn-native-grid-frame').length, 1);
    assert.deepEqual(frame.children.map((line) => line.style.left), ['50%']);

    core.drawNativeGrid(page, { isVisible: false, marginPercent: 3, opacityPercent: 40, columns: 2, rows: 1 });
    assert.equal(overlayOf(page), null);
    assert.equal(page.documentElement.dataset.sarnNativeGrid, 'hidden');

    core.drawNativeGrid(page, { isVisible: true, marginPercent: 3, opacityPercent: 40, columns: 1, rows: 1 });
    assert.ok(overlayOf(page));
    assert.notEqual(overlayOf(page), first);
});

test('missing settings or a page without a body show no grid', () => {
    for (const settings of [null, undefined, 'visible', {}, { isVisible: 0 }]) {
        const page = fakePage();
        assert.equal(core.drawNativeGrid(page, settings), true, JSON.stringify(settings));
        assert.equal(overlayOf(page), null);
        assert.equal(page.documentElement.dataset.sarnNativeGrid, 'hidden');
    }
    const bare = fakePage({ body: false });
    assert.equal(core.drawNativeGrid(bare, { isVisible: true, columns: 2 }), true);
    assert.equal(overlayOf(bare), null);
    assert.equal(bare.documentElement.dataset.sarnNativeGrid, 'hidden');
});

test('the bridge keeps the settings, tells the runtime and draws even when the runtime fails', () => {
    for (const updateNativeGrid of [undefined, () => { throw new Error('broken'); }]) {
        const page = fakePage();
        const view = { document: page };
        const told = [];
        const runtime = { updateNativeGrid: updateNativeGrid || ((settings) => told.push(settings)) };
        const bridge = core.createPageBridge(view, runtime);
        const settings = { isVisible: true, marginPercent: 3, opacityPercent: 40, columns: 2, rows: 2 };
        assert.equal(bridge.applyGridSettings(settings), true);
        assert.equal(view.__sarnNativeGridSettings, settings);
        assert.deepEqual(told, updateNativeGrid ? [] : [settings]);
        assert.equal(page.documentElement.dataset.sarnNativeGrid, 'visible');
        assert.equal(withClass(withClass(overlayOf(page), 'sarn-native-grid-frame')[0],
            'sarn-native-grid-line is-vertical').length, 1);
    }
});
