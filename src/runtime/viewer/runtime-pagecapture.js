/*
 * The runtime's captureSnapshot: the tool frame draws its own layer (the page cannot read the
 * pixels of a frame of another origin) and this page composes it with the stage background and
 * the overlays into one PNG at the render size. Every call settles: without an answer from the
 * frame in 3200 ms it fails with the text the editor shows.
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
    // overlay's element; sendToFrame(message) false when there is no frame to ask.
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

        function compose(request, tool) {
            var canvas = page.createElement('canvas');
            canvas.width = request.size.width;
            canvas.height = request.size.height;
            var context = canvas.getContext('2d');
            var plan = core.compositionPlan(hooks.overlays(), request.stage.width, request.stage.height);
            core.drawComposition(context, plan, request.size, request.stage,
                { tool: tool, media: overlayMedia });
            return canvas.toDataURL('image/png');
        }

        function settle(id, outcome) {
            var request = pending[id];
            if (!request) return;
            delete pending[id];
            view.clearTimeout(request.timer);
            if (outcome.error) request.reject(outcome.error);
            else request.resolve(outcome.dataURL);
        }

        function finish(id, tool) {
            var request = pending[id];
            if (!request) return;
            try {
                var dataURL = compose(request, tool);
                if (!core.isStrictPNGDataURL(dataURL)) throw new Error('The picture could not be made.');
                settle(id, { dataURL: dataURL });
            } catch (error) {
                settle(id, { error: error instanceof Error ? error : new Error(String(error)) });
            }
        }

        // {requestID, kind, outputSize}: a promise of a PNG data URL.
        function captureSnapshot(args) {
            var outputSize = args && typeof args === 'object' ? args.outputSize : null;
            return new Promise(function (resolve, reject) {
                var stage = hooks.stage();
                var stageSize = { width: stage.clientWidth, height: stage.clientHeight };
                var id = nextRequest++;
                if (nextRequest > LIMITS.requestId) nextRequest = 1;
                pending[id] = {
                    resolve: resolve, reject: reject,
                    stage: stageSize,
                    size: core.captureSize(outputSize, stageSize.width, stageSize.height),
                    timer: view.setTimeout(function () {
                        settle(id, { error: new Error(core.CAPTURE_NOT_READY) });
                    }, TIMEOUT_MS),
                };
                var size = pending[id].size;
                // The frame draws its whole window at the picture's size; without a frame the
                // picture has no tool layer.
                if (!hooks.sendToFrame(core.frameMessage('snapshot', {
                    requestId: id, width: size.width, height: size.height,
                }))) finish(id, null);
            });
        }

        // The frame's answer (checked): its layer as a PNG, or empty when it has nothing to draw.
        function frameAnswered(message) {
            if (!pending[message.requestId]) return;
            loadPicture(message.dataUrl, function (picture) { finish(message.requestId, picture); });
        }

        return { captureSnapshot: captureSnapshot, frameAnswered: frameAnswered };
    }

    Object.assign(core, {
        createPageCapture: createPageCapture,
    });
});
