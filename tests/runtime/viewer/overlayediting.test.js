'use strict';
// Editing overlays on the canvas: hit-testing, the gestures' arithmetic, the layer order edits,
// the reports to the application and every command.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const layers = core.overlayLayers;
const LOAD = '0D9B3C7E-2F7A-4C1B-9E8F-6A5D4C3B2A10';
const IMAGE = 'data:image/png;base64,AA==';
const VIDEO = 'data:video/mp4;base64,AA==';

function near(actual, expected, message) {
    assert.ok(Math.abs(actual - expected) < 1e-6, `${message || ''} ${actual} is not ${expected}`);
}

// Back to front: the tool, a picture "a" left of centre, a text "t" over its right half.
function sampleState(overrides) {
    return Object.assign({
        stage: { background: { source: 'background-layer', transparent: true, color: '#ffffff', opacity: 0 } },
        postEffects: { grain: { enabled: true, value: 0.2 } },
        imageOverlays: [{ id: 'a', dataUrl: IMAGE, x: 0.4, y: 0.5, width: 0.4, height: 0.2, rotation: 0, keep: 'me' }],
        textOverlays: [{ id: 't', text: 'Hello', x: 0.55, y: 0.5, width: 0.2, height: 0.1, rotation: 0 }],
        sarnInstances: [{ id: 'sarn-layer', original: true }],
        overlayLayerOrder: ['post-effects', 'sarn-layer', 'a', 't'],
    }, overrides || {});
}

function rowOf(state, id) {
    return layers.findRow(layers.stateValue(state), id);
}

// A page stand-in recording what the editor posts, the timers it sets (run by runTimers) and the
// text editors it opens and closes; the stage is 500 x 250 pixels, shown at twice that many render
// pixels.
function editorOn(state, options) {
    const settings = Object.assign({ enabled: true, scale: 2 }, options || {});
    const page = { posted: [], redraws: 0, chosen: [], timers: [], textEditors: [] };
    let next = 0;
    page.editor = core.createOverlayEditor({
        stageSize: () => ({ width: 500, height: 250 }),
        renderScale: () => ({ x: settings.scale, y: settings.scale }),
        editingEnabled: () => settings.enabled,
        loadId: () => LOAD,
        post: (message) => page.posted.push(message),
        redraw: () => { page.redraws++; },
        random: () => ((next++ * 7) % 16) / 16,
        chooseMedia: (id) => { page.chosen.push(id); return true; },
        later: (callback, milliseconds) => {
            const timer = { callback, milliseconds, cancelled: false };
            page.timers.push(timer);
            return () => { timer.cancelled = true; };
        },
        openTextEditor: (id) => page.textEditors.push(['open', id]),
        closeTextEditor: (id) => page.textEditors.push(['close', id]),
    });
    page.editor.loadDocument(state);
    page.settings = settings;
    page.take = () => page.posted.splice(0);
    page.runTimers = () => page.timers.splice(0).forEach((timer) => {
        if (!timer.cancelled) timer.callback();
    });
    return page;
}

test('a press hits the front-most layer it may select, through locked and hidden ones', () => {
    const stack = (state) => core.stackLayers(core.readOverlayState(layers.stateValue(state)));
    const hit = (state, point, options) => {
        const row = layers.hitTest(stack(state), point, 500, 250, options);
        return row ? row.id : null;
    };
    const overlap = { x: 250, y: 125 };
    assert.equal(hit(sampleState(), overlap), 't', 'the text lies over the picture');
    assert.equal(hit(sampleState(), { x: 120, y: 125 }), 'a');
    assert.equal(hit(sampleState(), { x: 5, y: 5 }), null, 'the tool takes its own clicks');
    assert.equal(hit(sampleState(), { x: 5, y: 5 }, { selectedId: 'sarn-layer' }), 'sarn-layer');
    const lockedText = sampleState({ textOverlays: [{ id: 't', text: 'Hello', x: 0.55, y: 0.5, width: 0.2, height: 0.1, locked: 'yes' }] });
    assert.equal(hit(lockedText, overlap), 'a', 'a click goes through a locked layer');
    assert.equal(hit(lockedText, overlap, { includeLocked: true }), 't', 'a right click finds it');
    const hidden = sampleState({ textOverlays: [{ id: 't', text: 'Hello', x: 0.55, y: 0.5, width: 0.2, height: 0.1, visible: false }] });
    assert.equal(hit(hidden, overlap), 'a');
    // Turned a quarter, the picture (200 x 100 pixels about (200, 125)) stands 100 wide, 200 high.
    const turned = sampleState({ imageOverlays: [{ id: 'a', dataUrl: IMAGE, x: 0.4, y: 0.5, width: 0.4, height: 0.2, rotation: 90 }], textOverlays: [] });
    assert.equal(hit(turned, { x: 120, y: 125 }), null, 'inside the unturned box only');
    assert.equal(hit(turned, { x: 200, y: 40 }), 'a', 'inside the turned box only');
    assert.equal(hit(sampleState({ overlayLayerOrder: ['post-effects', 't', 'a', 'sarn-layer'] }), overlap), 'a',
        'the stored order decides which is in front');
});

