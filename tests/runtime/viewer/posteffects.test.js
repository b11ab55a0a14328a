'use strict';
// Post effects: the pass the tool frame draws for an overlay state's post effects, and the
// frame's side that draws it after the tool's own frames.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');
const toolFrame = require('./toolframe.js');

const on = (fields) => Object.assign({ enabled: true }, fields);
const stagesOf = (pass) => (pass ? pass.fragment.split('\n').filter((line) => line.startsWith('  { ')).length : 0);

test('each effect alone gives one stage with its amount, variant and colour', () => {
    const cases = [
        ['brightness', on({ value: 150 }), { u_amount0: 1.5 }, 'c *= u_amount0;'],
        ['contrast', on({ value: 40 }), { u_amount0: 0.4 }, '(c - 0.5) * u_amount0'],
        ['saturation', on({ value: 0 }), { u_amount0: 0 }, 'mix(vec3(luma(c)), c, u_amount0)'],
        ['hue', on({ value: 90 }), { u_amount0: Math.PI / 2 }, 'hueRotate(c, u_amount0)'],
        ['clarity', on({ value: 25 }), { u_amount0: 0.25 }, 'soft(6.0)'],
        ['invert', on({ value: true }), { u_amount0: 1 }, '1.0 - c'],
        ['grain', on({ value: 30 }), { u_amount0: 0.3 }, 'u_time'],
        ['paperTexture', on({ value: 60, variant: 2 }), { u_amount0: 0.6, u_variant0: 2 }, 'u_variant0 < 1.5'],
        ['plasticTexture', on({ value: 100 }), { u_amount0: 1, u_variant0: 1 }, 'u_variant0 < 1.5'],
        ['halftone', on({ value: 50 }), { u_amount0: 0.5 }, 'dot0'],
        ['threshold', on({ value: 70 }), { u_amount0: 0.7 }, 'step(u_amount0, luma(c))'],
        ['duotone', on({ value: 80 }), { u_amount0: 0.8 }, 'mix(vec3(0.11, 0.12, 0.32)'],
        ['vignette', on({ value: 40, color: '#FF0000' }), { u_amount0: 0.4, u_color0: [1, 0, 0] }, 'u_color0'],
        ['bloom', on({ value: 10 }), { u_amount0: 0.1 }, 'soft(10.0)'],
        ['blur', on({ value: 12.5 }), { u_amount0: 12.5 }, 'soft(u_amount0) - s'],
    ];
    assert.equal(cases.length, core.POST_EFFECTS.length);
    for (const [key, entry, uniforms, stage] of cases) {
        const pass = core.postEffectPass({ [key]: entry }, []);
        assert.ok(pass, key);
        assert.deepEqual(pass.uniforms, uniforms, key);
        assert.equal(stagesOf(pass), 1, key);
        assert.ok(pass.fragment.includes(stage), `${key}: ${stage}`);
        for (const name of Object.keys(uniforms)) {
            assert.match(pass.fragment, new RegExp(`uniform (float|vec3) ${name};`), `${key} declares ${name}`);
        }
    }
});

test('values are limited to their ranges, variants to their count, colours fall back to black', () => {
    const amount = (key, entry) => core.postEffectPass({ [key]: entry }, []).uniforms;
    assert.deepEqual(amount('hue', on({ value: 500 })), { u_amount0: Math.PI });
    assert.deepEqual(amount('blur', on({ value: -3 })), { u_amount0: 0 });
    assert.deepEqual(amount('brightness', on({ value: '120' })), { u_amount0: 1.2 });
    assert.deepEqual(amount('threshold', on({})), { u_amount0: 0.5 }, 'no value reads as the neutral one');
    const variants = [[undefined, 1], [0, 1], [7, 2], ['2', 2], [1.4, 1], ['two', 1]];
    for (const [variant, shown] of variants) {
        assert.equal(amount('paperTexture', on({ value: 50, variant })).u_variant0, shown, String(variant));
    }
    const colours = [[undefined, [0, 0, 0]], ['#00ff00', [0, 1, 0]], [' 0000FF ', [0, 0, 1]],
        ['#0f0', [0, 0, 0]], ['red', [0, 0, 0]], [12, [0, 0, 0]]];
    for (const [color, rgb] of colours) {
        assert.deepEqual(amount('vignette', on({ value: 50, color })).u_color0, rgb, String(color));
    }
});

