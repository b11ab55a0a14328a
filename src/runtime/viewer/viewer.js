/*
 * Editor runtime, page side: the bridge the application calls (window.sarnBridge), the tool
 * frame, and the messages to the application's "sarnLog" handler, wired to the page's parts the
 * runtime-page*.js files make (the stage background and overlays drawn around the frame, their
 * editing, the camera, the captures). Decisions live in the runtime core (the runtime-*.js
 * files); this file only touches the page. Nothing taken from a document is ever written as HTML
 * or CSS text here: elements are built with textContent, properties and style properties.
 */
(function () {
    'use strict';

    var core = window.SarnRuntimeCore;
    var page = window.document;

    function postNative(body) {
        core.postToApplication(window, body);
    }

    function element(tag, className, parent) {
        var node = page.createElement(tag);
        if (className) node.className = className;
        if (parent) parent.appendChild(node);
        return node;
    }

    // ---- page scaffold ----------------------------------------------------------------------

    var shell = page.getElementById('app') || element('main', 'app-shell', page.body);
    var statusSurface = shell.querySelector('.preview-loading-surface') ||
        element('section', 'preview-loading-surface', shell);
    var stage = element('div', 'sarn-stage', shell);
    var backdrop = element('div', 'sarn-stage-background', stage);
    var visualLayer = element('div', 'sarn-overlay-visual-layer', stage);
    var frameHolder = element('div', 'sarn-frame-holder', visualLayer);
    var feedVideo = element('video', 'sarn-camera-feed', stage);
    var guideLayer = element('div', 'sarn-overlay-guide-layer', stage);
    element('div', 'sarn-overlay-panel-root', stage);
    feedVideo.muted = true;
    feedVideo.playsInline = true;
    feedVideo.setAttribute('aria-hidden', 'true');

    // The basic families and the shipped faces for the overlays drawn on this page; the tool's
    // frame gets its own (toolFaces).
    var faceTable = core.pageFaceTable(page);
    var faceRules = element('style', '', page.head);
    faceRules.textContent = core.standInRules(faceTable);
    core.addFrameFaces(window, core.toolFaces(faceTable, faceTable.bundled.map(function (face) {
        return face.family;
    }).join('\n'), null).faces);

    function setStatus(text, isError) {
        statusSurface.textContent = text || '';
        statusSurface.classList.toggle('is-visible', !!text);
        statusSurface.classList.toggle('is-error', !!isError);
    }

    // ---- the current load and its tool frame ---------------------------------------------------

    var load = null;
    var loadCount = 0;

    function markFrameReady(current) {
        if (current.frameReady) return;
        current.frameReady = true;
        current.queue.splice(0).forEach(function (queued) { sendToFrame(queued); });
    }

    function sendToFrame(message, transfer) {
        if (!load || !load.frame) return false;
        if (!load.frameReady) {
            if (!transfer) load.queue.push(message);
            return true;
        }
        try {
            // The frame's origin is opaque, so no narrower target than "*" exists; messages
            // carry only what the tool may see anyway.
            load.frame.contentWindow.postMessage(message, '*', transfer || []);
        } catch (error) {
            return false;
        }
        return true;
    }

    function removeFrame() {
        if (!load || !load.frame) return;
        load.frame.remove();
        load.frame = null;
        if (load.frameAddress) URL.revokeObjectURL(load.frameAddress);
        load.frameAddress = null;
    }

    function currentRatioOverride() {
        return core.readRenderSettings(window.__sarnRenderSettings).devicePixelRatio;
    }

    // literalBytes: what buildFrameDocumentParts takes, or null.
    function createFrame(current, literalBytes) {
        var frame = page.createElement('iframe');
        frame.className = 'sarn-frame';
        frame.setAttribute('sandbox', 'allow-scripts');
        frame.setAttribute('referrerpolicy', 'no-referrer');
        frame.title = 'Sarn';
        var ratio = currentRatioOverride();
        if (ratio !== null) frame.setAttribute('data-sarn-device-pixel-ratio-override', String(ratio));
        var code = core.toolCode(current.document);
        var built = core.buildFrameDocumentParts(code, {
            cfg: current.config, typography: current.typography, devicePixelRatio: ratio,
            assets: current.toolAssets, postPass: current.postPass,
            faces: core.toolFaces(faceTable, code, current.typography),
        }, literalBytes);
        if (built.largeMedia > 0) {
            // The engine copies a srcdoc through its browser side, on the application's GUI
            // thread, and one picture can be tens of megabytes: such a document goes by an
            // address of this page's own instead, whose bytes the engine keeps apart. The
            // frame's sandbox gives it the same opaque origin either way; the address lives as
            // long as the frame, so the tool can reload itself.
            current.frameAddress = URL.createObjectURL(new Blob(built.parts,
                { type: 'text/html;charset=utf-8' }));
            frame.src = current.frameAddress;
        } else {
            frame.srcdoc = built.parts.join('');
        }
        frame.addEventListener('load', function () {
            if (load !== current || current.rendered) return;
            // A tool document that kept the shim from running never says hello.
            markFrameReady(current);
            current.rendered = true;
            setStatus('');
            postNative(core.documentRenderedMessage(current.id, 'rendered'));
            [80, 260].forEach(function (delay) {
                setTimeout(function () { postRenderMetrics(true); }, delay);
            });
        });
        // How long a tool may take is the editor's to decide: it times the load itself.
        current.frame = frame;
        frameHolder.appendChild(frame);
    }

    function loadBase64(base64, options) {
        return loadPayload(function () {
            return { document: core.decodePayload(base64), literalBytes: null };
        }, options);
    }

    // The payload's own bytes also give the frame its large media without turning them into
    // text and back.
    function loadDocumentBytes(bytes, options) {
        return loadPayload(function () {
            var text = core.payloadText(bytes);
            return { document: core.parsePayloadText(text),
                literalBytes: core.payloadLiterals(bytes, text) };
        }, options);
    }

    function loadPayload(decode, options) {
        var loadId = core.loadIdentifierOf(options);
        var decoded;
        try {
            decoded = decode();
        } catch (error) {
            setStatus(error.message, true);
            throw error;
        }
        var document = decoded.document;
        removeFrame();
        camera.reset(document);
        var controls = core.readControls(document);
        var assetState = core.isObject(document.assets) ? document.assets : null;
        var current = {
            id: loadId, number: ++loadCount, document: document, controls: controls,
            assetState: assetState, config: core.toolConfig(controls, assetState),
            toolAssets: core.toolAssetState(assetState, controls),
            typography: core.toolTypography(document.typographyUi),
            frame: null, frameAddress: null, frameReady: false, queue: [], rendered: false,
            metrics: null,
            bitmapInFlight: false,
        };
        load = current;
        setStatus('Loading…');
        overlayEditing.forgetGesture();
        overlayEditor.loadDocument(document);
        startPostPass(current, document);
        createFrame(current, decoded.literalBytes);
        postNative(core.controlSchemaMessage(document, controls, current.config, loadId));
        return true;
    }

    window.addEventListener('message', function (event) {
        if (!load || !load.frame || event.source !== load.frame.contentWindow) return;
        if (event.origin !== 'null') return;
        var message = core.checkFrameMessage(event.data);
        if (!message) return;
        switch (message.kind) {
        case 'hello':
            markFrameReady(load);
            break;
        case 'metrics':
            load.metrics = message;
            postRenderMetrics(false);
            break;
        case 'webcam-request':
            sendToFrame(core.frameMessage('webcam-answer', {
                requestId: message.requestId, ok: camera.isActive(),
                message: camera.isActive() ? '' : 'The camera is off. Switch it on in the ' +
                    "editor's camera card.",
            }));
            break;
        case 'webcam-frame-request':
            camera.sendFrame(load);
            break;
        case 'pointer':
            overlayEditor.framePointer(message);
            break;
        case 'context':
            if (window.__sarnUseNativeOverlayPanels === true) overlayEditor.framePointer(message);
            break;
        case 'snapshot':
            capture.frameAnswered(message);
            break;
        case 'playback-state':
            // Only media of the tool's own asset fields is reported.
            var control = core.findControl(load.controls, message.key);
            if (control && control.type === 'asset') {
                postNative(core.assetPlaybackStateMessage(message));
            }
            break;
        }
    });

    // The render-settings script marks the frame with the ratio override; pass it on.
    new MutationObserver(function () {
        if (!load || !load.frame) return;
        var attribute = load.frame.getAttribute('data-sarn-device-pixel-ratio-override');
        sendToFrame(core.frameMessage('ratio', { value: core.parseRatioOverride(attribute) }));
        setTimeout(function () { postRenderMetrics(true); }, 40);
    }).observe(frameHolder, {
        subtree: true, attributes: true, attributeFilter: ['data-sarn-device-pixel-ratio-override'],
    });

    // ---- render metrics ---------------------------------------------------------------------

    // The tool runs in a frame of another origin, which the application's generic observer
    // cannot look into; this page measures through the frame's own reports instead and takes
    // the observer's place (its install script then only asks for a post).
    var lastMetricsKey = '';

    function postRenderMetrics(force) {
        var size = null;
        var fps = 0;
        if (load && load.metrics) {
            size = load.metrics.size;
            fps = load.metrics.fps;
        } else if (load && load.frame) {
            var rect = load.frame.getBoundingClientRect();
            var ratio = core.effectiveDevicePixelRatio(currentRatioOverride(),
                window.devicePixelRatio);
            size = core.fallbackFrameSize(rect.width, rect.height, ratio);
        }
        var key = core.metricsKey(size, fps);
        if (!force && key === lastMetricsKey) return;
        lastMetricsKey = key;
        postNative(core.renderMetricsMessage(size, fps));
    }

    window.__sarnRenderMetricsObserverInstalled = true;
    window.__sarnPostRenderMetrics = function (force) { postRenderMetrics(force === true); };
    setInterval(function () { postRenderMetrics(false); }, 500);

    // ---- stage background and overlays ---------------------------------------------------------

    var toolCopies = null;
    var stageOverlays = core.createPageOverlays({
        page: page, stage: stage, backdrop: backdrop, visualLayer: visualLayer,
        frameHolder: frameHolder, element: element,
        currentLoad: function () { return load; },
        editing: function () { return overlayEditing; },
        toolCopies: function () { return toolCopies; },
    });

    // ---- overlay editing on the canvas ----------------------------------------------------------

    var overlayEditing = core.createPageOverlayEditing({
        window: window, stage: stage, guideLayer: guideLayer, element: element,
        postNative: postNative, currentLoad: function () { return load; },
        redraw: function () { stageOverlays.draw(); },
        textElement: stageOverlays.textEntry,
    });
    var overlayEditor = overlayEditing.editor;

    // ---- camera -----------------------------------------------------------------------------

    var camera = core.createPageCamera({
        stage: stage, feedVideo: feedVideo, placeBox: stageOverlays.placeBox,
        postNative: postNative,
        sendToFrame: sendToFrame, currentLoad: function () { return load; },
    });

    // ---- bridge -------------------------------------------------------------------------------

    var PLAYBACK_ACTIONS = ['pause', 'seek', 'stop', 'toggle'];

    function isKey(value) {
        return typeof value === 'string' && value.length > 0 &&
            value.length <= core.LIMITS.keyLength;
    }

    function updateControl(key, value) {
        if (!load || !isKey(key)) return false;
        if (['boolean', 'number', 'string'].indexOf(typeof value) < 0) return false;
        var control = core.findControl(load.controls, key);
        if (control && (control.type === 'asset' || control.type === 'button')) return false;
        var coerced = control
            ? core.coerceControlValue(control.type, value, control.value, control.min) : value;
        load.config[key] = coerced;
        return sendToFrame(core.frameMessage('control', { key: key, value: coerced }));
    }

    function triggerControlAction(payload) {
        if (!load || !core.isObject(payload) || !isKey(payload.key)) return false;
        var action = isKey(payload.action) ? payload.action : payload.key;
        return sendToFrame(core.frameMessage('action', { key: payload.key, action: action }));
    }

    // The asset state comes as an object or as its JSON text. Field values go to cfg first, so
    // the asset runtime's subscribers find cfg current; the runtime's state follows only when it
    // changed, as an equal one would copy every byte into the frame for nothing.
    function updateAssets(value) {
        var state = value;
        if (typeof state === 'string') {
            try {
                state = JSON.parse(state);
            } catch (error) {
                return false;
            }
        }
        if (!load || !core.isObject(state)) return false;
        load.assetState = state;
        var values = {};
        load.controls.forEach(function (control) {
            if (control.type !== 'asset') return;
            values[control.key] = core.assetItemsForTool(state, control.key);
            load.config[control.key] = values[control.key];
        });
        var sent = sendToFrame(core.frameMessage('assets', { values: values }));
        var toolAssets = core.toolAssetState(state, load.controls);
        if (core.assets.sameToolAssetState(load.toolAssets, toolAssets)) return sent;
        load.toolAssets = toolAssets;
        return sendToFrame(core.frameMessage('asset-state', { state: toolAssets })) && sent;
    }

    // A seek without a usable time is passed on without one; the frame then leaves the media
    // where it is.
    function updateAssetPlayback(command) {
        if (!core.isObject(command) || PLAYBACK_ACTIONS.indexOf(command.action) < 0) return false;
        var message = {
            action: command.action,
            fieldKey: isKey(command.fieldKey) ? command.fieldKey : '',
        };
        var time = core.assets.playbackTime(command.currentTime);
        if (time !== null) message.currentTime = time;
        return sendToFrame(core.frameMessage('playback', message));
    }

    function updateTypography(state) {
        if (!load) return false;
        load.typography = core.toolTypography(state);
        // A shipped face chosen after the load goes with the typography that names it.
        var faces = core.toolFaces(faceTable, '', load.typography).faces;
        return sendToFrame(core.frameMessage('typography', faces.length > 0 ?
            { typography: load.typography, fontFaces: faces } : { typography: load.typography }));
    }

    function updateOverlays(state) {
        if (!core.isObject(state)) return false;
        // The effects' order changes with the card's drags; it comes with the state then.
        if (load && Array.isArray(state.postEffectOrder)) {
            load.postEffectOrder = state.postEffectOrder.filter(function (key) {
                return typeof key === 'string';
            });
        }
        overlayEditing.forgetGesture();
        overlayEditor.receiveState(state);
        sendPostPass();
        return true;
    }

    // Post effects are drawn inside the tool frame, over the tool's canvas (its pixels are out
    // of this page's reach); the frame is sent the pass only when it changes, and none at all
    // while every effect is off.
    function startPostPass(current, document) {
        current.postEffectOrder = core.postEffectOrderOf(document);
        current.postPass = core.postEffectPass(stageOverlays.state().postEffects,
            current.postEffectOrder);
        current.postPassKey = JSON.stringify(current.postPass);
    }

    function sendPostPass() {
        if (!load) return;
        var pass = core.postEffectPass(stageOverlays.state().postEffects, load.postEffectOrder);
        var key = JSON.stringify(pass);
        if (key === load.postPassKey) return;
        load.postPassKey = key;
        sendToFrame(core.frameMessage('post-pass', { pass: pass }));
    }

    function runOverlayCommand(command) {
        var checked = core.checkedOverlayCommand(command);
        if (!checked) return false;
        return overlayEditor.command(checked);
    }

    function stopExecution(options) {
        camera.stop();
        sendToFrame(core.frameMessage('stop', {}));
        if (core.isObject(options) && options.removeFrame === true) removeFrame();
        return true;
    }

    function previewHtml(code) {
        return core.buildPreviewHtml(code, {
            cfg: {}, typography: core.toolTypography(null), devicePixelRatio: null,
            faces: core.toolFaces(faceTable, code, null),
        });
    }

    var capture = core.createPageCapture(window, {
        stage: function () { return stage; },
        overlays: stageOverlays.state,
        media: stageOverlays.media,
        overlayFilter: stageOverlays.filterValue,
        sendToFrame: function (message) { return !!(load && load.frame) && sendToFrame(message); },
    });
    toolCopies = core.createToolCopies({
        window: window, parent: visualLayer, stageSize: capture.stageSize,
        captureLayer: capture.captureLayer,
    });
    // The window draws projection mode's surfaces from its picture of the canvas; the page goes
    // on showing the canvas beneath them.
    function updateProjector() { return true; }

    window.sarnBridge = core.createPageBridge(window, {
        captureSnapshot: capture.captureSnapshot,
        loadBase64: loadBase64,
        loadDocumentBytes: loadDocumentBytes,
        updateControl: updateControl,
        triggerControlAction: triggerControlAction,
        updateAssets: updateAssets,
        updateAssetPlayback: updateAssetPlayback,
        updateWebcam: camera.update,
        updateTypography: updateTypography,
        updateOverlays: updateOverlays,
        runOverlayCommand: runOverlayCommand,
        updateProjector: updateProjector,
        stopExecution: stopExecution,
        buildWebExportBase64: core.buildWebExportBase64,
        buildWebExportBytes: core.buildWebExportBytes,
    });
    window.sarnDesktopRuntime = Object.freeze({ buildPreviewHtml: previewHtml, buildHtml: previewHtml });
    window.__SARN_ASSET_RUNTIME = Object.freeze({
        pause: function () { return updateAssetPlayback({ action: 'pause' }); },
        setCurrentTime: function (time) {
            return updateAssetPlayback({ action: 'seek', currentTime: time });
        },
        setState: updateAssets,
    });

    new ResizeObserver(function () {
        stageOverlays.draw();
        camera.showFeed();
        setTimeout(function () { postRenderMetrics(true); }, 40);
    }).observe(stage);

    postNative({ type: 'viewer-ready' });
})();
