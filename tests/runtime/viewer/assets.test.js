'use strict';
// The document's assets as a tool sees them: reading the asset state, SVG source, fields and
// the playback decisions, then the runtime the tool frame builds on them.
const test = require('node:test');
const assert = require('node:assert/strict');
const core = require('./runtimecore.js');
const { bootFrame, plain, settle } = require('./toolframe.js');

const assets = core.assets;
const CHANNEL = core.FRAME_CHANNEL;
const PNG = 'data:image/png;base64,iVBORw0KGgo=';
const JPEG = 'data:image/jpeg;base64,/9j/4AAQ';
const MP4 = 'data:video/mp4;base64,AAAAGGZ0eXA=';
const MP3 = 'data:audio/mpeg;base64,SUQzBAAAAAAA';
const SVG = '<svg xmlns="http://www.w3.org/2000/svg"><title>Grüße & co</title></svg>';
const svgBase64 = (text) => 'data:image/svg+xml;base64,' + Buffer.from(text, 'utf8').toString('base64');

const item = (fields) => Object.assign({ id: 'i1', kind: 'image', name: 'a.png', mime: 'image/png', size: 3, dataUrl: PNG }, fields);

test('the asset state reads leniently, and the same from its JSON text as from the object', () => {
    const state = {
        mode: ' Image-Set ', lastMode: 'video', revision: '7',
        items: [
            item({ id: 'a' }),
            'junk',
            { src: JPEG, fileName: 'b.jpg', mimeType: 'image/jpeg', kind: ' IMAGE ' },
            { id: 'v', kind: 'video', name: 'clip.mp4', dataUrl: MP4 },
            { id: 7, kind: 'audio', dataURL: MP3 },
        ],
    };
    const read = assets.readToolAssetState(state);
    assert.deepEqual(read, assets.readToolAssetState(JSON.stringify(state, null, 2)));
    assert.equal(read.mode, 'multi-image');
    assert.equal(read.revision, 7);
    assert.deepEqual(assets.publicAssetState(read).items, [
        { id: 'a', kind: 'image', name: 'a.png', mime: 'image/png', dataUrl: PNG },
        { id: 'asset-3', kind: 'image', name: 'b.jpg', mime: 'image/jpeg', dataUrl: JPEG },
        { id: 'v', kind: 'video', name: 'clip.mp4', mime: 'video/mp4', dataUrl: MP4 },
        { id: '7', kind: 'audio', name: 'Asset', mime: 'audio/mpeg', dataUrl: MP3 },
    ]);
    assert.deepEqual(assets.imageItems(read.items).map((i) => i.id), ['a', 'asset-3']);
    assert.equal(assets.mediaItem(read.items).id, 'v');
});

test('modes, revisions and unreadable states take their fixed readings', () => {
    const cases = [
        { name: 'no mode hides the global items', state: { items: [item()] }, mode: 'none', revision: 0, items: 0 },
        { name: 'an unknown mode counts as none', state: { mode: 'gallery', items: [item()] }, mode: 'none', revision: 0, items: 0 },
        { name: 'the image alias', state: { mode: 'IMAGE', items: [item()] }, mode: 'single-image', revision: 0, items: 1 },
        { name: 'the model aliases', state: { mode: '3d-model', revision: 2.9 }, mode: 'model3d', revision: 2, items: 0 },
        { name: 'a negative revision', state: { mode: 'svg', revision: -4 }, mode: 'svg', revision: 0, items: 0 },
        { name: 'a revision text with a space', state: { mode: 'audio', revision: '3 ' }, mode: 'audio', revision: 0, items: 0 },
        { name: 'JSON text that does not parse', state: '{"mode":"video"', mode: 'none', revision: 0, items: 0 },
        { name: 'a list', state: [item()], mode: 'none', revision: 0, items: 0 },
        { name: 'nothing', state: undefined, mode: 'none', revision: 0, items: 0 },
    ];
    for (const row of cases) {
        const read = assets.readToolAssetState(row.state);
        assert.deepEqual([read.mode, read.revision, read.items.length], [row.mode, row.revision, row.items], row.name);
    }
});

