/*
 * Faces a page asks for by name: the basic families, each mapped by @font-face rules onto its own
 * face where installed and else onto the free face that stands in for it, and the variable faces
 * shipped with the runtime, given to a page from their bytes. The table comes with the viewer page
 * (its "sarn-face-table" script, made by the application); every page the runtime builds (the
 * tool's frame, the overlays, the web export) gets the same rules.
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

    var EMPTY_TABLE = Object.freeze({ standIns: [], bundled: [] });
    var NAME_LENGTH = 128;
    var RANGE = /^[0-9a-z%. ]{1,40}$/i;
    var BASE64 = /^[A-Za-z0-9+/]+={0,2}$/;

    function plainName(value) {
        return typeof value === 'string' && value.length > 0 && value.length <= NAME_LENGTH &&
            !/[\u0000-\u001f"'\\<>{};]/.test(value);
    }

    // The table as the application wrote it, with anything malformed left out.
    function checkedFaceTable(value) {
        if (!isObject(value)) return EMPTY_TABLE;
        var standIns = (Array.isArray(value.standIns) ? value.standIns : []).filter(function (entry) {
            return isObject(entry) && plainName(entry.family) && plainName(entry.standIn) &&
                Array.isArray(entry.faces);
        }).map(function (entry) {
            return {
                family: entry.family,
                standIn: entry.standIn,
                faces: entry.faces.filter(function (face) {
                    return isObject(face) && [400, 700].indexOf(face.weight) >= 0 &&
                        typeof face.italic === 'boolean' && Array.isArray(face.localNames) &&
                        face.localNames.length > 0 && face.localNames.every(plainName);
                }),
            };
        });
        var bundled = (Array.isArray(value.bundled) ? value.bundled : []).filter(function (face) {
            return isObject(face) && plainName(face.family) && RANGE.test(face.weight) &&
                RANGE.test(face.stretch) && RANGE.test(face.style) &&
                typeof face.base64 === 'string' && BASE64.test(face.base64);
        }).map(function (face) {
            return { family: face.family, weight: face.weight, stretch: face.stretch,
                style: face.style, base64: face.base64 };
        });
        return { standIns: standIns, bundled: bundled };
    }

    // The page's table, read once; empty where the page has none.
    var pageTable = null;
    function pageFaceTable(doc) {
        if (pageTable) return pageTable;
        var node = doc && typeof doc.getElementById === 'function' ?
            doc.getElementById('sarn-face-table') : null;
        var parsed = null;
        try {
            parsed = node ? JSON.parse(node.textContent) : null;
        } catch (error) {
            parsed = null;
        }
        pageTable = checkedFaceTable(parsed);
        return pageTable;
    }

    // A face of each basic family, its own installed face first: a machine that has the family
    // keeps drawing it, one without draws the stand-in.
    function standInRules(table) {
        var rules = [];
        (table || EMPTY_TABLE).standIns.forEach(function (entry) {
            entry.faces.forEach(function (face) {
                rules.push('@font-face { font-family: "' + entry.family + '"; font-weight: ' +
                    face.weight + '; font-style: ' + (face.italic ? 'italic' : 'normal') +
                    '; src: ' + face.localNames.map(function (name) {
                        return 'local("' + name + '")';
                    }).join(', ') + '; }');
            });
        });
        return rules.join('\n');
    }

    // The shipped faces the text names (a family list, a tool's code, a document's overlays),
    // compared without letter case.
    function bundledFacesNamed(table, text) {
        var haystack = typeof text === 'string' ? text.toLowerCase() : '';
        return (table || EMPTY_TABLE).bundled.filter(function (face) {
            return haystack.indexOf(face.family.toLowerCase()) >= 0;
        });
    }

    function dataUrlOf(face) {
        return 'data:font/woff2;base64,' + face.base64;
    }

    // A shipped face as an @font-face rule of its own, for a page written out whole (the web
    // export's own page).
    function bundledFaceRule(face) {
        return '@font-face { font-family: "' + face.family + '"; font-weight: ' + face.weight +
            '; font-stretch: ' + face.stretch + '; font-style: ' + face.style +
            '; font-display: swap; src: url(' + dataUrlOf(face) + ') format("woff2"); }';
    }

    // What the tool frame's document is given for the faces: the rules of its style element and
    // the shipped faces its code or typography names, which the frame adds from their bytes
    // before the tool's own script runs.
    function toolFaces(table, code, typography) {
        var named = bundledFacesNamed(table, String(code || '') + '\n' +
            JSON.stringify(typography || {}));
        return {
            rules: standInRules(table),
            faces: named.map(function (face) {
                return { family: face.family, weight: face.weight, stretch: face.stretch,
                    style: face.style, data: dataUrlOf(face) };
            }),
        };
    }

    /*
     * Runs inside the tool frame (serialised into its document, so it may use nothing outside
     * its own body): each face made from its bytes is ready as soon as it is added, so the tool's
     * first layout measures its text in it, not in a face drawn before it arrives.
     */
    function addFrameFaces(win, faces) {
        if (!Array.isArray(faces) || typeof win.FontFace !== 'function' || !win.document.fonts) return;
        var present = {};
        win.document.fonts.forEach(function (made) {
            present[String(made.family).replace(/^["']|["']$/g, '').toLowerCase()] = true;
        });
        faces.forEach(function (face) {
            if (!face || present[String(face.family).toLowerCase()]) return;
            present[String(face.family).toLowerCase()] = true;
            try {
                var text = String(face.data || '');
                var binary = win.atob(text.slice(text.indexOf(',') + 1));
                var bytes = new win.Uint8Array(binary.length);
                for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
                var made = new win.FontFace(String(face.family), bytes.buffer, {
                    weight: String(face.weight), stretch: String(face.stretch),
                    style: String(face.style),
                });
                win.document.fonts.add(made);
            } catch (error) {
                // an engine without the face draws the tool's fallback
            }
        });
    }

    Object.assign(core, {
        checkedFaceTable: checkedFaceTable,
        pageFaceTable: pageFaceTable,
        standInRules: standInRules,
        bundledFacesNamed: bundledFacesNamed,
        bundledFaceRule: bundledFaceRule,
        toolFaces: toolFaces,
        addFrameFaces: addFrameFaces,
    });
});
