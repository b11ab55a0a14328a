/*
 * The tool frame's asset runtime: media items, playback and its reports, run inside the frame.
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

    function assetFrameRuntime(win, kit, initial, onMediaEvent) {
        'use strict';
        var MEDIA_EVENTS = ['play', 'pause', 'ended', 'loadedmetadata', 'seeked', 'timeupdate'];
        var state = kit.readToolAssetState(initial);
        var listeners = [];
        var images = {};
        var media = { video: null, audio: null, sources: { video: '', audio: '' }, item: null };
        var options = { muted: false, loop: false };
        var audio = { context: null, analyser: null, data: null, pending: false };
        var silence = new Uint8Array(kit.AUDIO_BINS);

        // One element per item id and source. Sources are not used as keys: they can be tens
        // of megabytes, and two lists may hold different items under one made-up id.
        function imageFor(item) {
            var source = kit.mediaSource(item);
            var entries = images[item.id] || (images[item.id] = []);
            for (var i = 0; i < entries.length; i++) {
                if (entries[i].source === source) return entries[i].element;
            }
            var element = win.document.createElement('img');
            element.decoding = 'async';
            if (/^https:/i.test(source)) element.crossOrigin = 'anonymous';
            element.src = source;
            if (typeof element.decode === 'function') element.decode().catch(function () {});
            entries.push({ source: source, element: element });
            return element;
        }

        function pruneImages() {
            var live = {};
            var lists = [state.items];
            Object.keys(state.fields).forEach(function (key) {
                lists.push(state.fields[key].items);
            });
            lists.forEach(function (items) {
                items.forEach(function (item) {
                    (live[item.id] = live[item.id] || []).push(kit.mediaSource(item));
                });
            });
            Object.keys(images).forEach(function (id) {
                images[id] = images[id].filter(function (entry) {
                    return !!live[id] && live[id].indexOf(entry.source) >= 0;
                });
                if (images[id].length === 0) delete images[id];
            });
        }

        // The analyser joins only once the context runs, so audio is never routed into a
        // context the engine keeps suspended (which would silence it).
        function connectAnalyser() {
            var Context = win.AudioContext || win.webkitAudioContext;
            if (audio.analyser || audio.pending || typeof Context !== 'function') return;
            audio.pending = true;
            try {
                var context = audio.context || (audio.context = new Context());
                var running = context.state === 'running' ? Promise.resolve() : context.resume();
                Promise.resolve(running).then(function () {
                    audio.pending = false;
                    if (context.state !== 'running' || audio.analyser || !media.audio) return;
                    var analyser = context.createAnalyser();
                    analyser.fftSize = kit.AUDIO_BINS * 2;
                    context.createMediaElementSource(media.audio).connect(analyser);
                    analyser.connect(context.destination);
                    audio.data = new Uint8Array(analyser.frequencyBinCount);
                    audio.analyser = analyser;
                }).catch(function () { audio.pending = false; });
            } catch (error) {
                audio.pending = false;
            }
        }

        function mediaElement(kind) {
            if (media[kind]) return media[kind];
            var element = win.document.createElement(kind);
            element.preload = 'auto';
            element.autoplay = false;
            if (kind === 'video') element.playsInline = true;
            MEDIA_EVENTS.forEach(function (type) {
                element.addEventListener(type, function (event) {
                    // Once the tool puts it in its page, the page's own listener reports it.
                    if (!element.isConnected) onMediaEvent(event);
                });
            });
            if (kind === 'audio') element.addEventListener('playing', connectAnalyser);
            media[kind] = element;
            return element;
        }

        function release(kind) {
            var element = media[kind];
            if (!element || !media.sources[kind]) return;
            media.sources[kind] = '';
            try {
                element.pause();
                element.removeAttribute('src');
                element.load();
            } catch (error) {
                // an element that never loaded
            }
        }

        // Points the runtime's element at the state's video or audio; a new source waits paused.
        function syncMedia() {
            var item = kit.mediaItem(state.items);
            ['video', 'audio'].forEach(function (kind) {
                if (!item || item.kind !== kind) release(kind);
            });
            media.item = item;
            if (!item) return;
            var element = mediaElement(item.kind);
            element.muted = options.muted;
            element.loop = options.loop;
            var source = kit.mediaSource(item);
            if (media.sources[item.kind] === source) return;
            release(item.kind);
            element.crossOrigin = /^https:/i.test(source) ? 'anonymous' : null;
            element.src = source;
            media.sources[item.kind] = source;
        }

        function current() {
            return media.item ? media[media.item.kind] : null;
        }

        function run(element, command) {
            if (!element) return;
            kit.playbackSteps(command, element.paused).forEach(function (step) {
                try {
                    if (step.op === 'pause') element.pause();
                    else if (step.op === 'seek') element.currentTime = step.time;
                    else {
                        var started = element.play();
                        if (started && typeof started.catch === 'function') {
                            started.catch(function () {});
                        }
                    }
                } catch (error) {
                    // media without a source
                }
            });
        }

        function replace(next) {
            if (kit.sameToolAssetState(state, next)) return;
            state = next;
            pruneImages();
            syncMedia();
            listeners.slice().forEach(function (listener) {
                try {
                    listener(kit.publicAssetState(state));
                } catch (error) {
                    win.setTimeout(function () { throw error; }, 0);
                }
            });
        }

        // A live view of one asset field: it always answers from the current state.
        function fieldView(key) {
            var found = kit.fieldOf(state, key);
            if (!found) return null;
            var name = found.key;
            function field() {
                return kit.fieldOf(state, name) || { kind: found.kind, items: [] };
            }
            var view = {
                key: name,
                getSvg: function () { return kit.firstSvgSource(field().items); },
                getImages: function () { return kit.imageItems(field().items).map(imageFor); },
                getPrimaryImage: function () {
                    var first = kit.imageItems(field().items)[0];
                    return first ? imageFor(first) : null;
                },
            };
            Object.defineProperty(view, 'kind', {
                enumerable: true, get: function () { return field().kind; },
            });
            Object.defineProperty(view, 'items', {
                enumerable: true, get: function () { return field().items.map(kit.publicItem); },
            });
            return Object.freeze(view);
        }

        function setFlag(name, value) {
            options[name] = !!value;
            ['video', 'audio'].forEach(function (kind) {
                if (media[kind]) media[kind][name] = options[name];
            });
        }

        syncMedia();

        var runtime = Object.freeze({
            getState: function () { return kit.publicAssetState(state); },
            getPrimaryImage: function () {
                var first = kit.imageItems(state.items)[0];
                return first ? imageFor(first) : null;
            },
            getImages: function () { return kit.imageItems(state.items).map(imageFor); },
            getVideoElement: function () {
                return media.item && media.item.kind === 'video' ? media.video : null;
            },
            getVideo: function () { return runtime.getVideoElement(); },
            getSvg: function () { return kit.firstSvgSource(state.items); },
            getAudioData: function () {
                if (!media.item || media.item.kind !== 'audio' || !audio.analyser) {
                    silence.fill(0);
                    return silence;
                }
                audio.analyser.getByteFrequencyData(audio.data);
                return audio.data;
            },
            play: function () {
                var element = current();
                if (!element) return Promise.resolve(false);
                try {
                    return Promise.resolve(element.play()).then(function () { return true; },
                        function () { return false; });
                } catch (error) {
                    return Promise.resolve(false);
                }
            },
            pause: function () { run(current(), { action: 'pause' }); },
            togglePlayback: function () { run(current(), { action: 'toggle' }); },
            setCurrentTime: function (time) {
                run(current(), { action: 'seek', currentTime: time });
            },
            setMuted: function (muted) { setFlag('muted', muted); },
            setLoop: function (loop) { setFlag('loop', loop); },
            subscribe: function (listener) {
                if (typeof listener !== 'function') return function () {};
                listeners.push(listener);
                return function () {
                    var index = listeners.indexOf(listener);
                    if (index >= 0) listeners.splice(index, 1);
                };
            },
            setState: function (value) {
                replace(kit.readToolAssetState(value, Object.keys(state.fields)));
            },
            getField: fieldView,
        });

        return {
            runtime: runtime,
            receive: function (value) { replace(kit.readToolAssetState(value)); },
            command: function (command) { run(current(), command); },
            run: run,
            elements: function () {
                return [media.video, media.audio].filter(function (element) { return !!element; });
            },
        };
    }

    Object.assign(core, {
        assetFrameRuntime: assetFrameRuntime,
    });
});