test('only inline data and https addresses become sources, within the size limits', () => {
    const small = core.assetKit(Object.assign({}, core.LIMITS, { assetItems: 3, dataUrlLength: 40, svgTextLength: 12, urlLength: 40 }));
    const cases = [
        { name: 'a data URL', given: { dataUrl: PNG }, dataUrl: PNG, url: undefined },
        { name: 'a data URL given as the address', given: { url: PNG }, dataUrl: PNG, url: undefined },
        { name: 'a file URL as data', given: { dataUrl: 'file:///etc/passwd' }, dataUrl: '', url: undefined },
        { name: 'a path as data', given: { dataUrl: '/home/me/secret.png' }, dataUrl: '', url: undefined },
        { name: 'a script URL', given: { dataUrl: 'javascript:alert(1)', url: 'javascript:alert(1)' }, dataUrl: '', url: undefined },
        { name: 'a file URL as the address', given: { url: 'file:///etc/passwd' }, dataUrl: '', url: undefined },
        { name: 'a plain path as the address', given: { src: '../../secret.png' }, dataUrl: '', url: undefined },
        { name: 'a plain http address', given: { url: 'http://example.org/a.png' }, dataUrl: '', url: undefined },
        { name: 'an https address', given: { url: 'https://example.org/a.png' }, dataUrl: '', url: 'https://example.org/a.png' },
        { name: 'data over the limit', given: { dataUrl: PNG + 'A'.repeat(40) }, dataUrl: '', url: undefined },
        { name: 'an address over the limit', given: { url: 'https://example.org/' + 'a'.repeat(40) }, dataUrl: '', url: undefined },
    ];
    for (const row of cases) {
        const [read] = small.readToolAssetState({ mode: 'single-image', items: [row.given] }).items;
        assert.deepEqual([read.dataUrl, read.url], [row.dataUrl, row.url], row.name);
        assert.equal(small.mediaSource(read), row.dataUrl || row.url || '', row.name);
    }
    const many = small.readToolAssetState({ mode: 'multi-image', items: [1, item({ id: 'a' }), item({ id: 'b' }), item({ id: 'c' }), item({ id: 'd' })] });
    assert.deepEqual(many.items.map((i) => i.id), ['a', 'b', 'c'], 'items past the limit are left out');
    const svg = small.readToolAssetState({ mode: 'svg', items: [{ kind: 'svg', svgText: SVG }, { kind: 'svg', svgText: '<svg/>' }] });
    assert.deepEqual(svg.items.map((i) => i.svgText), [undefined, '<svg/>'], 'SVG text over the limit is left out');
});

test('the SVG source comes from the item text, else from its data URL in any encoding', () => {
    const svgItem = (fields) => Object.assign({ kind: 'svg', mime: 'image/svg+xml' }, fields);
    const cases = [
        { name: 'text wins over data', items: [svgItem({ svgText: SVG, dataUrl: svgBase64('<svg/>') })], svg: SVG },
        { name: 'base64', items: [svgItem({ dataUrl: svgBase64(SVG) })], svg: SVG },
        { name: 'base64 with a charset, line breaks and no padding', items: [svgItem({ dataUrl: svgBase64(SVG).replace(';base64', ';charset=utf-8;base64').replace(/=+$/, '').replace(/(.{20})/, '$1\n') })], svg: SVG },
        { name: 'percent-encoded', items: [svgItem({ dataUrl: 'data:image/svg+xml,' + encodeURIComponent(SVG) })], svg: SVG },
        { name: 'plain UTF-8 with a stray percent sign', items: [svgItem({ dataUrl: 'data:image/svg+xml;utf8,<svg width="100%"/>' })], svg: '<svg width="100%"/>' },
        { name: 'a byte-order mark is not part of the text', items: [svgItem({ dataUrl: 'data:image/svg+xml;base64,' + Buffer.from('\ufeff<svg/>').toString('base64') })], svg: '<svg/>' },
        { name: 'bytes that are not UTF-8', items: [svgItem({ dataUrl: 'data:image/svg+xml;base64,' + Buffer.from([0x3c, 0xc3, 0x28]).toString('base64') })], svg: null },
        { name: 'broken base64', items: [svgItem({ dataUrl: 'data:image/svg+xml;base64,PHN2Zy8+$' })], svg: null },
        { name: 'no comma', items: [svgItem({ dataUrl: 'data:image/svg+xml;base64' })], svg: null },
        { name: 'an image kind with the SVG type', items: [item({ id: 'p' }), { kind: 'image', mime: 'image/svg+xml', svgText: SVG }], svg: SVG },
        { name: 'the first SVG item only', items: [svgItem({ svgText: '<svg id="1"/>' }), svgItem({ svgText: SVG })], svg: '<svg id="1"/>' },
        { name: 'no SVG item', items: [item()], svg: null },
    ];
    for (const row of cases) {
        const state = assets.readToolAssetState({ mode: 'svg', items: row.items });
        assert.equal(assets.firstSvgSource(state.items), row.svg, row.name);
    }
});

