/*
 * Post effects: the whole-canvas filters drawn over the tool's output. This part turns the
 * overlay state's post-effects object into the pass the tool frame draws: the effects that are
 * on, in the user's order, each with its shader stage and its uniform values. Nothing is on, so
 * nothing is drawn, unless an entry says "enabled".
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
    var hasOwn = core.hasOwn;
    var isObject = core.isObject;
    var isTruthyWord = core.isTruthyWord;
    var numberOrNull = core.numberOrNull;

    // The catalogue in its default order: range, neutral value, variants and colour. The
    // editor's own catalogue holds the same keys and ranges.
    var POST_EFFECTS = [
        { key: 'brightness', kind: 'slider', neutral: 100, min: 0, max: 200 },
        { key: 'contrast', kind: 'slider', neutral: 100, min: 0, max: 200 },
        { key: 'saturation', kind: 'slider', neutral: 100, min: 0, max: 200 },
        { key: 'hue', kind: 'slider', neutral: 0, min: -180, max: 180 },
        { key: 'clarity', kind: 'slider', neutral: 0, min: 0, max: 100 },
        { key: 'invert', kind: 'toggle', neutral: 0, min: 0, max: 1 },
        { key: 'grain', kind: 'slider', neutral: 0, min: 0, max: 100 },
        { key: 'paperTexture', kind: 'slider', neutral: 0, min: 0, max: 100, variants: 2 },
        { key: 'plasticTexture', kind: 'slider', neutral: 0, min: 0, max: 100, variants: 2 },
        { key: 'halftone', kind: 'slider', neutral: 0, min: 0, max: 100 },
        { key: 'threshold', kind: 'slider', neutral: 50, min: 0, max: 100 },
        { key: 'duotone', kind: 'slider', neutral: 0, min: 0, max: 100 },
        { key: 'vignette', kind: 'slider', neutral: 0, min: 0, max: 100, color: '#000000' },
        { key: 'bloom', kind: 'slider', neutral: 0, min: 0, max: 100 },
        { key: 'blur', kind: 'slider', neutral: 0, min: 0, max: 40 },
    ];

    // The item id of an effect in the control layout's "Post Effects" order.
    function postEffectControlKey(key) {
        if (key === 'paperTexture') return 'post-effect-paper-texture';
        if (key === 'plasticTexture') return 'post-effect-plastic-texture';
        return 'post-effect-' + key;
    }

    function definitionOf(key) {
        for (var i = 0; i < POST_EFFECTS.length; i++) {
            if (POST_EFFECTS[i].key === key) return POST_EFFECTS[i];
        }
        return null;
    }

    // The catalogue in the user's order: the control keys the order names first, in turn, then
    // the others in catalogue order. Unknown and repeated keys are skipped.
    function orderedPostEffects(order) {
        var list = [];
        var taken = {};
        (Array.isArray(order) ? order : []).forEach(function (controlKey) {
            POST_EFFECTS.forEach(function (effect) {
                if (taken[effect.key] || postEffectControlKey(effect.key) !== controlKey) return;
                taken[effect.key] = true;
                list.push(effect);
            });
        });
        POST_EFFECTS.forEach(function (effect) {
            if (!taken[effect.key]) list.push(effect);
        });
        return list;
    }

    // The user's order as a document stores it: controlLayout.itemOrder["Post Effects"].
    function postEffectOrderOf(document) {
        var layout = isObject(document) ? document.controlLayout : null;
        var orders = isObject(layout) ? layout.itemOrder : null;
        var order = isObject(orders) ? orders['Post Effects'] : null;
        return Array.isArray(order) ? order.filter(function (key) {
            return typeof key === 'string';
        }) : [];
    }

    function hexColor(value, fallback) {
        var text = typeof value === 'string' ? value.trim() : '';
        var match = /^#?([0-9a-fA-F]{6})$/.exec(text);
        var hex = parseInt(match ? match[1] : fallback.slice(1), 16);
        return [((hex >> 16) & 255) / 255, ((hex >> 8) & 255) / 255, (hex & 255) / 255];
    }

    // One effect's stored entry as the pass uses it, or null when the effect is off.
    function readEffect(effect, entry) {
        if (!isObject(entry) || !isTruthyWord(entry.enabled)) return null;
        var read = { key: effect.key };
        if (effect.kind === 'toggle') {
            read.amount = 1;
            return read;
        }
        var value = numberOrNull(entry.value);
        read.value = clamp(value === null ? effect.neutral : value, effect.min, effect.max);
        if (effect.variants) {
            var variant = numberOrNull(entry.variant);
            read.variant = variant === null ? 1 : clamp(Math.round(variant), 1, effect.variants);
        }
        if (effect.color) read.color = hexColor(entry.color, effect.color);
        return read;
    }

    // The uniform values of one effect's stage: amounts of 0...1 (or the factor the stage
    // multiplies by), so the shader never sees the editor's percent and degree scales.
    function stageUniforms(read) {
        var v = read.value;
        switch (read.key) {
        case 'brightness':
        case 'contrast':
        case 'saturation':
            return { amount: v / 100 };
        case 'hue':
            return { amount: v * Math.PI / 180 };
        case 'blur':
            return { amount: v };
        case 'threshold':
            return { amount: v / 100 };
        case 'invert':
            return { amount: 1 };
        case 'vignette':
            return { amount: v / 100, color: read.color };
        case 'paperTexture':
        case 'plasticTexture':
            return { amount: v / 100, variant: read.variant };
        default:
            return { amount: v / 100 };
        }
    }

    // The stages of an overlay state's post effects in the user's order: one per effect that
    // is on.
    function postEffectStages(postEffects, order) {
        if (!isObject(postEffects)) return [];
        var stages = [];
        orderedPostEffects(order).forEach(function (effect) {
            if (!hasOwn(postEffects, effect.key)) return;
            var read = readEffect(effect, postEffects[effect.key]);
            if (!read) return;
            var uniforms = stageUniforms(read);
            stages.push({ key: effect.key, amount: uniforms.amount,
                variant: uniforms.variant || 0, color: uniforms.color || null });
        });
        return stages;
    }

    // The pass for an overlay state's post effects, or null when none is on (then no pass is
    // drawn at all). Its filter is what the frame draws over a tool that has no canvas.
    function postEffectPass(postEffects, order) {
        var stages = postEffectStages(postEffects, order);
        if (stages.length === 0) return null;
        return {
            fragment: fragmentShader(stages),
            uniforms: passUniforms(stages),
            filter: core.postEffectFilter(stages, true),
        };
    }

    // ---- the shader ----------------------------------------------------------------------------

    // Shared pieces: the source, a soft disc of taps around a pixel (blur, bloom, clarity take
    // their neighbourhood from the tool's own pixels), value noise for the textures and grain.
    var SHADER_HEAD = [
        '#ifdef GL_FRAGMENT_PRECISION_HIGH',
        'precision highp float;',
        '#else',
        'precision mediump float;',
        '#endif',
        'uniform sampler2D u_source;',
        'uniform vec2 u_size;',
        'uniform float u_time;',
        'varying vec2 v_uv;',
        'float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }',
        'float hash(vec2 p) {',
        '  p = fract(p * vec2(123.34, 456.21));',
        '  p += dot(p, p + 45.32);',
        '  return fract(p.x * p.y);',
        '}',
        'float noise(vec2 p) {',
        '  vec2 i = floor(p); vec2 f = fract(p);',
        '  vec2 u = f * f * (3.0 - 2.0 * f);',
        '  return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),',
        '             mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);',
        '}',
        'vec3 soft(float radius) {',
        '  vec2 px = radius / u_size;',
        '  vec3 sum = texture2D(u_source, v_uv).rgb;',
        '  for (int i = 0; i < 12; i++) {',
        '    float a = float(i) * 2.39996;',
        '    float r = sqrt((float(i) + 0.5) / 12.0);',
        '    sum += texture2D(u_source, v_uv + vec2(cos(a), sin(a)) * r * px).rgb;',
        '  }',
        '  return sum / 13.0;',
        '}',
        'vec3 hueRotate(vec3 c, float a) {',
        '  const vec3 k = vec3(0.57735);',
        '  float ca = cos(a);',
        '  return c * ca + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - ca);',
        '}',
    ].join('\n');

    // The body of one stage; "a" is its amount, "s" the source pixel, "c" the running colour.
    function stageBody(stage, index) {
        var a = 'u_amount' + index;
        switch (stage.key) {
        case 'brightness':
            return 'c *= ' + a + ';';
        case 'contrast':
            return 'c = (c - 0.5) * ' + a + ' + 0.5;';
        case 'saturation':
            return 'c = mix(vec3(luma(c)), c, ' + a + ');';
        case 'hue':
            return 'c = hueRotate(c, ' + a + ');';
        case 'clarity':
            // Local contrast: the pixel's difference from its wide neighbourhood, added back.
            return 'c += (s - soft(6.0)) * 1.6 * ' + a + ';';
        case 'invert':
            return 'c = mix(c, 1.0 - c, ' + a + ');';
        case 'grain':
            return 'c += (hash(gl_FragCoord.xy + fract(u_time * 7.13) * 97.0) - 0.5) * 0.42 * ' +
                a + ';';
        case 'paperTexture':
            // 1: soft fibres; 2: a laid sheet with its chain lines.
            return [
                'float p' + index + ' = u_variant' + index + ' < 1.5',
                '  ? 0.55 * noise(gl_FragCoord.xy * 0.9) + 0.3 * noise(gl_FragCoord.xy * vec2(0.08, 0.6))' +
                    ' + 0.15 * noise(gl_FragCoord.xy * 0.03)',
                '  : 0.5 * noise(gl_FragCoord.xy * 0.5) + 0.3 * (0.5 + 0.5 * sin(gl_FragCoord.y * 0.9))' +
                    ' + 0.2 * step(0.94, fract(gl_FragCoord.x / 36.0));',
                'c *= mix(1.0, 0.78 + 0.3 * p' + index + ', ' + a + ');',
            ].join('\n');
        case 'plasticTexture':
            // 1: a glossy sheet's sheen; 2: crinkled wrap.
            return [
                'float q' + index + ' = u_variant' + index + ' < 1.5',
                '  ? pow(0.5 + 0.5 * sin((v_uv.x + v_uv.y) * 5.0 + noise(gl_FragCoord.xy * 0.01) * 3.0), 6.0)',
                '  : pow(1.0 - abs(2.0 * noise(gl_FragCoord.xy * 0.025) - 1.0), 8.0);',
                'c = mix(c, 1.0 - (1.0 - c) * (1.0 - 0.55 * q' + index + '), ' + a + ');',
            ].join('\n');
        case 'halftone':
            // Dots on a 45 degree screen, their size by darkness.
            return [
                'vec2 h' + index + ' = mat2(0.7071, -0.7071, 0.7071, 0.7071) * gl_FragCoord.xy / 7.0;',
                'float d' + index + ' = length(fract(h' + index + ') - 0.5) * 1.41;',
                'float dot' + index + ' = step(d' + index + ', sqrt(1.0 - clamp(luma(c), 0.0, 1.0)));',
                'c = mix(c, c * (1.0 - dot' + index + '), ' + a + ');',
            ].join('\n');
        case 'threshold':
            return 'c = vec3(step(' + a + ', luma(c)));';
        case 'duotone':
            return 'c = mix(c, mix(vec3(0.11, 0.12, 0.32), vec3(1.0, 0.72, 0.45), luma(c)), ' + a + ');';
        case 'vignette':
            return 'c = mix(c, u_color' + index + ', smoothstep(0.3, 1.05, length(v_uv - 0.5) * 1.414) * ' +
                a + ');';
        case 'bloom':
            return 'c += max(soft(10.0) - 0.55, 0.0) * 2.2 * ' + a + ';';
        case 'blur':
            // The difference the blur makes, so stages before it are kept.
            return 'c += soft(' + a + ') - s;';
        default:
            return '';
        }
    }

    function fragmentShader(stages) {
        var declarations = [];
        var body = [];
        stages.forEach(function (stage, index) {
            declarations.push('uniform float u_amount' + index + ';');
            if (stage.variant) declarations.push('uniform float u_variant' + index + ';');
            if (stage.color) declarations.push('uniform vec3 u_color' + index + ';');
            body.push('  { ' + stageBody(stage, index).split('\n').join('\n    ') + ' }');
        });
        return [SHADER_HEAD].concat(declarations, [
            'void main() {',
            '  vec4 source = texture2D(u_source, v_uv);',
            '  vec3 s = source.a > 0.0 ? source.rgb : vec3(0.0);',
            '  vec3 c = s;',
        ], body, [
            '  gl_FragColor = vec4(clamp(c, 0.0, 1.0) * source.a, source.a);',
            '}',
        ]).join('\n');
    }

    // Name to value (a number or a list of three) for every stage uniform.
    function passUniforms(stages) {
        var uniforms = {};
        stages.forEach(function (stage, index) {
            uniforms['u_amount' + index] = stage.amount;
            if (stage.variant) uniforms['u_variant' + index] = stage.variant;
            if (stage.color) uniforms['u_color' + index] = stage.color;
        });
        return uniforms;
    }

    Object.assign(core, {
        POST_EFFECTS: POST_EFFECTS,
        postEffectControlKey: postEffectControlKey,
        postEffectDefinition: definitionOf,
        orderedPostEffects: orderedPostEffects,
        postEffectOrderOf: postEffectOrderOf,
        postEffectPass: postEffectPass,
        postEffectStages: postEffectStages,
    });
});