test('effects that are off give no pass at all', () => {
    const none = [
        null, undefined, [], {}, 'on',
        { brightness: { enabled: false, value: 150 } },
        { brightness: { enabled: 'no', value: 150 }, blur: { value: 10 } },
        { brightness: 'yes', grain: [true] },
        { madeUp: { enabled: true, value: 50 } },
    ];
    for (const postEffects of none) {
        assert.equal(core.postEffectPass(postEffects, []), null, JSON.stringify(postEffects));
    }
    const pass = core.postEffectPass({ brightness: { enabled: 'Yes', value: 150 }, madeUp: on({}) }, []);
    assert.equal(stagesOf(pass), 1, 'a text flag counts, an unknown key draws nothing');
});

test('stages follow the user\'s order, then the catalogue\'s', () => {
    const effects = { blur: on({ value: 4 }), brightness: on({ value: 120 }), grain: on({ value: 20 }),
        vignette: on({ value: 50 }) };
    const keysOf = (pass) => pass.fragment.split('\n').filter((line) => line.startsWith('  { '))
        .map((line) => line.includes('soft(u_amount') ? 'blur' : line.includes('c *=') ? 'brightness'
            : line.includes('u_time') ? 'grain' : 'vignette');
    assert.deepEqual(keysOf(core.postEffectPass(effects, [])), ['brightness', 'grain', 'vignette', 'blur']);
    const order = ['post-effect-blur', 'post-effect-madeup', 'post-effect-vignette', 'post-effect-blur', 7];
    assert.deepEqual(keysOf(core.postEffectPass(effects, order)), ['blur', 'vignette', 'brightness', 'grain']);
    const pass = core.postEffectPass(effects, order);
    assert.deepEqual(pass.uniforms, { u_amount0: 4, u_amount1: 0.5, u_color1: [0, 0, 0], u_amount2: 1.2,
        u_amount3: 0.2 });
});

test('the order comes from the document\'s control layout', () => {
    const cases = [
        [{ controlLayout: { itemOrder: { 'Post Effects': ['post-effect-blur', 3, 'post-effect-hue'] } } },
            ['post-effect-blur', 'post-effect-hue']],
        [{ controlLayout: { itemOrder: { Garden: ['a'] } } }, []],
        [{ controlLayout: null }, []],
        [null, []],
    ];
    for (const [document, order] of cases) assert.deepEqual(core.postEffectOrderOf(document), order);
    assert.deepEqual(core.POST_EFFECTS.map((effect) => core.postEffectControlKey(effect.key)), [
        'post-effect-brightness', 'post-effect-contrast', 'post-effect-saturation', 'post-effect-hue',
        'post-effect-clarity', 'post-effect-invert', 'post-effect-grain', 'post-effect-paper-texture',
        'post-effect-plastic-texture', 'post-effect-halftone', 'post-effect-threshold', 'post-effect-duotone',
        'post-effect-vignette', 'post-effect-bloom', 'post-effect-blur',
    ]);
});

// A WebGL context that writes down the calls the pass makes.
function fakeGL(log) {
    const names = ['createBuffer', 'bindBuffer', 'bufferData', 'enableVertexAttribArray',
        'vertexAttribPointer', 'createTexture', 'bindTexture', 'texParameteri', 'pixelStorei', 'shaderSource',
        'compileShader', 'attachShader', 'bindAttribLocation', 'linkProgram', 'viewport', 'useProgram',
        'uniform1i', 'uniform1f', 'uniform2f', 'uniform3f', 'deleteShader'];
    const gl = { getExtension: () => ({ loseContext: () => log.push('loseContext') }) };
    for (const name of names) gl[name] = () => {};
    gl.createShader = () => ({});
    gl.createProgram = () => ({});
    gl.getShaderParameter = () => true;
    gl.getProgramParameter = () => true;
    gl.getUniformLocation = (program, name) => name;
    gl.texImage2D = (...args) => log.push(`upload ${args[5].id}`);
    gl.drawArrays = () => log.push('draw');
    return gl;
}