test('fields are made for the asset controls and found under the editor cleaned keys', () => {
    const stored = {
        mode: 'none',
        fields: {
            hero: { key: 'hero', kind: 'image-set', items: [item({ id: 'h1' }), item({ id: 'h2', dataUrl: JPEG })] },
            'logo_mark': { kind: 'SVG', items: [{ kind: 'svg', svgText: SVG }] },
            stray: { kind: 'video', items: [item()] },
        },
    };
    const read = assets.readToolAssetState(stored, ['Hero', 'Logo Mark', 'empty']);
    assert.deepEqual(Object.keys(read.fields), ['Hero', 'Logo Mark', 'empty']);
    assert.deepEqual(read.fields.Hero.items.map((i) => i.id), ['h1', 'h2']);
    assert.equal(read.fields.Hero.kind, 'image-set');
    assert.equal(read.fields['Logo Mark'].kind, 'svg');
    assert.deepEqual(read.fields.empty, { key: 'empty', kind: 'image', items: [] });
    assert.equal(assets.fieldOf(read, 'hero'), read.fields.Hero, 'a tool may ask under the cleaned key');
    assert.equal(assets.fieldOf(read, 'stray'), null, 'a field without a control is not the tool\'s');
    assert.deepEqual(Object.keys(assets.readToolAssetState(stored).fields), ['hero', 'logo_mark', 'stray']);

    const controls = core.readControls({ toolSchema: { controls: [{ type: 'asset', key: 'Hero' }] } });
    assert.deepEqual(core.toolConfig(controls, stored).Hero.map((i) => i.dataUrl), [PNG, JPEG],
        'cfg finds the field under the cleaned key too');
    const unsafe = { fields: { Hero: { items: [item({ dataUrl: 'file:///etc/passwd' })] } } };
    assert.equal(core.toolConfig(controls, unsafe).Hero[0].dataUrl, '', 'cfg passes only inline data');
});

test('a state counts as changed when its revision, mode, items or fields differ', () => {
    const base = { mode: 'video', revision: 3, items: [item({ kind: 'video', dataUrl: MP4 })], fields: { clip: { items: [item()] } } };
    const read = (changes) => assets.readToolAssetState(Object.assign({}, base, changes), ['clip']);
    const cases = [
        { name: 'the same state again', changes: {}, same: true },
        { name: 'a new revision', changes: { revision: 4 }, same: false },
        { name: 'another mode', changes: { mode: 'audio' }, same: false },
        { name: 'another source under the same id', changes: { items: [item({ kind: 'video', dataUrl: MP4 + 'AA' })] }, same: false },
        { name: 'a renamed item', changes: { items: [item({ kind: 'video', dataUrl: MP4, name: 'b.mp4' })] }, same: false },
        { name: 'a field item more', changes: { fields: { clip: { items: [item(), item({ id: 'i2' })] } } }, same: false },
    ];
    for (const row of cases) {
        assert.equal(assets.sameToolAssetState(read({}), read(row.changes)), row.same, row.name);
    }
});