test('a drag moves a layer by the stage fractions of the pointer travel at any render scale', () => {
    // The page is laid out at half the render size: 50 page pixels are 100 render pixels.
    const page = editorOn(sampleState());
    assert.ok(page.editor.pointerDown({ x: 120, y: 125 }, null));
    page.editor.pointerMove({ x: 121, y: 125 });
    assert.equal(page.posted.length, 0, 'a press that stays put is no drag yet');
    page.editor.pointerMove({ x: 170, y: 150 });
    page.editor.pointerMove({ x: 170, y: 150 });
    assert.equal(page.posted.length, 0, 'nothing is reported before the drag ends');
    page.editor.pointerUp();
    const [state, ui] = page.take();
    assert.equal(state.type, 'overlay-state');
    assert.equal(state.reason, 'update');
    assert.equal(state.nativeLoadID, LOAD);
    const moved = state.state.imageOverlays[0];
    near(moved.x, 0.5);
    near(moved.y, 0.6);
    assert.equal(moved.keep, 'me', 'keys the page does not know travel along');
    assert.equal(state.state.postEffects.grain.value, 0.2);
    assert.equal(ui.type, 'overlay-ui-state');
    assert.equal(ui.openPanel, null);
    assert.equal(ui.selectedOverlayId, 'a');
    assert.equal(ui.selectedOverlayKind, 'image');
    // The new box, 200 x 100 page pixels about (250, 150), in render pixels.
    assert.deepEqual(ui.anchorRect, { x: 300, y: 200, width: 400, height: 200 });

    const custom = layers.renderScale({ width: 3840, height: 2160 }, 1000, 562.5, 1);
    near(custom.x, 3.84);
    near(custom.y, 3.84);
    assert.deepEqual(layers.renderScale(null, 800, 450, 1.5), { x: 1.5, y: 1.5 });
});

test('a click selects and asks for the options; a press on empty canvas clears the selection', () => {
    const page = editorOn(sampleState());
    page.editor.pointerDown({ x: 120, y: 125 }, null);
    page.editor.pointerUp();
    let [ui] = page.take();
    assert.deepEqual([ui.selectedOverlayId, ui.openPanel, ui.reason], ['a', 'options', 'select']);
    // A text's options wait for a second click, which would edit its words: the panel would
    // hang over them.
    page.editor.pointerDown({ x: 250, y: 125 }, null);
    page.editor.pointerUp();
    [ui] = page.take();
    assert.deepEqual([ui.selectedOverlayId, ui.selectedOverlayKind, ui.openPanel, ui.reason], ['t', 'text', null, 'options']);
    assert.equal(page.timers.length, 1);
    assert.equal(page.timers[0].milliseconds, 400);
    page.runTimers();
    [ui] = page.take();
    assert.deepEqual([ui.selectedOverlayId, ui.selectedOverlayKind, ui.openPanel, ui.reason], ['t', 'text', 'options', 'select']);
    assert.deepEqual(ui.anchorRect, { x: 450, y: 200, width: 200, height: 100 });
    assert.equal('editingText' in ui, false, 'no words are typed');
    assert.equal(page.editor.pointerDown({ x: 5, y: 5 }, null), false);
    [ui] = page.take();
    assert.deepEqual([ui.selectedOverlayId, ui.openPanel, ui.reason], [null, null, 'options']);
    page.editor.pointerDown({ x: 5, y: 5 }, null);
    assert.equal(page.posted.length, 0, 'nothing to clear twice');

    page.editor.command({ action: 'selectOverlay', overlayId: 'a', overlayKind: 'image', contextAction: '' });
    page.take();
    page.editor.framePointer({ kind: 'pointer', button: 0, x: 5, y: 5 });
    [ui] = page.take();
    assert.equal(ui.selectedOverlayId, null, 'a press on the tool ends the selection too');
});