function frameWithCanvas() {
    const log = [];
    const frames = [];
    const window = toolFrame.bootFrame({ cfg: {} }, (win) => {
        win.requestAnimationFrame = (callback) => frames.push(callback);
        win.cancelAnimationFrame = () => log.push('native cancel');
        win.getComputedStyle = () => ({ zIndex: 'auto' });
        const tool = new toolFrame.FakeElement('canvas');
        Object.assign(tool, { id: 'c', width: 64, height: 32, style: {}, isConnected: true,
            getBoundingClientRect: () => ({ left: 0, top: 0, width: 32, height: 16 }) });
        tool.parentNode = { insertBefore: (node) => log.push(`insert ${node.tagName}`) };
        win.document.getElementById = (id) => (id === 'c' ? tool : null);
        const create = win.document.createElement;
        win.document.createElement = (tag) => {
            const element = create(tag);
            if (tag === 'canvas') {
                Object.assign(element, { id: 'pass', style: {}, remove: () => log.push('remove pass') });
                element.getContext = () => fakeGL(log);
            }
            return element;
        };
        win.tool = tool;
    });
    // Runs the animation frames asked for so far, as the engine does once per frame.
    window.runFrames = () => frames.splice(0).forEach((callback) => callback(16));
    return { window, log, frames };
}

test('the frame draws the pass after the tool\'s own frame and gives everything back when off', () => {
    const { window, log } = frameWithCanvas();
    const shimTick = window.requestAnimationFrame;
    const pass = core.postEffectPass({ invert: on({ value: true }) }, []);
    window.deliver({ channel: core.FRAME_CHANNEL, kind: 'post-pass', pass });
    assert.notEqual(window.requestAnimationFrame, shimTick, 'frames are taken while a pass is set');

    window.requestAnimationFrame(() => log.push('tool draws'));
    window.runFrames();
    assert.deepEqual(log, ['tool draws', 'insert CANVAS', 'upload c', 'draw']);
    assert.equal(window.tool.style.visibility, 'hidden', 'the tool\'s canvas is under the pass');

    // A frame the tool cancels never runs; the pass still draws every frame.
    log.length = 0;
    const id = window.requestAnimationFrame(() => log.push('cancelled'));
    window.cancelAnimationFrame(id);
    window.runFrames();
    assert.deepEqual(log, ['upload c', 'draw']);

    log.length = 0;
    window.deliver({ channel: core.FRAME_CHANNEL, kind: 'post-pass', pass: null });
    assert.equal(window.requestAnimationFrame, shimTick, 'the frame\'s own frames are back');
    assert.deepEqual(log, ['remove pass', 'loseContext']);
    assert.equal(window.tool.style.visibility, undefined);
    window.runFrames();
    window.runFrames();
    assert.deepEqual(log, ['remove pass', 'loseContext'], 'no pass is drawn once off');
});

test('a frame without a pass or without WebGL keeps its own frames', () => {
    const { window, log } = frameWithCanvas();
    const own = window.requestAnimationFrame;
    window.deliver({ channel: core.FRAME_CHANNEL, kind: 'post-pass', pass: { fragment: 7, uniforms: {} } });
    assert.equal(window.requestAnimationFrame, own);
    const bare = toolFrame.bootFrame({ cfg: {}, postPass: core.postEffectPass({ blur: on({ value: 3 }) }, []) });
    assert.equal(typeof bare.requestAnimationFrame, 'function');
    assert.deepEqual(log, []);
});

// The SVG filter of the same stages, for the overlays and for a tool without a canvas.
const stages = (postEffects, order = []) => core.postEffectStages(postEffects, order);

test('the filter chains one stage after another and keeps the shape of what it draws', () => {
    for (const effect of core.POST_EFFECTS) {
        const entry = on({ value: effect.kind === 'toggle' ? true : effect.max });
        const filter = core.postEffectFilter(stages({ [effect.key]: entry }), true);
        if (effect.key === 'halftone') {
            assert.equal(filter, null, 'the halftone screen has no filter form');
            continue;
        }
        assert.ok(filter && filter.length >= 2, effect.key);
        assert.equal(filter[0].attrs.in === 'SourceGraphic' || filter[0].tag === 'feTurbulence' ||
            filter[0].tag === 'feImage', true, effect.key);
        assert.deepEqual(filter[filter.length - 1].attrs,
            { in: 's0', in2: 'SourceGraphic', operator: 'in' }, effect.key);
        assert.ok(core.isSafePostEffectFilter(filter), effect.key);
    }

    // In the user's order, each stage reading the one before; the pass carries the same filter.
    const effects = { blur: on({ value: 4 }), invert: on({ value: true }), brightness: on({ value: 150 }) };
    const order = ['post-effect-invert', 'post-effect-blur'];
    const filter = core.postEffectFilter(stages(effects, order), true);
    assert.deepEqual(filter.map((primitive) => [primitive.tag, primitive.attrs.in, primitive.attrs.result]), [
        ['feComponentTransfer', 'SourceGraphic', 's0'],
        ['feGaussianBlur', 's0', 's1'],
        ['feComponentTransfer', 's1', 's2'],
        ['feComposite', 's2', undefined],
    ]);
    assert.equal(filter[1].attrs.stdDeviation, 2);
    assert.equal(filter[2].children[0].attrs.slope, 1.5);
    assert.deepEqual(core.postEffectPass(effects, order).filter, filter);

    // The vignette belongs to the whole stage: one overlay's filter leaves it out.
    const vignette = stages({ vignette: on({ value: 50, color: '#ff0000' }) });
    assert.equal(core.postEffectFilter(vignette, false), null);
    const whole = core.postEffectFilter(vignette, true);
    assert.equal(whole[0].tag, 'feImage');
    assert.match(decodeURIComponent(whole[0].attrs.href), /stop-color="#ff0000" stop-opacity="0.5"/);
    assert.equal(core.postEffectFilter([], true), null);
});

