/*
 * Copies of the tool's layer on the stage. The tool runs once, in its frame; a copy shows the
 * frame's latest picture of itself, placed, turned and blended as its own instance says. The
 * pictures are asked for one at a time, a frame apart, only while a copy is shown.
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

    var ORIGINAL = 'sarn-layer';

    // The instances to draw as copies: every shown sarn row but the original, with its place in
    // the stack.
    function toolCopyRows(stack) {
        var rows = [];
        stack.forEach(function (row, index) {
            if (row.kind !== 'sarn' || row.id === ORIGINAL) return;
            var style = core.sarnLayerStyle(row.item);
            if (!style.visible) return;
            rows.push({ id: row.id, zIndex: index + 1, style: style });
        });
        return rows;
    }

    // host: { window, parent (the element the copies go in), stageSize(),
    //         captureLayer(size) → Promise<ImageBitmap|null> }
    function createToolCopies(host) {
        var page = host.window.document;
        var copies = {};
        var running = false;

        function element(id) {
            if (copies[id]) return copies[id];
            var canvas = page.createElement('canvas');
            canvas.className = 'sarn-tool-copy';
            host.parent.appendChild(canvas);
            copies[id] = canvas;
            return canvas;
        }

        function hasCopies() {
            return Object.keys(copies).length > 0;
        }

        function paint(bitmap) {
            Object.keys(copies).forEach(function (id) {
                var canvas = copies[id];
                if (canvas.width !== bitmap.width || canvas.height !== bitmap.height) {
                    canvas.width = bitmap.width;
                    canvas.height = bitmap.height;
                }
                var context = canvas.getContext('2d');
                context.clearRect(0, 0, canvas.width, canvas.height);
                context.drawImage(bitmap, 0, 0);
            });
        }

        // One picture in flight; the next is asked for on the frame after it was painted.
        function refresh() {
            if (!hasCopies()) {
                running = false;
                return;
            }
            running = true;
            var size = host.stageSize();
            var wanted = {
                width: Math.max(1, Math.round(size.width)),
                height: Math.max(1, Math.round(size.height)),
            };
            host.captureLayer(wanted).then(function (bitmap) {
                if (bitmap) {
                    paint(bitmap);
                    bitmap.close();
                }
                host.window.requestAnimationFrame(refresh);
            });
        }

        // The copies of this stack: made, placed and stacked; those no longer there removed.
        function update(stack) {
            var kept = {};
            toolCopyRows(stack).forEach(function (row) {
                kept[row.id] = true;
                var style = element(row.id).style;
                style.zIndex = String(row.zIndex);
                style.opacity = String(row.style.opacity);
                style.mixBlendMode = row.style.blendMode;
                style.borderRadius = row.style.cornerRadius + 'px';
                style.transform = row.style.transform;
            });
            Object.keys(copies).forEach(function (id) {
                if (kept[id]) return;
                copies[id].remove();
                delete copies[id];
            });
            if (hasCopies() && !running) refresh();
        }

        return { update: update };
    }

    Object.assign(core, {
        toolCopyRows: toolCopyRows,
        createToolCopies: createToolCopies,
    });
});
