/*
 * A picture of the canvas, composed as the stage shows it: the stage background, then the tool
 * layer and the image and text overlays in layer order, at the render size (the stage's CSS
 * size, or the size asked for). The drawing works on any 2D context, so node tests can follow it.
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
    var clamp = core.clamp;

    function numberOr(value, fallback) {
        if (isFiniteNumber(value)) return value;
        if (typeof value === 'string' && value.trim() && isFinite(Number(value))) return Number(value);
        return fallback;
    }

    // The picture's pixel size: the size asked for, else the stage's own (CSS) size.
    function captureSize(outputSize, stageWidth, stageHeight) {
        var asked = core.checkedOutputSize(outputSize);
        if (asked) return asked;
        return {
            width: Math.max(1, Math.round(numberOr(stageWidth, 0))),
            height: Math.max(1, Math.round(numberOr(stageHeight, 0))),
        };
    }

    // Where media of mediaWidth × mediaHeight goes in a box, as CSS object-fit places it (box
    // coordinates; the box clips what lies outside).
    function fitRect(fit, boxWidth, boxHeight, mediaWidth, mediaHeight) {
        if (!(mediaWidth > 0 && mediaHeight > 0) || fit === 'fill') {
            return { x: 0, y: 0, width: boxWidth, height: boxHeight };
        }
        var scale = 1;
        var cover = Math.max(boxWidth / mediaWidth, boxHeight / mediaHeight);
        var contain = Math.min(boxWidth / mediaWidth, boxHeight / mediaHeight);
        if (fit === 'cover') scale = cover;
        else if (fit === 'contain') scale = contain;
        else if (fit === 'scale-down') scale = Math.min(1, contain);
        var width = mediaWidth * scale;
        var height = mediaHeight * scale;
        return { x: (boxWidth - width) / 2, y: (boxHeight - height) / 2, width: width, height: height };
    }

    // The tool layer's placement in numbers (the stage draws the same as a CSS transform).
    function toolLayer(item) {
        var zoom = numberOr(item.zoomLevel, 1);
        var style = core.sarnLayerStyle(item);
        return {
            visible: style.visible,
            opacity: style.opacity,
            blendMode: style.blendMode,
            cornerRadius: style.cornerRadius,
            panX: numberOr(item.panX, 0),
            panY: numberOr(item.panY, 0),
            rotation: numberOr(item.rotation, 0),
            scaleX: zoom * numberOr(item.scaleX, 1),
            scaleY: zoom * numberOr(item.scaleY, 1),
        };
    }

    // What the picture is made of, back to front, in stage (CSS pixel) coordinates.
    function compositionPlan(overlays, stageWidth, stageHeight) {
        var plan = [];
        if (!overlays.stage.transparent) {
            plan.push({ kind: 'background', color: core.stageBackgroundCss(overlays.stage) });
        }
        core.stackLayers(overlays).forEach(function (row) {
            if (row.kind === 'sarn') {
                // The tool and each copy of it: the same picture, each placed on its own.
                var layer = toolLayer(row.item);
                if (layer.visible) plan.push({ kind: 'tool', layer: layer });
                return;
            }
            var isText = row.kind === 'text';
            var box = core.overlayBox(row.item, stageWidth, stageHeight, isText ? 0.18 : 0.36);
            if (!box.visible || box.width <= 0 || box.height <= 0) return;
            var step = { kind: row.kind, id: row.id, box: box, blendMode: core.blendMode(row.item.blendMode) };
            if (isText) step.text = core.textOverlayStyle(row.item, stageWidth);
            else step.fit = core.objectFit(row.item.fitMode);
            plan.push(step);
        });
        return plan;
    }

    function compositeOperation(blendMode) {
        return blendMode === 'normal' || !blendMode ? 'source-over' : blendMode;
    }

    // The text's lines in a box of maxWidth: its own line breaks, then breaks between words,
    // and inside a word longer than a line.
    function wrapText(measure, text, maxWidth) {
        var lines = [];
        String(text).split('\n').forEach(function (paragraph) {
            var line = '';
            paragraph.split(/(\s+)/).forEach(function (word) {
                if (!word) return;
                var candidate = line + word;
                if (!line || measure(candidate) <= maxWidth) {
                    line = candidate;
                } else {
                    lines.push(line.replace(/\s+$/, ''));
                    line = /^\s+$/.test(word) ? '' : word;
                }
                while (line.length > 1 && measure(line) > maxWidth) {
                    var cut = line.length - 1;
                    while (cut > 1 && measure(line.slice(0, cut)) > maxWidth) cut--;
                    lines.push(line.slice(0, cut));
                    line = line.slice(cut);
                }
            });
            lines.push(line.replace(/\s+$/, ''));
        });
        return lines;
    }

    function roundedRect(context, x, y, width, height, radius) {
        var r = clamp(radius, 0, Math.min(width, height) / 2);
        context.beginPath();
        context.moveTo(x + r, y);
        context.arcTo(x + width, y, x + width, y + height, r);
        context.arcTo(x + width, y + height, x, y + height, r);
        context.arcTo(x, y + height, x, y, r);
        context.arcTo(x, y, x + width, y, r);
        context.closePath();
    }

    // Rotated about the box's centre, faded and blended as the element is, clipped to the box;
    // filter: the post effects' filter the page draws the element with ('' for none).
    function withBox(context, box, blendMode, draw, filter) {
        context.save();
        if (filter) context.filter = filter;
        context.globalAlpha = box.opacity;
        context.globalCompositeOperation = compositeOperation(blendMode);
        context.translate(box.left + box.width / 2, box.top + box.height / 2);
        context.rotate(box.rotation * Math.PI / 180);
        context.translate(-box.width / 2, -box.height / 2);
        roundedRect(context, 0, 0, box.width, box.height, box.cornerRadius);
        context.clip();
        draw();
        context.restore();
    }

    function drawTool(context, step, stage, picture) {
        var layer = step.layer;
        context.save();
        context.globalAlpha = layer.opacity;
        context.globalCompositeOperation = compositeOperation(layer.blendMode);
        context.translate(stage.width / 2 + layer.panX, stage.height / 2 + layer.panY);
        context.rotate(layer.rotation * Math.PI / 180);
        context.scale(layer.scaleX, layer.scaleY);
        context.translate(-stage.width / 2, -stage.height / 2);
        roundedRect(context, 0, 0, stage.width, stage.height, layer.cornerRadius);
        context.clip();
        context.drawImage(picture, 0, 0, stage.width, stage.height);
        context.restore();
    }

    function drawText(context, step, filter) {
        var style = step.text;
        withBox(context, step.box, step.blendMode, function () {
            context.font = [style.fontStyle, style.fontWeight, style.fontSize + 'px', style.fontFamily]
                .join(' ');
            context.fillStyle = style.color;
            context.textBaseline = 'middle';
            context.textAlign = style.textAlign;
            var x = style.textAlign === 'center' ? step.box.width / 2
                : (style.textAlign === 'right' ? step.box.width : 0);
            var text = style.textTransform === 'uppercase' ? style.text.toUpperCase() : style.text;
            var measure = function (line) { return context.measureText(line).width; };
            wrapText(measure, text, step.box.width).forEach(function (line, index) {
                context.fillText(line, x, style.lineHeight * (index + 0.5));
            });
        }, filter);
    }

    // Draws the plan onto a context whose canvas has the picture's size. resources.tool is the
    // tool layer's picture (or null: the layer is left out), resources.media(id) an overlay's
    // {source, width, height} (or null), resources.overlayFilter the filter the overlays are
    // drawn with.
    function drawComposition(context, plan, size, stage, resources) {
        var stageWidth = Math.max(1, stage.width);
        var stageHeight = Math.max(1, stage.height);
        context.setTransform(size.width / stageWidth, 0, 0, size.height / stageHeight, 0, 0);
        plan.forEach(function (step) {
            if (step.kind === 'background') {
                context.fillStyle = step.color;
                context.fillRect(0, 0, stageWidth, stageHeight);
            } else if (step.kind === 'tool') {
                if (resources.tool) drawTool(context, step, { width: stageWidth, height: stageHeight }, resources.tool);
            } else if (step.kind === 'image') {
                var media = resources.media(step.id);
                if (!media) return;
                withBox(context, step.box, step.blendMode, function () {
                    var place = fitRect(step.fit, step.box.width, step.box.height, media.width, media.height);
                    context.drawImage(media.source, place.x, place.y, place.width, place.height);
                }, resources.overlayFilter);
            } else if (step.kind === 'text') {
                drawText(context, step, resources.overlayFilter);
            }
        });
    }

    Object.assign(core, {
        captureSize: captureSize,
        fitRect: fitRect,
        compositionPlan: compositionPlan,
        wrapText: wrapText,
        drawComposition: drawComposition,
    });
});