test('a corner keeps the opposite corner where it was; pictures keep their shape, text does not', () => {
    const size = [500, 250];
    const corner = (row, name) => layers.handles(layers.geometry(row, ...size), 10)[name];
    for (const rotation of [0, 30, 90]) {
        for (const [kind, state] of [
            ['image', sampleState({ imageOverlays: [{ id: 'a', dataUrl: IMAGE, x: 0.4, y: 0.5, width: 0.4, height: 0.2, rotation }] })],
            ['text', sampleState({ textOverlays: [{ id: 't', text: 'Hi', x: 0.4, y: 0.5, width: 0.4, height: 0.2, rotation }] })],
        ]) {
            const row = rowOf(state, kind === 'image' ? 'a' : 't');
            const fixed = corner(row, 'nw');
            const pulled = corner(row, 'se');
            const changes = layers.resized(row, 'se', { x: pulled.x + 40, y: pulled.y + 10 }, ...size);
            const after = { id: row.id, kind: row.kind, item: Object.assign({}, row.item, changes) };
            const label = `${kind} turned ${rotation}`;
            near(corner(after, 'nw').x, fixed.x, label);
            near(corner(after, 'nw').y, fixed.y, label);
            if (kind === 'image') near(changes.width / changes.height, 2, `${label} keeps 2:1`);
            else assert.ok(Math.abs(changes.width / changes.height - 2) > 0.01, `${label} takes the pointer's shape`);
        }
    }
    const row = rowOf(sampleState(), 't');
    const tiny = layers.resized(row, 'se', { x: -1000, y: -1000 }, ...size);
    assert.ok(tiny.width * 500 >= 12 && tiny.height * 500 >= 12, 'never smaller than a handle can grab');
});

test('the rotate handle turns the layer to face the pointer, in steps of 15 degrees on request', () => {
    const row = rowOf(sampleState(), 'a');
    const centre = layers.geometry(row, 500, 250);
    assert.equal(layers.rotated(row, { x: centre.cx, y: centre.cy - 50 }, 500, 250).rotation, 0);
    assert.equal(layers.rotated(row, { x: centre.cx + 50, y: centre.cy }, 500, 250).rotation, 90);
    assert.equal(layers.rotated(row, { x: centre.cx - 50, y: centre.cy }, 500, 250).rotation, -90);
    const slanted = { x: centre.cx + 50, y: centre.cy - 50 * Math.tan((90 - 47) * Math.PI / 180) };
    assert.equal(layers.rotated(row, slanted, 500, 250, true).rotation, 45);
    near(layers.rotated(row, slanted, 500, 250, false).rotation, 47);

    // A drag on the rotate handle of the selected layer is one report.
    const page = editorOn(sampleState());
    page.editor.command({ action: 'selectOverlay', overlayId: 'a', overlayKind: 'image', contextAction: '' });
    page.take();
    const handle = layers.handles(layers.geometry(row, 500, 250), 10).rotate;
    assert.ok(page.editor.pointerDown(handle, 'rotate'));
    page.editor.pointerMove({ x: centre.cx + 80, y: centre.cy });
    page.editor.pointerUp();
    const [state] = page.take();
    assert.equal(state.state.imageOverlays[0].rotation, 90);
});

