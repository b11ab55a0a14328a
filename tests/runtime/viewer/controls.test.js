'use strict';
// Controls of a tool: reading them, the values the tool sees and the schema report.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const ID = '6F9619FF-8B86-D011-B42D-00C04FC964FF';

function byKey(controls) {
    return Object.fromEntries(controls.map((control) => [control.key, control]));
}

test('schema keys are cleaned and made unique the way the editor sends them', () => {
    const controls = core.readControls({
        toolSchema: {
            controls: [
                { type: 'range' },
                { type: 'Slider' },
                { type: 'spinner' },
                { type: 'range', key: 'slider_1' },
                { type: 'checkbox', key: ' Show Background ' },
                { type: 'asset', key: 'primary_asset', role: 'legacy' },
                { type: 'asset', key: 'primary_asset' },
                { type: 'button', key: 'Reset All', action: 'do it!' },
            ],
        },
    });
    assert.deepEqual(controls.map((c) => c.key),
        ['slider_1', 'slider_2', 'slider_1_2', 'Show_Background', 'primary_asset_2', 'Reset_All']);
    assert.equal(byKey(controls).Show_Background.value, true);
    assert.equal(byKey(controls).Reset_All.action, 'do_it');
});

test('a stored value wins over the default; cfg entries no descriptor claims are added', () => {
    const controls = core.readControls({
        toolSchema: { controls: [{ type: 'range', key: 'speed', min: 2 }, { type: 'select', key: 'mode', options: 'a, b,,c' }] },
        cfg: {
            speed: { value: '7.5' },
            'Speed ': { value: 9 },
            _meta: { value: 1 },
            extra: { type: 'Checkbox', value: 'YES' },
            loose: 3,
        },
    });
    const keyed = byKey(controls);
    assert.deepEqual(Object.keys(keyed), ['speed', 'mode', 'extra']);
    assert.equal(keyed.speed.value, '7.5');
    assert.equal(keyed.mode.value, 'a');
    assert.deepEqual(keyed.mode.options, ['a', 'b', 'c']);
    assert.equal(keyed.extra.type, 'Checkbox');
});

test('a value reaches the tool in the form its control type promises', () => {
    const cases = [
        ['toggle', 'YES', null, true],
        ['checkbox', 'off', null, false],
        ['toggle', 2, null, true],
        ['toggle', 0, null, false],
        ['slider', '7.5', null, 7.5],
        ['slider', ' 8 ', null, 8],
        ['number', true, null, 1],
        ['range', 'fast', 3, 3],
        ['slider', 'fast', null, 0],
        ['slider', Infinity, 4, 4],
        ['color', 12, null, '12'],
        ['color', null, null, '#000000'],
        ['text', 'a/b "q"\n', null, 'a/b "q"\n'],
        ['dropdown', 3, null, '3'],
        ['Slider', '2.5', null, 2.5],
        ['weird', 'as is', null, 'as is'],
        ['weird', { an: 'object' }, null, ''],
    ];
    for (const [type, raw, fallback, expected] of cases) {
        assert.deepEqual(core.coerceControlValue(type, raw, fallback), expected,
            `${type} ${JSON.stringify(raw)}`);
    }
});

// The sidebar shows a slider whose value is no number at its minimum (at 0 without one): the tool
// runs at that number too, never at a text it cannot draw with.
test('a slider whose value reads as no number runs at the minimum the sidebar shows', () => {
    const cases = [
        ['slider', 'NaN', null, 2, 2],
        ['number', 'Infinity', null, 1, 1],
        ['range', '-Infinity', 'NaN', -5, -5],
        ['slider', 'NaN', null, null, 0],
        ['slider', 'fast', 3, 1, 3],
        ['slider', 6, null, 2, 6],
    ];
    for (const [type, raw, fallback, minimum, expected] of cases) {
        assert.equal(core.coerceControlValue(type, raw, fallback, minimum), expected,
            `${type} ${JSON.stringify(raw)} with minimum ${minimum}`);
    }
    const document = {
        toolSchema: { controls: [{ type: 'slider', key: 'speed', min: 2, max: 10 }] },
        cfg: {
            speed: { value: 'NaN' },
            size: { type: 'number', value: 'Infinity', min: 1, max: 50 },
            angle: { type: 'slider', value: '-Infinity' },
        },
    };
    const controls = core.readControls(document);
    const config = core.toolConfig(controls, null);
    assert.deepEqual(config, { speed: 2, size: 1, angle: 0 });
    assert.deepEqual(core.controlSchemaMessage(document, controls, config, null).cfg,
        { speed: { value: 2 }, size: { type: 'number', value: 1, min: 1, max: 50 },
            angle: { type: 'slider', value: 0 } });
});

