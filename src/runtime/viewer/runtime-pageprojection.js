/*
 * The projection layer of the page: while the projector state is on, a black layer over the
 * whole window shows each canvas surface as the stage's picture pinned to its four corners (a
 * CSS matrix3d, so the compositor does the perspective per pixel), each mask as its quad filled
 * in its colour, and in wireframe mode the outlines alone. The first surface of the list is on
 * top. The tool keeps running in its frame underneath; its pictures are asked for one at a time,
 * a frame apart, only while a canvas surface is shown.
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

    var SVG = 'http://www.w3.org/2000/svg';

    // host: { window, parent (the element the layer goes in), stageSize(),
    //         captureLayer(size) → Promise<ImageBitmap|null>, drawFrame(canvas, bitmap) }
    function createProjection(host) {
        var view = host.window;
        var page = view.document;
        var state = core.readProjectorState(null);
        var layer = null;
        var outline = null;
        // Keyed by surface id, with no inherited keys.
        var pictures = Object.create(null);
        var running = false;

        function removeLayer() {
            if (layer) layer.remove();
            layer = null;
            outline = null;
            pictures = Object.create(null);
        }

        function ensureLayer() {
            if (layer) return;
            layer = page.createElement('div');
            layer.className = 'sarn-projection-layer';
            outline = page.createElementNS(SVG, 'svg');
            outline.setAttribute('class', 'sarn-projection-outlines');
            layer.appendChild(outline);
            host.parent.appendChild(layer);
        }

        function picture(id) {
            if (pictures[id]) return pictures[id];
            var canvas = page.createElement('canvas');
            canvas.className = 'sarn-projection-surface';
            pictures[id] = canvas;
            return canvas;
        }

        function hasPictures() {
            return Object.keys(pictures).length > 0;
        }

        // One picture in flight, drawn once with the stage around it and copied to every surface.
        function refresh() {
            if (!hasPictures()) {
                running = false;
                return;
            }
            running = true;
            var size = host.stageSize();
            var wanted = { width: Math.max(1, Math.round(size.width)), height: Math.max(1, Math.round(size.height)) };
            host.captureLayer(wanted).then(function (bitmap) {
                var ids = Object.keys(pictures);
                if (bitmap && ids.length) {
                    var first = pictures[ids[0]];
                    host.drawFrame(first, bitmap);
                    ids.slice(1).forEach(function (id) {
                        var context = pictures[id].getContext('2d');
                        context.clearRect(0, 0, pictures[id].width, pictures[id].height);
                        context.drawImage(first, 0, 0);
                    });
                }
                if (bitmap) bitmap.close();
                view.requestAnimationFrame(refresh);
            });
        }

        function outlineOf(quad, kind) {
            var polygon = page.createElementNS(SVG, 'polygon');
            polygon.setAttribute('points', quad.map(function (p) { return p.x + ',' + p.y; }).join(' '));
            polygon.setAttribute('class', 'sarn-projection-outline is-' + kind);
            return polygon;
        }

        // Lays the layer out for the state and the window's size now.
        function draw() {
            if (!state.mode) {
                removeLayer();
                return;
            }
            ensureLayer();
            var rect = core.projectionCanvasRect(view.innerWidth, view.innerHeight, state.insetPercent, state.ratio);
            var stage = host.stageSize();
            var kept = Object.create(null);
            var surfaces = state.surfaces;
            // Masks and outlines are made anew each time; pictures are kept while their surface
            // shows, so their last picture stays until the next one.
            while (outline.firstChild) outline.firstChild.remove();
            Array.prototype.slice.call(layer.querySelectorAll('.sarn-projection-mask')).forEach(function (mask) {
                mask.remove();
            });
            // Later surfaces first, so that the first of the list ends on top.
            for (var i = surfaces.length - 1; i >= 0; i -= 1) {
                var surface = surfaces[i];
                var quad = core.surfaceQuad(rect, surface.corners);
                if (state.wireframe) {
                    outline.appendChild(outlineOf(quad, surface.kind));
                    continue;
                }
                if (surface.kind === 'mask') {
                    var mask = page.createElement('div');
                    mask.className = 'sarn-projection-mask';
                    mask.style.background = surface.color;
                    mask.style.clipPath = 'polygon(evenodd, ' + core.projectorPolygonPoints(quad) + ')';
                    layer.insertBefore(mask, outline);
                    continue;
                }
                var map = core.squareToQuad(quad);
                // A quad bent in or crossed has no four-corner map; it shows nothing until it is
                // straightened.
                if (!map || kept[surface.id]) continue;
                kept[surface.id] = true;
                var canvas = picture(surface.id);
                var width = Math.max(1, Math.round(stage.width));
                var height = Math.max(1, Math.round(stage.height));
                if (canvas.width !== width || canvas.height !== height) {
                    canvas.width = width;
                    canvas.height = height;
                }
                canvas.style.width = width + 'px';
                canvas.style.height = height + 'px';
                canvas.style.transform = core.projectorMatrix3d(map, width, height);
                layer.insertBefore(canvas, outline);
            }
            Object.keys(pictures).forEach(function (id) {
                if (kept[id]) return;
                pictures[id].remove();
                delete pictures[id];
            });
            if (hasPictures() && !running) refresh();
        }

        // The application's state, the whole of it each time.
        function update(value) {
            state = core.readProjectorState(value);
            draw();
            return true;
        }

        view.addEventListener('resize', function () { if (state.mode) draw(); });

        return { update: update, isShown: function () { return layer !== null; } };
    }

    Object.assign(core, {
        createProjection: createProjection,
    });
});