test('the guides the window draws are the layer\'s frame and its handles, told with their load', () => {
    // "a" on a 500 x 250 stage: 200 x 100 about (200, 125), handles 8 wide.
    const row = rowOf(sampleState(), 'a');
    const guides = layers.guides(row, 500, 250, false);
    assert.deepEqual({ ...guides, handles: undefined }, {
        x: 100, y: 75, width: 200, height: 100, rotation: 0, line: 1, handle: 8, typing: false,
        handles: undefined,
    });
    const handles = layers.handles(layers.geometry(row, 500, 250), 8);
    assert.deepEqual(guides.handles, ['nw', 'ne', 'sw', 'se', 'rotate'].map(
        (name) => ({ name, x: handles[name].x, y: handles[name].y })));
    // Words being typed keep their frame alone.
    const typing = layers.guides(row, 500, 250, true);
    assert.equal(typing.typing, true);
    assert.deepEqual(typing.handles, []);

    assert.deepEqual(layers.guidesMessage(guides, LOAD),
        { type: 'overlay-guides', guides, nativeLoadID: LOAD });
    assert.deepEqual(layers.guidesMessage(null, 'not a load'), { type: 'overlay-guides', guides: null });
});

test('the tool layer moves by its pan, grows by its zoom and takes right clicks on its frame', () => {
    const tool = rowOf(sampleState(), 'sarn-layer');
    assert.deepEqual(layers.moved(tool, 30, -10, 500, 250), { panX: 30, panY: -10 });
    const grown = layers.resized(tool, 'se', { x: 750, y: 375 }, 500, 250);
    near(grown.zoomLevel, 1.5);
    near(grown.panX, 125);
    near(grown.panY, 62.5);
    const point = layers.frameToStage(tool, { x: 100, y: 40 }, 500, 250);
    near(point.x, 100);
    near(point.y, 40);
    const panned = { id: 'sarn-layer', kind: 'sarn', item: { zoomLevel: 2, panX: 10, panY: 0 } };
    assert.deepEqual(layers.frameToStage(panned, { x: 250, y: 125 }, 500, 250), { x: 260, y: 125 });
});

test('a right click reports the layer under it with what its menu may offer', () => {
    const page = editorOn(sampleState({
        imageOverlays: [
            { id: 'a', dataUrl: IMAGE, x: 0.4, y: 0.5, width: 0.4, height: 0.2, name: 'Photo' },
            { id: 'v', dataUrl: VIDEO, mediaType: 'video', x: 0.9, y: 0.2, width: 0.1, height: 0.1, locked: true },
        ],
        overlayLayerOrder: ['post-effects', 'sarn-layer', 'a', 't', 'v'],
    }));
    page.editor.contextMenuAt({ x: 120, y: 125 });
    let [ui] = page.take();
    assert.equal(ui.openPanel, 'context');
    assert.equal(ui.reason, 'context');
    assert.deepEqual(ui.contextTarget, {
        id: 'a', kind: 'image', selectKind: 'image', label: 'Photo', locked: false, original: false,
        canBringToFront: true, canBringForward: true, canSendBackward: true, canSendToBack: true,
    });
    page.editor.contextMenuAt({ x: 450, y: 50 });
    [ui] = page.take();
    assert.deepEqual([ui.contextTarget.kind, ui.contextTarget.selectKind, ui.contextTarget.label, ui.contextTarget.locked,
        ui.contextTarget.canBringToFront, ui.contextTarget.canSendToBack], ['video', 'image', 'Video', true, false, false],
    'a locked video: the menu can only unlock it');
    page.editor.framePointer({ kind: 'context', button: 2, x: 5, y: 5 });
    [ui] = page.take();
    assert.deepEqual([ui.contextTarget.id, ui.contextTarget.kind, ui.contextTarget.original, ui.contextTarget.canSendBackward],
        ['sarn-layer', 'sarn', true, false], 'the tool at the back');
    page.editor.contextMenuAt({ x: 5, y: 5 });
    assert.equal(page.take()[0].contextTarget.id, 'sarn-layer');
});

