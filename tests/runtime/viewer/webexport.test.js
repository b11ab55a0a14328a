'use strict';
// The web export the page builds: one file that is the tool (HTML page or React component), the
// options it follows, its failures, and the answer the application is sent.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const core = require('./runtimecore.js');

const base64 = (value) => Buffer.from(typeof value === 'string' ? value : JSON.stringify(value), 'utf8')
    .toString('base64');

function sample(name) {
    const file = path.join(__dirname, '../../../resources/samples', name);
    return JSON.parse(fs.readFileSync(file, 'utf8'));
}

const tool = {
    title: 'Orbit <Study> & "Co"',
    ratio: '16:9',
    code: '<!doctype html><html><body><canvas id="c"></canvas><script>window.marker = 1;</script></body></html>',
    cfg: { speed: { value: 42, min: 0, max: 100 }, glow: { value: true } },
    stage: { background: { color: '#123456' } },
    postEffects: { vignette: { enabled: true, value: 30 } },
};

// The tool's own document as the React file carries it (one JSON literal).
function reactToolHtml(content) {
    const match = /const SARN_TOOL_HTML = (.*);\n/.exec(content);
    assert.ok(match, 'the component holds the tool document');
    return JSON.parse(match[1]);
}

function htmlToolHtml(content) {
    const match = /srcdoc="([^"]*)"/.exec(content);
    assert.ok(match, 'the page holds the tool document');
    return match[1].replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>')
        .replace(/&amp;/g, '&');
}

