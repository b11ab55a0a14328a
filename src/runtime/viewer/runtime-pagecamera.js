/*
 * The camera on the page: the device stream, the feed drawn over the stage, and the frames the
 * tool's frame asks for. The state rules are runtime-webcam.js's; this holds the browser side.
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

    // host: { stage, feedVideo, placeBox(style, box), postNative(body),
    //         sendToFrame(message, transfer), currentLoad() }
    function createPageCamera(host) {
        var feedVideo = host.feedVideo;
        var camera = { state: core.initialWebcamState(null), stream: null, generation: 0 };

        function stopTracks() {
            if (camera.stream) camera.stream.getTracks().forEach(function (track) { track.stop(); });
            camera.stream = null;
            feedVideo.srcObject = null;
        }

        function showFeed() {
            var visible = camera.state.active && camera.state.canvasFeedVisible && !!camera.stream;
            feedVideo.classList.toggle('is-visible', visible);
            if (!visible) return;
            var box = core.cameraFeedBox(host.stage.clientWidth, host.stage.clientHeight,
                feedVideo.videoWidth, feedVideo.videoHeight);
            host.placeBox(feedVideo.style, {
                left: box.left, top: box.top, width: box.width, height: box.height, rotation: 0,
                opacity: 1, cornerRadius: 10, visible: true,
            });
            // The front camera is shown as a mirror, as people expect to see themselves.
            feedVideo.style.transform = camera.state.facingMode === 'user' ? 'scaleX(-1)' : 'none';
        }

        function publish() {
            host.postNative(core.webcamStateMessage(camera.state));
            host.sendToFrame(core.frameMessage('webcam', { active: camera.state.active }));
            showFeed();
        }

        function start() {
            stopTracks();
            var generation = ++camera.generation;
            var devices = navigator.mediaDevices;
            if (!devices || typeof devices.getUserMedia !== 'function') {
                camera.state = core.webcamFailed(camera.state, 'NotSupportedError',
                    'This viewer has no camera access.');
                return;
            }
            devices.getUserMedia({ video: { facingMode: camera.state.facingMode }, audio: false })
                .then(function (stream) {
                    if (generation !== camera.generation) {
                        stream.getTracks().forEach(function (track) { track.stop(); });
                        return;
                    }
                    camera.stream = stream;
                    feedVideo.srcObject = stream;
                    feedVideo.play().catch(function () {});
                    feedVideo.onloadedmetadata = showFeed;
                    camera.state = core.webcamStarted(camera.state);
                    publish();
                }, function (error) {
                    if (generation !== camera.generation) return;
                    camera.state = core.webcamFailed(camera.state, error && error.name,
                        error && error.message);
                    publish();
                });
        }

        // A new document: its own camera settings, and no stream left running.
        function reset(document) {
            var wasLive = camera.state.active || camera.state.busy;
            camera.generation++;
            stopTracks();
            camera.state = core.initialWebcamState(document);
            if (wasLive) host.postNative(core.webcamStateMessage(camera.state));
            showFeed();
        }

        function stop() {
            camera.generation++;
            stopTracks();
        }

        // One frame for the tool, never two in flight, and none for a load that is gone.
        function sendFrame(current) {
            if (!camera.stream || current.bitmapInFlight || host.currentLoad() !== current) return;
            if (feedVideo.readyState < 2) {
                setTimeout(function () { sendFrame(current); }, 50);
                return;
            }
            current.bitmapInFlight = true;
            createImageBitmap(feedVideo).then(function (bitmap) {
                current.bitmapInFlight = false;
                if (host.currentLoad() !== current || !host.sendToFrame(core.frameMessage(
                    'webcam-frame', { bitmap: bitmap }), [bitmap])) bitmap.close();
            }, function () { current.bitmapInFlight = false; });
        }

        function update(payload) {
            var command = core.readWebcamCommand(payload);
            if (!command) return false;
            var result = core.reduceWebcamCommand(camera.state, command);
            camera.state = result.state;
            if (result.effect === 'start' || result.effect === 'restart') start();
            else if (result.effect === 'stop') stop();
            publish();
            return true;
        }

        return {
            isActive: function () { return camera.state.active; },
            reset: reset,
            stop: stop,
            sendFrame: sendFrame,
            showFeed: showFeed,
            update: update,
        };
    }

    Object.assign(core, { createPageCamera: createPageCamera });
});
