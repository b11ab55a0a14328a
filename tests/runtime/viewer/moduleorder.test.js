'use strict';
// The runtime core's load order: each file of runtime-modules.txt reads only the members of the
// core object that it or an earlier file defines. The page runs the files in that order; a read
// of a later file's member works only as long as nothing calls the reading function before the
// later file has run, and a read of a member no file defines is a slip that fails only when called.
//
// How the check knows, and why so:
// - What each file defines is taken from running it: the files' parts run in list order on a Proxy
//   of the core that records which file sets each member. A member set by two files is a fault too
//   (which one a reader gets would depend on the order).
// - What each file reads is taken twice. The same Proxy records the reads made while a file loads,
//   whatever their form. Reads inside functions do not run on load, and calling every function
//   would need the whole page, so the part's source is scanned for `core.name` (comments and
//   literals blanked out first). The scan sees every read only while a part names its parameter
//   `core` and uses it for plain member reads and Object.assign alone; the test fails on any other
//   use (an alias, core[...], destructuring), so it never passes by missing a read.
// - viewer.js, which wires the core to the page after every file has run, may read any member
//   some file defines.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { folder, moduleNames } = require('./viewerwindow.js');

const IDENTIFIER = '[A-Za-z_$][\\w$]*';

// Where a "/" may start a regular expression literal rather than divide.
function startsRegExp(code) {
    let end = code.length;
    while (end > 0 && /\s/.test(code[end - 1])) end -= 1;
    return end === 0 || '(,=:[!&|?{};+-*%<>~^'.includes(code[end - 1]) ||
        /\b(?:return|typeof|case|in|of|new|delete|void|throw|instanceof)$/.test(code.slice(Math.max(0, end - 12), end));
}

