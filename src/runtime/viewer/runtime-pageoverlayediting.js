/*
 * Overlay editing on the page: pointer gestures on the stage handed to the overlay editor, the
 * selected layer's frame and handles drawn in the guide layer, the canvas menu, the words of a
 * text typed in place on the stage, and the picture or video a user picks to replace an image
 * overlay's media.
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

    // The words of an element being typed in: its text, a line break for each <br> and between
    // blocks the browser may have made of a pressed Return.
    function typedText(node) {
        var text = '';
        node.childNodes.forEach(function (child, index) {
            if (child.nodeType === 3) {
                text += child.data;
            } else if (child.nodeName === 'BR') {
                // A last <br> only holds an empty last line open.
                if (index < node.childNodes.length - 1) text += '\n';
            } else if (child.nodeType === 1) {
                if (child.nodeName === 'DIV' || child.nodeName === 'P') {
                    if (text && text.charAt(text.length - 1) !== '\n') text += '\n';
                }
                text += typedText(child);
            }
        });
        return text;
    }

    // host: { window, stage, guideLayer, element(tag, className, parent), postNative(body),
    //         currentLoad(), redraw(), textElement(id) (the drawn text's { box, media }) }
    function createPageOverlayEditing(host) {
        var page = host.window.document;
        var stage = host.stage;
        var layers = core.overlayLayers;
        var gesturePointer = null;

        function editingEnabled() {
            return page.documentElement.dataset.sarnOverlayEditing !== 'locked';
        }

        function stageSize() {
            return { width: stage.clientWidth, height: stage.clientHeight };
        }

        function stagePoint(event) {
            var rect = stage.getBoundingClientRect();
            return { x: event.clientX - rect.left, y: event.clientY - rect.top };
        }

        function measureMedia(mime, url, done) {
            var media = page.createElement(/^video\//.test(mime) ? 'video' : 'img');
            media.onerror = function () { done(0, 0); };
            if (media.tagName === 'VIDEO') {
                media.muted = true;
                media.onloadedmetadata = function () { done(media.videoWidth, media.videoHeight); };
            } else {
                media.onload = function () { done(media.naturalWidth, media.naturalHeight); };
            }
            media.src = url;
        }

        var editor = null;
        // The text whose words are open for typing: its drawn element and what listens to it.
        var typing = null;

        function openTextEditor(id) {
            closeTextEditor();
            var entry = host.textElement(id);
            if (!entry) return;
            var words = entry.media;
            var listeners = {
                input: function () { editor.typeText(typedText(words)); },
                keydown: function (event) {
                    // Escape ends the typing; the keys go nowhere else while words are typed.
                    event.stopPropagation();
                    if (event.key === 'Escape') {
                        event.preventDefault();
                        editor.endTextEditing();
                    }
                },
                blur: function () { editor.endTextEditing(); },
            };
            typing = { entry: entry, listeners: listeners };
            entry.editing = true;
            entry.box.classList.add('is-editing-text');
            words.contentEditable = 'plaintext-only';
            words.spellcheck = false;
            Object.keys(listeners).forEach(function (name) { words.addEventListener(name, listeners[name]); });
            words.focus();
            // The words are chosen whole, so typing replaces them.
            var range = page.createRange();
            range.selectNodeContents(words);
            var selection = host.window.getSelection();
            selection.removeAllRanges();
            selection.addRange(range);
        }

        function closeTextEditor() {
            if (!typing) return;
            var entry = typing.entry;
            var words = entry.media;
            var listeners = typing.listeners;
            typing = null;
            Object.keys(listeners).forEach(function (name) { words.removeEventListener(name, listeners[name]); });
            words.contentEditable = 'false';
            entry.editing = false;
            entry.box.classList.remove('is-editing-text');
            if (page.activeElement === words) words.blur();
            host.window.getSelection().removeAllRanges();
        }

        // A new picture or video for an image overlay, from a file the user picks.
        function chooseReplacementMedia(id) {
            var input = page.createElement('input');
            input.type = 'file';
            input.accept = 'image/*,video/*';
            input.addEventListener('change', function () {
                var file = input.files && input.files[0];
                if (!file || !/^(image|video)\//.test(file.type)) return;
                var reader = new FileReader();
                reader.onload = function () {
                    var url = String(reader.result || '');
                    if (url.length > core.LIMITS.dataUrlLength) return;
                    measureMedia(file.type, url, function (width, height) {
                        editor.replaceMedia(id, file.type, url, width, height);
                    });
                };
                reader.readAsDataURL(file);
            });
            input.click();
            return true;
        }

        editor = core.createOverlayEditor({
            stageSize: stageSize,
            renderScale: function () {
                var size = stageSize();
                var settings = core.readRenderSettings(host.window.__sarnRenderSettings);
                var ratio = core.effectiveDevicePixelRatio(settings.devicePixelRatio,
                    host.window.devicePixelRatio);
                return layers.renderScale(settings.outputSize, size.width, size.height, ratio);
            },
            editingEnabled: editingEnabled,
            loadId: function () {
                var load = host.currentLoad();
                return load ? load.id : null;
            },
            post: host.postNative,
            redraw: function () { host.redraw(); },
            random: Math.random,
            chooseMedia: chooseReplacementMedia,
            later: function (callback, milliseconds) {
                var timer = host.window.setTimeout(callback, milliseconds);
                return function () { host.window.clearTimeout(timer); };
            },
            openTextEditor: openTextEditor,
            closeTextEditor: closeTextEditor,
        });

        function guideElement(className, parent, left, top, width, height) {
            var node = host.element('div', className, parent);
            node.style.left = left + 'px';
            node.style.top = top + 'px';
            node.style.width = width + 'px';
            node.style.height = height + 'px';
            return node;
        }

        // The selected layer's frame, corner handles and rotate handle, over every layer: hit
        // targets in the page that draw nothing (the page's picture is the tool's), and their
        // places told to the window, which draws them over the canvas.
        var toldGuides = '';
        function tellGuides(guides) {
            var load = host.currentLoad();
            var loadId = load ? load.id : null;
            var text = JSON.stringify([loadId, guides]);
            if (text === toldGuides) return;
            toldGuides = text;
            host.postNative(layers.guidesMessage(guides, loadId));
        }

        function drawGuides() {
            var guideLayer = host.guideLayer;
            while (guideLayer.firstChild) guideLayer.removeChild(guideLayer.firstChild);
            var row = editor.selectedRow();
            if (!row || !editingEnabled() || layers.isLocked(row) || !layers.isShown(row)) {
                tellGuides(null);
                return;
            }
            var size = stageSize();
            var guides = layers.guides(row, size.width, size.height, editor.textEditingId === row.id);
            var line = guides.line + 'px';
            var frame = guideElement('sarn-overlay-frame', guideLayer, guides.x, guides.y,
                guides.width, guides.height);
            frame.style.transform = 'rotate(' + guides.rotation + 'deg)';
            frame.style.borderWidth = line;
            // Words being typed keep their frame but no handles: presses in them place the caret.
            if (guides.typing) {
                frame.classList.add('is-typing');
            } else {
                guides.handles.forEach(function (point) {
                    var node = guideElement('sarn-overlay-handle' +
                        (point.name === 'rotate' ? ' is-rotate' : ''), guideLayer,
                        point.x - guides.handle / 2, point.y - guides.handle / 2, guides.handle,
                        guides.handle);
                    node.dataset.sarnHandle = point.name;
                    node.style.borderWidth = line;
                });
            }
            tellGuides(guides);
        }

        stage.addEventListener('pointerdown', function (event) {
            if (event.button !== 0 || gesturePointer !== null) return;
            // A press in the words being typed is the browser's: it places the caret.
            if (typing && typing.entry.media.contains(event.target)) return;
            var handle = event.target && event.target.dataset ? event.target.dataset.sarnHandle : null;
            if (!editor.pointerDown(stagePoint(event), handle || null)) return;
            gesturePointer = event.pointerId;
            event.preventDefault();
            try {
                stage.setPointerCapture(event.pointerId);
            } catch (ignored) {
                // a pointer already gone ends the gesture by itself
            }
        });

        stage.addEventListener('pointermove', function (event) {
            if (event.pointerId === gesturePointer) editor.pointerMove(stagePoint(event), event.shiftKey);
        });

        stage.addEventListener('pointerup', function (event) {
            if (event.pointerId !== gesturePointer) return;
            gesturePointer = null;
            editor.pointerUp();
        });

        stage.addEventListener('pointercancel', function (event) {
            if (event.pointerId !== gesturePointer) return;
            gesturePointer = null;
            editor.cancelGesture();
        });

        // A double click on a text opens its words for typing.
        stage.addEventListener('dblclick', function (event) {
            if (typing && typing.entry.media.contains(event.target)) return;
            if (editor.beginTextEditingAt(stagePoint(event))) event.preventDefault();
        });

        // The page losing the keyboard (a click in the application's panels) ends the typing.
        host.window.addEventListener('blur', function () { editor.endTextEditing(); });

        // The application shows the canvas menu natively; a page without it keeps the browser's.
        stage.addEventListener('contextmenu', function (event) {
            if (host.window.__sarnUseNativeOverlayPanels !== true) return;
            event.preventDefault();
            editor.contextMenuAt(stagePoint(event));
        });

        // Overlay editing is off while a recording runs or in a locked package: no gesture goes on.
        new host.window.MutationObserver(function () {
            if (!editingEnabled()) {
                gesturePointer = null;
                editor.cancelGesture();
                editor.endTextEditing();
            }
            host.redraw();
        }).observe(page.documentElement, {
            attributes: true, attributeFilter: ['data-sarn-overlay-editing'],
        });

        return {
            editor: editor,
            editingEnabled: editingEnabled,
            drawGuides: drawGuides,
            // A new document or state: a gesture of the old one goes no further.
            forgetGesture: function () { gesturePointer = null; },
        };
    }

    Object.assign(core, { createPageOverlayEditing: createPageOverlayEditing });
});