test('the order actions move a layer among the others and keep the post effects in place', () => {
    const state = layers.stateValue(sampleState({
        imageOverlays: [{ id: 'a', dataUrl: IMAGE }, { id: 'b', dataUrl: IMAGE }, { id: 'c', dataUrl: IMAGE, locked: true }],
        textOverlays: [],
        overlayLayerOrder: ['post-effects', 'sarn-layer', 'a', 'b', 'c'],
    }));
    const order = (action, id) => {
        const next = layers.reordered(state, id, action);
        return next ? next.overlayLayerOrder.join(' ') : null;
    };
    assert.equal(order('bring-to-front', 'a'), 'post-effects sarn-layer b c a');
    assert.equal(order('bring-forward', 'a'), 'post-effects sarn-layer b a c');
    assert.equal(order('send-backward', 'a'), 'post-effects a sarn-layer b c');
    assert.equal(order('send-to-back', 'b'), 'post-effects b sarn-layer a c');
    assert.equal(order('send-to-back', 'sarn-layer'), null, 'already at the back');
    assert.equal(order('bring-forward', 'c'), null, 'a locked layer stays');
    assert.equal(order('send-backward', 'ghost'), null);
    const middle = layers.stateValue(sampleState({ textOverlays: [], overlayLayerOrder: ['sarn-layer', 'post-effects', 'a'] }));
    assert.deepEqual(layers.reordered(middle, 'a', 'send-to-back').overlayLayerOrder, ['a', 'post-effects', 'sarn-layer']);
});

test('each context action edits the state as one report', () => {
    const command = (page, contextAction, overlayId) => page.editor.command({
        action: 'performContextAction', overlayId, overlayKind: '', contextAction,
    });
    let page = editorOn(sampleState());
    assert.ok(command(page, 'bring-to-front', 'a'));
    let [state] = page.take();
    assert.deepEqual(state.state.overlayLayerOrder, ['post-effects', 'sarn-layer', 't', 'a']);

    page = editorOn(sampleState());
    page.editor.command({ action: 'selectOverlay', overlayId: 't', overlayKind: 'text', contextAction: '' });
    page.take();
    assert.ok(command(page, 'toggle-lock', 't'));
    let ui;
    [state, ui] = page.take();
    assert.equal(state.state.textOverlays[0].locked, true);
    assert.deepEqual([ui.selectedOverlayId, ui.reason], [null, 'options'], 'locking the selection ends it');
    assert.ok(command(page, 'toggle-select', 't') === false, 'a locked layer cannot be selected');
    assert.ok(command(page, 'toggle-lock', 't'));
    assert.equal(page.take()[0].state.textOverlays[0].locked, false);
    assert.ok(command(page, 'toggle-select', 't'));
    [ui] = page.take();
    assert.deepEqual([ui.selectedOverlayId, ui.openPanel], ['t', 'options']);
    assert.ok(command(page, 'toggle-select', 't'));
    assert.equal(page.take()[0].selectedOverlayId, null);

    page = editorOn(sampleState());
    assert.ok(command(page, 'duplicate', 'a'));
    [state, ui] = page.take();
    const copy = state.state.imageOverlays[1];
    assert.match(copy.id, /^image-overlay-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$/);
    assert.equal(copy.keep, 'me');
    near(copy.x, 0.4 + 24 / 500);
    assert.deepEqual(state.state.overlayLayerOrder, ['post-effects', 'sarn-layer', 'a', copy.id, 't'], 'just in front of it');
    assert.deepEqual([ui.selectedOverlayId, ui.openPanel], [copy.id, 'options']);

    page = editorOn(sampleState());
    page.editor.command({ action: 'selectOverlay', overlayId: 'a', overlayKind: 'image', contextAction: '' });
    page.take();
    assert.ok(command(page, 'delete', 'a'));
    [state, ui] = page.take();
    assert.deepEqual(state.state.imageOverlays, []);
    assert.deepEqual(state.state.overlayLayerOrder, ['post-effects', 'sarn-layer', 't']);
    assert.equal(ui.selectedOverlayId, null);
    assert.equal(command(page, 'delete', 'sarn-layer'), false, 'the tool itself stays');
    assert.equal(page.posted.length, 0);

    assert.ok(command(page, 'replace', 't') === false, 'text has no media to replace');
    page = editorOn(sampleState());
    assert.ok(command(page, 'replace', 'a'));
    assert.deepEqual(page.chosen, ['a']);
    assert.ok(page.editor.replaceMedia('a', 'image/png', IMAGE, 300, 150));
    const replaced = page.take()[0].state.imageOverlays[0];
    assert.deepEqual([replaced.dataUrl, replaced.mime, replaced.mediaType, replaced.naturalWidth, replaced.naturalHeight],
        [IMAGE, 'image/png', 'image', 300, 150]);
    near(replaced.height, 0.2, 'the box keeps its width and takes the new shape');
    assert.equal(page.editor.replaceMedia('a', 'text/html', 'data:text/html,<p>', 1, 1), false);
    assert.equal(command(page, 'unknown', 'a'), false);
});

