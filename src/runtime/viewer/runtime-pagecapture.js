/*
 * The runtime's captureSnapshot: the tool frame draws its own layer (the page cannot read the
 * pixels of a frame of another origin) and this page composes it with the stage background and
 * the overlays into one PNG at the render size. Every call settles: without an answer from the
 * frame in 3200 ms it fails with the text the editor shows. The recorder takes the layer as a
 * bitmap instead and composes its frames itself.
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
    var TIMEOUT_MS = 3200;

    // hooks: stage() the stage element; overlays() the overlay state as drawn; media(id) an
    // overlay's element; overlayFilter() the post effects' filter over the overlays ('' for
    // none); sendToFrame(message) false when there is no frame to ask.
    function createPageCapture(view, hooks) {
        var page = view.document;
        var pending = {};
        var nextRequest = 1;

        function loadPicture(dataUrl, done) {
            if (!core.isStrictPNGDataURL(dataUrl)) {
                done(null);
                return;
            }
            var picture = new view.Image();
            picture.onload = function () { done(picture); };
            picture.onerror = function () { done(null); };
            picture.src = dataUrl;
        }

        function overlayMedia(id) {
            var element = hooks.media(id);
            if (!element) return null;
            var width = element.naturalWidth || element.videoWidth || 0;
            var height = element.naturalHeight || element.videoHeight || 0;
            var ready = element.tagName === 'VIDEO' ? element.readyState >= 2 : element.complete;
            return ready && width > 0 && height > 0 ? { source: element, width: width, height: height } : null;
        }

        function stageSize() {
            var stage = hooks.stage();
            return { width: stage.clientWidth, height: stage.clientHeight };
        }

        // Draws the stage as it is now onto a context of the size, from the stage's size then.
        function drawOnto(context, size, stage, tool) {
            var plan = core.compositionPlan(hooks.overlays(), stage.width, stage.height);
            core.drawComposition(context, plan, size, stage, {
                tool: tool, media: overlayMedia,
                overlayFilter: hooks.overlayFilter ? hooks.overlayFilter() : '',
            });
        }

        function settle(id, outcome) {
            var request = pending[id];
            if (!request) return;
            delete pending[id];
            view.clearTimeout(request.timer);
            if (outcome.error) request.reject(outcome.error);
            else request.resolve(outcome.value);
        }

        function finish(id, tool) {
            var request = pending[id];
            if (!request) return;
            try {
                var canvas = page.createElement('canvas');
                canvas.width = request.size.width;
                canvas.height = request.size.height;
                drawOnto(canvas.getContext('2d'), request.size, request.stage, tool);
                var dataURL = canvas.toDataURL('image/png');
                if (!core.isStrictPNGDataURL(dataURL)) throw new Error('The picture could not be made.');
                settle(id, { value: dataURL });
            } catch (error) {
                settle(id, { error: error instanceof Error ? error : new Error(String(error)) });
            }
        }

        // Asks the frame for its layer at the size: format 'png' is answered with a data URL,
        // 'bitmap' with an ImageBitmap. The id, negative when there is no frame to ask.
        function askFrame(request) {
            var id = nextRequest++;
            if (nextRequest > LIMITS.requestId) nextRequest = 1;
            request.timer = view.setTimeout(function () {
                settle(id, { error: new Error(core.CAPTURE_NOT_READY) });
            }, TIMEOUT_MS);
            pending[id] = request;
            return hooks.sendToFrame(core.frameMessage('snapshot', {
                requestId: id, width: request.size.width, height: request.size.height,
                format: request.format,
            })) ? id : -id;
        }

        // {requestID, kind, outputSize}: a promise of a PNG data URL.
        function captureSnapshot(args) {
            var outputSize = args && typeof args === 'object' ? args.outputSize : null;
            return new Promise(function (resolve, reject) {
                var stage = stageSize();
                var id = askFrame({
                    resolve: resolve, reject: reject, format: 'png', stage: stage,
                    size: core.captureSize(outputSize, stage.width, stage.height),
                });
                // Without a frame the picture has no tool layer.
                if (id < 0) finish(-id, null);
            });
        }

        // The tool layer alone at the size, as an ImageBitmap the caller closes, or null when
        // there is none (no frame, no answer in time).
        function captureLayer(size) {
            return new Promise(function (resolve) {
                var id = askFrame({
                    resolve: resolve, reject: function () { resolve(null); }, format: 'bitmap', size: size,
                });
                if (id < 0) settle(-id, { value: null });
            });
        }

        // One frame of a recording: the stage as it is now, at the canvas's size.
        function drawFrame(canvas, tool) {
            var context = canvas.getContext('2d');
            context.setTransform(1, 0, 0, 1, 0, 0);
            context.clearRect(0, 0, canvas.width, canvas.height);
            drawOnto(context, { width: canvas.width, height: canvas.height }, stageSize(), tool);
        }

        // The frame's answer (checked): its layer as a PNG or a bitmap, or nothing to draw.
        function frameAnswered(message) {
            var request = pending[message.requestId];
            if (!request || request.format !== (message.bitmap ? 'bitmap' : 'png')) {
                if (message.bitmap) message.bitmap.close();
                if (request && request.format === 'bitmap') settle(message.requestId, { value: null });
                return;
            }
            if (request.format === 'bitmap') {
                settle(message.requestId, { value: message.bitmap });
                return;
            }
            loadPicture(message.dataUrl, function (picture) { finish(message.requestId, picture); });
        }

        return {
            captureSnapshot: captureSnapshot,
            captureLayer: captureLayer,
            drawFrame: drawFrame,
            stageSize: stageSize,
            frameAnswered: frameAnswered,
        };
    }

    Object.assign(core, {
        createPageCapture: createPageCapture,
    });
});
