'use strict';
// The faces every page the runtime builds is given: the basic families mapped onto their own
// face or a stand-in, and the shipped faces a document names, from the table the page carries.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');

const FACE_BYTES = Buffer.from('wOF2 not really a font, but bytes').toString('base64');
const TABLE = {
    standIns: [
        { family: 'Arial', standIn: 'Liberation Sans', faces: [
            { weight: 400, italic: false, localNames: ['Arial', 'Liberation Sans'] },
            { weight: 700, italic: true, localNames: ['Arial Bold Italic', 'Liberation Sans Bold Italic'] },
        ] },
        { family: 'Impact', standIn: 'Liberation Sans Narrow', faces: [
            { weight: 400, italic: false, localNames: ['Impact', 'Liberation Sans Narrow Bold'] },
        ] },
    ],
    bundled: [{ family: 'Roboto Flex', weight: '100 1000', stretch: '25% 151%',
        style: 'oblique 0deg 10deg', base64: FACE_BYTES }],
};

test('each basic face is asked for by its own name first, then by its stand-in', () => {
    const rules = core.standInRules(core.checkedFaceTable(TABLE));
    assert.equal(rules, [
        '@font-face { font-family: "Arial"; font-weight: 400; font-style: normal; src: local("Arial"), local("Liberation Sans"); }',
        '@font-face { font-family: "Arial"; font-weight: 700; font-style: italic; src: local("Arial Bold Italic"), local("Liberation Sans Bold Italic"); }',
        '@font-face { font-family: "Impact"; font-weight: 400; font-style: normal; src: local("Impact"), local("Liberation Sans Narrow Bold"); }',
    ].join('\n'));
});

test('a table entry that could leave its rule, or is not one, is left out', () => {
    const hostile = {
        standIns: [
            { family: 'Evil"; } body { display: none', standIn: 'X', faces: [] },
            { family: 'Ok', standIn: 'Fine', faces: [
                { weight: 400, italic: false, localNames: ['Ok', 'a") } * { color: red'] },
                { weight: 450, italic: false, localNames: ['Ok'] },
                { weight: 700, italic: 'no', localNames: ['Ok Bold'] },
                { weight: 700, italic: false, localNames: ['Ok Bold'] },
            ] },
            'Arial',
        ],
        bundled: [
            { family: 'Flex', weight: '100; } x {', stretch: '25%', style: 'normal', base64: FACE_BYTES },
            { family: 'Flex', weight: '100', stretch: '25%', style: 'normal', base64: 'not base64!' },
        ],
    };
    const table = core.checkedFaceTable(hostile);
    assert.deepEqual(table.standIns.map((entry) => entry.family), ['Ok']);
    assert.deepEqual(table.standIns[0].faces.map((face) => face.localNames), [['Ok Bold']]);
    assert.deepEqual(table.bundled, []);
    for (const value of [null, [], 'x', { standIns: 'x', bundled: {} }])
        assert.deepEqual(core.checkedFaceTable(value), { standIns: [], bundled: [] });
});

test('a frame gets a shipped face only when its code or typography names it', () => {
    const table = core.checkedFaceTable(TABLE);
    const cases = [
        ['<p style="font-family: serif">x</p>', core.toolTypography({ familyStack: '"Roboto Flex", Arial' }), 1],
        ['ctx.font = "40px roboto flex"', null, 1],
        ['<p>plain</p>', core.toolTypography({ familyStack: 'Georgia, serif' }), 0],
    ];
    for (const [code, typography, count] of cases) {
        const faces = core.toolFaces(table, code, typography);
        assert.equal(faces.rules, core.standInRules(table));
        assert.equal(faces.faces.length, count, code);
        if (count) {
            assert.deepEqual(faces.faces[0], { family: 'Roboto Flex', weight: '100 1000',
                stretch: '25% 151%', style: 'oblique 0deg 10deg',
                data: 'data:font/woff2;base64,' + FACE_BYTES });
        }
    }
});

test('the frame document carries the rules ahead of the shim and the face bytes in its boot', () => {
    const table = core.checkedFaceTable(TABLE);
    const code = '<!doctype html><p style="font-family: \'Roboto Flex\'">Quiet</p>';
    const built = core.buildFrameDocument(code, {
        cfg: {}, typography: core.toolTypography(null), faces: core.toolFaces(table, code, null),
    });
    const html = built.html;
    const styleAt = html.indexOf('<style>@font-face { font-family: "Arial"');
    assert.equal(styleAt, '<!doctype html>'.length);
    assert.ok(styleAt < html.indexOf('<script>(function toolFrameShim'));
    assert.ok(html.includes(FACE_BYTES));
    assert.ok(html.includes('function addFrameFaces'));
    assert.ok(!html.includes('"faces":'), 'the rules are not repeated in the boot');
});

test('the frame adds each shipped face from its bytes once, whatever family it already has', () => {
    const added = [];
    const win = {
        atob: (text) => Buffer.from(text, 'base64').toString('binary'),
        Uint8Array,
        FontFace: function FontFace(family, bytes, descriptors) {
            this.family = family;
            this.bytes = Buffer.from(bytes).toString();
            this.descriptors = descriptors;
        },
        document: { fonts: {
            list: [{ family: '"Already There"' }],
            forEach(callback) { this.list.forEach(callback); },
            add(face) { this.list.push(face); added.push(face); },
        } },
    };
    const face = core.toolFaces(core.checkedFaceTable(TABLE), 'Roboto Flex', null).faces[0];
    core.addFrameFaces(win, [face, face, { family: 'Already There', data: face.data }]);
    assert.equal(added.length, 1);
    assert.equal(added[0].family, 'Roboto Flex');
    assert.equal(added[0].bytes, 'wOF2 not really a font, but bytes');
    assert.deepEqual(added[0].descriptors,
        { weight: '100 1000', stretch: '25% 151%', style: 'oblique 0deg 10deg' });
    core.addFrameFaces(win, null);
    core.addFrameFaces({ document: {} }, [face]);
});
