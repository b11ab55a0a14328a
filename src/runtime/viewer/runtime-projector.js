/*
 * The projector state as the page draws it: the application's state read and checked, the
 * projection canvas placed in the window by the same rule as the application's surface editor
 * (so its handles line up with what is drawn), and the four-corner maps that put the canvas's
 * picture onto each surface.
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
    var isFiniteNumber = core.isFiniteNumber;

    var CORNERS = ['topLeft', 'topRight', 'bottomRight', 'bottomLeft'];
    var DEFAULT_MASK_COLOR = '#000000';
    var DEFAULT_INSET = 0.075;
    var MIN_RATIO = 0.05;
    var MAX_RATIO = 20;
    // Below this a quad is too thin to take a picture: three corners nearly on one line.
    var EPSILON = 1e-9;

    function readCorners(warp) {
        if (!isObject(warp)) return null;
        var corners = [];
        for (var i = 0; i < CORNERS.length; i += 1) {
            var point = warp[CORNERS[i]];
            if (!isObject(point) || !isFiniteNumber(point.x) || !isFiniteNumber(point.y)) return null;
            corners.push({ x: point.x, y: point.y });
        }
        return corners;
    }

    // The state as drawn: { mode, wireframe, insetPercent, ratio (or null), surfaces in list
    // order: { id, kind, color (masks), corners [topLeft, topRight, bottomRight, bottomLeft] } }.
    // Anything else than an object is projection off; a surface that is not one is left out.
    function readProjectorState(value) {
        var state = isObject(value) ? value : {};
        var surfaces = [];
        (Array.isArray(state.surfaces) ? state.surfaces : []).forEach(function (surface) {
            if (!isObject(surface) || (surface.kind !== 'sarn' && surface.kind !== 'mask')) return;
            var corners = readCorners(surface.warp);
            if (!corners) return;
            var row = { id: String(surface.id), kind: surface.kind, corners: corners };
            if (surface.kind === 'mask') {
                row.color = typeof surface.color === 'string' && /^#[0-9A-Fa-f]{6}$/.test(surface.color)
                    ? surface.color.toUpperCase() : DEFAULT_MASK_COLOR;
            }
            surfaces.push(row);
        });
        var ratio = state.canvasAspectRatio;
        return {
            mode: state.mode === true,
            wireframe: state.wireframeMode === true,
            insetPercent: isFiniteNumber(state.canvasInsetPercent) ? state.canvasInsetPercent : DEFAULT_INSET,
            ratio: isFiniteNumber(ratio) && ratio > 0 ? ratio : null,
            surfaces: surfaces,
        };
    }

    // The projection canvas within a layer of width × height: inset from the edges, of the
    // ratio (the inset area's own without one), centred.
    function projectionCanvasRect(width, height, insetPercent, ratio) {
        var w = Math.max(width, 1);
        var h = Math.max(height, 1);
        var scale = insetPercent <= 0.02 ? 0.96 : 1 - 2 * Math.min(insetPercent, 0.2);
        var availableWidth = Math.max(w * scale, 1);
        var availableHeight = Math.max(h * scale, 1);
        var available = availableWidth / availableHeight;
        var r = ratio === null || ratio === undefined ? available : ratio;
        r = !(r < MAX_RATIO) ? MAX_RATIO : Math.max(r, MIN_RATIO);
        var size = available > r
            ? { width: r * availableHeight, height: availableHeight }
            : { width: availableWidth, height: availableWidth / r };
        return {
            x: (w - size.width) * 0.5, y: (h - size.height) * 0.5,
            width: size.width, height: size.height,
        };
    }

    // The surface's corners in layer pixels.
    function surfaceQuad(rect, corners) {
        return corners.map(function (corner) {
            return { x: rect.x + corner.x * rect.width, y: rect.y + corner.y * rect.height };
        });
    }

    // The map of the unit square onto the quad (topLeft, topRight, bottomRight, bottomLeft):
    // (u, v) → ((a u + b v + c) / w, (d u + e v + f) / w) with w = g u + h v + 1. Null when the
    // quad takes no picture: three corners on a line, or a quad that is not convex (bent in or
    // crossed), where w would reach zero inside the square.
    function squareToQuad(quad) {
        var x0 = quad[0].x, y0 = quad[0].y, x1 = quad[1].x, y1 = quad[1].y;
        var x2 = quad[2].x, y2 = quad[2].y, x3 = quad[3].x, y3 = quad[3].y;
        var sx = x0 - x1 + x2 - x3;
        var sy = y0 - y1 + y2 - y3;
        var g = 0;
        var h = 0;
        var scale = Math.max(Math.abs(x1 - x0), Math.abs(y1 - y0), Math.abs(x3 - x0), Math.abs(y3 - y0), 1);
        if (Math.abs(sx) > EPSILON * scale || Math.abs(sy) > EPSILON * scale) {
            var dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
            var den = dx1 * dy2 - dx2 * dy1;
            if (Math.abs(den) <= EPSILON * scale * scale) return null;
            g = (sx * dy2 - dx2 * sy) / den;
            h = (dx1 * sy - sx * dy1) / den;
        }
        var map = {
            a: x1 - x0 + g * x1, b: x3 - x0 + h * x3, c: x0,
            d: y1 - y0 + g * y1, e: y3 - y0 + h * y3, f: y0,
            g: g, h: h,
        };
        // w is linear in u and v, so it stays positive over the square when it is at its corners.
        if (!(1 + g > EPSILON && 1 + h > EPSILON && 1 + g + h > EPSILON)) return null;
        // A flat quad (all corners on one line) passes the test above as an affine map.
        if (Math.abs(map.a * map.e - map.b * map.d) <= EPSILON * scale * scale) return null;
        var values = [map.a, map.b, map.c, map.d, map.e, map.f, map.g, map.h];
        return values.every(isFinite) ? map : null;
    }

    function mapPoint(map, u, v) {
        var w = map.g * u + map.h * v + 1;
        return { x: (map.a * u + map.b * v + map.c) / w, y: (map.d * u + map.e * v + map.f) / w };
    }

    // The CSS transform that puts an element of width × height (origin at its top left, placed
    // at the layer's origin) onto the map's quad.
    function matrix3d(map, width, height) {
        var w = Math.max(width, 1);
        var h = Math.max(height, 1);
        var columns = [
            map.a / w, map.d / w, 0, map.g / w,
            map.b / h, map.e / h, 0, map.h / h,
            0, 0, 1, 0,
            map.c, map.f, 0, 1,
        ];
        return 'matrix3d(' + columns.map(function (n) { return String(+n.toPrecision(12)); }).join(', ') + ')';
    }

    // The quad as a CSS polygon in layer pixels (masks and outlines take any shape).
    function polygonPoints(quad) {
        return quad.map(function (p) { return +p.x.toFixed(3) + 'px ' + +p.y.toFixed(3) + 'px'; }).join(', ');
    }

    Object.assign(core, {
        readProjectorState: readProjectorState,
        projectionCanvasRect: projectionCanvasRect,
        surfaceQuad: surfaceQuad,
        squareToQuad: squareToQuad,
        mapPoint: mapPoint,
        projectorMatrix3d: matrix3d,
        projectorPolygonPoints: polygonPoints,
    });
});
