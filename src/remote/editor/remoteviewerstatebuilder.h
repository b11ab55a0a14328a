// What a phone is shown of the open document's canvas: the session's identity, the payload and
// load tokens, the canvas's ratio, the assets, the editor's latest playback and camera commands
// and every control value. Built afresh at each publication; nothing of it is kept here.
#pragma once

#include <remote/remoteviewerstate.h>

#include <QString>

#include <optional>

class EditorSession;
struct SarnDocument;

// The latest commands the editor gave the page that a phone replays. They leave the session as
// records and are not kept there, so whoever publishes keeps the last of each.
struct SarnRemoteLatestCommands
{
    std::optional<SarnRemoteAssetPlaybackCommand> assetPlayback;
    std::optional<SarnRemoteWebcamCommandPayload> webcamCommand;

    bool operator==(const SarnRemoteLatestCommands &) const = default;
};

namespace sarn {

// "local:" and the file's URL, "gallery:" and its URL, or "mySarns:" and the library item.
QString remoteSessionID(const SarnDocument &document);
SarnRemoteSessionInfo remoteSessionInfo(const SarnDocument &document, bool isDocumentLoaded,
                                        const QString &hostName);

// The ratio the canvas is drawn at: the chosen ratio, else the custom resolution's, else the last
// measured size's, else the document's (16:9 without one); kept within 0.05…20.
double remoteEffectiveAspectRatio(const EditorSession &session);

// The viewer state of a session with a document. documentBase64 is the session's payload as
// text (the caller converts it once per load: it can be tens of megabytes).
SarnRemoteViewerState remoteViewerState(const EditorSession &session,
                                        const std::optional<QString> &documentBase64,
                                        const SarnRemoteLatestCommands &commands,
                                        const QString &hostName);

} // namespace sarn
