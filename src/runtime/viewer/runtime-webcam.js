/*
 * Camera state: commands reduced to a state and the effect the page carries out on the device.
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
    var hasOwn = core.hasOwn;
    var isObject = core.isObject;
    var isTruthyWord = core.isTruthyWord;
    var cappedText = core.cappedText;

    var WEBCAM_ACTIONS = ['requestAccess', 'stop', 'toggle', 'flip', 'setCanvasFeed'];

    function initialWebcamState(document) {
        var saved = isObject(document) && isObject(document.webcamUi) ? document.webcamUi : {};
        return {
            permission: 'idle', enabled: false, active: false, busy: false,
            facingMode: saved.facingMode === 'environment' ? 'environment' : 'user',
            trackingStatus: 'idle', trackingMessage: '', trackingError: '',
            canvasFeedVisible: isTruthyWord(saved.canvasFeedVisible),
        };
    }

    function readWebcamCommand(payload) {
        if (!isObject(payload) || WEBCAM_ACTIONS.indexOf(payload.action) < 0) return null;
        var command = { action: payload.action };
        if (typeof payload.canvasFeedVisible === 'boolean') {
            command.canvasFeedVisible = payload.canvasFeedVisible;
        }
        return command;
    }

    // One command applied to the camera state. The effect tells the page what to do with the
    // device: 'start', 'stop', 'restart' (another camera) or null.
    function reduceWebcamCommand(state, command) {
        var next = Object.assign({}, state);
        var live = state.active || state.busy;
        switch (command.action) {
        case 'requestAccess':
            if (live) return { state: next, effect: null };
            next.enabled = true;
            next.busy = true;
            return { state: next, effect: 'start' };
        case 'stop':
            next.enabled = false;
            next.active = false;
            next.busy = false;
            return { state: next, effect: live ? 'stop' : null };
        case 'toggle':
            return reduceWebcamCommand(state, { action: live ? 'stop' : 'requestAccess' });
        case 'flip':
            next.facingMode = state.facingMode === 'environment' ? 'user' : 'environment';
            if (live) next.busy = true;
            return { state: next, effect: live ? 'restart' : null };
        case 'setCanvasFeed':
            next.canvasFeedVisible = hasOwn(command, 'canvasFeedVisible')
                ? command.canvasFeedVisible : !state.canvasFeedVisible;
            return { state: next, effect: null };
        default:
            return { state: next, effect: null };
        }
    }

    function webcamStarted(state) {
        return Object.assign({}, state, {
            permission: 'granted', enabled: true, active: true, busy: false, trackingError: '',
        });
    }

    function webcamFailed(state, errorName, message) {
        var denied = ['NotAllowedError', 'SecurityError', 'PermissionDeniedError'];
        return Object.assign({}, state, {
            permission: denied.indexOf(errorName) >= 0 ? 'denied' : 'error',
            enabled: false, active: false, busy: false,
            trackingError: cappedText(message, 'The camera could not be started.', LIMITS.shortText),
        });
    }

    function webcamStateMessage(state) {
        return {
            type: 'webcam-state',
            state: {
                permission: state.permission, enabled: state.enabled, active: state.active,
                busy: state.busy, facingMode: state.facingMode,
                trackingStatus: state.trackingStatus, trackingMessage: state.trackingMessage,
                trackingError: state.trackingError, canvasFeedVisible: state.canvasFeedVisible,
            },
        };
    }

    Object.assign(core, {
        initialWebcamState: initialWebcamState,
        readWebcamCommand: readWebcamCommand,
        reduceWebcamCommand: reduceWebcamCommand,
        webcamStarted: webcamStarted,
        webcamFailed: webcamFailed,
        webcamStateMessage: webcamStateMessage,
    });
});