test('the tool config holds every control but buttons, assets as name, type and data URL', () => {
    const document = {
        toolSchema: {
            controls: [
                { type: 'slider', key: 'speed', defaultValue: 2 },
                { type: 'asset', key: 'Hero' },
                { type: 'asset', key: 'empty' },
                { type: 'button', key: 'go' },
            ],
        },
    };
    const assets = {
        fields: {
            Hero: {
                items: [{ id: 'x', name: 'a.png', mimeType: 'image/png', dataUrl: 'data:image/png;base64,AA==', size: 3 }, 'junk'],
            },
        },
    };
    const config = core.toolConfig(core.readControls(document), assets);
    assert.deepEqual(config, {
        speed: 2,
        Hero: [{ name: 'a.png', mime: 'image/png', dataUrl: 'data:image/png;base64,AA==' }],
        empty: [],
    });
});

test('the control schema report echoes the load identifier and the values the tool runs with', () => {
    const document = {
        toolSchema: { controls: [{ type: 'range', key: 'speed' }, { type: 'button', key: 'go' }] },
        cfg: { speed: { value: '7.5', label: 'Speed' }, _private: { value: 1 } },
        assets: { mode: 'none', items: [] },
    };
    const controls = core.readControls(document);
    const config = core.toolConfig(controls, document.assets);
    const message = core.controlSchemaMessage(document, controls, config, ID);
    assert.deepEqual(message, {
        type: 'control-schema',
        nativeLoadID: ID,
        cfg: { speed: { value: 7.5, label: 'Speed' }, _private: { value: 1 } },
        toolSchema: document.toolSchema,
        assets: document.assets,
    });
    assert.equal(document.cfg.speed.value, '7.5', 'the document itself is left alone');
    const anonymous = core.controlSchemaMessage({}, [], {}, null);
    assert.equal('nativeLoadID' in anonymous, false, 'no identifier is sent rather than null');
});

test('the control schema report carries the assets without what their items hold', () => {
    const image = {
        id: 'a1', kind: 'image', name: 'hero.png', mime: 'image/png', size: 4, fieldKey: 'hero',
        dataUrl: 'data:image/png;base64,AAAA', url: 'data:image/png;base64,AAAA',
    };
    const logo = {
        id: 's1', kind: 'svg', name: 'logo.svg', svgText: '<svg/>', src: 'https://example.com/l.svg',
    };
    const document = {
        toolSchema: { controls: [{ type: 'asset', key: 'hero', assetKind: 'image' }] },
        cfg: {},
        assets: {
            mode: 'image', lastMode: 'image', revision: 3,
            items: [image, logo, 'not an item'],
            fields: {
                hero: { key: 'hero', kind: 'image', revision: 2, items: [{ id: 'a1', dataURL: 'data:,x' }] },
                broken: 5,
                bare: { key: 'bare' },
            },
        },
    };
    const before = JSON.stringify(document);
    const message = core.controlSchemaMessage(document, core.readControls(document), {}, ID);

    assert.deepEqual(message.assets, {
        mode: 'image', lastMode: 'image', revision: 3,
        items: [
            { id: 'a1', kind: 'image', name: 'hero.png', mime: 'image/png', size: 4, fieldKey: 'hero' },
            { id: 's1', kind: 'svg', name: 'logo.svg', src: 'https://example.com/l.svg' },
            'not an item',
        ],
        fields: {
            hero: { key: 'hero', kind: 'image', revision: 2, items: [{ id: 'a1' }] },
            broken: 5,
            bare: { key: 'bare' },
        },
    });
    assert.equal(JSON.stringify(document), before, 'the document itself is left alone');
    assert.equal('assets' in core.controlSchemaMessage({ assets: [1] }, [], {}, ID), false);
});

test('every load is answered with its own identifier and a status', () => {
    assert.deepEqual(core.documentRenderedMessage(ID, 'rendered'),
        { type: 'document-rendered', nativeLoadID: ID, status: 'rendered' });
    assert.deepEqual(core.documentRenderedMessage(ID, 'timeout', 'slow'),
        { type: 'document-rendered', nativeLoadID: ID, status: 'timeout', message: 'slow' });
    assert.deepEqual(core.documentRenderedMessage(null, 'rendered'),
        { type: 'document-rendered', status: 'rendered' });
});
