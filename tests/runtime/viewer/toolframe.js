'use strict';
// A stand-in for the sandboxed tool frame: a window that posts to its parent, a document whose
// elements record what is done to them, and the shim booted from the built frame document.
const vm = require('node:vm');
const core = require('./runtimecore.js');

class FakeElement {
    constructor(tag) {
        this.tagName = tag.toUpperCase();
        this.attributes = {};
        this.listeners = {};
        this.paused = true;
        this.currentTime = 0;
        this.isConnected = false;
        this.calls = [];
    }
    set src(value) { this.attributes.src = String(value); }
    get src() { return this.attributes.src || ''; }
    get currentSrc() { return this.src; }
    getAttribute(name) { return this.attributes[name] === undefined ? null : this.attributes[name]; }
    setAttribute(name, value) { this.attributes[name] = String(value); }
    removeAttribute(name) { delete this.attributes[name]; }
    addEventListener(type, fn) { (this.listeners[type] = this.listeners[type] || []).push(fn); }
    fire(type) { (this.listeners[type] || []).forEach((fn) => fn({ type, target: this })); }
    decode() { return Promise.resolve(); }
    load() { this.calls.push('load'); }
    play() {
        this.calls.push('play');
        this.paused = false;
        return Promise.resolve();
    }
    pause() {
        this.calls.push('pause');
        this.paused = true;
    }
}

function fakeFrameWindow() {
    const listeners = {};
    const parent = { posted: [], postMessage(message) { this.posted.push(message); } };
    const inPage = [];
    const created = [];
    const window = {
        parent, innerWidth: 200, innerHeight: 100, timers: [], created,
        performance: { now: () => 0 },
        requestAnimationFrame: () => 0,
        setTimeout(fn) { this.timers.push(fn); return 0; },
        addEventListener(type, fn) { (listeners[type] = listeners[type] || []).push(fn); },
        dispatchEvent(event) { (listeners[event.type] || []).forEach((fn) => fn(event)); return true; },
        Event: class { constructor(type) { this.type = type; } },
        document: {
            addEventListener() {},
            querySelectorAll: () => inPage.slice(),
            getElementById: () => null,
            getElementsByTagName: () => [],
            createElement: (tag) => {
                const element = new FakeElement(tag);
                created.push(element);
                return element;
            },
        },
    };
    Object.defineProperty(window, 'devicePixelRatio', { configurable: true, enumerable: true, get: () => 2 });
    window.deliver = (data, source = parent) => (listeners.message || []).forEach((fn) => fn({ data, source }));
    // A media element the tool made and put in its own page.
    window.addPageMedia = (tag, src) => {
        const element = new FakeElement(tag);
        element.src = src;
        element.isConnected = true;
        inPage.push(element);
        return element;
    };
    return window;
}

// Runs the shim exactly as the frame does: its script text from the built document, alone.
function bootFrame(boot, setUp) {
    const html = core.buildPreviewHtml('', boot);
    const source = html.slice('<script>'.length, html.lastIndexOf('</script>'));
    const window = fakeFrameWindow();
    if (setUp) setUp(window);
    vm.runInNewContext(source, {
        window, Promise, Error, Object, Array, JSON, Date, WeakMap, Number, String, isFinite, TextDecoder,
    });
    return window;
}

// Values made inside the frame's context, as plain values of this one (for deep comparison).
function plain(value) {
    return JSON.parse(JSON.stringify(value));
}

// Lets the frame's promise callbacks run.
function settle() {
    return new Promise((resolve) => setImmediate(resolve));
}

module.exports = { FakeElement, bootFrame, plain, settle };
