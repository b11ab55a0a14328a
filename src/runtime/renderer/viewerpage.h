// The viewer page: the HTML shell built around the editor runtime (its core's files, the viewer
// script and the style sheet), and the page shown instead when those files cannot be had.
#pragma once

#include "rendererrecords.h"

#include <QString>

#include <optional>

namespace sarn {

// The file name.extension in the resource root's "viewer" folder, else at the root itself.
std::optional<QString> locateViewerResource(const QString &resourceRoot, const QString &name,
                                            const QString &extension);

// The shell page with the style sheet and both scripts inlined, in that order, the face table
// (faceTableJson) before them when there is one. A "</style" in the style sheet or "</script" in
// a script, in any letter case, gets a backslash after its "<", so that no resource text ends
// its element early.
QString buildViewerShellPage(const QString &styleSheet, const QString &runtimeScript,
                             const QString &viewerScript, RendererAppearance appearance,
                             const QString &faceTable = {});

// What the runtime maps for every page it builds (typefacestandins.h), as JSON: {"standIns":
// [{family, standIn, faces: [{weight, italic, localNames}]}], "bundled": [{family, weight,
// stretch, style, base64}]}, each bundled face's file read from the folder (a face whose file
// is missing or unreadable left out).
QString faceTableJson(const QString &folder);

// The fixed "Preview unavailable" page; it has no bridge, so the viewer never becomes ready.
QString viewerFallbackPage();

// The editor runtime core as the page runs it: the files that the folder's
// "runtime-modules.txt" names, one plain file name per line, read as UTF-8 and joined in that
// order into one script. A missing list or file sets `missing`; an unreadable one `readError`.
struct RuntimeCoreScript
{
    QString text;
    bool missing = false;
    std::optional<QString> readError;
};
RuntimeCoreScript readRuntimeCoreScript(const QString &folder);

// What loading the viewer shows: the shell page served from the runtime's folder, or the fallback
// page (with no folder) and the log line that says why.
struct ViewerPageLoad
{
    QString html;
    QString resourceFolder; // empty for the fallback page
    QString logLine;
};

// Finds "runtime-modules.txt", "viewer.js" and "viewer.css" under the resource root, reads the
// style sheet, the runtime core's files and the viewer script (UTF-8) and builds the page.
ViewerPageLoad prepareViewerPage(const QString &resourceRoot, RendererAppearance appearance);

} // namespace sarn
