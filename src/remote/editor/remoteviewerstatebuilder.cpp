/*
 * Puts together what a phone needs to show the open document's canvas. remoteViewerState is the
 * entry point: it takes the identity and the ratio from the helpers above it, and assets and
 * control values from the session's runtime. The payload text and the latest commands are passed
 * in by the caller.
 */
#include "remoteviewerstatebuilder.h"

#include <document/sarndocument.h>
#include <editor/session/editorsession.h>
#include <remote/remoteeditorvalues.h>
#include <remote/remoteviewerconversions.h>
#include <runtime/editorruntime.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

// Names the document, not one load of it: reloading keeps this identifier while the load
// identifier changes.
QString remoteSessionID(const SarnDocument &document)
{
    switch (document.source.kind()) {
    case SarnDocumentSource::Kind::Local:
        return u"local:"_s + document.url.toString();
    case SarnDocumentSource::Kind::Gallery:
        return u"gallery:"_s + document.url.toString();
    case SarnDocumentSource::Kind::MySarns:
        return u"mySarns:"_s + document.source.itemID();
    }
    return {};
}

SarnRemoteSessionInfo remoteSessionInfo(const SarnDocument &document, bool isDocumentLoaded,
                                        const QString &hostName)
{
    return {remoteSessionID(document), document.displayTitle(), hostName, isDocumentLoaded};
}

double remoteEffectiveAspectRatio(const EditorSession &session)
{
    const double documentRatio =
        session.hasDocument() ? session.documentRatio().aspectRatio : 16.0 / 9.0;
    const SarnCanvasRecord &canvas = session.canvas();
    const SarnRenderResolution &resolution = canvas.renderResolution;
    // The first source that applies wins. A custom resolution counts only with both sides above
    // zero: 1920 by 1080 gives about 1.78, while a height of 0 moves on to the measured size.
    double ratio = documentRatio;
    if (const std::optional<double> preview = session.previewAspectRatio())
        ratio = *preview;
    else if (resolution.mode == SarnRenderResolution::Mode::Custom && resolution.width > 0 &&
             resolution.height > 0)
        ratio = double(resolution.width) / double(resolution.height);
    else if (canvas.measuredRenderSize)
        ratio = canvas.measuredRenderSize->aspectRatio();
    // This has to come before the clamp, which would let a NaN through and turn a negative ratio
    // into 0.05.
    if (!std::isfinite(ratio) || ratio <= 0)
        return documentRatio;
    return std::clamp(ratio, 0.05, 20.0);
}

SarnRemoteViewerState remoteViewerState(const EditorSession &session,
                                        const std::optional<QString> &documentBase64,
                                        const SarnRemoteLatestCommands &commands,
                                        const QString &hostName)
{
    // The document is read unchecked, so callers must make sure the session has one.
    const SarnDocument &document = *session.document();
    const EditorRuntime &runtime = session.runtime();
    // A missing or empty payload still gives a full state, only marked as not loaded.
    const bool isLoaded = documentBase64 && !documentBase64->isEmpty();
    const QString loadID = remoteIdentifierText(session.loadID());
    SarnRemoteViewerState state;
    state.session = remoteSessionInfo(document, isLoaded, hostName);
    if (isLoaded)
        state.documentBase64 = documentBase64;
    // Both tokens carry the same load identifier, so they change together.
    state.reloadID = loadID;
    state.previewLoadID = loadID;
    state.aspectRatio = remoteEffectiveAspectRatio(session);
    state.assetState = remoteAssetState(runtime.assetState());
    // The camera command's identifier was made when the command was recorded, so publishing again
    // repeats it instead of making it look new.
    state.assetPlayback = commands.assetPlayback;
    state.webcamCommand = commands.webcamCommand;
    state.controls = remoteControlStates(document.session.controls, runtime.controlValues());
    return state;
}

} // namespace sarn