test('an HTML export is one page holding the tool in a sandboxed frame, titled and named after it', () => {
    const result = core.buildWebExportBase64(base64(tool), { format: 'html', mode: 'basic', layout: 'free' });
    assert.equal(result.error, '');
    assert.equal(result.mime, 'text/html');
    assert.equal(result.fileName, 'Orbit Study & Co.html');
    assert.match(result.content, /^<!doctype html>/);
    assert.match(result.content, /<title>Orbit &lt;Study&gt; &amp; &quot;Co&quot;<\/title>/);
    assert.match(result.content, /<iframe [^>]*sandbox="allow-scripts allow-pointer-lock"/);
    assert.doesNotMatch(result.content, /allow-same-origin/);
    const inner = htmlToolHtml(result.content);
    assert.match(inner, /window\.marker = 1/);
    assert.match(inner, /"speed":42/);
    assert.match(result.content, /background: #123456/);
});

test('a React export is a client component holding the same tool document', () => {
    const result = core.buildWebExportBase64(base64(tool), { format: 'react', mode: 'basic', layout: 'free' });
    assert.equal(result.error, '');
    assert.equal(result.mime, 'text/javascript');
    assert.equal(result.fileName, 'Orbit Study & Co-React.jsx');
    assert.match(result.content, /^'use client';/);
    assert.match(result.content, /export default function SarnTool\(\{ className, style \}\)/);
    assert.match(result.content, /srcDoc=\{SARN_TOOL_HTML\}/);
    const inner = reactToolHtml(result.content);
    assert.match(inner, /window\.marker = 1/);
    // No text of the tool can close the literal or the file's markup.
    assert.doesNotMatch(/const SARN_TOOL_HTML = (.*);\n/.exec(result.content)[1], /<\/script>|<!--/);
});

test('the options decide the ratio box and the post-effect pass', () => {
    const cases = [
        { layout: 'locked', ratio: '16:9', box: /aspect-ratio: 16 \/ 9/ },
        { layout: 'locked', ratio: '4:5', box: /aspect-ratio: 4 \/ 5/ },
        { layout: 'locked', ratio: 'free', box: /width: 100vw; height: 100vh;/ },
        { layout: 'free', ratio: '16:9', box: /width: 100vw; height: 100vh;/ },
    ];
    for (const row of cases) {
        const document = Object.assign({}, tool, { ratio: row.ratio });
        const result = core.buildWebExportBase64(base64(document), { format: 'html', mode: 'basic', layout: row.layout });
        assert.match(result.content, row.box, row.layout + ' ' + row.ratio);
    }
    const basic = reactToolHtml(core.buildWebExportBase64(base64(tool), { format: 'react', mode: 'basic' }).content);
    const advanced = reactToolHtml(core.buildWebExportBase64(base64(tool), { format: 'react', mode: 'advanced' }).content);
    assert.match(basic, /"postPass":null/);
    assert.doesNotMatch(advanced, /"postPass":null/);
    assert.match(advanced, /u_amount0/);
});

test('every bundled sample exports in both formats without reaching the editor or the application', () => {
    for (const name of ['canvas-garden.sarn', 'shader-flow.sarn', 'type-poster.sarn']) {
        for (const format of ['html', 'react']) {
            const result = core.buildWebExportBase64(base64(sample(name)), { format: format, mode: 'advanced', layout: 'locked' });
            assert.equal(result.error, '', name + ' ' + format);
            assert.ok(result.content.length > 1000, name + ' ' + format);
            for (const bridge of [/messageHandlers/, /sarnLog/, /qt\.webChannelTransport/, /sarnBridge/, /sarn-viewer:/]) {
                assert.doesNotMatch(result.content, bridge, name + ' ' + format + ' ' + bridge);
            }
        }
    }
});

test('a request the page cannot build is answered with a reason and no content', () => {
    const cases = [
        { name: 'not base64', input: 'ab$d', options: {}, error: /base64/ },
        { name: 'not a JSON object', input: base64('[1]'), options: {}, error: /Sarn session/ },
        { name: 'unknown format', input: base64(tool), options: { format: 'pdf' }, error: /format "pdf"/ },
        { name: 'unknown mode', input: base64(tool), options: { mode: 'pro' }, error: /mode "pro"/ },
        { name: 'unknown layout', input: base64(tool), options: { layout: 'fixed' }, error: /layout "fixed"/ },
    ];
    for (const row of cases) {
        const result = core.buildWebExportBase64(row.input, row.options);
        assert.equal(result.content, '', row.name);
        assert.match(result.error, row.error, row.name);
    }
});

test('the answer carries the request id and texts, and refuses a file too large for one message', () => {
    const small = core.webExportAnswer('id-1', { content: 'abc', fileName: 'a.html', mime: 'text/html' }, 10000);
    assert.deepEqual(small, { type: 'web-export', requestID: 'id-1', content: 'abc', fileName: 'a.html',
        mime: 'text/html', error: '' });
    const missing = core.webExportAnswer('id-2', null, 0);
    assert.deepEqual(missing, { type: 'web-export', requestID: 'id-2', content: '', fileName: '', mime: '', error: '' });
    const large = core.webExportAnswer('id-3', { content: 'x'.repeat(5000) }, 1000);
    assert.equal(large.content, '');
    assert.match(large.error, /too large/);
    assert.equal(large.requestID, 'id-3');
});

test('the proposed base name drops path characters and falls back to Untitled', () => {
    const cases = [['Report: Q1/Q2', 'Report Q1 Q2'], ['  ', 'Untitled'], ['a\tb', 'a b'], ['../x', '.. x'],
        ['Café 2.0 - final', 'Café 2.0 - final']];
    for (const [title, expected] of cases) assert.equal(core.webExportBaseName(title), expected, title);
});

test('the export places each overlay where the editor does, on a stage of any shape', () => {
    const poster = sample('type-poster.sarn');
    const items = [].concat(poster.imageOverlays, poster.textOverlays,
        [{ x: 0.1, y: 0.9, width: 0.5, height: 0.3 }, {}]);
    const stages = [[800, 800], [1080, 1350], [1920, 1080]];
    for (const item of items) {
        for (const [width, height] of stages) {
            const editor = core.overlayBox(item, width, height, 0.36);
            const placed = core.webExportOverlayPlacement(core.overlayBox(item, 1, 1, 0.36), width, height);
            for (const key of ['left', 'top', 'width', 'height']) {
                assert.ok(Math.abs(placed[key] - editor[key]) < 1e-6,
                    key + ' of ' + JSON.stringify(item).slice(0, 60) + ' on ' + width + ' x ' + height +
                    ': ' + placed[key] + ' where the editor has ' + editor[key]);
            }
        }
    }
});

test('advanced mode lays the overlay layers over the tool; basic mode leaves them out', () => {
    const garden = sample('canvas-garden.sarn');
    const words = 'grown from a single word';
    for (const format of ['html', 'react']) {
        const advanced = core.buildWebExportBase64(base64(garden), { format: format, mode: 'advanced', layout: 'free' });
        const basic = core.buildWebExportBase64(base64(garden), { format: format, mode: 'basic', layout: 'free' });
        assert.equal(advanced.error, '', format);
        assert.ok(advanced.content.includes(words), format);
        assert.ok(advanced.content.includes('layOutOverlays'), format);
        assert.ok(!basic.content.includes(words), format);
        assert.ok(!basic.content.includes('function layOutOverlays'), format);
    }
    // Only pictures the document carries: a layer pointing at the network is left out.
    const withRemote = Object.assign({}, tool, {
        imageOverlays: [{ id: 'remote', dataUrl: 'https://example.com/a.png' }],
        overlayLayerOrder: ['sarn-layer', 'remote'],
    });
    const remote = core.buildWebExportBase64(base64(withRemote), { format: 'html', mode: 'advanced' });
    assert.equal(remote.error, '');
    assert.ok(!remote.content.includes('example.com'));
});