test('the panel and selection commands report what the application is to show', () => {
    const page = editorOn(sampleState());
    assert.ok(page.editor.command({ action: 'toggleLayers', overlayId: '', overlayKind: '', contextAction: '' }));
    assert.ok(page.editor.command({ action: 'toggleLayers', overlayId: '', overlayKind: '', contextAction: '' }));
    assert.ok(page.editor.command({ action: 'togglePostEffects', overlayId: '', overlayKind: '', contextAction: '' }));
    assert.deepEqual(page.take().map((m) => [m.openPanel, m.reason]), [['layers', 'layers'], [null, 'layers'], ['effects', 'effects']]);

    assert.equal(page.editor.command({ action: 'focusSelectedOptions', overlayId: '', overlayKind: '', contextAction: '' }), false,
        'nothing selected, no options');
    assert.ok(page.editor.command({ action: 'selectOverlay', overlayId: 'a', overlayKind: 'image', contextAction: '' }));
    let [ui] = page.take();
    assert.deepEqual([ui.selectedOverlayId, ui.openPanel, ui.reason], ['a', null, 'selectOverlay']);
    assert.ok(page.editor.command({ action: 'focusSelectedOptions', overlayId: '', overlayKind: '', contextAction: '' }));
    [ui] = page.take();
    assert.deepEqual([ui.openPanel, ui.anchorRect], ['options', { x: 200, y: 150, width: 400, height: 200 }]);
    assert.ok(page.editor.command({ action: 'selectOverlay', overlayId: 'background-layer', overlayKind: 'background', contextAction: '' }));
    assert.deepEqual(page.editor.selection, { id: 'background-layer', kind: 'background' });
    assert.equal(page.editor.selectedRow(), null, 'the background has no handles');
    assert.equal(page.editor.command({ action: 'selectOverlay', overlayId: 'ghost', overlayKind: 'image', contextAction: '' }), false);

    assert.ok(page.editor.command({ action: 'addText', overlayId: '', overlayKind: '', contextAction: '' }));
    const [state] = page.take();
    [ui] = [page.posted[0]];
    const text = state.state.textOverlays[1];
    assert.equal(Object.keys(text).length, 29);
    assert.equal(text.name, 'Text Overlay 02');
    assert.equal(text.text, 'Type something');
    assert.equal(text.faces.length, 9);
    assert.equal(state.state.overlayLayerOrder.at(-1), text.id, 'a new layer goes in front');
    assert.equal(page.editor.selection.id, text.id);
});

test('while editing is locked no gesture or edit happens, but the application may still select', () => {
    const page = editorOn(sampleState(), { enabled: false });
    assert.equal(page.editor.pointerDown({ x: 120, y: 125 }, null), false);
    page.editor.contextMenuAt({ x: 120, y: 125 });
    page.editor.framePointer({ kind: 'context', button: 2, x: 1, y: 1 });
    for (const action of ['addText', 'performContextAction']) {
        assert.equal(page.editor.command({ action, overlayId: 'a', overlayKind: 'image', contextAction: 'delete' }), false, action);
    }
    assert.equal(page.posted.length, 0);
    assert.ok(page.editor.command({ action: 'selectOverlay', overlayId: 'a', overlayKind: 'image', contextAction: '' }));

    // Locked in the middle of a drag: the drag is undone and nothing is reported.
    const dragging = editorOn(sampleState());
    dragging.editor.pointerDown({ x: 120, y: 125 }, null);
    dragging.editor.pointerMove({ x: 200, y: 125 });
    assert.notEqual(dragging.editor.value.imageOverlays[0].x, 0.4);
    dragging.editor.cancelGesture();
    assert.equal(dragging.editor.value.imageOverlays[0].x, 0.4);
    assert.equal(dragging.posted.length, 0);
});

