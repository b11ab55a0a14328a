/*
 * The canvas grid: the layout grid the application draws over the whole viewer page when the
 * user shows it. A fixed layer above everything (it never takes the pointer) holds the margin
 * bands, a frame inside the margin and the column and row lines inside the frame, all in one
 * red, the layer at the opacity of the settings. The settings come from the application
 * ({isVisible, marginPercent, opacityPercent, columns, rows}); numbers it cannot draw are
 * brought into range here, whatever sent them.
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
    var GRID_ID = '__sarnNativeGridOverlay';
    var GRID_STYLE_ID = '__sarnNativeGridStyle';

    function gridStyleText() {
        var scope = '#' + GRID_ID;
        return [
            scope + '{position:fixed;inset:0;z-index:2147483450;pointer-events:none;overflow:hidden;}',
            scope + ' .sarn-native-grid-margin-area{position:absolute;background:rgba(255,35,4,0.10);}',
            scope + ' .sarn-native-grid-frame{position:absolute;box-sizing:border-box;' +
                'border:1px solid #ff2304;}',
            scope + ' .sarn-native-grid-line{position:absolute;background:#ff2304;}',
            scope + ' .sarn-native-grid-line.is-vertical{top:0;bottom:0;width:1px;' +
                'transform:translateX(-0.5px);}',
            scope + ' .sarn-native-grid-line.is-horizontal{left:0;right:0;height:1px;' +
                'transform:translateY(-0.5px);}',
        ].join('\n');
    }

    // The grid's numbers: a value that is not a number counts as 0 (margin, opacity) or 1
    // (columns, rows), then each is clamped to what can be drawn.
    function gridLayout(settings) {
        var number = function (value, fallback) {
            return (typeof value === 'number' && !isNaN(value)) ? value : fallback;
        };
        return {
            margin: clamp(number(settings.marginPercent, 0), 0, 45),
            opacity: clamp(number(settings.opacityPercent, 0) / 100, 0, 1),
            columns: clamp(Math.round(number(settings.columns, 1)), 1, 24),
            rows: clamp(Math.round(number(settings.rows, 1)), 1, 24),
        };
    }

    function addBox(page, parent, className, styles) {
        var box = page.createElement('div');
        box.className = className;
        for (var key in styles) box.style[key] = styles[key];
        parent.appendChild(box);
        return box;
    }

    function gridStyleElement(page) {
        var style = page.getElementById(GRID_STYLE_ID);
        if (!style) {
            style = page.createElement('style');
            style.id = GRID_STYLE_ID;
            (page.head || page.documentElement).appendChild(style);
        }
        return style;
    }

    // Draws the grid over the page, or removes it, and marks the root "visible" or "hidden".
    // The layer is rebuilt in place on every call.
    function drawNativeGrid(page, settings) {
        var root = page.documentElement;
        var overlay = page.getElementById(GRID_ID);
        if (!settings || typeof settings !== 'object' || !settings.isVisible || !page.body) {
            if (overlay && overlay.parentNode) overlay.parentNode.removeChild(overlay);
            if (root) root.dataset.sarnNativeGrid = 'hidden';
            return true;
        }
        if (!overlay) {
            overlay = page.createElement('div');
            overlay.id = GRID_ID;
            page.body.appendChild(overlay);
        }
        gridStyleElement(page).textContent = gridStyleText();
        var layout = gridLayout(settings);
        while (overlay.firstChild) overlay.removeChild(overlay.firstChild);
        overlay.style.opacity = String(layout.opacity);
        var edge = layout.margin + '%';
        if (layout.margin > 0) {
            var band = 'sarn-native-grid-margin-area';
            addBox(page, overlay, band, { left: '0', right: '0', top: '0', height: edge });
            addBox(page, overlay, band, { left: '0', right: '0', bottom: '0', height: edge });
            addBox(page, overlay, band, { left: '0', width: edge, top: edge, bottom: edge });
            addBox(page, overlay, band, { right: '0', width: edge, top: edge, bottom: edge });
        }
        var frame = addBox(page, overlay, 'sarn-native-grid-frame',
            { left: edge, right: edge, top: edge, bottom: edge });
        for (var column = 1; column < layout.columns; column++) {
            addBox(page, frame, 'sarn-native-grid-line is-vertical',
                { left: (column / layout.columns * 100) + '%' });
        }
        for (var row = 1; row < layout.rows; row++) {
            addBox(page, frame, 'sarn-native-grid-line is-horizontal',
                { top: (row / layout.rows * 100) + '%' });
        }
        if (root) root.dataset.sarnNativeGrid = 'visible';
        return true;
    }

    Object.assign(core, {
        GRID_ID: GRID_ID,
        gridLayout: gridLayout,
        gridStyleText: gridStyleText,
        drawNativeGrid: drawNativeGrid,
    });
});
