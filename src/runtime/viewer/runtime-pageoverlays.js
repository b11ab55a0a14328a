/*
 * The stage background and the overlays on the page: each image, video and text overlay an
 * element of the visual layer, placed, stacked and styled as the overlay state says, the tool's
 * own layer among them, and the post effects over their pictures. The state rules are
 * runtime-overlays.js's; this holds the browser side.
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

    // host: { page, stage, backdrop, visualLayer, frameHolder, element(tag, className, parent),
    //         currentLoad(), editing() (the page's overlay editing), toolCopies() (or null) }
    function createPageOverlays(host) {
        var page = host.page;

        // The overlay state as it is drawn, read from the editor's state at every drawing.
        var overlays = core.readOverlayState(null);
        var overlayElements = {};

        function mediaElement(row) {
            var source = core.overlayMediaSource(row.item);
            if (!source) return null;
            var cached = overlayElements[row.id];
            if (cached && cached.kind === source.kind && cached.url === source.url) return cached;
            if (cached) cached.box.remove();
            var box = host.element('div', 'sarn-overlay-item sarn-overlay-media', host.visualLayer);
            var media = host.element(source.kind === 'video' ? 'video' : 'img', null, box);
            if (source.kind === 'video') {
                media.muted = true;
                media.loop = true;
                media.autoplay = true;
                media.playsInline = true;
            } else {
                media.alt = '';
                media.draggable = false;
            }
            media.src = source.url;
            overlayElements[row.id] = {
                kind: source.kind, url: source.url, box: box, media: media,
            };
            return overlayElements[row.id];
        }

        function textElement(row) {
            var cached = overlayElements[row.id];
            if (cached && cached.kind === 'text') return cached;
            if (cached) cached.box.remove();
            var box = host.element('div', 'sarn-overlay-item sarn-overlay-text', host.visualLayer);
            overlayElements[row.id] = {
                kind: 'text', box: box, media: host.element('div', null, box),
            };
            return overlayElements[row.id];
        }

        function placeBox(style, box) {
            style.left = box.left + 'px';
            style.top = box.top + 'px';
            style.width = box.width + 'px';
            style.height = box.height + 'px';
            style.transform = 'rotate(' + box.rotation + 'deg)';
            style.opacity = String(box.opacity);
            style.borderRadius = box.cornerRadius + 'px';
            style.visibility = box.visible ? 'visible' : 'hidden';
        }

        function drawText(entry, item, stageWidth) {
            var text = core.textOverlayStyle(item, stageWidth);
            var style = entry.media.style;
            style.fontFamily = text.fontFamily;
            style.fontWeight = text.fontWeight;
            style.fontStyle = text.fontStyle;
            style.fontStretch = text.fontStretch;
            style.fontVariationSettings = text.fontVariationSettings;
            style.fontSize = text.fontSize + 'px';
            style.lineHeight = text.lineHeight + 'px';
            style.letterSpacing = text.letterSpacing + 'em';
            style.textTransform = text.textTransform;
            style.textAlign = text.textAlign;
            style.color = text.color;
            // Words being typed are the editor's own until the typing ends.
            if (!entry.editing && entry.media.textContent !== text.text) {
                entry.media.textContent = text.text;
            }
        }

        function drawSarnLayer(item, zIndex) {
            var layer = core.sarnLayerStyle(item);
            var style = host.frameHolder.style;
            style.zIndex = String(zIndex);
            style.visibility = layer.visible ? 'visible' : 'hidden';
            style.opacity = String(layer.opacity);
            style.mixBlendMode = layer.blendMode;
            style.borderRadius = layer.cornerRadius + 'px';
            style.transform = layer.transform;
        }

        // The post effects over the overlays' pictures and texts: the pass draws over the tool's
        // canvas only, so the page filters what it lays over it itself.
        var OVERLAY_FILTER_ID = '__sarnOverlayPostFilter';
        var overlayFilter = { key: 'null', svg: null };

        // The CSS filter value of the overlays' effects, '' while none is on.
        function overlayFilterValue() {
            return overlayFilter.svg ? 'url(#' + OVERLAY_FILTER_ID + ')' : '';
        }

        function updateOverlayFilter() {
            var load = host.currentLoad();
            var primitives = core.postEffectFilter(core.postEffectStages(overlays.postEffects,
                load ? load.postEffectOrder : []), false);
            var key = JSON.stringify(primitives);
            if (key !== overlayFilter.key) {
                overlayFilter.key = key;
                if (overlayFilter.svg) overlayFilter.svg.remove();
                overlayFilter.svg = primitives
                    ? page.body.appendChild(core.postEffectFilterElement(page, primitives,
                        OVERLAY_FILTER_ID))
                    : null;
            }
            return overlayFilterValue();
        }

        function draw() {
            var editing = host.editing();
            overlays = core.readOverlayState(editing.editor.value);
            var effectFilter = updateOverlayFilter();
            host.backdrop.style.background = core.stageBackgroundCss(overlays.stage);
            var width = host.stage.clientWidth;
            var height = host.stage.clientHeight;
            var kept = {};
            var editable = editing.editingEnabled();
            var stack = core.stackLayers(overlays, editing.editor.textEditingId);
            // The copies of the tool's layer show the frame's pictures (the page's capture below).
            var toolCopies = host.toolCopies();
            if (toolCopies) toolCopies.update(stack);
            stack.forEach(function (row, index) {
                if (row.kind === 'sarn') {
                    if (row.id === 'sarn-layer') drawSarnLayer(row.item, index + 1);
                    return;
                }
                var entry = row.kind === 'image' ? mediaElement(row) : textElement(row);
                if (!entry) return;
                kept[row.id] = true;
                var box = core.overlayBox(row.item, width, height,
                    row.kind === 'text' ? 0.18 : 0.36);
                placeBox(entry.box.style, box);
                entry.box.style.zIndex = String(index + 1);
                entry.box.style.mixBlendMode = core.blendMode(row.item.blendMode);
                // Locked layers let clicks through to what lies below them.
                entry.box.classList.toggle('is-editable',
                    editable && !core.overlayLayers.isLocked(row));
                if (row.kind === 'text') drawText(entry, row.item, width);
                else entry.media.style.objectFit = core.objectFit(row.item.fitMode);
                entry.media.style.filter = effectFilter;
            });
            Object.keys(overlayElements).forEach(function (id) {
                if (kept[id]) return;
                overlayElements[id].box.remove();
                delete overlayElements[id];
            });
            editing.drawGuides();
        }

        return {
            // The overlay state as it was drawn last.
            state: function () { return overlays; },
            draw: draw,
            placeBox: placeBox,
            filterValue: overlayFilterValue,
            media: function (id) { return overlayElements[id] ? overlayElements[id].media : null; },
            textEntry: function (id) {
                var entry = overlayElements[id];
                return entry && entry.kind === 'text' ? entry : null;
            },
        };
    }

    Object.assign(core, { createPageOverlays: createPageOverlays });
});