test('the frame takes only filters of known primitives, attributes and pictures', () => {
    const good = core.postEffectFilter(stages({ grain: on({ value: 20 }) }), true);
    const cases = [
        ['a built filter', good, true],
        ['a script', [{ tag: 'script', attrs: {} }], false],
        ['an event handler', [{ tag: 'feComposite', attrs: { onload: 'x' } }], false],
        ['a style', [{ tag: 'feComposite', attrs: { style: 'x' } }], false],
        ['a picture from elsewhere', [{ tag: 'feImage', attrs: { href: 'https://example.com/a.svg' } }], false],
        ['a value that is not a plain word', [{ tag: 'feComposite', attrs: { in: 'url(#x)' } }], false],
        ['a child that is not a primitive',
            [{ tag: 'feComponentTransfer', attrs: {}, children: [{ tag: 'a', attrs: {} }] }], false],
        ['not a list', { tag: 'feComposite', attrs: {} }, false],
        ['too many', Array.from({ length: 401 }, () => ({ tag: 'feComposite', attrs: {} })), false],
    ];
    for (const [name, filter, safe] of cases) assert.equal(core.isSafePostEffectFilter(filter), safe, name);
});

test('a tool without a canvas gets the filter over its whole page', () => {
    const log = [];
    const frames = [];
    const window = toolFrame.bootFrame({ cfg: {} }, (win) => {
        win.requestAnimationFrame = (callback) => frames.push(callback);
        const element = (tag) => ({
            tag, attributes: {}, children: [], firstChild: null,
            setAttribute(name, value) { this.attributes[name] = value; },
            appendChild(child) {
                this.children.push(child);
                this.firstChild = this.children[0];
                return child;
            },
            remove() { log.push(`remove ${this.tag}`); },
        });
        win.document.documentElement = { style: { filter: 'saturate(1)' } };
        win.document.body = element('body');
        win.document.createElementNS = (ns, tag) => element(tag);
        const create = win.document.createElement;
        win.document.createElement = (tag) => {
            const node = create(tag);
            if (tag === 'canvas') Object.assign(node, { style: {}, remove() {}, getContext: () => fakeGL(log) });
            return node;
        };
    });
    const runFrames = () => frames.splice(0).forEach((callback) => callback(16));
    const root = window.document.documentElement;
    const pass = core.postEffectPass({ invert: on({ value: true }) }, []);
    window.deliver({ channel: core.FRAME_CHANNEL, kind: 'post-pass', pass });
    runFrames();
    assert.equal(root.style.filter, 'url(#__sarnPostFilter)');
    const [svg] = window.document.body.children;
    const filter = svg.children[0];
    assert.equal(filter.attributes.id, '__sarnPostFilter');
    assert.deepEqual(filter.children.map((node) => node.tag), ['feComponentTransfer', 'feComposite']);
    assert.equal(filter.children[0].children[0].attributes.tableValues, '1 0');
    assert.ok(!log.includes('draw'), 'no WebGL pass without a canvas');

    // The same filter again builds nothing new; none at all gives the page back as it was.
    runFrames();
    assert.equal(window.document.body.children.length, 1);
    window.deliver({ channel: core.FRAME_CHANNEL, kind: 'post-pass', pass: null });
    assert.equal(root.style.filter, 'saturate(1)');
    assert.ok(log.includes('remove svg'));

    // A filter the frame does not trust is not drawn.
    const forged = Object.assign({}, pass, { filter: [{ tag: 'feImage', attrs: { href: 'https://example.com/x' } }] });
    window.deliver({ channel: core.FRAME_CHANNEL, kind: 'post-pass', pass: forged });
    runFrames();
    assert.equal(root.style.filter, 'saturate(1)');
});
