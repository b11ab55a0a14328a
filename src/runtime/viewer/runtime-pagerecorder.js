/*
 * The page's video recorder: it answers the "stream_recording_command" messages the relay posts
 * to this window. A recording composes the stage (background, tool layer, overlays) onto a canvas
 * of its own at the frame rate asked for, records that canvas's stream with MediaRecorder in the
 * first format this engine supports, and reports "started", its chunks (base64 data URLs, in
 * order) and, after the last chunk, "finished" back to this window, each with the command's
 * token, for the relay to forward.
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

    var CHUNK_MS = 1000;

    var FINAL_PICTURE_MS = 50;

    // Draws the canvas onto itself, which makes its stream take one more picture of it.
    function holdLastPicture(canvas) {
        var context = canvas && typeof canvas.getContext === 'function' ? canvas.getContext('2d') : null;
        if (!context) return false;
        try {
            context.drawImage(canvas, 0, 0);
            return true;
        } catch (ignored) {
            return false;
        }
    }

    // The recording's pixel size: the stage's, scaled so its longer side is at most
    // maxDimension, each side even (video codecs want them so) and at least 2.
    function recordingSize(stageWidth, stageHeight, maxDimension) {
        var width = Math.max(1, stageWidth);
        var height = Math.max(1, stageHeight);
        var scale = maxDimension ? Math.min(1, maxDimension / Math.max(width, height)) : 1;
        var even = function (value) { return Math.max(2, 2 * Math.floor(value * scale / 2)); };
        return { width: even(width), height: even(height) };
    }

    // The first candidate the engine records, or null; none other is ever put in its place.
    function supportedType(recorderClass, candidates) {
        if (!recorderClass || typeof recorderClass.isTypeSupported !== 'function') return null;
        for (var i = 0; i < candidates.length; i++) {
            try {
                if (recorderClass.isTypeSupported(candidates[i])) return candidates[i];
            } catch (ignored) {
                // a type the engine cannot even read
            }
        }
        return null;
    }

    // A chunk's data URL under the bare container type: parameters such as codecs lists may
    // hold commas, which a data URL's header cannot.
    function chunkDataURL(readerResult, mimeType) {
        var text = String(readerResult || '');
        var at = text.indexOf(';base64,');
        var bare = String(mimeType).split(';')[0].trim();
        return at < 0 ? '' : 'data:' + bare + ';base64,' + text.slice(at + ';base64,'.length);
    }

    // capture: the page capture (captureLayer, drawFrame, stageSize).
    function createPageRecorder(view, capture) {
        var current = null;

        function report(command, type, fields) {
            var message = { type: type, recordingID: command.recordingID, token: command.token };
            Object.keys(fields || {}).forEach(function (key) { message[key] = fields[key]; });
            try {
                view.postMessage(message, '/');
            } catch (ignored) {
                // the page is going away
            }
        }

        function readChunk(blob) {
            return new Promise(function (resolve) {
                var reader = new view.FileReader();
                reader.onload = function () { resolve(reader.result); };
                reader.onerror = function () { resolve(''); };
                reader.readAsDataURL(blob);
            });
        }

        function release(recording) {
            recording.ended = true;
            if (recording.timer !== null) view.clearInterval(recording.timer);
            recording.timer = null;
            if (recording.stream) {
                recording.stream.getTracks().forEach(function (track) { track.stop(); });
            }
            if (current === recording) current = null;
        }

        function drawNext(recording) {
            if (recording.inFlight || recording.ended) return;
            recording.inFlight = true;
            capture.captureLayer(recording.size).then(function (bitmap) {
                recording.inFlight = false;
                if (!recording.ended) {
                    capture.drawFrame(recording.canvas, bitmap);
                    // The video's time starts with its first picture: the editor counts the
                    // running time from this report.
                    if (!recording.startReported) {
                        recording.startReported = true;
                        report(recording.command, 'stream_recording_started',
                            { mimeType: recording.mimeType });
                    }
                }
                if (bitmap) bitmap.close();
            });
        }

        function start(command) {
            if (current) {
                if (current.command.recordingID === command.recordingID) return;
                cancel(current.command);
            }
            var type = supportedType(view.MediaRecorder, command.mimeTypeCandidates);
            if (!type) {
                report(command, 'stream_recording_unsupported', {
                    error: 'This viewer cannot record video in the formats asked for.',
                });
                return;
            }
            var stage = capture.stageSize();
            var recording = {
                command: command, mimeType: type, timer: null, inFlight: false, ended: false,
                startReported: false,
                cancelled: false, chain: Promise.resolve(), stream: null,
                size: recordingSize(stage.width, stage.height, command.maxDimension),
            };
            try {
                recording.canvas = view.document.createElement('canvas');
                recording.canvas.width = recording.size.width;
                recording.canvas.height = recording.size.height;
                capture.drawFrame(recording.canvas, null);
                recording.stream = recording.canvas.captureStream(command.frameRate);
                var options = { mimeType: type };
                if (command.videoBitsPerSecond) options.videoBitsPerSecond = command.videoBitsPerSecond;
                recording.recorder = new view.MediaRecorder(recording.stream, options);
            } catch (error) {
                release(recording);
                report(command, 'stream_recording_failed', { error: core.errorText(error) });
                return;
            }
            var recorder = recording.recorder;
            recorder.ondataavailable = function (event) {
                if (!event.data || !event.data.size) return;
                recording.chain = recording.chain.then(function () {
                    return readChunk(event.data);
                }).then(function (result) {
                    var dataUrl = chunkDataURL(result, type);
                    if (!recording.cancelled && dataUrl) {
                        report(command, 'stream_recording_chunk', { mimeType: type, dataUrl: dataUrl });
                    }
                });
            };
            recorder.onstop = function () {
                release(recording);
                recording.chain = recording.chain.then(function () {
                    if (!recording.cancelled) report(command, 'stream_recording_finished', { mimeType: type });
                });
            };
            recorder.onerror = function (event) {
                if (recording.cancelled || recording.failed) return;
                recording.failed = true;
                recording.cancelled = true;
                release(recording);
                report(command, 'stream_recording_failed', {
                    error: core.errorText(event && event.error ? event.error : 'The recording failed.'),
                });
                try { recorder.stop(); } catch (ignored) { /* already stopped */ }
            };
            current = recording;
            recording.timer = view.setInterval(function () { drawNext(recording); },
                Math.max(1, Math.round(1000 / command.frameRate)));
            drawNext(recording);
            try {
                recorder.start(CHUNK_MS);
            } catch (error) {
                recording.cancelled = true;
                release(recording);
                report(command, 'stream_recording_failed', { error: core.errorText(error) });
                return;
            }
        }

        // "finished" comes after the recorder's last chunk; a recording this page does not
        // have (it was reloaded meanwhile) fails at once, so the editor never waits for it.
        function stop(command) {
            if (!current || current.command.recordingID !== command.recordingID) {
                report(command, 'stream_recording_failed', { error: 'The recording was lost.' });
                return;
            }
            var recording = current;
            if (recording.timer !== null) view.clearInterval(recording.timer);
            recording.timer = null;
            var stopRecorder = function () {
                try {
                    recording.recorder.stop();
                } catch (error) {
                    recording.cancelled = true;
                    release(recording);
                    report(command, 'stream_recording_failed', { error: core.errorText(error) });
                }
            };
            // A busy page draws its pictures far apart: the last one is shown again now, so the
            // video lasts until the stop, and the recorder gets a moment to take it.
            if (!holdLastPicture(recording.canvas)) {
                stopRecorder();
            } else if (typeof view.requestAnimationFrame === 'function') {
                // Two frames of the page on, however busy it is, the picture is in the stream.
                view.requestAnimationFrame(function () { view.requestAnimationFrame(stopRecorder); });
            } else if (typeof view.setTimeout === 'function') {
                view.setTimeout(stopRecorder, FINAL_PICTURE_MS);
            } else {
                stopRecorder();
            }
        }

        // Ends the recording and sends nothing more about it.
        function cancel(command) {
            if (!current || current.command.recordingID !== command.recordingID) return;
            var recording = current;
            recording.cancelled = true;
            release(recording);
            try { recording.recorder.stop(); } catch (ignored) { /* already stopped */ }
        }

        view.addEventListener('message', function (event) {
            // Commands come from this window only (the relay); a tool's frame cannot send any.
            if (!event || event.source !== view || !event.data ||
                event.data.type !== 'stream_recording_command') return;
            var command = core.readRecordingCommand(event.data);
            if (!command) return;
            if (command.action === 'start') start(command);
            else if (command.action === 'stop') stop(command);
            else cancel(command);
        });

        return { isRecording: function () { return current !== null; } };
    }

    Object.assign(core, {
        recordingSize: recordingSize,
        supportedType: supportedType,
        chunkDataURL: chunkDataURL,
        createPageRecorder: createPageRecorder,
    });
});