test('a command without a field key is for the document asset; each action has its steps', () => {
    const routes = [
        [{ action: 'toggle' }, { scope: 'runtime' }],
        [{ action: 'toggle', fieldKey: '' }, { scope: 'runtime' }],
        [{ action: 'toggle', fieldKey: 3 }, { scope: 'runtime' }],
        [{ action: 'pause', fieldKey: 'clip' }, { scope: 'field', key: 'clip' }],
    ];
    for (const [command, route] of routes) assert.deepEqual(assets.playbackRoute(command), route, JSON.stringify(command));
    const steps = [
        [{ action: 'toggle' }, true, [{ op: 'play' }]],
        [{ action: 'toggle' }, false, [{ op: 'pause' }]],
        [{ action: 'pause' }, true, [{ op: 'pause' }]],
        [{ action: 'stop' }, false, [{ op: 'pause' }, { op: 'seek', time: 0 }]],
        [{ action: 'seek', currentTime: 12.5 }, false, [{ op: 'seek', time: 12.5 }]],
        [{ action: 'seek' }, false, []],
        [{ action: 'seek', currentTime: -1 }, false, []],
        [{ action: 'seek', currentTime: Infinity }, false, []],
        [{ action: 'seek', currentTime: 1e12 }, false, []],
        [{ action: 'play' }, true, []],
    ];
    for (const [command, paused, expected] of steps) {
        assert.deepEqual(assets.playbackSteps(command, paused), expected, JSON.stringify(command) + ' paused=' + paused);
    }
});

// ---- the runtime inside the tool frame ----------------------------------------------------------

const frameBoot = (state, cfg = {}) => ({ cfg, typography: core.toolTypography(null), devicePixelRatio: null, assets: state });
const assetState = (window, state) => window.deliver({ channel: CHANNEL, kind: 'asset-state', state });
const playback = (window, fields) => window.deliver(Object.assign({ channel: CHANNEL, kind: 'playback' }, fields));

test('the tool reads the document asset: state, cached pictures and SVG text', () => {
    const window = bootFrame(frameBoot(core.toolAssetState({
        mode: 'multi-image', items: [item({ id: 'a' }), item({ id: 'b', dataUrl: JPEG }), { kind: 'svg', svgText: SVG }],
    }, [])));
    const runtime = window.__SARN_ASSET_RUNTIME;
    assert.deepEqual(plain(runtime.getState()).items.map((i) => [i.id, i.kind]), [['a', 'image'], ['b', 'image'], ['asset-3', 'svg']]);
    const primary = runtime.getPrimaryImage();
    assert.equal(primary.tagName, 'IMG');
    assert.equal(primary.src, PNG);
    assert.equal(runtime.getPrimaryImage(), primary, 'decoded once per item');
    assert.deepEqual(plain(runtime.getImages().map((image) => image.src)), [PNG, JPEG]);
    assert.equal(runtime.getSvg(), SVG);
    assert.equal(runtime.getVideoElement(), null);
    runtime.getState().items.length = 0;
    assert.equal(runtime.getState().items.length, 3, 'a tool cannot change the runtime through its copy');

    assetState(window, core.toolAssetState({ mode: 'single-image', revision: 1, items: [item({ id: 'a', dataUrl: JPEG })] }, []));
    assert.notEqual(runtime.getPrimaryImage(), primary, 'a new picture under the same id');
    assert.equal(runtime.getPrimaryImage().src, JPEG);
    assert.equal(runtime.getSvg(), null);
    assetState(window, { mode: 'none', items: [] });
    assert.equal(runtime.getPrimaryImage(), null);
    assert.equal(runtime.getImages().length, 0);
});