test("the application's state replaces the page's and ends a selection that went away", () => {
    const page = editorOn(sampleState());
    page.editor.command({ action: 'selectOverlay', overlayId: 't', overlayKind: 'text', contextAction: '' });
    page.take();
    page.editor.pointerDown({ x: 250, y: 125 }, null);
    page.editor.pointerMove({ x: 300, y: 125 });
    page.editor.receiveState(sampleState({ textOverlays: [] }));
    assert.equal(page.editor.isDragging, false, 'an undo in the middle of a drag wins');
    const [ui] = page.take();
    assert.deepEqual([ui.type, ui.selectedOverlayId, ui.reason], ['overlay-ui-state', null, 'options']);
    page.editor.pointerUp();
    assert.equal(page.posted.length, 0, 'the ended drag reports nothing');
    assert.equal(page.editor.value.textOverlays.length, 0);
});

test('commands are taken with known keys only, texts cut to size', () => {
    assert.equal(core.checkedOverlayCommand(null), null);
    assert.equal(core.checkedOverlayCommand({ action: 4 }), null);
    assert.deepEqual(core.checkedOverlayCommand({ action: 'selectOverlay', overlayId: ' a ', overlayKind: 7, extra: 1 }),
        { action: 'selectOverlay', overlayId: 'a', overlayKind: '', contextAction: '' });
    assert.equal(core.checkedOverlayCommand({ action: 'x', overlayId: 'i'.repeat(1000) }).overlayId.length, 256);
    const message = layers.stateMessage({}, undefined, 'not an id');
    assert.deepEqual(message, { type: 'overlay-state', state: {}, reason: 'update' });
});

test('a frame message about a press carries its button and point, checked', () => {
    const ok = (fields) => Object.assign({ channel: core.FRAME_CHANNEL }, fields);
    assert.deepEqual(core.checkFrameMessage(ok({ kind: 'pointer', button: 0, x: 3, y: 4 })), { kind: 'pointer', button: 0, x: 3, y: 4 });
    assert.deepEqual(core.checkFrameMessage(ok({ kind: 'context', button: 2, x: -1, y: 0.5 })), { kind: 'context', button: 2, x: -1, y: 0.5 });
    for (const bad of [{ kind: 'pointer', button: 0.5, x: 0, y: 0 }, { kind: 'pointer', button: 0, x: 'a', y: 0 },
        { kind: 'context', button: 9, x: 0, y: 0 }, { kind: 'context', button: 0, x: 1e9, y: 0 }]) {
        assert.equal(core.checkFrameMessage(ok(bad)), null, JSON.stringify(bad));
    }
});

// The words of a text are typed in place, as drawing tools do: a double click opens them (and no
// options panel covers them), each change is reported with the words, the load they were typed
// in and no overlay state (the application writes them, one undo step), and Escape, a press
// elsewhere, a command or the application's state ends the typing with a report without words.
test('a double click opens the words of a text for typing, and each change is reported', () => {
    const page = editorOn(sampleState());
    page.editor.pointerDown({ x: 250, y: 125 }, null);
    page.editor.pointerUp();
    page.take();
    assert.equal(page.editor.beginTextEditingAt({ x: 120, y: 125 }), false, 'a picture has no words');
    assert.ok(page.editor.beginTextEditingAt({ x: 250, y: 125 }));
    assert.deepEqual(page.textEditors, [['open', 't']]);
    assert.equal(page.editor.textEditingId, 't');
    let [ui] = page.take();
    assert.deepEqual([ui.selectedOverlayId, ui.openPanel, ui.reason], ['t', null, 'options']);
    assert.deepEqual(ui.editingText, { overlayId: 't', text: 'Hello' });
    assert.equal(ui.nativeLoadID, LOAD);
    page.runTimers();
    assert.equal(page.posted.length, 0, 'the panel waiting for a second click does not open');
    assert.ok(page.editor.beginTextEditingAt({ x: 250, y: 125 }), 'a second double click keeps typing');
    assert.deepEqual(page.textEditors, [['open', 't']]);

    assert.ok(page.editor.typeText('Hello\nWorld'));
    assert.equal(page.editor.value.textOverlays[0].text, 'Hello\nWorld');
    assert.equal(page.editor.value.textOverlays[0].x, 0.55, 'nothing else of it changes');
    [ui] = page.take();
    assert.deepEqual([ui.type, ui.reason, ui.editingText], ['overlay-ui-state', 'typing', { overlayId: 't', text: 'Hello\nWorld' }]);
    assert.equal(page.editor.typeText(7), false, 'only words');

    assert.equal(page.editor.pointerDown({ x: 250, y: 125 }, null), false, 'a press in the words places the caret');
    assert.equal(page.editor.textEditingId, 't');
    assert.equal(page.posted.length, 0);
    assert.ok(page.editor.pointerDown({ x: 120, y: 125 }, null), 'a press elsewhere ends the typing');
    assert.deepEqual(page.textEditors, [['open', 't'], ['close', 't']]);
    [ui] = page.take();
    assert.deepEqual([ui.reason, ui.selectedOverlayId, 'editingText' in ui], ['typed', 't', false]);
    assert.equal(page.editor.textEditingId, null);
    assert.equal(page.editor.typeText('late'), false, 'nothing is typed after the end');
    assert.equal(page.editor.value.textOverlays[0].text, 'Hello\nWorld');
    assert.equal(page.take().some((message) => message.type === 'overlay-state'), false,
        'the words never travel as an overlay state');
});

