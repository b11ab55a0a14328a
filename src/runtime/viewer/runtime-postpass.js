/*
 * The post-effect pass inside the tool frame: a WebGL canvas laid over the tool's own canvas,
 * drawn from it after every frame the tool draws.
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

    /*
     * Serialised into the tool frame beside the shim, so it uses nothing from outside its own
     * body. The frame's origin is opaque, so the page cannot read the tool's pixels; the pass
     * therefore runs here, fed the pass (shader and uniforms) by the page.
     *
     * While a pass is set, animation frames are taken in batches: the tool's callbacks run,
     * then the pass draws in the same task, while a WebGL tool's drawing buffer still holds the
     * frame it just drew. The pass canvas sits right after the tool's canvas (painted above it,
     * below whatever the tool lays over its canvas) and the tool's canvas is hidden under it.
     * Without a pass nothing of this exists: the frame's own animation frames are back, and no
     * canvas, context or callback is left.
     *
     * A tool drawn without a canvas gets the pass's SVG filter over its whole document instead
     * (checked with isSafeFilter, built by filterElement).
     */
    function postPassFrameRenderer(win, isSafeFilter, filterElement) {
        'use strict';
        var FILTER_ID = '__sarnPostFilter';
        var ID_BASE = 0x40000000;
        var VERTEX = 'attribute vec2 a_position; varying vec2 v_uv;' +
            'void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0.0, 1.0); }';
        var nativeRequest = win.requestAnimationFrame;
        var nativeCancel = win.cancelAnimationFrame;
        var queue = [];
        var nextId = ID_BASE;
        var scheduled = false;
        var pass = null;
        var view = null;
        var start = win.performance.now();
        var framesSinceSearch = 0;
        var afterDraw = [];
        var rootFilter = null;

        function request(callback) {
            var id = ++nextId;
            queue.push({ id: id, callback: callback });
            schedule();
            return id;
        }

        function cancel(id) {
            if (typeof id === 'number' && id > ID_BASE) {
                queue = queue.filter(function (entry) { return entry.id !== id; });
                return;
            }
            nativeCancel.call(win, id);
        }

        function schedule() {
            if (scheduled) return;
            scheduled = true;
            nativeRequest.call(win, runFrame);
        }

        function runFrame(time) {
            scheduled = false;
            var batch = queue;
            queue = [];
            batch.forEach(function (entry) {
                try {
                    entry.callback(time);
                } catch (error) {
                    win.setTimeout(function () { throw error; }, 0);
                }
            });
            if (!pass) return;
            draw();
            // Still in the task that drew: a WebGL canvas's pixels can be read only now.
            afterDraw.splice(0).forEach(function (callback) {
                try {
                    callback();
                } catch (error) {
                    win.setTimeout(function () { throw error; }, 0);
                }
            });
            schedule();
        }

        // The tool's canvas: "c", else its largest, never the pass's own.
        function findSource() {
            var doc = win.document;
            var main = doc.getElementById('c');
            if (main && main.tagName === 'CANVAS' && (!view || main !== view.canvas)) return main;
            var best = null;
            var bestArea = 0;
            Array.prototype.forEach.call(doc.getElementsByTagName('canvas'), function (canvas) {
                if (view && canvas === view.canvas) return;
                var area = canvas.width * canvas.height;
                if (area > bestArea) {
                    best = canvas;
                    bestArea = area;
                }
            });
            return best;
        }

        function compile(gl, type, text) {
            var shader = gl.createShader(type);
            gl.shaderSource(shader, text);
            gl.compileShader(shader);
            if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
                gl.deleteShader(shader);
                return null;
            }
            return shader;
        }

        function program(fragment) {
            if (view.programs[fragment]) return view.programs[fragment];
            var gl = view.gl;
            var vertex = compile(gl, gl.VERTEX_SHADER, VERTEX);
            var shader = compile(gl, gl.FRAGMENT_SHADER, fragment);
            if (!vertex || !shader) return null;
            var made = gl.createProgram();
            gl.attachShader(made, vertex);
            gl.attachShader(made, shader);
            gl.bindAttribLocation(made, 0, 'a_position');
            gl.linkProgram(made);
            if (!gl.getProgramParameter(made, gl.LINK_STATUS)) return null;
            view.programs[fragment] = made;
            return made;
        }

        function makeView() {
            var canvas = win.document.createElement('canvas');
            if (typeof canvas.getContext !== 'function') return null;
            canvas.setAttribute('aria-hidden', 'true');
            canvas.style.cssText = 'position:fixed;pointer-events:none;margin:0;padding:0;border:0;';
            var gl = canvas.getContext('webgl', {
                alpha: true, premultipliedAlpha: true, antialias: false, depth: false,
                stencil: false, preserveDrawingBuffer: false,
            });
            if (!gl) return null;
            var buffer = gl.createBuffer();
            gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
            gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]),
                gl.STATIC_DRAW);
            gl.enableVertexAttribArray(0);
            gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
            var texture = gl.createTexture();
            gl.bindTexture(gl.TEXTURE_2D, texture);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
            // Canvas pixels are stored top row first.
            gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
            return { canvas: canvas, gl: gl, programs: {}, source: null, hiddenStyle: null };
        }

        function releaseSource() {
            if (!view || !view.source) return;
            view.source.style.visibility = view.hiddenStyle;
            view.source = null;
        }

        function attach(source) {
            releaseSource();
            view.source = source;
            view.hiddenStyle = source.style.visibility;
            source.parentNode.insertBefore(view.canvas, source.nextSibling);
            source.style.visibility = 'hidden';
        }

        function place() {
            var source = view.source;
            var rect = source.getBoundingClientRect();
            var style = view.canvas.style;
            style.left = rect.left + 'px';
            style.top = rect.top + 'px';
            style.width = rect.width + 'px';
            style.height = rect.height + 'px';
            var z = win.getComputedStyle(source).zIndex;
            style.zIndex = z === 'auto' ? '' : z;
            if (view.canvas.width !== source.width) view.canvas.width = source.width;
            if (view.canvas.height !== source.height) view.canvas.height = source.height;
        }

        function hideRootFilter() {
            if (!rootFilter) return;
            rootFilter.svg.remove();
            win.document.documentElement.style.filter = rootFilter.previous;
            rootFilter = null;
        }

        function showRootFilter() {
            if (rootFilter && rootFilter.filter === pass.filter) return;
            hideRootFilter();
            var doc = win.document;
            var root = doc.documentElement;
            if (!pass.filter || !root) return;
            var svg = filterElement(doc, pass.filter, FILTER_ID);
            // The page's own box, so nothing of the filter reaches past it.
            var filter = svg.firstChild;
            ['x', 'y'].forEach(function (name) { filter.setAttribute(name, '0'); });
            ['width', 'height'].forEach(function (name) { filter.setAttribute(name, '1'); });
            (doc.body || root).appendChild(svg);
            rootFilter = { svg: svg, filter: pass.filter, previous: root.style.filter };
            root.style.filter = 'url(#' + FILTER_ID + ')';
        }

        function draw() {
            if (!view) return;
            if (!view.source || !view.source.isConnected || ++framesSinceSearch > 30) {
                framesSinceSearch = 0;
                var source = findSource();
                if (source !== view.source) {
                    if (source) attach(source);
                    else releaseSource();
                }
            }
            // Without a canvas the tool is its page's elements: the filter covers them.
            if (pass && !view.source) showRootFilter();
            else hideRootFilter();
            var gl = view.gl;
            var made = pass && view.source && view.source.width > 0 && view.source.height > 0
                ? program(pass.fragment) : null;
            if (!made) {
                view.canvas.style.display = 'none';
                return;
            }
            view.canvas.style.display = 'block';
            place();
            gl.viewport(0, 0, view.canvas.width, view.canvas.height);
            try {
                gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, view.source);
            } catch (error) {
                // a canvas the engine will not read leaves the pass out this frame
                return;
            }
            gl.useProgram(made);
            gl.uniform1i(gl.getUniformLocation(made, 'u_source'), 0);
            gl.uniform2f(gl.getUniformLocation(made, 'u_size'), view.canvas.width, view.canvas.height);
            gl.uniform1f(gl.getUniformLocation(made, 'u_time'), (win.performance.now() - start) / 1000);
            Object.keys(pass.uniforms).forEach(function (name) {
                var value = pass.uniforms[name];
                var location = gl.getUniformLocation(made, name);
                if (Array.isArray(value)) gl.uniform3f(location, value[0], value[1], value[2]);
                else gl.uniform1f(location, value);
            });
            gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        }

        function takeFrames() {
            win.requestAnimationFrame = request;
            win.cancelAnimationFrame = cancel;
            schedule();
        }

        function giveFramesBack() {
            // Callbacks already queued still run in the frame already asked for.
            win.requestAnimationFrame = nativeRequest;
            win.cancelAnimationFrame = nativeCancel;
        }

        function tearDown() {
            giveFramesBack();
            hideRootFilter();
            if (!view) return;
            releaseSource();
            view.canvas.remove();
            var lose = view.gl.getExtension('WEBGL_lose_context');
            if (lose) lose.loseContext();
            view = null;
        }

        // A pass {fragment, uniforms}, or null for none.
        function set(next) {
            var valid = next && typeof next === 'object' && typeof next.fragment === 'string' &&
                next.fragment.length <= 65536 && next.uniforms && typeof next.uniforms === 'object';
            pass = valid ? { fragment: next.fragment, uniforms: next.uniforms,
                filter: typeof filterElement === 'function' && isSafeFilter(next.filter)
                    ? next.filter : null } : null;
            if (!pass) {
                tearDown();
                return;
            }
            if (!view) view = makeView();
            if (!view) {
                pass = null;
                return;
            }
            takeFrames();
        }

        // Runs the callback right after the pass's next drawing.
        function afterFrame(callback) {
            afterDraw.push(callback);
            schedule();
        }

        return {
            set: set,
            isDrawing: function () { return !!pass; },
            afterFrame: afterFrame,
        };
    }

    Object.assign(core, {
        postPassFrameRenderer: postPassFrameRenderer,
    });
});