test('an asset control\'s field answers from the current state, its pictures kept apart from the global ones', () => {
    const controls = core.readControls({ toolSchema: { controls: [{ type: 'asset', key: 'Hero' }, { type: 'asset', key: 'Mark', kind: 'svg' }] } });
    const stored = {
        mode: 'single-image', items: [{ kind: 'image', dataUrl: PNG }],
        fields: { hero: { kind: 'image', items: [{ kind: 'image', dataUrl: JPEG }] }, mark: { kind: 'svg', items: [] } },
    };
    const window = bootFrame(frameBoot(core.toolAssetState(stored, controls)));
    const runtime = window.__SARN_ASSET_RUNTIME;
    const hero = runtime.getField('hero');
    assert.deepEqual([hero.key, hero.kind, plain(hero.items).map((i) => [i.id, i.dataUrl])], ['Hero', 'image', [['asset-1', JPEG]]]);
    const global = runtime.getPrimaryImage();
    const picture = hero.getPrimaryImage();
    assert.deepEqual([global.src, picture.src], [PNG, JPEG], 'the same made-up id in two lists');
    assert.equal(runtime.getPrimaryImage(), global, 'neither evicts the other');
    assert.equal(hero.getPrimaryImage(), picture);
    const mark = runtime.getField('Mark');
    assert.equal(mark.getSvg(), null);
    assert.equal(runtime.getField('nothing'), null);

    stored.fields.mark.items = [{ kind: 'svg', dataUrl: svgBase64(SVG) }];
    stored.revision = 1;
    assetState(window, core.toolAssetState(stored, controls));
    assert.equal(mark.getSvg(), SVG, 'a field view asked for before the change sees the new item');
    assert.equal(mark.getPrimaryImage(), null, 'an SVG field gives its drawing as text');
    assert.equal(hero.getPrimaryImage(), picture, 'an unchanged item keeps its element');
});

test('a video asset gets one paused, unmuted, inline element; a field command leaves it alone', () => {
    const clip = core.toolAssetState({ mode: 'video', items: [item({ id: 'v', kind: 'video', dataUrl: MP4 })] }, []);
    const window = bootFrame(frameBoot(clip, { song: [{ name: 's.mp3', mime: 'audio/mpeg', dataUrl: MP3 }] }));
    const runtime = window.sarn.assets;
    const video = runtime.getVideoElement();
    assert.equal(video.tagName, 'VIDEO');
    assert.deepEqual([video.src, video.muted, video.playsInline, video.autoplay, video.loop, video.paused], [MP4, false, true, false, false, true]);
    assert.equal(runtime.getVideo(), video);
    runtime.setLoop(true);
    runtime.setMuted(true);
    assert.deepEqual([video.loop, video.muted], [true, true]);

    const song = window.addPageMedia('audio', MP3);
    const other = window.addPageMedia('video', 'data:video/webm;base64,GkXf');
    playback(window, { action: 'toggle', fieldKey: '' });
    assert.deepEqual([video.paused, song.calls, other.calls], [false, [], []], 'the global toggle plays the asset only');
    playback(window, { action: 'seek', currentTime: 4 });
    playback(window, { action: 'seek' });
    assert.equal(video.currentTime, 4, 'a seek without a time stays where it is');
    playback(window, { action: 'toggle', fieldKey: 'song' });
    assert.deepEqual([song.paused, video.paused, other.calls], [false, false, []], 'the field command plays the field media only');
    window.deliver({ channel: CHANNEL, kind: 'stop' });
    assert.deepEqual([song.paused, video.paused, other.paused], [true, true, true], 'stopping the tool pauses everything');

    assetState(window, { mode: 'single-image', revision: 2, items: [item()] });
    assert.equal(runtime.getVideoElement(), null);
    assert.equal(video.getAttribute('src'), null, 'a removed video lets go of its data');
});

test('the asset element playing a field\'s item answers that field\'s commands and reports once', () => {
    const clip = item({ id: 'v', kind: 'video', dataUrl: MP4, fieldKey: 'clip' });
    const window = bootFrame(frameBoot(core.toolAssetState({ mode: 'video', items: [clip] }, []),
        { clip: [{ name: 'a.mp4', mime: 'video/mp4', dataUrl: MP4 }] }));
    const video = window.sarn.assets.getVideoElement();
    playback(window, { action: 'toggle', fieldKey: 'clip' });
    assert.equal(video.paused, false);
    video.fire('play');
    const reports = () => window.parent.posted.filter((m) => m.kind === 'playback-state').map((m) => [m.key, m.playing]);
    assert.deepEqual(plain(reports()), [['clip', true]]);
    video.isConnected = true;
    video.fire('pause');
    assert.equal(reports().length, 1, 'in the tool\'s page, the page listener reports it instead');
});

