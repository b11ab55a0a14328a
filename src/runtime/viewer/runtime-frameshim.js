/*
 * The tool frame's shim: the code placed before the tool's own in the frame's document.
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

    /*
     * Runs first inside the sandboxed tool frame (serialised into its document, so it may use
     * nothing from outside its own body). It gives the tool its API and talks to the viewer
     * page by window messages only.
     *
     * Camera: a MediaStream cannot cross the sandbox, and the frame (an opaque origin) gets no
     * camera of its own. The page owns the camera; the frame asks it for one frame at a time,
     * receives each as a transferred ImageBitmap, draws it on a private canvas and hands the
     * tool that canvas's captureStream(). One frame is in flight at a time, so a slow tool
     * never queues bitmaps.
     */
    function toolFrameShim(win, boot, kit, makeAssets, makePostPass, makeSnapshots, addFaces) {
        'use strict';
        // The shipped faces the tool names, ready before any of its script runs.
        if (typeof addFaces === 'function') addFaces(win, boot && boot.fontFaces);
        var CHANNEL = 'sarn-frame-v1';
        var host = win.parent;
        var framed = !!host && host !== win;
        var listeners = { control: [], action: [], typography: [], webcam: [] };
        var cfg = boot && boot.cfg && typeof boot.cfg === 'object' ? boot.cfg : {};
        var typography = {};
        var ratioOverride = positive(boot && boot.devicePixelRatio);
        var camera = { active: false, wanted: false, stream: null, canvas: null, waiting: false };
        var pendingRequests = {};
        var nextRequest = 1;

        function positive(value) {
            return typeof value === 'number' && isFinite(value) && value > 0 ? value : null;
        }

        function post(kind, fields, transfer) {
            if (!framed) return;
            var message = { channel: CHANNEL, kind: kind };
            for (var key in fields) message[key] = fields[key];
            try {
                host.postMessage(message, '*', transfer || []);
            } catch (error) {
                // the page went away
            }
        }

        function emit(name, args) {
            listeners[name].slice().forEach(function (listener) {
                try {
                    listener.apply(null, args);
                } catch (error) {
                    win.setTimeout(function () { throw error; }, 0);
                }
            });
        }

        function subscriber(name) {
            return function (listener) {
                if (typeof listener !== 'function') return function () {};
                listeners[name].push(listener);
                if (name === 'webcam' && camera.active) {
                    var stream = startStream();
                    win.setTimeout(function () { listener({ active: true, stream: stream }); }, 0);
                }
                return function () {
                    var index = listeners[name].indexOf(listener);
                    if (index >= 0) listeners[name].splice(index, 1);
                };
            };
        }

        function setTypography(source) {
            var keys = ['familyStack', 'fontWeight', 'fontStyle', 'fontStretch',
                'fontVariationSettings', 'sampleText'];
            keys.forEach(function (key) {
                if (source && typeof source[key] === 'string') typography[key] = source[key];
            });
        }
        setTypography(boot && boot.typography);

        // The device pixel ratio the editor asks for (custom render sizes), else the real one.
        var ratioDescriptor = Object.getOwnPropertyDescriptor(win, 'devicePixelRatio');
        function realRatio() {
            try {
                if (ratioDescriptor && ratioDescriptor.get) return ratioDescriptor.get.call(win);
                if (ratioDescriptor) return ratioDescriptor.value;
            } catch (error) {
                // fall through
            }
            return 1;
        }
        try {
            Object.defineProperty(win, 'devicePixelRatio', {
                configurable: true, enumerable: true,
                get: function () { return ratioOverride || realRatio(); },
                set: function () {},
            });
        } catch (error) {
            // an engine that refuses keeps its own ratio
        }

        function startStream() {
            if (camera.stream) return camera.stream;
            var canvas = win.document.createElement('canvas');
            if (typeof canvas.captureStream !== 'function') return null;
            canvas.width = 640;
            canvas.height = 480;
            camera.canvas = canvas;
            camera.stream = canvas.captureStream();
            pump();
            return camera.stream;
        }

        function pump() {
            if (!camera.stream || camera.waiting) return;
            camera.waiting = true;
            post('webcam-frame-request', {});
        }

        function drawFrame(bitmap) {
            camera.waiting = false;
            if (camera.stream && camera.canvas) {
                if (camera.canvas.width !== bitmap.width) camera.canvas.width = bitmap.width;
                if (camera.canvas.height !== bitmap.height) camera.canvas.height = bitmap.height;
                camera.canvas.getContext('2d').drawImage(bitmap, 0, 0);
            }
            if (typeof bitmap.close === 'function') bitmap.close();
            win.requestAnimationFrame(pump);
        }

        function stopStream() {
            if (!camera.stream) return;
            camera.stream.getTracks().forEach(function (track) { track.stop(); });
            camera.stream = null;
            camera.canvas = null;
            camera.waiting = false;
            post('webcam-release', {});
        }

        function requestWebcam() {
            camera.wanted = true;
            if (camera.active && camera.stream) return Promise.resolve(camera.stream);
            return new Promise(function (resolve, reject) {
                var id = nextRequest++;
                pendingRequests[id] = { resolve: resolve, reject: reject };
                post('webcam-request', { requestId: id });
                if (!framed) answerRequest(id, false, 'The camera is only available in the editor.');
            });
        }

        function answerRequest(id, ok, message) {
            var pending = pendingRequests[id];
            if (!pending) return;
            delete pendingRequests[id];
            if (!ok) {
                pending.reject(new Error(message || 'The camera is off.'));
                return;
            }
            camera.active = true;
            var stream = startStream();
            if (stream) pending.resolve(stream);
            else pending.reject(new Error('This engine cannot make a camera stream.'));
        }

        function setCameraActive(active) {
            if (active === camera.active) return;
            camera.active = active;
            if (!active) {
                stopStream();
                Object.keys(pendingRequests).forEach(function (id) {
                    answerRequest(Number(id), false, 'The camera was switched off.');
                });
                emit('webcam', [{ active: false, stream: null }]);
                return;
            }
            var want = camera.wanted || listeners.webcam.length > 0;
            emit('webcam', [{ active: true, stream: want ? startStream() : null }]);
        }

        // Media the tool plays from its asset fields, found by the data URL they play.
        function mediaKey(element) {
            var source = element.currentSrc || element.src || '';
            if (!source) return null;
            for (var key in cfg) {
                var items = cfg[key];
                if (!Array.isArray(items)) continue;
                for (var i = 0; i < items.length; i++) {
                    if (items[i] && items[i].dataUrl === source) return key;
                }
            }
            return null;
        }

        function finiteTime(value) {
            return typeof value === 'number' && isFinite(value) && value >= 0 ? value : 0;
        }

        var lastReport = typeof WeakMap === 'function' ? new WeakMap() : null;
        function reportMedia(event) {
            var element = event.target;
            if (!element || !/^(AUDIO|VIDEO)$/.test(element.tagName || '')) return;
            var now = Date.now();
            if (event.type === 'timeupdate' && lastReport) {
                if (now - (lastReport.get(element) || 0) < 250) return;
            }
            var key = mediaKey(element);
            if (!key) return;
            if (lastReport) lastReport.set(element, now);
            post('playback-state', {
                key: key, playing: !element.paused && !element.ended,
                currentTime: finiteTime(element.currentTime), duration: finiteTime(element.duration),
            });
        }
        ['play', 'pause', 'ended', 'loadedmetadata', 'seeked', 'timeupdate'].forEach(function (type) {
            win.document.addEventListener(type, reportMedia, true);
        });

        var assets = makeAssets(win, kit, boot && boot.assets, reportMedia);
        // Post effects are drawn here, over the tool's canvas: the page cannot read its pixels.
        var postPass = makePostPass(win);
        var snapshots = makeSnapshots(win, postPass, post);
        if (boot && boot.postPass) postPass.set(boot.postPass);

        // Every media element of the page and the asset runtime's own, each once.
        function allMedia() {
            var found = Array.prototype.slice.call(win.document.querySelectorAll('audio, video'));
            assets.elements().forEach(function (element) {
                if (found.indexOf(element) < 0) found.push(element);
            });
            return found;
        }

        // A field's command reaches the media playing that field's items; one without a field
        // key reaches the document's own asset only.
        function applyPlayback(message) {
            var route = kit.playbackRoute(message);
            if (route.scope === 'runtime') {
                assets.command(message);
                return;
            }
            allMedia().forEach(function (element) {
                if (mediaKey(element) === route.key) assets.run(element, message);
            });
        }

        // Size of what the tool draws: its canvas "c", else its largest canvas, else its first
        // image or drawing, else the frame itself in device pixels.
        function measure() {
            var doc = win.document;
            var ratio = win.devicePixelRatio || 1;
            var main = doc.getElementById('c');
            if (main && main.tagName === 'CANVAS' && main.width > 0 && main.height > 0) {
                return [main.width, main.height];
            }
            var best = null;
            Array.prototype.forEach.call(doc.getElementsByTagName('canvas'), function (canvas) {
                var w = canvas.width || canvas.clientWidth;
                var h = canvas.height || canvas.clientHeight;
                if (w > 0 && h > 0 && (!best || w * h > best[0] * best[1])) best = [w, h];
            });
            if (best) return best;
            var image = doc.getElementsByTagName('img')[0];
            if (image) {
                var iw = image.naturalWidth || image.width;
                var ih = image.naturalHeight || image.height;
                if (iw > 0 && ih > 0) return [iw, ih];
            }
            return [win.innerWidth * ratio, win.innerHeight * ratio];
        }

        // The frame's size as the tool last heard of it. A tool measures its page once as it
        // starts and again on each resize; a frame given its size only after that (a page still
        // opening its window) gets no resize event of its own from every engine, and the tool
        // would keep what it laid out for no size at all (a headline of 0 px). Each animation
        // frame tells it of a size it has not heard of.
        var heardSize = [win.innerWidth, win.innerHeight];
        win.addEventListener('resize', function () {
            heardSize = [win.innerWidth, win.innerHeight];
        }, true);
        function tellUnheardSize() {
            if (win.innerWidth === heardSize[0] && win.innerHeight === heardSize[1]) return;
            heardSize = [win.innerWidth, win.innerHeight];
            try {
                win.dispatchEvent(new win.Event('resize'));
            } catch (error) {
                // nothing listens
            }
        }

        var frames = 0;
        var windowStart = win.performance.now();
        function tick() {
            tellUnheardSize();
            frames++;
            var elapsed = win.performance.now() - windowStart;
            if (elapsed >= 500) {
                var size = measure();
                post('metrics', {
                    width: Math.round(size[0]), height: Math.round(size[1]),
                    fps: Math.round(frames * 1000 / elapsed),
                });
                frames = 0;
                windowStart = win.performance.now();
            }
            win.requestAnimationFrame(tick);
        }

        function onMessage(event) {
            if (event.source !== host) return;
            var data = event.data;
            if (!data || typeof data !== 'object' || data.channel !== CHANNEL) return;
            var key = typeof data.key === 'string' && data.key.length <= 256 ? data.key : null;
            switch (data.kind) {
            case 'control':
                if (!key) return;
                cfg[key] = data.value;
                emit('control', [key, data.value]);
                break;
            case 'action':
                if (key) emit('action', [key, typeof data.action === 'string' ? data.action : key]);
                break;
            case 'assets':
                if (!data.values || typeof data.values !== 'object') return;
                Object.keys(data.values).forEach(function (name) {
                    if (!Array.isArray(data.values[name])) return;
                    cfg[name] = data.values[name];
                    emit('control', [name, cfg[name]]);
                });
                break;
            case 'typography':
                if (typeof addFaces === 'function') addFaces(win, data.fontFaces);
                setTypography(data.typography);
                emit('typography', [typography]);
                break;
            case 'ratio':
                ratioOverride = positive(data.value);
                try {
                    win.dispatchEvent(new win.Event('resize'));
                } catch (error) {
                    // nothing listens
                }
                break;
            case 'webcam':
                setCameraActive(data.active === true);
                break;
            case 'webcam-answer':
                answerRequest(data.requestId, data.ok === true, String(data.message || ''));
                break;
            case 'webcam-frame':
                if (data.bitmap && typeof data.bitmap.width === 'number') drawFrame(data.bitmap);
                break;
            case 'asset-state':
                assets.receive(data.state);
                break;
            case 'playback':
                applyPlayback(data);
                break;
            case 'post-pass':
                postPass.set(data.pass || null);
                break;
            case 'snapshot':
                snapshots.take(data);
                break;
            case 'stop':
                allMedia().forEach(function (element) {
                    assets.run(element, { action: 'pause' });
                });
                setCameraActive(false);
                break;
            }
        }

        var sarn = {
            cfg: cfg,
            onControl: subscriber('control'),
            onAction: subscriber('action'),
            typography: typography,
            onTypography: subscriber('typography'),
            requestWebcam: requestWebcam,
            onWebcam: subscriber('webcam'),
            assets: assets.runtime,
        };
        win.sarn = sarn;
        win.__SARN_ASSET_RUNTIME = assets.runtime;
        win.__SARN_TYPOGRAPHY_RUNTIME = typography;
        win.sarn_request_webcam = requestWebcam;
        win.addEventListener('message', onMessage);
        // The page edits overlays over the tool: a press on the tool ends an overlay selection
        // and a right click asks for the tool layer's menu. Only the button is told.
        function pointerFields(event) {
            return {
                button: typeof event.button === 'number' ? event.button : 0,
                x: Number(event.clientX) || 0, y: Number(event.clientY) || 0,
            };
        }
        win.addEventListener('pointerdown', function (event) { post('pointer', pointerFields(event)); }, true);
        win.addEventListener('contextmenu', function (event) { post('context', pointerFields(event)); }, true);
        win.requestAnimationFrame(tick);
        post('hello', {});
    }

    /*
     * The document's own asset inside the tool frame (window.__SARN_ASSET_RUNTIME). Serialised
     * into the frame beside the shim, so it uses nothing from outside its own body. Pictures
     * are <img> elements on data (or https) URLs and SVG is handed over as text: nothing of an
     * asset is ever parsed as markup here. Media never starts on its own.
     */

    Object.assign(core, {
        toolFrameShim: toolFrameShim,
    });
});
