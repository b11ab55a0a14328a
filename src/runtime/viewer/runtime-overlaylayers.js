/*
 * The overlay layers as the page's editor reads and edits them: which layer is under the pointer,
 * how a drag moves, resizes or rotates one, the layer order edits of the context menu, and the
 * reports to the application. Every edit takes the overlay state as the page received it (six
 * keys, items kept as given) and returns a new state; items that change are copied, never changed
 * in place, so the state the page last reported stays as it was.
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
    var isFiniteNumber = core.isFiniteNumber;
    var isObject = core.isObject;
    var isTruthyWord = core.isTruthyWord;
    var numberOrNull = core.numberOrNull;
    var trimmed = core.trimmed;

    var POST_EFFECTS_LAYER = 'post-effects';
    var SARN_LAYER = 'sarn-layer';
    var BACKGROUND_LAYER = 'background-layer';
    var LIST_KEYS = { image: 'imageOverlays', text: 'textOverlays', sarn: 'sarnInstances' };
    // The smallest side a resize leaves, in stage pixels.
    var MINIMUM_SIDE = 12;

    function numberOr(value, fallback) {
        var number = numberOrNull(value);
        return number === null ? fallback : number;
    }

    function defaultSarnInstance() {
        return {
            id: SARN_LAYER, name: 'sarn layer', original: true, visible: true, locked: false,
            zoomLevel: 1, scaleX: 1, scaleY: 1, panX: 0, panY: 0, rotation: 0, opacity: 1,
            blendMode: 'normal', cornerRadius: 0,
        };
    }

    // The six keys of an overlay state, from a document or an update; missing lists are empty
    // and a missing instance list is the original instance alone.
    function overlayStateValue(value) {
        var source = isObject(value) ? value : {};
        var lists = function (key) { return Array.isArray(source[key]) ? source[key].slice() : []; };
        return {
            stage: isObject(source.stage) ? source.stage
                : { background: { source: BACKGROUND_LAYER, transparent: true, color: '#ffffff', opacity: 0 } },
            postEffects: isObject(source.postEffects) ? source.postEffects : null,
            imageOverlays: lists('imageOverlays'),
            textOverlays: lists('textOverlays'),
            sarnInstances: Array.isArray(source.sarnInstances) ? source.sarnInstances.slice()
                : [defaultSarnInstance()],
            overlayLayerOrder: lists('overlayLayerOrder'),
        };
    }

    function isLocked(row) {
        return isTruthyWord(row.item.locked);
    }

    function isShown(row) {
        return row.item.visible !== false && row.item.visible !== 0;
    }

    // Videos are image overlays to the application: its options panel knows image, text and sarn.
    function mediaKind(row) {
        if (row.kind !== 'image') return row.kind;
        var url = trimmed(row.item.dataUrl);
        return trimmed(row.item.mediaType) === 'video' || /^data:video\//i.test(url) ? 'video' : 'image';
    }

    function selectKindOf(row) {
        return row.kind === 'image' ? 'image' : row.kind;
    }

    function layerLabel(row) {
        var name = trimmed(row.item.name);
        if (name) return name;
        if (row.kind === 'sarn') return row.id === SARN_LAYER ? 'sarn layer' : 'sarn copy';
        var kind = mediaKind(row);
        return kind.charAt(0).toUpperCase() + kind.slice(1);
    }

    // Where a layer is on a stage of W x H pixels: its centre, size and rotation. The tool layer
    // fills the stage, moved by its pan and sized by its zoom and scale.
    function layerGeometry(row, stageWidth, stageHeight) {
        var item = row.item;
        if (row.kind === 'sarn') {
            var zoom = numberOr(item.zoomLevel, 1);
            return {
                cx: stageWidth / 2 + numberOr(item.panX, 0),
                cy: stageHeight / 2 + numberOr(item.panY, 0),
                width: Math.abs(stageWidth * zoom * numberOr(item.scaleX, 1)),
                height: Math.abs(stageHeight * zoom * numberOr(item.scaleY, 1)),
                rotation: numberOr(item.rotation, 0),
            };
        }
        var box = core.overlayBox(item, stageWidth, stageHeight, row.kind === 'text' ? 0.18 : 0.36);
        return {
            cx: box.left + box.width / 2, cy: box.top + box.height / 2,
            width: box.width, height: box.height, rotation: box.rotation,
        };
    }

    function radians(degrees) {
        return degrees * Math.PI / 180;
    }

    // A stage point in the layer's own frame: origin at its centre, axes along its sides.
    function toLocal(geometry, point) {
        var angle = -radians(geometry.rotation);
        var dx = point.x - geometry.cx;
        var dy = point.y - geometry.cy;
        return {
            x: dx * Math.cos(angle) - dy * Math.sin(angle),
            y: dx * Math.sin(angle) + dy * Math.cos(angle),
        };
    }

    function toStage(geometry, local) {
        var angle = radians(geometry.rotation);
        return {
            x: geometry.cx + local.x * Math.cos(angle) - local.y * Math.sin(angle),
            y: geometry.cy + local.x * Math.sin(angle) + local.y * Math.cos(angle),
        };
    }

    function contains(geometry, point) {
        var local = toLocal(geometry, point);
        return Math.abs(local.x) <= geometry.width / 2 && Math.abs(local.y) <= geometry.height / 2;
    }

    // The front-most layer under a stage point. A click takes only layers it may select: shown,
    // not locked, and not the tool (whose canvas takes its own clicks) unless it is selected. A
    // right click takes locked layers too, so they can be unlocked from the menu.
    function hitTestLayers(stack, point, stageWidth, stageHeight, options) {
        var settings = options || {};
        for (var index = stack.length - 1; index >= 0; index--) {
            var row = stack[index];
            if (!isShown(row)) continue;
            if (!settings.includeLocked && isLocked(row)) continue;
            if (row.kind === 'sarn' && !settings.includeTool && row.id !== settings.selectedId) continue;
            if (contains(layerGeometry(row, stageWidth, stageHeight), point)) return row;
        }
        return null;
    }

    // A point of the tool frame's own window on the stage: the frame is the stage's size
    // before the tool layer's pan, zoom, scale and rotation.
    function frameToStage(row, point, stageWidth, stageHeight) {
        var geometry = layerGeometry(row, stageWidth, stageHeight);
        var scaleX = numberOr(row.item.scaleX, 1) < 0 ? -1 : 1;
        var scaleY = numberOr(row.item.scaleY, 1) < 0 ? -1 : 1;
        return toStage(geometry, {
            x: scaleX * (point.x / Math.max(stageWidth, 1) - 0.5) * geometry.width,
            y: scaleY * (point.y / Math.max(stageHeight, 1) - 0.5) * geometry.height,
        });
    }

    // The corners and the rotate handle of a layer, in stage pixels; handles keep one size on
    // screen whatever the render size, as the page is laid out at it.
    function handleSize(stageWidth, stageHeight) {
        return Math.round(clamp(Math.min(stageWidth, stageHeight) / 60, 8, 14));
    }

    var CORNERS = { nw: [-1, -1], ne: [1, -1], sw: [-1, 1], se: [1, 1] };

    function layerHandles(geometry, size) {
        var handles = {};
        Object.keys(CORNERS).forEach(function (name) {
            var sign = CORNERS[name];
            handles[name] = toStage(geometry, { x: sign[0] * geometry.width / 2, y: sign[1] * geometry.height / 2 });
        });
        handles.rotate = toStage(geometry, { x: 0, y: -geometry.height / 2 - size * 2.5 });
        return handles;
    }

    // What the editor draws over a selected layer, in stage pixels: its frame (top-left corner,
    // size, turned by rotation degrees about its centre), the line and handle widths, and the
    // handles' centres; a text being typed has its frame alone.
    function layerGuides(row, stageWidth, stageHeight, typing) {
        var geometry = layerGeometry(row, stageWidth, stageHeight);
        var size = handleSize(stageWidth, stageHeight);
        var points = typing ? {} : layerHandles(geometry, size);
        return {
            x: geometry.cx - geometry.width / 2,
            y: geometry.cy - geometry.height / 2,
            width: geometry.width,
            height: geometry.height,
            rotation: geometry.rotation,
            line: Math.max(1, size / 8),
            handle: size,
            typing: !!typing,
            handles: Object.keys(points).map(function (name) {
                return { name: name, x: points[name].x, y: points[name].y };
            }),
        };
    }

    function guidesMessage(guides, loadId) {
        var message = { type: 'overlay-guides', guides: guides || null };
        if (core.isLoadIdentifier(loadId)) message.nativeLoadID = loadId;
        return message;
    }

    // A drag of the whole layer by (dx, dy) stage pixels from where it started.
    function movedLayer(row, dx, dy, stageWidth, stageHeight) {
        if (row.kind === 'sarn') {
            return { panX: numberOr(row.item.panX, 0) + dx, panY: numberOr(row.item.panY, 0) + dy };
        }
        return {
            x: numberOr(row.item.x, 0.5) + dx / Math.max(stageWidth, 1),
            y: numberOr(row.item.y, 0.5) + dy / Math.max(stageHeight, 1),
        };
    }

    // Images, videos and the tool keep their shape; a text box takes any shape.
    function keepsAspect(row) {
        return row.kind !== 'text';
    }

    // A corner dragged to a stage point: the opposite corner stays where it is.
    function resizedLayer(row, corner, point, stageWidth, stageHeight) {
        var sign = CORNERS[corner];
        if (!sign) return {};
        var geometry = layerGeometry(row, stageWidth, stageHeight);
        var fixed = toStage(geometry, { x: -sign[0] * geometry.width / 2, y: -sign[1] * geometry.height / 2 });
        var pulled = toLocal({ cx: fixed.x, cy: fixed.y, rotation: geometry.rotation }, point);
        var width = Math.max(MINIMUM_SIDE, sign[0] * pulled.x);
        var height = Math.max(MINIMUM_SIDE, sign[1] * pulled.y);
        if (keepsAspect(row) && geometry.width > 0 && geometry.height > 0) {
            var factor = Math.max(width / geometry.width, height / geometry.height,
                MINIMUM_SIDE / Math.min(geometry.width, geometry.height));
            width = geometry.width * factor;
            height = geometry.height * factor;
        }
        var centre = toStage({ cx: fixed.x, cy: fixed.y, rotation: geometry.rotation },
            { x: sign[0] * width / 2, y: sign[1] * height / 2 });
        if (row.kind === 'sarn') {
            var zoom = numberOr(row.item.zoomLevel, 1);
            return {
                zoomLevel: geometry.width > 0 ? zoom * width / geometry.width : zoom,
                panX: centre.x - stageWidth / 2,
                panY: centre.y - stageHeight / 2,
            };
        }
        var unit = Math.max(stageWidth, 1);
        return {
            x: centre.x / unit, y: centre.y / Math.max(stageHeight, 1),
            width: width / unit, height: height / unit,
        };
    }

    // The rotate handle dragged to a stage point: the layer's top points at it. With snapping,
    // the angle goes to the nearest 15 degrees.
    function rotatedLayer(row, point, stageWidth, stageHeight, snaps) {
        var geometry = layerGeometry(row, stageWidth, stageHeight);
        var degrees = Math.atan2(point.y - geometry.cy, point.x - geometry.cx) * 180 / Math.PI + 90;
        if (snaps) degrees = Math.round(degrees / 15) * 15;
        degrees = ((degrees + 180) % 360 + 360) % 360 - 180;
        return { rotation: Math.round(degrees * 100) / 100 };
    }

    // The rectangle the application anchors its panels at: the layer's bounds in render pixels
    // (stage pixels times the render scale).
    function anchorRect(geometry, scaleX, scaleY) {
        var corners = ['nw', 'ne', 'sw', 'se'].map(function (name) {
            var sign = CORNERS[name];
            return toStage(geometry, { x: sign[0] * geometry.width / 2, y: sign[1] * geometry.height / 2 });
        });
        var xs = corners.map(function (p) { return p.x; });
        var ys = corners.map(function (p) { return p.y; });
        var left = Math.min.apply(null, xs);
        var top = Math.min.apply(null, ys);
        return {
            x: left * scaleX, y: top * scaleY,
            width: Math.max(1, (Math.max.apply(null, xs) - left) * scaleX),
            height: Math.max(1, (Math.max.apply(null, ys) - top) * scaleY),
        };
    }

    // Render pixels per stage pixel: a custom output size is spread over the stage, an
    // automatic one is the stage at the device pixel ratio.
    function renderScale(outputSize, stageWidth, stageHeight, devicePixelRatio) {
        if (outputSize && outputSize.width > 0 && outputSize.height > 0 && stageWidth > 0 &&
            stageHeight > 0) {
            return { x: outputSize.width / stageWidth, y: outputSize.height / stageHeight };
        }
        var ratio = isFiniteNumber(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1;
        return { x: ratio, y: ratio };
    }

    // ---- state edits ------------------------------------------------------------------------

    function layerIdOf(item) {
        if (!isObject(item)) return null;
        if (typeof item.id === 'string') return item.id.trim() || null;
        if (isFiniteNumber(item.id)) return String(item.id);
        return null;
    }

    function withChangedItem(state, kind, id, changes) {
        var key = LIST_KEYS[kind];
        if (!key) return null;
        var found = false;
        var list = state[key].map(function (item) {
            var itemId = kind === 'sarn' && isTruthyWord(isObject(item) && item.original) ? SARN_LAYER : layerIdOf(item);
            if (found || itemId !== id) return item;
            found = true;
            return Object.assign({}, item, changes);
        });
        if (!found && kind === 'sarn' && id === SARN_LAYER) {
            list.unshift(Object.assign(defaultSarnInstance(), changes));
            found = true;
        }
        if (!found) return null;
        var next = Object.assign({}, state);
        next[key] = list;
        return next;
    }

    // The layer ids back to front, "post-effects" kept where it stands among them.
    function orderWith(state, stackIds) {
        var stored = state.overlayLayerOrder.map(function (id) { return String(id).trim(); });
        var effectsAt = stored.indexOf(POST_EFFECTS_LAYER);
        var before = effectsAt < 0 ? 0 : stored.slice(0, effectsAt).filter(function (id) {
            return stackIds.indexOf(id) >= 0;
        }).length;
        var order = stackIds.slice();
        order.splice(before, 0, POST_EFFECTS_LAYER);
        return order;
    }

    function stackIdsOf(state) {
        return core.stackLayers(core.readOverlayState(state)).map(function (row) { return row.id; });
    }

    function findRow(state, id) {
        var rows = core.stackLayers(core.readOverlayState(state));
        for (var index = 0; index < rows.length; index++) {
            if (rows[index].id === id) return rows[index];
        }
        return null;
    }

    // What the context menu may offer for a layer: a locked layer stays where it is.
    function moveFlags(state, id) {
        var ids = stackIdsOf(state);
        var index = ids.indexOf(id);
        var row = index >= 0 ? findRow(state, id) : null;
        var movable = !!row && !isLocked(row);
        return {
            canBringToFront: movable && index < ids.length - 1,
            canBringForward: movable && index < ids.length - 1,
            canSendBackward: movable && index > 0,
            canSendToBack: movable && index > 0,
        };
    }

    var ORDER_ACTIONS = ['bring-to-front', 'bring-forward', 'send-backward', 'send-to-back'];

    function reorderedLayers(state, id, action) {
        var flags = moveFlags(state, id);
        var allowed = {
            'bring-to-front': flags.canBringToFront, 'bring-forward': flags.canBringForward,
            'send-backward': flags.canSendBackward, 'send-to-back': flags.canSendToBack,
        };
        if (!allowed[action]) return null;
        var ids = stackIdsOf(state);
        var index = ids.indexOf(id);
        ids.splice(index, 1);
        var target = { 'bring-to-front': ids.length, 'bring-forward': index + 1,
            'send-backward': index - 1, 'send-to-back': 0 }[action];
        ids.splice(target, 0, id);
        return Object.assign({}, state, { overlayLayerOrder: orderWith(state, ids) });
    }

    function contextTarget(state, row) {
        var flags = moveFlags(state, row.id);
        return {
            id: row.id, kind: row.kind === 'image' ? mediaKind(row) : row.kind,
            selectKind: selectKindOf(row), label: layerLabel(row), locked: isLocked(row),
            original: row.kind === 'sarn' && row.id === SARN_LAYER,
            canBringToFront: flags.canBringToFront, canBringForward: flags.canBringForward,
            canSendBackward: flags.canSendBackward, canSendToBack: flags.canSendToBack,
        };
    }

    function withoutLayer(state, row) {
        if (row.kind === 'sarn' && row.id === SARN_LAYER) return null;
        var key = LIST_KEYS[row.kind];
        var removed = false;
        var list = state[key].filter(function (item) {
            if (removed || item !== row.item) return true;
            removed = true;
            return false;
        });
        if (!removed) return null;
        var next = Object.assign({}, state);
        next[key] = list;
        next.overlayLayerOrder = state.overlayLayerOrder.filter(function (id) {
            return String(id).trim() !== row.id;
        });
        return next;
    }

    // A copy of a layer just in front of it, offset a little so both show.
    function duplicatedLayer(state, row, newId, stageWidth, stageHeight) {
        var copy = Object.assign({}, row.item, { id: newId, locked: false });
        if (typeof row.item.name === 'string' && row.item.name.trim()) copy.name = row.item.name.trim() + ' Copy';
        if (row.kind === 'sarn') {
            copy.original = false;
            copy.panX = numberOr(row.item.panX, 0) + 24;
            copy.panY = numberOr(row.item.panY, 0) + 24;
        } else {
            copy.x = numberOr(row.item.x, 0.5) + 24 / Math.max(stageWidth, 1);
            copy.y = numberOr(row.item.y, 0.5) + 24 / Math.max(stageHeight, 1);
        }
        var key = LIST_KEYS[row.kind];
        var next = Object.assign({}, state);
        next[key] = state[key].concat([copy]);
        var ids = stackIdsOf(state);
        ids.splice(ids.indexOf(row.id) + 1, 0, newId);
        next.overlayLayerOrder = orderWith(state, ids);
        return next;
    }

    var STANDARD_FACES = [['100', 'Thin'], ['200', 'Extra Light'], ['300', 'Light'], ['400', 'Regular'],
        ['500', 'Medium'], ['600', 'Semi Bold'], ['700', 'Bold'], ['800', 'Extra Bold'], ['900', 'Black']];

    function newTextOverlay(id, number) {
        return {
            id: id, name: 'Text Overlay ' + (number < 10 ? '0' : '') + number, text: 'Type something',
            locked: false, opacity: 1, blendMode: 'normal', x: 0.5, y: 0.5, width: 0.5, height: 0.18,
            rotation: 0, fontFamily: 'Helvetica', fontSource: 'default',
            fallbackFamily: 'Arial, sans-serif', familyStack: 'Helvetica, Arial, sans-serif',
            faceKey: '700', faceLabel: 'Bold', fontWeight: '700', fontStyle: 'normal',
            fontStretch: 'normal', fontVariationSettings: 'normal',
            faces: STANDARD_FACES.map(function (face) {
                return { key: face[0], label: face[1], fontWeight: face[0], fontStyle: 'normal', fontStretch: 'normal' };
            }),
            axes: [], fontSize: 0.072, lineHeight: 0.07776, tracking: 0, allCaps: false,
            textAlign: 'left', color: '#111111',
        };
    }

    function withTextOverlay(state, id) {
        var next = Object.assign({}, state);
        next.textOverlays = state.textOverlays.concat([newTextOverlay(id, state.textOverlays.length + 1)]);
        var ids = stackIdsOf(state);
        ids.push(id);
        next.overlayLayerOrder = orderWith(state, ids);
        return next;
    }

    function newLayerId(prefix, random) {
        var hex = '';
        for (var index = 0; index < 32; index++) hex += Math.floor(random() * 16).toString(16);
        hex = hex.toUpperCase();
        return prefix + hex.slice(0, 8) + '-' + hex.slice(8, 12) + '-4' + hex.slice(13, 16) + '-' +
            '89AB'.charAt(Math.floor(random() * 4)) + hex.slice(17, 20) + '-' + hex.slice(20, 32);
    }

    // ---- reports ----------------------------------------------------------------------------

    function overlayStateMessage(state, reason, loadId) {
        var message = { type: 'overlay-state', state: state, reason: reason || 'update' };
        if (core.isLoadIdentifier(loadId)) message.nativeLoadID = loadId;
        return message;
    }

    // editing: the words of the text overlay being edited on the canvas, { overlayId, text },
    // while its editor is open; they name the load they were typed in.
    function overlayUIMessage(selection, openPanel, reason, anchor, target, editing, loadId) {
        var message = {
            type: 'overlay-ui-state',
            selectedOverlayId: selection ? selection.id : null,
            selectedOverlayKind: selection ? selection.kind : null,
            openPanel: openPanel || null,
            reason: reason || 'ui',
        };
        if (anchor) message.anchorRect = anchor;
        if (target) message.contextTarget = target;
        if (editing) {
            message.editingText = { overlayId: editing.overlayId, text: editing.text };
            if (core.isLoadIdentifier(loadId)) message.nativeLoadID = loadId;
        }
        return message;
    }

    Object.assign(core, {
        overlayLayers: {
            SARN_LAYER: SARN_LAYER,
            BACKGROUND_LAYER: BACKGROUND_LAYER,
            ORDER_ACTIONS: ORDER_ACTIONS,
            numberOr: numberOr,
            stateValue: overlayStateValue,
            isLocked: isLocked,
            isShown: isShown,
            mediaKind: mediaKind,
            selectKindOf: selectKindOf,
            label: layerLabel,
            geometry: layerGeometry,
            hitTest: hitTestLayers,
            frameToStage: frameToStage,
            handleSize: handleSize,
            handles: layerHandles,
            guides: layerGuides,
            guidesMessage: guidesMessage,
            moved: movedLayer,
            resized: resizedLayer,
            rotated: rotatedLayer,
            anchorRect: anchorRect,
            renderScale: renderScale,
            withChangedItem: withChangedItem,
            findRow: findRow,
            moveFlags: moveFlags,
            reordered: reorderedLayers,
            contextTarget: contextTarget,
            without: withoutLayer,
            duplicated: duplicatedLayer,
            withTextOverlay: withTextOverlay,
            newLayerId: newLayerId,
            stateMessage: overlayStateMessage,
            uiMessage: overlayUIMessage,
        },
    });
});