test('words erased to nothing keep the text in its place until the typing ends, which drops it', () => {
    const page = editorOn(sampleState());
    page.editor.beginTextEditingAt({ x: 250, y: 125 });
    page.take();
    page.editor.typeText('');
    const [ui] = page.take();
    assert.deepEqual(ui.editingText, { overlayId: 't', text: '' });
    const stack = (kept) => core.stackLayers(core.readOverlayState(page.editor.value), kept).map((row) => row.id);
    assert.deepEqual(stack('t'), ['sarn-layer', 'a', 't'], 'the text being typed stays in front');
    assert.deepEqual(stack(), ['sarn-layer', 'a'], 'a text without words is no layer');
    page.editor.endTextEditing();
    const [ended] = page.take();
    assert.deepEqual([ended.reason, ended.selectedOverlayId, 'editingText' in ended], ['typed', null, false]);
    assert.equal(page.editor.endTextEditing(), false, 'nothing to end twice');
});

test('only an unlocked text on an unlocked stage opens for typing, and anything else ends it', () => {
    const locked = editorOn(sampleState({ textOverlays: [{ id: 't', text: 'Hello', x: 0.55, y: 0.5, width: 0.2, height: 0.1, locked: true }] }));
    assert.equal(locked.editor.beginTextEditingAt({ x: 250, y: 125 }), false);
    const off = editorOn(sampleState(), { enabled: false });
    assert.equal(off.editor.beginTextEditingAt({ x: 250, y: 125 }), false);
    assert.equal(locked.posted.length + off.posted.length, 0);

    const ends = [
        ['a command', (editor) => editor.command({ action: 'toggleLayers', overlayId: '', overlayKind: '', contextAction: '' })],
        ["the application's state", (editor) => editor.receiveState(sampleState())],
        ['a press on the tool', (editor) => editor.framePointer({ kind: 'pointer', button: 0, x: 5, y: 5 })],
    ];
    for (const [name, end] of ends) {
        const page = editorOn(sampleState());
        page.editor.beginTextEditingAt({ x: 250, y: 125 });
        page.editor.typeText('Changed');
        page.take();
        end(page.editor);
        assert.equal(page.editor.textEditingId, null, name);
        assert.deepEqual(page.textEditors.at(-1), ['close', 't'], name);
        assert.equal(page.posted[0].reason, 'typed', name);
    }

    const reloaded = editorOn(sampleState());
    reloaded.editor.beginTextEditingAt({ x: 250, y: 125 });
    reloaded.take();
    reloaded.editor.loadDocument(sampleState());
    assert.deepEqual(reloaded.textEditors, [['open', 't'], ['close', 't']]);
    assert.equal(reloaded.posted.length, 0, 'a new document reports nothing of the old one');
});