test('subscribers hear every change of the asset once, and stopping media empties it', () => {
    const first = core.toolAssetState({ mode: 'audio', revision: 1, items: [item({ kind: 'audio', dataUrl: MP3 })] }, []);
    const window = bootFrame(frameBoot(first));
    const runtime = window.__SARN_ASSET_RUNTIME;
    const heard = [];
    const unsubscribe = runtime.subscribe((state) => heard.push(plain(state)));
    assert.equal(typeof runtime.subscribe(null), 'function');
    assetState(window, first);
    assert.deepEqual(heard, [], 'the same state again is no change');
    runtime.play();
    runtime.setState({ version: 1, mode: 'none', updatedAt: Date.now(), items: [] });
    assert.deepEqual(heard, [{ mode: 'none', items: [] }]);
    unsubscribe();
    assetState(window, first);
    assert.equal(heard.length, 1, 'an ended subscription hears nothing');
    assert.deepEqual(plain(runtime.getState()).items.map((i) => i.kind), ['audio']);
});

test('audio data is silent until playback runs through an analyser, which joins only a running context', async () => {
    const songState = core.toolAssetState({ mode: 'audio', items: [item({ kind: 'audio', dataUrl: MP3 })] }, []);
    for (const runs of [true, false]) {
        const contexts = [];
        const window = bootFrame(frameBoot(songState), (frame) => {
            frame.AudioContext = class {
                constructor() { this.state = 'suspended'; this.sources = 0; contexts.push(this); }
                resume() { if (runs) this.state = 'running'; return Promise.resolve(); }
                createAnalyser() {
                    return { fftSize: 0, get frequencyBinCount() { return this.fftSize / 2; }, connect() {}, getByteFrequencyData(data) { data.fill(9); } };
                }
                createMediaElementSource() { this.sources++; return { connect() {} }; }
                get destination() { return {}; }
            };
        });
        const runtime = window.__SARN_ASSET_RUNTIME;
        const audio = window.created.find((element) => element.tagName === 'AUDIO');
        assert.deepEqual([audio.src, audio.paused, runtime.getVideoElement()], [MP3, true, null]);
        const data = () => [runtime.getAudioData().length, Math.max(...runtime.getAudioData())];
        assert.deepEqual(data(), [1024, 0]);
        assert.equal(contexts.length, 0, 'no audio context before playback');
        assert.equal(await runtime.play(), true);
        audio.fire('playing');
        await settle();
        assert.deepEqual(data(), runs ? [1024, 9] : [1024, 0], 'runs=' + runs);
        assert.equal(contexts[0].sources, runs ? 1 : 0, 'a suspended context never takes the sound');
        runtime.setState({ mode: 'none', items: [] });
        assert.deepEqual([data(), audio.paused], [[1024, 0], true], 'a removed song is silent');
    }
});

test('the frame document carries each long data URL once and the tool still sees it everywhere', () => {
    const big = 'data:image/png;base64,' + 'A'.repeat(20000);
    const field = { id: 'f1', kind: 'image', name: 'big.png', mime: 'image/png', dataUrl: big, fieldKey: 'photo' };
    const state = core.toolAssetState({
        mode: 'single-image', items: [field], fields: { photo: { key: 'photo', kind: 'image', items: [field] } },
    }, [{ key: 'photo', type: 'asset' }]);
    const boot = frameBoot(state, { photo: [{ name: 'big.png', mime: 'image/png', dataUrl: big }], caption: 'data:x' });

    const html = core.buildPreviewHtml('', boot);
    assert.equal(html.split('A'.repeat(20000)).length - 1, 1, 'one copy of the picture');
    assert.deepEqual(core.unpackMedia(core.packMedia(boot).value, core.packMedia(boot).media), boot);

    const window = bootFrame(boot);
    assert.equal(window.sarn.cfg.photo[0].dataUrl, big);
    assert.equal(window.sarn.cfg.caption, 'data:x', 'short texts stay where they are');
    assert.equal(window.__SARN_ASSET_RUNTIME.getState().items[0].dataUrl, big);
    assert.equal(window.__SARN_ASSET_RUNTIME.getField('photo').items[0].dataUrl, big);
});
