/*
 * Post effects as an SVG filter: the same stages as the WebGL pass, for what that pass cannot
 * read — the overlays on the page and a tool drawn without a canvas. Each stage becomes a few
 * filter primitives reading the result of the stage before it. Colour effects match the pass;
 * the textured ones (grain, paper, plastic) are the same idea from the filter's own noise; the
 * halftone screen has no filter form and is left out, as is the vignette where the filter draws
 * one overlay (the vignette belongs to the whole stage, not to one picture on it).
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

    var LUMA_TO_GRAY = '0.2126 0.7152 0.0722 0 0 0.2126 0.7152 0.0722 0 0 ' +
        '0.2126 0.7152 0.0722 0 0 0 0 0 1 0';
    // Noise as an opaque grey: its red channel in every colour, alpha 1.
    var NOISE_TO_GRAY = '1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 1';

    function round(value) {
        return Math.round(value * 10000) / 10000;
    }

    function node(tag, attrs, children) {
        var made = { tag: tag, attrs: attrs };
        if (children) made.children = children;
        return made;
    }

    // The same transfer for red, green and blue; alpha is left alone.
    function transfer(input, result, func) {
        return node('feComponentTransfer', { in: input, result: result },
            ['feFuncR', 'feFuncG', 'feFuncB'].map(function (tag) { return node(tag, func); }));
    }

    function arithmetic(input, input2, result, k1, k2, k3, k4) {
        return node('feComposite', { in: input, in2: input2, operator: 'arithmetic',
            k1: round(k1), k2: round(k2), k3: round(k3), k4: round(k4), result: result });
    }

    function grayNoise(name, frequency, seed) {
        return [
            node('feTurbulence', { type: 'fractalNoise', baseFrequency: frequency, numOctaves: 2,
                seed: seed, result: name + 'n' }),
            node('feColorMatrix', { in: name + 'n', type: 'matrix', values: NOISE_TO_GRAY,
                result: name + 'g' }),
        ];
    }

    // The radial mask of the vignette (its strength in the alpha), drawn by the filter itself.
    function vignetteMask(amount, color) {
        var hex = color.map(function (channel) {
            var text = Math.round(channel * 255).toString(16);
            return text.length < 2 ? '0' + text : text;
        }).join('');
        var svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" ' +
            'preserveAspectRatio="none"><radialGradient id="v" cx="50" cy="50" r="74.2" ' +
            'gradientUnits="userSpaceOnUse"><stop offset="0.3" stop-color="#' + hex +
            '" stop-opacity="0"/><stop offset="0.68" stop-color="#' + hex + '" stop-opacity="' +
            round(0.5 * amount) + '"/><stop offset="1" stop-color="#' + hex + '" stop-opacity="' +
            round(amount) + '"/></radialGradient><rect width="100" height="100" fill="url(#v)"/>' +
            '</svg>';
        return 'data:image/svg+xml,' + encodeURIComponent(svg);
    }

    // The primitives of one stage, reading `input` and ending in `result`; null when the stage
    // has no filter form here.
    function stagePrimitives(stage, input, result, wholeStage) {
        var a = stage.amount;
        var name = result;
        switch (stage.key) {
        case 'brightness':
            return [transfer(input, result, { type: 'linear', slope: round(a), intercept: 0 })];
        case 'contrast':
            return [transfer(input, result,
                { type: 'linear', slope: round(a), intercept: round(0.5 - 0.5 * a) })];
        case 'saturation':
            return [node('feColorMatrix', { in: input, type: 'saturate', values: round(a),
                result: result })];
        case 'hue':
            return [node('feColorMatrix', { in: input, type: 'hueRotate',
                values: round(a * 180 / Math.PI), result: result })];
        case 'invert':
            return [transfer(input, result, { type: 'table', tableValues: '1 0' })];
        case 'threshold':
            return [
                node('feColorMatrix', { in: input, type: 'matrix', values: LUMA_TO_GRAY,
                    result: name + 'l' }),
                transfer(name + 'l', result,
                    { type: 'linear', slope: 1000, intercept: round(-1000 * a) }),
            ];
        case 'duotone':
            return [
                node('feColorMatrix', { in: input, type: 'matrix', values: LUMA_TO_GRAY,
                    result: name + 'l' }),
                node('feComponentTransfer', { in: name + 'l', result: name + 'd' }, [
                    node('feFuncR', { type: 'table', tableValues: '0.11 1' }),
                    node('feFuncG', { type: 'table', tableValues: '0.12 0.72' }),
                    node('feFuncB', { type: 'table', tableValues: '0.32 0.45' }),
                ]),
                arithmetic(input, name + 'd', result, 0, 1 - a, a, 0),
            ];
        case 'clarity':
            // Local contrast: the difference from a wide blur, added back.
            return [
                node('feGaussianBlur', { in: input, stdDeviation: 3, result: name + 'b' }),
                arithmetic(input, name + 'b', result, 0, 1 + 1.6 * a, -1.6 * a, 0),
            ];
        case 'bloom':
            // The brightest parts of a wide blur, added on.
            return [
                node('feGaussianBlur', { in: input, stdDeviation: 5, result: name + 'b' }),
                transfer(name + 'b', name + 'h',
                    { type: 'linear', slope: round(2.2 * a), intercept: round(-1.21 * a) }),
                arithmetic(input, name + 'h', result, 0, 1, 1, 0),
            ];
        case 'blur':
            return [node('feGaussianBlur', { in: input, stdDeviation: round(a / 2),
                result: result })];
        case 'grain':
            // A darkening grain: each pixel times a noise about one.
            return grayNoise(name, 0.9, 3).concat([
                arithmetic(input, name + 'g', result, 0.42 * a, 1 - 0.42 * a, 0, 0),
            ]);
        case 'paperTexture':
            return grayNoise(name, stage.variant === 2 ? '0.5 0.9' : '0.9 0.6', 7).concat([
                arithmetic(input, name + 'g', result, 0.3 * a, 1 - 0.22 * a, 0, 0),
            ]);
        case 'plasticTexture':
            // A sheen screened over the picture.
            return grayNoise(name, stage.variant === 2 ? 0.025 : 0.01, 11).concat([
                transfer(name + 'g', name + 's', { type: 'gamma', amplitude: 1, exponent: 6,
                    offset: 0 }),
                arithmetic(input, name + 's', result, -0.55 * a, 1, 0.55 * a, 0),
            ]);
        case 'vignette':
            if (!wholeStage) return null;
            return [
                node('feImage', { href: vignetteMask(a, stage.color || [0, 0, 0]),
                    preserveAspectRatio: 'none', result: name + 'm' }),
                node('feComposite', { in: name + 'm', in2: input, operator: 'over',
                    result: result }),
            ];
        default:
            return null;
        }
    }

    // The filter of a pass's stages: its primitives in order, the last one's result the
    // filter's output, keeping the shape of what it draws. wholeStage: the filter covers the
    // whole stage (a tool without a canvas), so the vignette is drawn too. Null when no stage
    // has a filter form.
    function postEffectFilter(stages, wholeStage) {
        var primitives = [];
        var input = 'SourceGraphic';
        (Array.isArray(stages) ? stages : []).forEach(function (stage, index) {
            var result = 's' + index;
            var made = stagePrimitives(stage, input, result, wholeStage);
            if (!made) return;
            primitives = primitives.concat(made);
            input = result;
        });
        if (primitives.length === 0) return null;
        primitives.push(node('feComposite', { in: input, in2: 'SourceGraphic', operator: 'in' }));
        return primitives;
    }

    // A filter as the frame and the page take it: only known primitives and attributes, values
    // of plain words or numbers, at most a few hundred primitives. Serialised into the tool frame, so it uses
    // nothing from outside its own body.
    function isSafeFilter(primitives) {
        var tags = ['feColorMatrix', 'feComponentTransfer', 'feFuncR', 'feFuncG', 'feFuncB',
            'feGaussianBlur', 'feComposite', 'feTurbulence', 'feImage'];
        var attributes = ['in', 'in2', 'result', 'type', 'values', 'slope', 'intercept',
            'tableValues', 'amplitude', 'exponent', 'offset', 'operator', 'k1', 'k2', 'k3', 'k4',
            'stdDeviation', 'baseFrequency', 'numOctaves', 'seed', 'preserveAspectRatio'];
        var count = 0;
        function safe(list) {
            if (!Array.isArray(list)) return false;
            return list.every(function (item) {
                if (++count > 400 || !item || tags.indexOf(item.tag) < 0) return false;
                if (!item.attrs || typeof item.attrs !== 'object') return false;
                var attrsOk = Object.keys(item.attrs).every(function (key) {
                    var value = item.attrs[key];
                    // A picture only of the filter's own making, never one from elsewhere.
                    if (key === 'href') {
                        return typeof value === 'string' && value.length < 4096 &&
                            value.indexOf('data:image/svg+xml,') === 0;
                    }
                    return attributes.indexOf(key) >= 0 && (typeof value === 'number' ||
                        (typeof value === 'string' && /^[A-Za-z0-9 .#-]{0,255}$/.test(value)));
                });
                return attrsOk && (item.children === undefined || safe(item.children));
            });
        }
        return safe(primitives);
    }

    // The hidden SVG holding a filter of the given id, built element by element. Serialised into
    // the tool frame, so it uses nothing from outside its own body.
    function filterElement(doc, primitives, id) {
        var ns = 'http://www.w3.org/2000/svg';
        function build(item) {
            var made = doc.createElementNS(ns, item.tag);
            Object.keys(item.attrs).forEach(function (key) {
                made.setAttribute(key, String(item.attrs[key]));
            });
            (item.children || []).forEach(function (child) {
                made.appendChild(build(child));
            });
            return made;
        }
        var svg = doc.createElementNS(ns, 'svg');
        svg.setAttribute('aria-hidden', 'true');
        svg.setAttribute('style', 'position:absolute;width:0;height:0;overflow:hidden;');
        var filter = doc.createElementNS(ns, 'filter');
        filter.setAttribute('id', id);
        filter.setAttribute('color-interpolation-filters', 'sRGB');
        primitives.forEach(function (item) {
            filter.appendChild(build(item));
        });
        svg.appendChild(filter);
        return svg;
    }

    Object.assign(core, {
        postEffectFilterElement: filterElement,
        postEffectFilter: postEffectFilter,
        isSafePostEffectFilter: isSafeFilter,
    });
});
