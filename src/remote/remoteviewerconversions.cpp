/*
 * Copies editor values into the remote records by position, turning identifiers and actions into
 * text on the way.
 */
#include "remoteviewerconversions.h"

namespace sarn {

QString remoteIdentifierText(const QUuid &id)
{
    // QUuid prints its hex digits in lower case, hence the conversion after the braces are
    // dropped.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

SarnRemoteAssetState remoteAssetState(const SarnAssetState &state)
{
    SarnRemoteAssetState remote{state.mode, state.lastMode, state.revision, {}};
    remote.items.reserve(state.items.size());
    // Several neighbouring fields are strings, so swapping two of them here would still compile;
    // keep the order of SarnRemoteAssetItem.
    for (const SarnAssetItem &item : state.items)
        remote.items.append({item.id, item.kind, item.name, item.mime, item.size,
                             QString::fromUtf8(item.dataUrl), item.url});
    return remote;
}

SarnRemoteAssetPlaybackCommand remoteAssetPlayback(const SarnAssetPlaybackUpdate &update)
{
    return {remoteIdentifierText(update.id), SarnAssetPlaybackUpdate::actionRawValue(update.action),
            update.fieldKey, update.currentTime};
}

SarnRemoteWebcamCommandPayload remoteWebcamCommand(const SarnWebcamCommand &command,
                                                   const QUuid &id)
{
    return {remoteIdentifierText(id), SarnWebcamCommand::actionWireName(command.action),
            command.canvasFeedVisible};
}

} // namespace sarn
