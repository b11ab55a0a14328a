'use strict';
// The names C++ calls on the page bridge (window.sarnBridge) against the bridge the page builds.
// A call of a name the bridge lacks fails only in the page, at run time, as a quiet "false" or as
// "The preview was not ready."; a member nothing calls is a name one side renamed or dropped.
//
// C++ side: the names are read from the source text of src/ (.cpp and .h). Calls are built by the
// helpers of runtime/renderer/outboundscripts.h, each given the name as a literal u"name"_s or as
// the bridgeCall of a record policy row (.bridgeCall = u"name", read where the rows are), and
// page script text may name a member itself (window.sarnBridge.name, or through a variable set to
// window.sarnBridge, as the readiness probe does). Comments are left out. Anything the collector
// cannot read fails the test: a helper given a name that is not a literal, or script text
// completing a bridge name at run time outside the helpers' own file.
//
// Page side: viewer.js and the core's files run in a stand-in window, and the bridge is what they
// leave in window.sarnBridge. A member no C++ text names is still used when the page calls it
// itself: the bridge copies the whole runtime record viewer.js hands it, and the bridge's own
// functions (and the capture relay it passes the record on to) call some of its members, such as
// updateControl for applyControlUpdate. Those readers are the core's functions that take the
// record as a parameter named "runtime"; what they read of it (runtime.name, or runtime with a
// quoted name beside it) counts, as does a page script calling window.sarnBridge.name. Any other
// member is an entry point nobody uses, and fails.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { folder, loadViewerWindow } = require('./viewerwindow.js');

const SOURCES = path.join(__dirname, '../../../src');
const BUILDERS_FILE = 'runtime/renderer/outboundscripts.cpp';
const CALL_BUILDERS = ['bridgeCallScript', 'pageCallScript', 'requiredPageCallScript'];
const NAME = '[A-Za-z_$][\\w$]*';

function cppFiles(dir) {
    return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
        const file = path.join(dir, entry.name);
        if (entry.isDirectory()) return cppFiles(file);
        return /\.(cpp|h)$/.test(entry.name) ? [file] : [];
    });
}

// The file's code with comments left out, and the text of its string literals (raw ones too),
// apart by a NUL so no pattern runs from one into the next. One pattern takes whichever comes
// first, so a "//" inside a literal stays.
const TOKENS = /\/\/[^\n]*|(?:u8|[uUL])?R"([^(\s]*)\(([\s\S]*?)\)\1"|(?:u8|[uUL])?"((?:[^"\\\n]|\\.)*)"|'(?:[^'\\\n]|\\.)*'/g;

function splitSource(text) {
    const literals = [];
    const code = text.replace(TOKENS, (token, delimiter, raw, plain) => {
        if (token.startsWith('//')) return '';
        literals.push(raw !== undefined ? raw : plain);
        return token;
    });
    return { code, literals: literals.join('\0') };
}

// The .cpp and .h files of src/ that build bridge calls: [{file (relative to src/), text}].
function cppSources() {
    return cppFiles(SOURCES).map((file) => ({
        file: path.relative(SOURCES, file), text: fs.readFileSync(file, 'utf8'),
    })).filter(({ text }) => text.includes('sarnBridge') || text.includes('bridgeCall') ||
        CALL_BUILDERS.some((builder) => text.includes(builder)));
}

// {names: Map name -> files, faults}: every bridge name the sources call or read.
function cppBridgeNames(sources) {
    const names = new Map();
    const faults = [];
    const add = (name, file) => names.set(name, (names.get(name) || new Set()).add(file));
    const builderCall = new RegExp(`\\b(${CALL_BUILDERS.join('|')})\\s*\\(\\s*(?:u"(${NAME})"_s\\s*[,)])?`, 'g');
    const direct = new RegExp(`window\\.sarnBridge\\s*(?:\\.\\s*(${NAME})|\\[\\s*\\\\?["'](${NAME})\\\\?["']\\s*\\]|([.[]))`, 'g');
    const aliases = new RegExp(`(${NAME})\\s*=\\s*window\\.sarnBridge\\b(?!\\s*[.[])`, 'g');
    const policyRow = new RegExp(`\\.bridgeCall\\s*=\\s*u"(${NAME})"`, 'g');
    const fromPolicy = /^[\w$.]*\bbridgeCall\b/;
    for (const { file, text } of sources) {
        const { code, literals } = splitSource(text);
        for (const call of code.matchAll(builderCall)) {
            const rest = code.slice(call.index + call[0].length);
            if (call[2]) add(call[2], file);
            // A declaration or definition of the helper itself, or a name from a policy row.
            else if (!/^const\b/.test(rest) && !fromPolicy.test(rest)) {
                faults.push(`${file}: ${call[1]} is given a name that is not a literal`);
            }
        }
        for (const row of code.matchAll(policyRow)) add(row[1], file);
        for (const read of literals.matchAll(direct)) {
            if (read[1] || read[2]) add(read[1] || read[2], file);
            else if (file !== BUILDERS_FILE) faults.push(`${file}: script text completes a bridge name at run time`);
        }
        for (const alias of literals.matchAll(aliases)) {
            for (const read of literals.matchAll(new RegExp(`(?<![\\w$.])${alias[1]}\\s*\\.\\s*(${NAME})`, 'g'))) {
                add(read[1], file);
            }
        }
    }
    return { names, faults };
}

