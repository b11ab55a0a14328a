/*
 * The page bridge: the one object the application calls (window.sarnBridge). It holds the
 * runtime's own functions (loadBase64, updateControl, …) plus what the application does to the
 * page around them: the document transfer (read from a private address, or sent in chunks), the
 * page states (appearance, grid, render settings, overlay editing), the metrics observer, and the
 * resize pulse, snapshot and stop of a page. It touches only the window it is given, and only
 * when called.
 */
(function (root, part) {
    'use strict';
    if (typeof module === 'object' && module && module.exports) {
        module.exports = part;
    } else {
        part(root.SarnRuntimeCore = root.SarnRuntimeCore || {});
    }
})(typeof self !== 'undefined' ? self : this, function (core) {
    'use strict';

    var clamp = core.clamp;
    var isObject = core.isObject;
    var normalizedSize = core.normalizedSize;

    var LOCKED_OVERLAY_STYLE = [
        '.sarn-overlay-visual-layer, .sarn-overlay-guide-layer, .sarn-overlay-tool-root, ' +
            '.sarn-overlay-panel-root { pointer-events: none !important; }',
        '.sarn-overlay-item { pointer-events: none !important; }',
        '.sarn-overlay-frame, .sarn-overlay-action, .sarn-overlay-handle, .sarn-overlay-guide ' +
            '{ display: none !important; }',
    ].join('\n');

    function errorText(error) {
        return (error && error.message) ? error.message : String(error);
    }

    // The only way a message reaches the application's "sarnLog" handler; a page opened without
    // the application stays quiet.
    function postToApplication(view, message) {
        try {
            view.webkit.messageHandlers.sarnLog.postMessage(message);
        } catch (ignored) {
            // no application on the other side
        }
    }

    function createPageBridge(view, runtime) {
        runtime = isObject(runtime) ? runtime : {};
        var page = view.document;

        function post(type, payload) {
            var message = { type: type };
            for (var key in payload) {
                if (Object.prototype.hasOwnProperty.call(payload, key)) message[key] = payload[key];
            }
            postToApplication(view, message);
        }

        function later(fn, delay) {
            view.setTimeout(function () {
                try { fn(); } catch (ignored) { /* the page moved on */ }
            }, delay);
        }

        function fireResize(target) {
            try {
                if (target) target.dispatchEvent(new view.Event('resize'));
            } catch (ignored) {
                // a frame that went away
            }
        }

        function previewFrame() {
            return page.querySelector('.sarn-frame');
        }

        function styleElement(id) {
            var style = page.getElementById(id);
            if (!style) {
                style = page.createElement('style');
                style.id = id;
                (page.head || page.documentElement).appendChild(style);
            }
            return style;
        }

        // ---- the document transfer: a buffer per load, filled chunk by chunk ----

        function loadBuffer(loadID) {
            var buffer = view.__sarnNativeLoadBuffer;
            if (!buffer || buffer.nativeLoadID !== loadID) {
                throw new Error('The preview load buffer was reset.');
            }
            return buffer;
        }

        // The transfer begun last; a read of an older one that ends later is dropped.
        var latestTransfer = null;

        function beginLoad(loadID, expectedLength) {
            latestTransfer = null;
            view.__sarnNativeLoadBuffer = { nativeLoadID: loadID, chunks: [], expectedLength: expectedLength };
            return true;
        }

        // Hands a whole document to the runtime (hand, given the load's options) and says how that
        // went; base64Length is the payload's length as the application counts it.
        function deliver(loadID, complete, hand, base64Length) {
            try {
                if (!complete) throw new Error('The preview document transfer was incomplete.');
                hand({ nativeLoadID: loadID });
                post('native-load-dispatched', { base64Length: base64Length, nativeLoadID: loadID });
            } catch (error) {
                post('native-load-error', { nativeLoadID: loadID, message: errorText(error) });
            }
        }

        // Reads the document the application offers at a private address of this page (served
        // once, as the bytes its base64 text encodes: nothing to decode here) and hands it to
        // the runtime, reporting as a finished buffer would.
        function loadFromAddress(loadID, address, base64Length, byteLength) {
            delete view.__sarnNativeLoadBuffer;
            var transfer = {};
            latestTransfer = transfer;
            if (typeof runtime.loadDocumentBytes !== 'function') {
                post('native-load-error', { nativeLoadID: loadID, message: 'The preview was not ready.' });
                return false;
            }
            var fail = function (message) {
                if (latestTransfer !== transfer) return;
                latestTransfer = null;
                post('native-load-error', { nativeLoadID: loadID, message: message });
            };
            var request = new view.XMLHttpRequest();
            request.onload = function () {
                if (latestTransfer !== transfer) return;
                if (request.status !== 200 || !(request.response instanceof ArrayBuffer)) {
                    fail('The preview document could not be read.');
                    return;
                }
                latestTransfer = null;
                var bytes = request.response;
                deliver(loadID, bytes.byteLength === byteLength, function (options) {
                    runtime.loadDocumentBytes(new Uint8Array(bytes), options);
                }, base64Length);
            };
            request.onerror = function () { fail('The preview document could not be read.'); };
            request.open('GET', address);
            request.responseType = 'arraybuffer';
            request.send();
            return true;
        }

        function appendLoadChunk(loadID, chunk) {
            var buffer = loadBuffer(loadID);
            buffer.chunks.push(chunk);
            return buffer.chunks.length;
        }

        // Hands the joined document to the runtime; every failure reaches the application as
        // "native-load-error", the success as "native-load-dispatched".
        function finishLoad(loadID) {
            var buffer;
            try {
                buffer = loadBuffer(loadID);
                if (typeof runtime.loadBase64 !== 'function') throw new Error('The preview was not ready.');
            } catch (error) {
                post('native-load-error', { nativeLoadID: loadID, message: errorText(error) });
                return undefined;
            }
            var text = buffer.chunks.join('');
            delete view.__sarnNativeLoadBuffer;
            deliver(loadID, text.length === buffer.expectedLength, function (options) {
                runtime.loadBase64(text, options);
            }, text.length);
            return undefined;
        }

        function discardLoad() {
            return delete view.__sarnNativeLoadBuffer;
        }

        // ---- records the runtime takes in one call ----

        // entries: [[key, value], …], handed over one by one in their order.
        function applyControlUpdate(entries) {
            if (typeof runtime.updateControl !== 'function') return false;
            (Array.isArray(entries) ? entries : []).forEach(function (entry) {
                runtime.updateControl(entry[0], entry[1]);
            });
            return true;
        }

        // ---- page states ----

        function applyAppearance(state) {
            var root = page.documentElement;
            if (!root) return false;
            root.dataset.sarnAppearance = state.mode;
            root.style.colorScheme = state.colorScheme;
            return true;
        }

        function applyGridSettings(settings) {
            try {
                view.__sarnNativeGridSettings = settings;
                if (typeof runtime.updateNativeGrid === 'function') runtime.updateNativeGrid(settings);
            } catch (ignored) {
                // the runtime's own grid is optional
            }
            return core.markNativeGrid(page, settings);
        }

        function applyRenderSettings(settings) {
            view.__sarnRenderSettings = settings;
            var frame = previewFrame();
            if (frame) {
                var attribute = 'data-sarn-device-pixel-ratio-override';
                if (settings.devicePixelRatio && settings.devicePixelRatio > 0) {
                    frame.setAttribute(attribute, String(settings.devicePixelRatio));
                } else {
                    frame.removeAttribute(attribute);
                }
                fireResize(frame.contentWindow);
            }
            if (typeof view.__sarnPostRenderMetrics === 'function') {
                later(function () { view.__sarnPostRenderMetrics(true); }, 80);
            }
            return true;
        }

        function applyOverlayEditing(enabled) {
            var root = page.documentElement;
            if (!root) return false;
            root.dataset.sarnOverlayEditing = enabled ? 'editable' : 'locked';
            styleElement('__sarnOverlayEditingStyle').textContent = enabled ? '' : LOCKED_OVERLAY_STYLE;
            if (!enabled) {
                var panel = page.querySelector('.sarn-overlay-panel-root');
                if (panel) panel.innerHTML = '';
            }
            return true;
        }

        // ---- render metrics of a page that does not measure itself ----

        function normalizedSize(width, height) {
            var w = Math.round(Number(width) || 0);
            var h = Math.round(Number(height) || 0);
            return (w > 0 && h > 0) ? { width: w, height: h } : null;
        }

        function canvasSize(doc) {
            var main = doc.getElementById('c');
            if (main && String(main.tagName).toUpperCase() === 'CANVAS') {
                var own = normalizedSize(main.width, main.height);
                if (own) return own;
            }
            var best = null;
            var bestArea = 0;
            var list = doc.querySelectorAll('canvas');
            for (var i = 0; i < list.length; i++) {
                var w = list[i].width || list[i].clientWidth;
                var h = list[i].height || list[i].clientHeight;
                if (w > 0 && h > 0 && w * h > bestArea) {
                    best = { width: w, height: h };
                    bestArea = w * h;
                }
            }
            return best ? normalizedSize(best.width, best.height) : null;
        }

        function mediaSize(doc) {
            var image = doc.querySelector('img');
            if (image) {
                var imageSize = normalizedSize(image.naturalWidth || image.width, image.naturalHeight || image.height);
                if (imageSize) return imageSize;
            }
            var svg = doc.querySelector('svg');
            if (!svg) return null;
            try {
                var box = svg.viewBox && svg.viewBox.baseVal;
                if (box && box.width && box.height) return normalizedSize(box.width, box.height);
            } catch (ignored) {
                // no view box
            }
            var rect = svg.getBoundingClientRect();
            return normalizedSize(rect.width, rect.height);
        }

        function fallbackSize(frame) {
            var rect = frame.getBoundingClientRect();
            var ratio = view.devicePixelRatio;
            try {
                if (frame.contentWindow && frame.contentWindow.devicePixelRatio) {
                    ratio = frame.contentWindow.devicePixelRatio;
                }
            } catch (ignored) {
                ratio = view.devicePixelRatio;
            }
            if (typeof ratio !== 'number' || isNaN(ratio) || !ratio) ratio = 1;
            return normalizedSize(rect.width * ratio, rect.height * ratio);
        }

        function readFrameSize() {
            var frame = previewFrame();
            if (!frame) return null;
            var doc = null;
            try {
                doc = frame.contentDocument;
            } catch (ignored) {
                doc = null;
            }
            if (doc) {
                try {
                    var size = canvasSize(doc) || mediaSize(doc);
                    if (size) return size;
                } catch (ignored) {
                    // a document that cannot be measured
                }
            }
            return fallbackSize(frame);
        }

        // Installs the observer once per page; a page that measures itself has set the flag,
        // and later calls only ask for a post.
        function installRenderMetrics() {
            if (view.__sarnRenderMetricsObserverInstalled) {
                if (typeof view.__sarnPostRenderMetrics === 'function') view.__sarnPostRenderMetrics(true);
                return true;
            }
            view.__sarnRenderMetricsObserverInstalled = true;
            var frameCount = 0;
            var windowStart = view.performance.now();
            var fps = 0;
            var lastKey = '';
            var postMetrics = function (force) {
                try {
                    var size = readFrameSize();
                    var key = (size ? size.width + 'x' + size.height : 'none') + '@' + fps;
                    if (!force && key === lastKey) return;
                    lastKey = key;
                    post('render-metrics', { width: size ? size.width : 0, height: size ? size.height : 0, fps: fps });
                } catch (ignored) {
                    // measured again on the next tick
                }
            };
            view.__sarnPostRenderMetrics = postMetrics;
            var postLater = function (delay) { view.setTimeout(function () { postMetrics(true); }, delay); };
            var tick = function () {
                frameCount += 1;
                var now = view.performance.now();
                var elapsed = now - windowStart;
                if (elapsed >= 500) {
                    fps = Math.round(frameCount * 1000 / elapsed);
                    frameCount = 0;
                    windowStart = now;
                    postMetrics(true);
                }
                view.requestAnimationFrame(tick);
            };
            view.addEventListener('resize', function () { postLater(40); });
            if (page.body && typeof view.MutationObserver === 'function') {
                new view.MutationObserver(function () { postLater(40); }).observe(page.body, {
                    childList: true, subtree: true, attributes: true,
                    attributeFilter: ['style', 'class', 'data-sarn-device-pixel-ratio-override'],
                });
            }
            view.requestAnimationFrame(tick);
            postLater(80);
            postLater(260);
            view.setInterval(function () { postMetrics(false); }, 500);
            return true;
        }

        // ---- the page as a whole ----

        // Resize events for the page, the preview frame and the export frame: now, after 60 and
        // after 180 ms.
        function pulseResize() {
            var pulse = function () {
                fireResize(view);
                var frame = null;
                var exportFrame = null;
                try {
                    frame = previewFrame();
                } catch (ignored) { /* no frame */ }
                try {
                    exportFrame = page.getElementById('sarnExportFrame');
                    if (!exportFrame && frame && frame.contentDocument) {
                        exportFrame = frame.contentDocument.getElementById('sarnExportFrame');
                    }
                } catch (ignored) { /* a frame of another origin */ }
                try { fireResize(frame && frame.contentWindow); } catch (ignored) { /* gone */ }
                try { fireResize(exportFrame && exportFrame.contentWindow); } catch (ignored) { /* gone */ }
            };
            pulse();
            view.setTimeout(pulse, 60);
            view.setTimeout(pulse, 180);
            return true;
        }

        function describePage(label) {
            var text = function (value, limit) {
                if (value === undefined || value === null) return '';
                var result = String(value);
                return limit ? result.slice(0, limit) : result;
            };
            var body = page.body;
            var frames = [];
            var list = page.querySelectorAll('iframe');
            for (var i = 0; i < list.length; i++) {
                var frame = list[i];
                var entry = {
                    id: text(frame.id), className: text(frame.className),
                    width: frame.clientWidth || 0, height: frame.clientHeight || 0,
                    src: text(frame.getAttribute('src')), hasSrcdoc: frame.hasAttribute('srcdoc'),
                };
                try {
                    var inner = frame.contentDocument;
                    var innerBody = inner && inner.body;
                    entry.innerTitle = text(inner && inner.title);
                    entry.innerBodyClass = text(innerBody && innerBody.className);
                    entry.innerBodyText = text(innerBody && innerBody.innerText, 120);
                    entry.innerCanvasCount = inner ? inner.querySelectorAll('canvas').length : 0;
                    entry.innerFrameCount = inner ? inner.querySelectorAll('iframe').length : 0;
                    entry.innerBodyBg = innerBody
                        ? text((inner.defaultView || view).getComputedStyle(innerBody).backgroundColor) : '';
                } catch (error) {
                    entry.innerError = text(errorText(error));
                }
                frames.push(entry);
            }
            return {
                label: label, url: text(view.location.href), title: text(page.title),
                bodyClass: text(body && body.className), bodyText: text(body && body.innerText, 120),
                bodyHTML: text(body && body.innerHTML, 260), frames: frames,
                canvasCount: page.querySelectorAll('canvas').length,
            };
        }

        function callIfPresent(target, name, argument) {
            try {
                if (typeof target[name] === 'function') target[name](argument);
            } catch (ignored) { /* best effort */ }
        }

        function stopMedia(frameView) {
            try {
                var assetRuntime = frameView.__SARN_ASSET_RUNTIME;
                if (assetRuntime) {
                    callIfPresent(assetRuntime, 'pause');
                    callIfPresent(assetRuntime, 'setCurrentTime', 0);
                    callIfPresent(assetRuntime, 'setState', { version: 1, mode: 'none', updatedAt: Date.now(), items: [] });
                }
            } catch (ignored) { /* a window of another origin */ }
            try {
                var media = frameView.document.querySelectorAll('audio,video');
                for (var i = 0; i < media.length; i++) {
                    var element = media[i];
                    try { element.pause(); } catch (ignored) { /* not playing */ }
                    try {
                        var stream = element.srcObject;
                        if (stream && stream.getTracks) {
                            stream.getTracks().forEach(function (track) {
                                try { track.stop(); } catch (ignored) { /* already ended */ }
                            });
                        }
                    } catch (ignored) { /* no stream */ }
                    try { element.srcObject = null; } catch (ignored) { /* no stream */ }
                    try {
                        element.removeAttribute('src');
                        element.removeAttribute('srcset');
                    } catch (ignored) { /* no source */ }
                    try { element.load(); } catch (ignored) { /* nothing to reload */ }
                }
            } catch (ignored) { /* a window of another origin */ }
            try {
                var frames = frameView.document.querySelectorAll('iframe');
                for (var j = 0; j < frames.length; j++) {
                    try {
                        if (frames[j].contentWindow) stopMedia(frames[j].contentWindow);
                    } catch (ignored) { /* a window of another origin */ }
                }
            } catch (ignored) { /* a window of another origin */ }
        }

        // Stops the tool, its media and the asset runtime, and removes the preview frame.
        function stopPage() {
            callIfPresent(runtime, 'stopExecution', { removeFrame: true });
            stopMedia(view);
            try {
                var frame = previewFrame();
                if (frame && frame.parentNode) {
                    frame.removeAttribute('srcdoc');
                    frame.removeAttribute('src');
                    frame.parentNode.removeChild(frame);
                }
            } catch (ignored) { /* already gone */ }
            return true;
        }

        var capture = core.createCaptureRelay(view, runtime, post);
        var webExport = core.createWebExportRelay(view, runtime, post);
        var bridge = {};
        Object.keys(runtime).forEach(function (name) { bridge[name] = runtime[name]; });
        var own = {
            startCapture: capture.startCapture,
            runWebExport: webExport.runWebExport,
            takeWebExport: webExport.takeWebExport,
            dropWebExport: webExport.dropWebExport,
            beginLoad: beginLoad,
            appendLoadChunk: appendLoadChunk,
            finishLoad: finishLoad,
            loadFromAddress: loadFromAddress,
            discardLoad: discardLoad,
            applyControlUpdate: applyControlUpdate,
            applyAppearance: applyAppearance,
            applyGridSettings: applyGridSettings,
            applyRenderSettings: applyRenderSettings,
            applyOverlayEditing: applyOverlayEditing,
            installRenderMetrics: installRenderMetrics,
            pulseResize: pulseResize,
            describePage: describePage,
            stopPage: stopPage,
        };
        Object.keys(own).forEach(function (name) { bridge[name] = own[name]; });
        return Object.freeze(bridge);
    }

    Object.assign(core, {
        postToApplication: postToApplication,
        createPageBridge: createPageBridge,
    });
});
