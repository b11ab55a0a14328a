/*
 * Editing overlays on the canvas: the page's editor of the overlay state, driven by pointer
 * events and the application's commands, over the layer rules of runtime-overlaylayers.js.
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

    var isFiniteNumber = core.isFiniteNumber;
    var isObject = core.isObject;
    var layers = core.overlayLayers;
    var BACKGROUND_LAYER = layers.BACKGROUND_LAYER;
    var ORDER_ACTIONS = layers.ORDER_ACTIONS;
    var SARN_LAYER = layers.SARN_LAYER;
    var anchorRect = layers.anchorRect;
    var contextTarget = layers.contextTarget;
    var duplicatedLayer = layers.duplicated;
    var findRow = layers.findRow;
    var frameToStage = layers.frameToStage;
    var handleSize = layers.handleSize;
    var hitTestLayers = layers.hitTest;
    var isLocked = layers.isLocked;
    var isShown = layers.isShown;
    var layerGeometry = layers.geometry;
    var layerHandles = layers.handles;
    var layerLabel = layers.label;
    var mediaKind = layers.mediaKind;
    var moveFlags = layers.moveFlags;
    var movedLayer = layers.moved;
    var newLayerId = layers.newLayerId;
    var numberOr = layers.numberOr;
    var overlayStateMessage = layers.stateMessage;
    var overlayStateValue = layers.stateValue;
    var overlayUIMessage = layers.uiMessage;
    var renderScale = layers.renderScale;
    var reorderedLayers = layers.reordered;
    var resizedLayer = layers.resized;
    var rotatedLayer = layers.rotated;
    var selectKindOf = layers.selectKindOf;
    var withChangedItem = layers.withChangedItem;
    var withTextOverlay = layers.withTextOverlay;
    var withoutLayer = layers.without;

    var ID_PREFIX = { image: 'image-overlay-', text: 'text-overlay-', sarn: 'sarn-instance-' };
    // How long a click on a text waits for the second click of a double click (which edits its
    // words) before its options panel opens: the panel hangs over the words it would hide.
    var DOUBLE_CLICK_MS = 400;

    function layerIdOf(item) {
        if (!isObject(item)) return null;
        if (typeof item.id === 'string') return item.id.trim() || null;
        return isFiniteNumber(item.id) ? String(item.id) : null;
    }

    /*
     * The page's overlay editor: the state, the selection, the gesture under way, the panel last
     * asked for and the text whose words are being typed, driven by pointer events, the words
     * typed and the application's commands. The host is the page: stageSize(), renderScale(),
     * editingEnabled(), loadId(), post(message), redraw(), random(), chooseMedia(id),
     * later(callback, milliseconds) (which answers a function that calls it off) and
     * openTextEditor(id) and closeTextEditor(id), which put the words of a text in and out of
     * editing on the stage.
     */
    function createOverlayEditor(host) {
        var value = overlayStateValue(null);
        var editor = { selection: null, gesture: null, openPanel: null, textEdit: null, pendingOptions: null };

        function stack() {
            return core.stackLayers(core.readOverlayState(value));
        }

        function textItemOf(id) {
            for (var index = 0; index < value.textOverlays.length; index++) {
                if (layerIdOf(value.textOverlays[index]) === id) return value.textOverlays[index];
            }
            return null;
        }

        // The words being typed, for the application: { overlayId, text }, or null.
        function editingReport() {
            var editing = editor.textEdit;
            var item = editing ? textItemOf(editing.id) : null;
            if (!item) return null;
            var words = item.text;
            return { overlayId: editing.id, text: typeof words === 'string' ? words : words === undefined || words === null ? '' : String(words) };
        }

        function cancelPendingOptions() {
            if (!editor.pendingOptions) return;
            var cancel = editor.pendingOptions;
            editor.pendingOptions = null;
            cancel();
        }

        function selectedRow() {
            if (!editor.selection || editor.selection.kind === 'background') return null;
            return findRow(value, editor.selection.id);
        }

        function anchorOf(row) {
            var size = host.stageSize();
            var scale = host.renderScale();
            return anchorRect(layerGeometry(row, size.width, size.height), scale.x, scale.y);
        }

        function setValue(next) {
            value = next;
            host.redraw();
        }

        function postState(reason) {
            host.post(overlayStateMessage(value, reason, host.loadId()));
        }

        function postUI(openPanel, reason, row, target) {
            if (openPanel === 'options' || openPanel === 'layers' || openPanel === 'effects') {
                editor.openPanel = openPanel;
            } else if (openPanel === 'context' || (reason === 'options' && editor.openPanel === 'options')) {
                editor.openPanel = null;
            }
            host.post(overlayUIMessage(editor.selection, openPanel, reason, row ? anchorOf(row) : null,
                target || null, editingReport(), host.loadId()));
        }

        function select(row) {
            editor.selection = row ? { id: row.id, kind: selectKindOf(row) } : null;
            host.redraw();
        }

        // An empty press ends the selection; the reason closes the options panel.
        function clearSelection() {
            endTextEditing();
            cancelPendingOptions();
            if (!editor.selection) return;
            select(null);
            postUI(null, 'options');
        }

        // ---- the words of a text, typed on the stage ----

        // A double click on a text opens its words for typing, as drawing tools do. The options
        // panel closes: it would lie over them.
        function beginTextEditingAt(point) {
            if (!host.editingEnabled()) return false;
            var size = host.stageSize();
            var selected = selectedRow();
            var hit = hitTestLayers(stack(), point, size.width, size.height,
                { selectedId: selected ? selected.id : null });
            if (!hit || hit.kind !== 'text') return false;
            if (editor.textEdit && editor.textEdit.id === hit.id) return true;
            endTextEditing();
            cancelPendingOptions();
            editor.gesture = null;
            editor.selection = { id: hit.id, kind: 'text' };
            editor.textEdit = { id: hit.id };
            if (editor.openPanel === 'options') editor.openPanel = null;
            host.redraw();
            host.openTextEditor(hit.id);
            postUI(null, 'options', hit);
            return true;
        }

        // The words as they stand in the editor, each change reported: the application writes
        // them as they come, one undo step for the whole editing.
        function typeText(text) {
            var editing = editor.textEdit;
            if (!editing || typeof text !== 'string') return false;
            var next = withChangedItem(value, 'text', editing.id, { text: text });
            if (!next) return false;
            setValue(next);
            postUI(null, 'typing', findRow(value, editing.id));
            return true;
        }

        // Escape, a press elsewhere or the editor losing the keyboard ends it. A text left
        // without words is no layer any more: the application removes it, in the same step.
        function endTextEditing() {
            var editing = editor.textEdit;
            if (!editing) return false;
            editor.textEdit = null;
            host.closeTextEditor(editing.id);
            var row = findRow(value, editing.id);
            if (!row && editor.selection && editor.selection.id === editing.id) editor.selection = null;
            host.redraw();
            postUI(null, 'typed', row);
            return true;
        }

        function edit(next) {
            if (!next) return false;
            setValue(next);
            postState('update');
            return true;
        }

        function showOptions(row, reason) {
            select(row);
            postUI('options', reason, row);
            return true;
        }

        function togglePanel(panel) {
            var open = editor.openPanel === panel ? null : panel;
            editor.openPanel = open;
            host.post(overlayUIMessage(editor.selection, open, panel, null, null, editingReport(),
                host.loadId()));
            return true;
        }

        // ---- gestures ----

        function pointerDown(point, handle) {
            if (!host.editingEnabled() || editor.gesture) return false;
            if (editor.textEdit) {
                // A press in the words being typed places the caret; anywhere else ends the typing.
                var size0 = host.stageSize();
                var editing = findRow(value, editor.textEdit.id);
                if (editing && hitTestLayers([editing], point, size0.width, size0.height, {})) return false;
                endTextEditing();
            }
            cancelPendingOptions();
            var selected = selectedRow();
            if (handle && selected && !isLocked(selected)) {
                editor.gesture = { mode: handle, row: selected, start: point, startValue: value, moved: false };
                return true;
            }
            var size = host.stageSize();
            var hit = hitTestLayers(stack(), point, size.width, size.height,
                { selectedId: selected ? selected.id : null });
            if (!hit) {
                clearSelection();
                return false;
            }
            if (!editor.selection || editor.selection.id !== hit.id) select(hit);
            editor.gesture = { mode: 'move', row: hit, start: point, startValue: value, moved: false };
            return true;
        }

        function gestureChanges(gesture, point, snaps) {
            var size = host.stageSize();
            if (gesture.mode === 'move') {
                return movedLayer(gesture.row, point.x - gesture.start.x, point.y - gesture.start.y,
                    size.width, size.height);
            }
            if (gesture.mode === 'rotate') return rotatedLayer(gesture.row, point, size.width, size.height, snaps);
            return resizedLayer(gesture.row, gesture.mode, point, size.width, size.height);
        }

        function pointerMove(point, snaps) {
            var gesture = editor.gesture;
            if (!gesture) return;
            // A press that stays within a few pixels is a click, not a drag.
            if (!gesture.moved && Math.abs(point.x - gesture.start.x) + Math.abs(point.y - gesture.start.y) < 3) return;
            gesture.moved = true;
            var next = withChangedItem(gesture.startValue, gesture.row.kind, gesture.row.id,
                gestureChanges(gesture, point, snaps));
            if (next) setValue(next);
        }

        function pointerUp() {
            var gesture = editor.gesture;
            if (!gesture) return;
            editor.gesture = null;
            var row = findRow(value, gesture.row.id);
            if (gesture.moved) {
                // One gesture, one report: the application records it as one undo step.
                postState('update');
                postUI(null, 'transform', row);
            } else if (gesture.mode === 'move' && row && row.kind === 'text') {
                // The panel waits for a second click, which would edit the words instead.
                postUI(null, 'options', row);
                editor.pendingOptions = host.later(function () {
                    editor.pendingOptions = null;
                    var now = findRow(value, row.id);
                    if (now && !editor.textEdit && editor.selection && editor.selection.id === row.id) {
                        postUI('options', 'select', now);
                    }
                }, DOUBLE_CLICK_MS);
            } else if (gesture.mode === 'move' && row) {
                postUI('options', 'select', row);
            }
        }

        // A gesture that did not end as one (the pointer lost, editing locked) leaves the state
        // it started from.
        function cancelGesture() {
            var gesture = editor.gesture;
            if (!gesture) return;
            editor.gesture = null;
            if (gesture.moved) setValue(gesture.startValue);
        }

        // The application shows the menu natively; the page never draws one.
        function contextMenuAt(point) {
            if (!host.editingEnabled()) return;
            var size = host.stageSize();
            var hit = hitTestLayers(stack(), point, size.width, size.height,
                { includeLocked: true, includeTool: true });
            postUI('context', 'context', hit, hit ? contextTarget(value, hit) : null);
        }

        // A press on the tool itself, reported by its frame in the frame's own pixels.
        function framePointer(message) {
            if (!host.editingEnabled()) return;
            if (message.kind === 'pointer') {
                if (message.button === 0) clearSelection();
                return;
            }
            var size = host.stageSize();
            var tool = findRow(value, SARN_LAYER);
            contextMenuAt(tool ? frameToStage(tool, message, size.width, size.height) : message);
        }

        // ---- commands ----

        function contextAction(action, row) {
            var size = host.stageSize();
            var selected = !!editor.selection && editor.selection.id === row.id;
            if (ORDER_ACTIONS.indexOf(action) >= 0) return edit(reorderedLayers(value, row.id, action));
            switch (action) {
            case 'toggle-select':
                if (selected) {
                    clearSelection();
                    return true;
                }
                return !isLocked(row) && showOptions(row, 'select');
            case 'toggle-lock':
                var locking = !isLocked(row);
                edit(withChangedItem(value, row.kind, row.id, { locked: locking }));
                if (locking && selected) clearSelection();
                return true;
            case 'duplicate':
                var id = newLayerId(ID_PREFIX[row.kind], host.random);
                if (!edit(duplicatedLayer(value, row, id, size.width, size.height))) return false;
                var copy = findRow(value, id);
                return copy && row.kind !== 'sarn' ? showOptions(copy, 'duplicate') : true;
            case 'delete':
                if (!edit(withoutLayer(value, row))) return false;
                if (selected) clearSelection();
                return true;
            case 'replace':
                return row.kind === 'image' && host.chooseMedia(row.id);
            default:
                return false;
            }
        }

        function command(checked) {
            // The application asks for something else: the words typed so far stay.
            endTextEditing();
            cancelPendingOptions();
            var row = checked.overlayId ? findRow(value, checked.overlayId) : null;
            switch (checked.action) {
            case 'toggleLayers':
                return togglePanel('layers');
            case 'togglePostEffects':
                return togglePanel('effects');
            case 'focusSelectedOptions':
                var selected = selectedRow();
                return !!selected && showOptions(selected, 'focusSelectedOptions');
            case 'selectOverlay':
                // The application chose the layer already: the page follows and tells where it is.
                if (checked.overlayId === BACKGROUND_LAYER || checked.overlayKind === 'background') {
                    editor.selection = { id: BACKGROUND_LAYER, kind: 'background' };
                    host.redraw();
                    return true;
                }
                if (!row || isLocked(row)) return false;
                select(row);
                postUI(null, 'selectOverlay', row);
                return true;
            }
            // The rest edit the overlays, which stays off while editing is locked.
            if (!host.editingEnabled()) return false;
            if (checked.action === 'addText') {
                var id = newLayerId(ID_PREFIX.text, host.random);
                edit(withTextOverlay(value, id));
                return showOptions(findRow(value, id), 'addText');
            }
            if (checked.action === 'performContextAction' && row) return contextAction(checked.contextAction, row);
            return false;
        }

        // New media for an image overlay: the box keeps its width and takes the media's shape.
        function replaceMedia(id, mime, url, naturalWidth, naturalHeight) {
            var row = findRow(value, id);
            if (!row || row.kind !== 'image' || !core.overlayMediaSource({ dataUrl: url })) return false;
            var width = isFiniteNumber(naturalWidth) && naturalWidth > 0 ? naturalWidth : 0;
            var height = isFiniteNumber(naturalHeight) && naturalHeight > 0 ? naturalHeight : 0;
            var changes = {
                dataUrl: url, mime: mime, mediaType: /^video\//.test(mime) ? 'video' : 'image',
                naturalWidth: width, naturalHeight: height,
            };
            var boxWidth = numberOr(row.item.width, 0.36);
            if (width > 0 && height > 0 && boxWidth > 0) changes.height = boxWidth * height / width;
            return edit(withChangedItem(value, 'image', id, changes));
        }

        // The application's state wins over a gesture under way; a selection whose layer is
        // gone or locked now ends.
        function receiveState(state) {
            endTextEditing();
            editor.gesture = null;
            setValue(overlayStateValue(state));
            var selection = editor.selection;
            if (selection && selection.kind !== 'background') {
                var row = selectedRow();
                if (!row || isLocked(row)) clearSelection();
            }
        }

        // A new document: its overlays, nothing selected, no gesture.
        function loadDocument(document) {
            cancelPendingOptions();
            if (editor.textEdit) host.closeTextEditor(editor.textEdit.id);
            editor.textEdit = null;
            editor.selection = null;
            editor.gesture = null;
            editor.openPanel = null;
            setValue(overlayStateValue(document));
        }

        return {
            get value() { return value; },
            get selection() { return editor.selection; },
            get openPanel() { return editor.openPanel; },
            get isDragging() { return !!editor.gesture; },
            get textEditingId() { return editor.textEdit ? editor.textEdit.id : null; },
            selectedRow: selectedRow,
            beginTextEditingAt: beginTextEditingAt,
            typeText: typeText,
            endTextEditing: endTextEditing,
            pointerDown: pointerDown,
            pointerMove: pointerMove,
            pointerUp: pointerUp,
            cancelGesture: cancelGesture,
            contextMenuAt: contextMenuAt,
            framePointer: framePointer,
            command: command,
            replaceMedia: replaceMedia,
            receiveState: receiveState,
            loadDocument: loadDocument,
        };
    }

    // The command as the page takes it: known keys only, texts cut to size.
    function checkedOverlayCommand(command) {
        if (!isObject(command) || typeof command.action !== 'string') return null;
        var text = function (value, limit) { return typeof value === 'string' ? value.trim().slice(0, limit) : ''; };
        return {
            action: command.action.slice(0, 64),
            overlayId: text(command.overlayId, 256),
            overlayKind: text(command.overlayKind, 64),
            contextAction: text(command.contextAction, 64),
        };
    }

    Object.assign(core, {
        createOverlayEditor: createOverlayEditor,
        checkedOverlayCommand: checkedOverlayCommand,
    });
});
