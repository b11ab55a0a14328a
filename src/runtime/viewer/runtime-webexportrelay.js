/*
 * The page's side of web exports as the application asks for them: runWebExport reads the
 * document (from a private address of this page, or as base64 in the call), builds the file and
 * posts the answer as "web-export". A built file is held here and the message says so ("held",
 * with its length); the application then takes it in pieces (takeWebExport), since the engine
 * turns a call's value to the application's text on the application's GUI thread, and tens of
 * megabytes in one value held the window for a frame or more. The held file goes with its last
 * piece, with a new request, or when the application drops it (dropWebExport).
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

    var isObject = core.isObject;

    // The most characters one take hands over, whatever the application asks for.
    var PIECE_CHARACTERS = 1024 * 1024;

    function errorText(error) {
        return (error && error.message) ? error.message : String(error);
    }

    // The place a piece starts or ends at, for the place asked for: one on when that falls
    // between the two halves of a pair.
    function edge(content, at) {
        var before = at > 0 ? content.charCodeAt(at - 1) : 0;
        var after = at < content.length ? content.charCodeAt(at) : 0;
        return before >= 0xd800 && before <= 0xdbff && after >= 0xdc00 && after <= 0xdfff ? at + 1 : at;
    }

    // A worker's read of an address of the page's own: the tool draws its frames on the page's
    // thread, and a read there takes in one piece of the body a frame (a 30 MB document
    // took over a minute behind a large tool's frames); the worker takes it in as it comes
    // and hands the whole buffer over.
    var WORKER_READ = "self.onmessage = function (event) {" +
        " var request = new XMLHttpRequest(); request.open('GET', event.data);" +
        " request.responseType = 'arraybuffer';" +
        " request.onload = function () { var body = request.response;" +
        " if (request.status === 200 && body instanceof ArrayBuffer) self.postMessage(body, [body]);" +
        " else self.postMessage(null); };" +
        " request.onerror = function () { self.postMessage(null); }; request.send(); };";

    function createWebExportRelay(view, runtime, post) {
        runtime = isObject(runtime) ? runtime : {};

        function readOnThePage(address, done) {
            var request = new view.XMLHttpRequest();
            request.onload = function () {
                var body = request.response;
                done(request.status === 200 && body instanceof ArrayBuffer ? body : null);
            };
            request.onerror = function () { done(null); };
            request.open('GET', address);
            request.responseType = 'arraybuffer';
            request.send();
        }

        // The body read at the address (an ArrayBuffer), or null, given to done once; on the
        // page's thread where no worker can be made.
        function readOffThePage(address, done) {
            var worker = null;
            var url = null;
            try {
                url = view.URL.createObjectURL(new view.Blob([WORKER_READ], { type: 'text/javascript' }));
                worker = new view.Worker(url);
            } catch (ignored) {
                if (url) view.URL.revokeObjectURL(url);
                readOnThePage(address, done);
                return;
            }
            var finish = function (body) {
                worker.terminate();
                view.URL.revokeObjectURL(url);
                done(body);
            };
            worker.onmessage = function (event) {
                finish(event.data instanceof ArrayBuffer ? event.data : null);
            };
            worker.onerror = function () { finish(null); };
            worker.postMessage(address);
        }

        // The request being built, and the answer of the last one until the application has
        // taken all of it.
        var current = null;
        var held = null;

        // The piece of the held file from offset to offset + length (at most PIECE_CHARACTERS),
        // as {requestID, offset, total, content}, or null when no file of that request is held or
        // the range is not in it. An edge between the two halves of a character outside the
        // basic plane moves one on, at both ends: the engine hands each piece over as UTF-8,
        // where half a pair would come out as U+FFFD, and the application can ask for the next
        // pieces before this one has arrived.
        function takeWebExport(requestID, offset, length) {
            if (!held || held.requestID !== requestID) return null;
            var content = held.content;
            var from = Number(offset);
            var most = Math.min(Number(length), PIECE_CHARACTERS);
            if (!(Math.floor(from) === from && from >= 0 && from < content.length) ||
                !(Math.floor(most) === most && most >= 1)) {
                return null;
            }
            var start = edge(content, from);
            var end = edge(content, Math.min(content.length, from + most));
            if (end <= start) return null;
            var piece = { requestID: requestID, offset: start, total: content.length,
                content: content.slice(start, end) };
            if (end === content.length) held = null;
            return piece;
        }

        // The application no longer wants the request's file (it was cancelled or went wrong on
        // its side): a held file is freed, and a build still running answers nothing.
        function dropWebExport(requestID) {
            if (held && held.requestID === requestID) held = null;
            if (current === requestID) current = null;
            return true;
        }

        // Builds the web export the application asked for and posts the answer ("web-export",
        // with the request's id; a file is held for takeWebExport and the message says so). The
        // document comes as base64 or at an address; a file too large to hand over is answered
        // with an error, never left unanswered.
        function runWebExport(request) {
            var given = isObject(request) ? request : {};
            var requestID = typeof given.requestID === 'string' ? given.requestID : '';
            current = requestID;
            held = null;
            var answered = false;
            var send = function (result) {
                if (answered) return;
                answered = true;
                if (current !== requestID) return;
                current = null;
                var message;
                try {
                    message = core.webExportAnswer(requestID, result, given.characterLimit);
                } catch (error) {
                    message = core.webExportAnswer(requestID, { error: errorText(error) }, 0);
                }
                if (!message.content) {
                    post('web-export', message);
                    return;
                }
                // The file waits here for the application to take it: a message is read as JSON
                // on the application's side, twice, and a file of tens of megabytes took most of
                // a second that way.
                held = message;
                post('web-export', { requestID: message.requestID, content: '', fileName: message.fileName,
                    mime: message.mime, error: '', held: true, length: message.content.length });
            };
            var fail = function (error) {
                send({ error: errorText(error) || 'The web export failed.' });
            };
            var build = function (call) {
                try {
                    var result = call();
                    if (result && typeof result.then === 'function') result.then(send, fail);
                    else send(result);
                } catch (error) {
                    fail(error);
                }
            };
            // A large document is read from the private address the application offers it at,
            // as a load reads it, instead of riding in the call as base64.
            if (typeof given.address === 'string' && given.address) {
                if (typeof runtime.buildWebExportBytes !== 'function') {
                    fail(new Error('The web export bridge was not ready.'));
                    return false;
                }
                readOffThePage(given.address, function (buffer) {
                    if (!buffer) {
                        fail(new Error('The document could not be read for the web export.'));
                        return;
                    }
                    build(function () {
                        return runtime.buildWebExportBytes(new Uint8Array(buffer), given.options);
                    });
                });
                return true;
            }
            if (typeof runtime.buildWebExportBase64 !== 'function') {
                fail(new Error('The web export bridge was not ready.'));
                return false;
            }
            build(function () { return runtime.buildWebExportBase64(given.documentBase64, given.options); });
            return true;
        }

        return { runWebExport: runWebExport, takeWebExport: takeWebExport, dropWebExport: dropWebExport };
    }

    Object.assign(core, {
        webExportPieceCharacters: PIECE_CHARACTERS,
        createWebExportRelay: createWebExportRelay,
    });
});