// The source with comments and the insides of string, template and regular expression literals
// turned into spaces (line breaks kept), so that only code is left to scan.
function codeOnly(source) {
    let code = '';
    let i = 0;
    const blank = (text) => text.replace(/[^\n]/g, ' ');
    while (i < source.length) {
        const c = source[i];
        const next = source[i + 1];
        if (c === '/' && (next === '/' || next === '*')) {
            const close = next === '/' ? source.indexOf('\n', i) : source.indexOf('*/', i + 2) + 2;
            const end = close < (next === '/' ? 0 : 2) ? source.length : close;
            code += blank(source.slice(i, end));
            i = end;
        } else if (c === '"' || c === "'" || c === '`' || (c === '/' && startsRegExp(code))) {
            let j = i + 1;
            let inClass = false;
            while (j < source.length) {
                const d = source[j];
                if (d === '\\') j += 1;
                else if (c === '/' && d === '[') inClass = true;
                else if (c === '/' && d === ']') inClass = false;
                else if (d === c && !inClass) break;
                j += 1;
            }
            code += c + blank(source.slice(i + 1, j)) + (j < source.length ? c : '');
            i = j + 1;
        } else {
            // Plain code up to the next character that may open a comment or a literal.
            const stop = source.slice(i + 1).search(/["'`/]/);
            const end = stop < 0 ? source.length : i + 1 + stop;
            code += source.slice(i, end);
            i = end;
        }
    }
    return code;
}

// The members a part's source reads (assignments to core.name are definitions, not reads), with
// the next member when the read goes one deeper (`core.assets.mediaItem`), and every use of
// `core` the scan cannot follow.
function scanReads(source) {
    const code = codeOnly(source);
    const reads = [];
    const unreadable = [];
    const parameter = /^function\s*\(\s*core\s*\)/.exec(code);
    const use = /(?<![\w$.])core(?![\w$])/g;
    const member = new RegExp(`^\\s*\\.\\s*(${IDENTIFIER})(?:\\s*\\.\\s*(${IDENTIFIER}))?`);
    for (let found; (found = use.exec(code));) {
        if (parameter && found.index < parameter[0].length) continue;
        const rest = code.slice(found.index + 4);
        const read = member.exec(rest);
        // `core.name = …` defines; `core.name.inner = …` reads core.name.
        if (read) {
            const assigns = /^\s*=(?!=)/.test(rest.slice(read[0].length));
            if (!assigns || read[2]) reads.push({ name: read[1], inner: assigns ? null : read[2] || null });
        } else if (!/^\s*,/.test(rest) || !/Object\.assign\(\s*$/.test(code.slice(0, found.index))) {
            unreadable.push(code.slice(found.index, found.index + 40).split('\n')[0]);
        }
    }
    return { reads, unreadable, named: !!parameter };
}

// Runs the parts in order on one recording core. parts: [{name, part}], part(core) as each file
// exports it. Gives the faults found and the core they made.
function checkOrder(parts) {
    const faults = [];
    const target = {};
    const definedBy = new Map();
    let current = null;
    const define = (key) => {
        if (definedBy.has(key) && definedBy.get(key) !== current.index) {
            faults.push(`${current.name} defines core.${key}, which ${parts[definedBy.get(key)].name} defines already`);
        }
        definedBy.set(key, current.index);
    };
    const readOnLoad = (key) => {
        if (typeof key === 'string' && !definedBy.has(key)) current.earlyReads.add(key);
    };
    const core = new Proxy(target, {
        get(object, key) {
            readOnLoad(key);
            return Reflect.get(object, key);
        },
        has(object, key) {
            readOnLoad(key);
            return Reflect.has(object, key);
        },
        set(object, key, value) {
            define(key);
            return Reflect.set(object, key, value);
        },
        defineProperty(object, key, descriptor) {
            define(key);
            return Reflect.defineProperty(object, key, descriptor);
        },
    });
    parts.forEach(({ name, part }, index) => {
        current = { name, index, earlyReads: new Set() };
        part(core);
        current.earlyReads.forEach((key) => {
            faults.push(`${name} reads core.${key} while it loads, before any file has defined it`);
        });
    });
    parts.forEach(({ name, part }, index) => {
        const scan = scanReads(part.toString());
        if (!scan.named) faults.push(`${name}: its part does not name its parameter "core"`);
        scan.unreadable.forEach((text) => {
            faults.push(`${name} uses the core other than by core.name: "${text.trim()}"`);
        });
        faults.push(...readFaults(name, index, scan.reads, definedBy, parts, target));
    });
    return { faults: [...new Set(faults)], core: target };
}

function readFaults(name, index, reads, definedBy, parts, core) {
    const faults = [];
    for (const { name: key, inner } of reads) {
        if (!definedBy.has(key)) {
            faults.push(`${name} reads core.${key}, which no file defines`);
        } else if (definedBy.get(key) > index) {
            faults.push(`${name} reads core.${key}, which only the later ${parts[definedBy.get(key)].name} defines`);
        } else if (inner && core[key] !== null && typeof core[key] === 'object' && !(inner in core[key])) {
            faults.push(`${name} reads core.${key}.${inner}, which core.${key} does not hold`);
        }
    }
    return faults;
}

function runtimeParts() {
    return moduleNames().map((name) => ({ name, part: require(path.join(folder, name)) }));
}

test('every file of the runtime core reads only what it or an earlier file defines', () => {
    const { faults } = checkOrder(runtimeParts());
    assert.deepEqual(faults, [], `\n${faults.join('\n')}`);
});

test('viewer.js reads only members some file of the runtime core defines', () => {
    const parts = runtimeParts();
    const { core } = checkOrder(parts);
    const definedBy = new Map(Object.keys(core).map((key) => [key, 0]));
    const { reads } = scanReads(fs.readFileSync(path.join(folder, 'viewer.js'), 'utf8'));
    assert.ok(reads.length > 0, 'viewer.js reads nothing of the core: the scan lost it');
    const faults = readFaults('viewer.js', parts.length, reads, definedBy, parts, core);
    assert.deepEqual(faults, [], `\n${faults.join('\n')}`);
});

// Parts made from source text, as if they were files of the list.
function fixtureParts(files) {
    return Object.entries(files).map(([name, body]) => ({
        name, part: vm.runInThisContext(`(function (core) {\n'use strict';\n${body}\n})`),
    }));
}

test('the check names the file and the member of each read out of order', () => {
    const cases = [
        ['a read while loading, of a later file\'s member',
            { 'a.js': 'var f = core.later;', 'b.js': 'core.later = 1;' },
            ['a.js reads core.later while it loads, before any file has defined it',
                'a.js reads core.later, which only the later b.js defines']],
        ['a read inside a function, of a later file\'s member',
            { 'a.js': 'core.early = function () { return core.later(); };', 'b.js': 'Object.assign(core, { later: function () {} });' },
            ['a.js reads core.later, which only the later b.js defines']],
        ['a read of a member no file defines',
            { 'a.js': 'core.f = function () { return core.missing; };' },
            ['a.js reads core.missing, which no file defines']],
        ['a read of an inner member the earlier object lacks',
            { 'a.js': 'core.limits = { size: 1 };', 'b.js': 'core.g = function () { return core.limits.side; };' },
            ['b.js reads core.limits.side, which core.limits does not hold']],
        ['a member two files define',
            { 'a.js': 'core.twice = 1;', 'b.js': 'core.twice = 2;' },
            ['b.js defines core.twice, which a.js defines already']],
        ['a use of the core the scan cannot follow',
            { 'a.js': 'core.x = 1;', 'b.js': 'core.f = function () { var c = core; return c.x; };' },
            ['b.js uses the core other than by core.name: "core; return c.x; };"']],
        ['reads of an earlier file, of itself, and words in comments and texts',
            {
                'a.js': 'Object.assign(core, { x: 1, limits: { size: 2 } });',
                'b.js': '// core.nothing\nvar s = "core.nothing", r = /core.nothing/;\n' +
                    'core.y = function () { return core.x + core.limits.size + core.y; };',
            },
            []],
    ];
    for (const [label, files, expected] of cases) {
        assert.deepEqual(checkOrder(fixtureParts(files)).faults, expected, label);
    }
});
