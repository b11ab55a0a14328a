'use strict';
// The canvas grid as the viewer page knows it: the root's mark, no drawing of its own, and the
// bridge call that reaches it.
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

// Everything the page holds beside its bare scaffold: the grid must add none of it.
const elementsOf = (page) => page.head.children.length + page.body.children.length;

test('the page marks the grid shown or hidden and draws none of it', () => {
    const cases = [
        [{ isVisible: true, marginPercent: 5, opacityPercent: 60, columns: 3, rows: 2 }, 'visible'],
        [{ isVisible: true, marginPercent: 50, opacityPercent: 250, columns: 0, rows: 30 }, 'visible'],
        [{ isVisible: false, marginPercent: 3, opacityPercent: 40, columns: 2, rows: 1 }, 'hidden'],
        [null, 'hidden'],
        [undefined, 'hidden'],
        ['visible', 'hidden'],
        [{}, 'hidden'],
        [{ isVisible: 1 }, 'hidden'],
    ];
    for (const [settings, state] of cases) {
        const page = fakePage();
        assert.equal(core.markNativeGrid(page, settings), true, JSON.stringify(settings));
        assert.equal(page.documentElement.dataset.sarnNativeGrid, state, JSON.stringify(settings));
        // The window draws the grid over the canvas: in the page it would be in every picture.
        assert.equal(elementsOf(page), 0, JSON.stringify(settings));
    }
    const bare = fakePage({ body: false });
    assert.equal(core.markNativeGrid(bare, { isVisible: true, columns: 2 }), true);
    assert.equal(bare.documentElement.dataset.sarnNativeGrid, 'visible');
});

test('the bridge keeps the settings, tells the runtime and marks the root even when the runtime fails', () => {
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
        assert.equal(elementsOf(page), 0);
    }
});

// The editor's aids are the window's to draw: a page file that paints the grid's red or the
// handles' blue would put them back into every picture of the tool.
test('no file of the page paints the grid or an overlay\'s handles', () => {
    const fs = require('fs');
    const path = require('path');
    const folder = path.join(__dirname, '../../../src/runtime/viewer');
    const painted = fs.readdirSync(folder)
        .filter((name) => /\.(js|css|html)$/.test(name))
        .filter((name) => /#ff2304|rgba\(255,\s*35,\s*4|#2f7cf6/i.test(
            fs.readFileSync(path.join(folder, name), 'utf8')));
    assert.deepEqual(painted, []);
});
