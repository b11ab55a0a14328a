// A small stand-in for the viewer page, in which the tests run the scripts the coordinator
// generates: a DOM with the elements those scripts touch, windows that post messages, a message
// handler that records posts, and timers on a manual clock.
//
// Input (file named by the first argument): {steps: [{run: script} | {do: code} | {advance: ms}]}.
// "run" evaluates a script and records its result; "do" sets the page up or acts as the page.
// Output (standard output): {results, posted, events, report}.
// The second argument names the editor runtime core's list of files (runtime-modules.txt); the
// last of them holds the page bridge.
'use strict';

const fs = require('fs');
const path = require('path');
const vm = require('vm');

const input = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const posted = [];
const events = [];
let now = 0;
let timers = [];
let nextTimer = 1;

function schedule(fn, delay, repeat) {
    const id = nextTimer++;
    timers.push({id, due: now + Math.max(0, Number(delay) || 0), fn, repeat: repeat ? delay : 0});
    return id;
}

class Element {
    constructor(doc, tag) {
        this.ownerDocument = doc;
        this.tagName = String(tag).toUpperCase();
        this.children = [];
        this.parentNode = null;
        this.attributes = {};
        this.style = {};
        this.dataset = {};
        this.id = '';
        this.className = '';
        this.textContent = '';
        this.width = 0;
        this.height = 0;
        this.clientWidth = 0;
        this.clientHeight = 0;
        this.html = '';
    }
    get firstChild() { return this.children[0] || null; }
    appendChild(child) {
        if (child.parentNode) child.parentNode.removeChild(child);
        child.parentNode = this;
        this.children.push(child);
        return child;
    }
    removeChild(child) {
        this.children = this.children.filter((c) => c !== child);
        child.parentNode = null;
        return child;
    }
    setAttribute(name, value) { this.attributes[name] = String(value); }
    getAttribute(name) { return name in this.attributes ? this.attributes[name] : null; }
    hasAttribute(name) { return name in this.attributes; }
    removeAttribute(name) { delete this.attributes[name]; }
    set innerHTML(value) { this.children = []; this.html = String(value); }
    get innerHTML() { return this.html; }
    get innerText() { return this.textContent; }
    getBoundingClientRect() { return {width: this.clientWidth, height: this.clientHeight}; }
    dispatchEvent(event) { events.push({target: this.id || this.tagName, type: event.type}); return true; }
    descendants() {
        const out = [];
        const walk = (element) => element.children.forEach((c) => { out.push(c); walk(c); });
        walk(this);
        return out;
    }
    querySelectorAll(selector) { return select(this.descendants(), selector); }
    querySelector(selector) { return this.querySelectorAll(selector)[0] || null; }
    pause() { this.paused = true; }
    load() { this.loaded = true; }
}

function select(elements, selector) {
    const parts = selector.split(',').map((part) => part.trim());
    return elements.filter((element) => parts.some((part) => {
        if (part.startsWith('.')) return element.className.split(/\s+/).includes(part.slice(1));
        if (part.startsWith('#')) return element.id === part.slice(1);
        return element.tagName === part.toUpperCase();
    }));
}

function makeDocument(view) {
    const doc = {defaultView: view, title: ''};
    doc.createElement = (tag) => new Element(doc, tag);
    doc.documentElement = new Element(doc, 'html');
    doc.head = doc.documentElement.appendChild(new Element(doc, 'head'));
    doc.body = doc.documentElement.appendChild(new Element(doc, 'body'));
    doc.querySelectorAll = (selector) =>
        select([doc.documentElement].concat(doc.documentElement.descendants()), selector);
    doc.querySelector = (selector) => doc.querySelectorAll(selector)[0] || null;
    doc.getElementById = (id) => doc.documentElement.descendants().find((e) => e.id === id) || null;
    return doc;
}

// A window; messages posted to it arrive later, from the page window unless told otherwise.
function makeWindow(name, pageWindow) {
    const listeners = {};
    const view = {name, devicePixelRatio: 1};
    view.addEventListener = (type, fn) => { (listeners[type] = listeners[type] || []).push(fn); };
    view.removeEventListener = (type, fn) => {
        listeners[type] = (listeners[type] || []).filter((f) => f !== fn);
    };
    view.dispatchEvent = (event) => {
        events.push({target: name, type: event.type});
        (listeners[event.type] || []).slice().forEach((fn) => fn(event));
        return true;
    };
    view.receive = (data, source) => schedule(() => view.dispatchEvent(
        {type: 'message', data: JSON.parse(JSON.stringify(data)), source}), 0, false);
    view.postMessage = (data) => view.receive(data, pageWindow || view);
    view.document = makeDocument(view);
    return view;
}

const page = makeWindow('page', null);
page.window = page;
page.location = {href: 'sarn-viewer://viewer/index.html', toString() { return this.href; }};
page.webkit = {messageHandlers: {sarnLog: {postMessage: (message) => {
    posted.push(JSON.parse(JSON.stringify(message)));
}}}};
page.setTimeout = (fn, delay) => schedule(fn, delay, false);
page.setInterval = (fn, delay) => schedule(fn, delay, true);
page.clearTimeout = (id) => { timers = timers.filter((t) => t.id !== id); };
page.performance = {now: () => now};
page.requestAnimationFrame = () => 0;
page.getComputedStyle = () => ({backgroundColor: 'rgb(0, 0, 0)'});
page.Event = class { constructor(type) { this.type = type; } };
page.MutationObserver = class { observe(target, options) { page.observed = options; } };
page.console = console;
// The preview frame the runtime would create; its window posts from itself.
page.addPreviewFrame = () => {
    const frame = page.document.createElement('iframe');
    frame.className = 'sarn-frame';
    frame.contentWindow = makeWindow('frame', page);
    frame.contentDocument = frame.contentWindow.document;
    page.document.body.appendChild(frame);
    return frame;
};

const context = vm.createContext(page);

// The page bridge comes from the runtime's own files, run in their order as in the viewer page.
// A test that sets window.sarnBridge to a stand-in runtime gets the bridge built around it, the
// way viewer.js builds it around the real one; until then the bridge has no runtime functions.
for (const name of fs.readFileSync(process.argv[3], 'utf8').split('\n')) {
    if (name.trim()) {
        const file = path.join(path.dirname(process.argv[3]), name.trim());
        vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
    }
}
let bridge = page.SarnRuntimeCore.createPageBridge(page, {});
Object.defineProperty(page, 'sarnBridge', {
    get: () => bridge,
    set: (runtime) => { bridge = runtime ? page.SarnRuntimeCore.createPageBridge(page, runtime) : runtime; },
});

async function settle() {
    for (let i = 0; i < 10; ++i) await Promise.resolve();
}

async function advance(ms) {
    const target = now + ms;
    for (let guard = 0; guard < 100000; ++guard) {
        timers.sort((a, b) => a.due - b.due || a.id - b.id);
        const next = timers[0];
        if (!next || next.due > target) break;
        now = Math.max(now, next.due);
        if (next.repeat) next.due += next.repeat; else timers.shift();
        next.fn();
        await settle();
    }
    now = target;
}

(async () => {
    const results = [];
    for (const step of input.steps) {
        if ('run' in step) {
            results.push(JSON.parse(JSON.stringify(vm.runInContext(step.run, context)) ?? 'null'));
        } else if ('do' in step) {
            vm.runInContext(step.do, context);
        } else {
            await advance(step.advance);
        }
        await settle();
    }
    const report = typeof page.report === 'function' ? page.report() : null;
    process.stdout.write(JSON.stringify({results, posted, events, report}));
})();