// The runtime record's members the page itself calls, and its scripts' own bridge calls.
function pageUsedNames(core) {
    const used = new Set();
    const readers = Object.entries(core).filter(([, value]) => {
        const parameters = typeof value === 'function' && /^function\s*[\w$]*\s*\(([^)]*)\)/.exec(value.toString());
        return !!parameters && parameters[1].split(',').map((word) => word.trim()).includes('runtime');
    });
    const record = new RegExp(`(?<![\\w$.])runtime\\s*(?:\\.\\s*(${NAME})|\\[\\s*['"](${NAME})['"]\\s*\\]|,\\s*['"](${NAME})['"])`, 'g');
    for (const [, reader] of readers) {
        for (const read of reader.toString().matchAll(record)) used.add(read[1] || read[2] || read[3]);
    }
    const scripts = fs.readdirSync(folder).filter((name) => name.endsWith('.js'));
    for (const name of scripts) {
        const text = fs.readFileSync(path.join(folder, name), 'utf8');
        for (const read of text.matchAll(new RegExp(`sarnBridge\\s*\\.\\s*(${NAME})`, 'g'))) used.add(read[1]);
    }
    return { used, readers: readers.map(([name]) => name) };
}

const page = loadViewerWindow();
const bridge = page.sarnBridge;
const cpp = cppBridgeNames(cppSources());

test('the C++ sources name bridge calls the collector can read', () => {
    assert.deepEqual(cpp.faults, [], `\n${cpp.faults.join('\n')}`);
    assert.ok(cpp.names.size > 0, 'no bridge name found in the C++ sources: the collector no longer ' +
        'matches how they build bridge calls');
    const builders = fs.readFileSync(path.join(SOURCES, BUILDERS_FILE), 'utf8');
    for (const builder of CALL_BUILDERS) {
        assert.ok(builders.includes(`QString ${builder}(`),
            `${builder} is no longer defined in outboundscripts.cpp: the collector's helpers are stale`);
    }
});

test('every name C++ calls is a function of the page bridge', () => {
    assert.ok(bridge && Object.isFrozen(bridge), 'viewer.js leaves no frozen window.sarnBridge');
    const missing = [...cpp.names].filter(([name]) => typeof bridge[name] !== 'function')
        .map(([name, files]) => `${name} (called in ${[...files].sort().join(', ')})`);
    assert.deepEqual(missing, [], `the page bridge lacks:\n${missing.join('\n')}`);
});

test('every member of the page bridge is called by C++ or by the page itself', () => {
    const { used, readers } = pageUsedNames(page.SarnRuntimeCore);
    assert.ok(readers.includes('createPageBridge'), 'the page bridge no longer takes a record named "runtime"');
    const unused = Object.keys(bridge).filter((name) => !cpp.names.has(name) && !used.has(name));
    assert.deepEqual(unused, [], `no C++ text and no page script calls:\n${unused.join('\n')}`);
});

test('the collector reads names from calls and script text, and refuses what it cannot read', () => {
    const cases = [
        ['a helper given a literal', 'evaluate(bridgeCallScript(u"updateThing"_s, argument));', ['updateThing'], []],
        ['a helper named in a comment', '// pageCallScript(u"commented"_s)\nint x;', [], []],
        ['a comment mark inside a literal', 'open(u"http://host"_s); pageCallScript(u"after"_s);', ['after'], []],
        ['script text naming the member', 'u"window.sarnBridge.direct(1);"_s + u"window.sarnBridge[\\"quoted\\"]()"_s',
            ['direct', 'quoted'], []],
        ['script text reading the bridge through a variable',
            'u"(function(){var b=window.sarnBridge;"\n"return b&&b.probe;})()"_s', ['probe'], []],
        ['a policy row and the call that takes its name',
            '{.bridgeCall = u"updateRow", .label = u"row"}; bridgeCallScript(policy.bridgeCall.toString(), a);',
            ['updateRow'], []],
        ['a helper given a name that is not a literal', 'pageCallScript(name, u"1"_s);', [],
            ['a.cpp: pageCallScript is given a name that is not a literal']],
        ['script text completing the name at run time', 'u"window.sarnBridge."_s + method', [],
            ['a.cpp: script text completes a bridge name at run time']],
    ];
    for (const [label, text, names, faults] of cases) {
        const found = cppBridgeNames([{ file: 'a.cpp', text }]);
        assert.deepEqual([...found.names.keys()].sort(), names, label);
        assert.deepEqual(found.faults, faults, label);
    }
});
