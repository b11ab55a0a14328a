/*
 * The page's side of captures as the application asks for them: startCapture asks the runtime
 * (or, without one, the preview frame) for a picture and posts the answer as "capture-snapshot".
 * Recordings film the window's own picture of the canvas, not the page.
 *
 * The tool runs in a frame of this page and can post to this window too, so a frame answer
 * counts only from the preview frame's own window.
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

    var LIMITS = core.LIMITS;
    var isObject = core.isObject;

    var NOT_READY = 'The preview was not ready. Try again in a moment.';
    var FRAME_NOT_READY = 'The preview frame is not ready.';
    var FRAME_TIMEOUT_MS = 3200;

    function errorText(error) {
        return (error && error.message) ? String(error.message) : String(error);
    }

    function text(value) {
        return value === undefined || value === null ? '' : String(value);
    }

    function whole(value, low, high) {
        return typeof value === 'number' && isFinite(value) && Math.floor(value) === value &&
            value >= low && value <= high;
    }

    // {width, height} of whole pixels, or null.
    function checkedOutputSize(value) {
        if (!isObject(value) || !whole(value.width, 1, LIMITS.pixelSide) ||
            !whole(value.height, 1, LIMITS.pixelSide)) return null;
        return { width: value.width, height: value.height };
    }

    function shortText(value, limit) {
        return typeof value === 'string' && value.length <= limit ? value : '';
    }

    // The capture arguments as the application sends them, checked.
    function readCaptureArguments(args) {
        args = isObject(args) ? args : {};
        return {
            requestID: shortText(args.requestID, 64),
            kind: args.kind === 'videoFrame' ? 'videoFrame' : 'still',
            outputSize: checkedOutputSize(args.outputSize),
        };
    }

    // post(type, payload) posts to the application; runtime holds the runtime's functions.
    function createCaptureRelay(view, runtime, post) {
        var page = view.document;

        function startCapture(args) {
            var values = readCaptureArguments(args);
            var postAnswer = function (payload) {
                try {
                    var message = { requestID: values.requestID, kind: values.kind };
                    Object.keys(payload).forEach(function (key) { message[key] = payload[key]; });
                    post('capture-snapshot', message);
                } catch (ignored) {
                    // nothing can be told
                }
            };
            var frame = page.querySelector('.sarn-frame');
            if (!frame || !frame.contentWindow) {
                postAnswer({ error: FRAME_NOT_READY });
                return false;
            }
            var done = false;
            var timer = null;
            var listener = null;
            var finish = function (payload) {
                if (done) return;
                done = true;
                if (timer !== null) view.clearTimeout(timer);
                if (listener) view.removeEventListener('message', listener);
                postAnswer(payload);
            };
            if (typeof runtime.captureSnapshot === 'function') {
                try {
                    Promise.resolve(runtime.captureSnapshot({
                        requestID: values.requestID, kind: values.kind,
                        outputSize: values.outputSize,
                    })).then(function (result) {
                        finish({ dataURL: text(result) });
                    }, function (error) {
                        finish({ error: errorText(error) });
                    });
                } catch (error) {
                    finish({ error: errorText(error) });
                    return false;
                }
                return true;
            }
            var source = frame.contentWindow;
            listener = function (event) {
                // Only the preview frame answers; anything else posting here is ignored.
                if (!event || event.source !== source) return;
                var data = event.data;
                if (!isObject(data) || data.type !== 'snapshot_ready') return;
                finish({ dataURL: text(data.dataUrl || data.dataURL || '') });
            };
            view.addEventListener('message', listener);
            timer = view.setTimeout(function () { finish({ error: NOT_READY }); }, FRAME_TIMEOUT_MS);
            try {
                // The frame's origin is opaque: no narrower target than "*" exists.
                source.postMessage({ type: 'request_snapshot', outputSize: values.outputSize }, '*');
            } catch (error) {
                finish({ error: errorText(error) });
                return false;
            }
            return true;
        }

        return { startCapture: startCapture };
    }

    Object.assign(core, {
        CAPTURE_NOT_READY: NOT_READY,
        errorText: errorText,
        checkedOutputSize: checkedOutputSize,
        createCaptureRelay: createCaptureRelay,
    });
});
