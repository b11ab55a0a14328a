/*
 * Converts the viewer state and its nested records to and from JSON, and builds the signature by
 * which asset changes are noticed. Writing works from the outside in: the viewer state calls
 * toJson of its records, which call it for their own items. Unset optional fields get no key
 * instead of a null, and reading asks for those keys through the optional readers. A key is
 * spelled once in each direction, so both spellings have to change together.
 */
#include "remoteviewerstate.h"

#include <document/texttools.h>

#include <QJsonArray>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

SarnRemoteAssetItem SarnRemoteAssetItem::fromJson(const SarnRemoteRecordReader &json)
{
    // The braces fill the struct by position, so this order has to follow the declaration of the
    // fields.
    return {json.text(u"id"),         json.text(u"kind"),    json.text(u"name"),
            json.text(u"mime"),       json.integer(u"size"), json.text(u"dataUrl"),
            json.optionalText(u"url")};
}

QJsonObject SarnRemoteAssetItem::toJson() const
{
    QJsonObject json{{u"id"_s, id},     {u"kind"_s, kind}, {u"name"_s, name},
                     {u"mime"_s, mime}, {u"size"_s, size}, {u"dataUrl"_s, dataUrl}};
    // Tests presence, not content: a url that is set but empty is still written, as an empty
    // string.
    if (url)
        json.insert(u"url"_s, *url);
    return json;
}

// Example: mode m, last mode n, revision 3 and one item a of kind image, type image/png, size 10,
// 30 characters of data and no url give m|n|3|a:image:image/png:10:30:0. Without items the text
// ends after the last bar. Names and the data itself take no part, so a change to them alone shows
// only if the revision, a size or a length moves too.
QString SarnRemoteAssetState::signature() const
{
    QStringList parts;
    parts.reserve(items.size());
    for (const SarnRemoteAssetItem &item : items)
        parts.append(QStringList{item.id, item.kind, item.mime, QString::number(item.size),
                                 QString::number(sarn::characterCount(item.dataUrl)),
                                 QString::number(item.url ? sarn::characterCount(*item.url) : 0)}
                         .join(u':'));
    return QStringList{mode, lastMode, QString::number(revision), parts.join(u',')}.join(u'|');
}

SarnRemoteAssetState SarnRemoteAssetState::fromJson(const SarnRemoteRecordReader &json)
{
    return {json.text(u"mode"), json.text(u"lastMode"), json.integer(u"revision"),
            json.list<SarnRemoteAssetItem>(u"items")};
}

QJsonObject SarnRemoteAssetState::toJson() const
{
    QJsonArray array;
    for (const SarnRemoteAssetItem &item : items)
        array.append(item.toJson());
    return {{u"mode"_s, mode},
            {u"lastMode"_s, lastMode},
            {u"revision"_s, revision},
            {u"items"_s, array}};
}

SarnRemoteAssetPlaybackCommand
SarnRemoteAssetPlaybackCommand::fromJson(const SarnRemoteRecordReader &json)
{
    return {json.text(u"id"), json.text(u"action"), json.optionalText(u"fieldKey"),
            json.optionalNumber(u"currentTime")};
}

QJsonObject SarnRemoteAssetPlaybackCommand::toJson() const
{
    QJsonObject json{{u"id"_s, id}, {u"action"_s, action}};
    if (fieldKey)
        json.insert(u"fieldKey"_s, *fieldKey);
    // A time of 0 is a value like any other and is written; only an unset one drops the key.
    if (currentTime)
        json.insert(u"currentTime"_s, *currentTime);
    return json;
}

SarnRemoteWebcamCommandPayload
SarnRemoteWebcamCommandPayload::fromJson(const SarnRemoteRecordReader &json)
{
    return {json.text(u"id"), json.text(u"action"), json.optionalFlag(u"canvasFeedVisible")};
}

QJsonObject SarnRemoteWebcamCommandPayload::toJson() const
{
    QJsonObject json{{u"id"_s, id}, {u"action"_s, action}};
    // A set false is written too, which keeps it distinct from a command that says nothing about
    // the feed.
    if (canvasFeedVisible)
        json.insert(u"canvasFeedVisible"_s, *canvasFeedVisible);
    return json;
}

SarnRemoteViewerState SarnRemoteViewerState::fromJson(const SarnRemoteRecordReader &json)
{
    SarnRemoteViewerState state;
    state.session = json.record<SarnRemoteSessionInfo>(u"session");
    // The publisher leaves this key out of deferred updates, so an absent document does not mean
    // that the viewer has none.
    state.documentBase64 = json.optionalText(u"documentBase64");
    state.reloadID = json.text(u"reloadID");
    state.previewLoadID = json.text(u"previewLoadID");
    state.aspectRatio = json.number(u"aspectRatio");
    state.assetState = json.optionalRecord<SarnRemoteAssetState>(u"assetState");
    state.assetPlayback = json.optionalRecord<SarnRemoteAssetPlaybackCommand>(u"assetPlayback");
    state.webcamCommand = json.optionalRecord<SarnRemoteWebcamCommandPayload>(u"webcamCommand");
    state.controls = json.list<SarnRemoteControlState>(u"controls");
    return state;
}

QJsonObject SarnRemoteViewerState::toJson() const
{
    QJsonArray controlArray;
    for (const SarnRemoteControlState &control : controls)
        controlArray.append(control.toJson());
    // These keys are written for each state, the controls even as an empty array; the optional
    // parts follow below.
    QJsonObject json{{u"session"_s, session.toJson()},
                     {u"reloadID"_s, reloadID},
                     {u"previewLoadID"_s, previewLoadID},
                     {u"aspectRatio"_s, aspectRatio},
                     {u"controls"_s, controlArray}};
    if (documentBase64)
        json.insert(u"documentBase64"_s, *documentBase64);
    // Also absent when the publisher found the asset signature unchanged.
    if (assetState)
        json.insert(u"assetState"_s, assetState->toJson());
    if (assetPlayback)
        json.insert(u"assetPlayback"_s, assetPlayback->toJson());
    if (webcamCommand)
        json.insert(u"webcamCommand"_s, webcamCommand->toJson());
    return json;
}
