'use strict';
// The viewer page as node can load it: the runtime core's files in runtime-modules.txt order,
// then viewer.js, run in one stand-in window, as the page builder joins them into one page. The
// window has just what they touch while loading: elements that take children, attributes and
// styles, and listeners, observers and timers that never fire.
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const folder = path.join(__dirname, '../../../src/runtime/viewer');

// The runtime core's files in load order.
function moduleNames() {
    return fs.readFileSync(path.join(folder, 'runtime-modules.txt'), 'utf8').split('\n')
        .map((line) => line.trim()).filter(Boolean);
}

class StandInElement {
    constructor(tag) {
        this.tagName = tag.toUpperCase();
        this.children = [];
        this.attributes = {};
        this.style = {};
        this.dataset = {};
        this.classList = { add() {}, remove() {}, toggle() {} };
    }
    appendChild(child) {
        child.parentNode = this;
        this.children.push(child);
        return child;
    }
    setAttribute(name, value) { this.attributes[name] = String(value); }
    querySelector() { return null; }
    addEventListener() {}
}

class StandInObserver {
    observe() {}
    disconnect() {}
}

// The loaded page's window (window.sarnBridge, window.SarnRuntimeCore, …).
function loadViewerWindow() {
    const documentElement = new StandInElement('html');
    const document = {
        documentElement,
        body: documentElement.appendChild(new StandInElement('body')),
        createElement: (tag) => new StandInElement(tag),
        getElementById: () => null,
        querySelector: () => null,
    };
    const window = {
        document,
        MutationObserver: StandInObserver,
        ResizeObserver: StandInObserver,
        addEventListener() {},
        setInterval: () => 0,
        setTimeout: () => 0,
    };
    window.window = window;
    window.self = window;
    const context = vm.createContext(window);
    for (const name of moduleNames().concat(['viewer.js'])) {
        const file = path.join(folder, name);
        vm.runInContext(fs.readFileSync(file, 'utf8'), context, { filename: file });
    }
    return window;
}

module.exports = { folder, moduleNames, loadViewerWindow };
