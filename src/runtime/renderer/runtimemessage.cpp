#include "runtimemessage.h"

#include <document/jsontext.h>
#include <document/jsonvalues.h>
#include <document/recordidentifier.h>

#include <QJsonDocument>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

constexpr qsizetype longestTypeText = 64;

QString cutForLog(const QString &text)
{
    if (text.size() <= runtimeMessageLogLength)
        return text;
    return text.left(runtimeMessageLogLength) + u"… ("_s + QString::number(text.size()) +
           u" characters)"_s;
}

QString describe(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Replaces the data URL ("dataURL", else "dataUrl") of the log copy by its size.
void shortenDataURL(QJsonObject &copy, const QString &word)
{
    std::optional<QString> url = messageText(copy, u"dataURL"_s);
    if (!url)
        url = messageText(copy, u"dataUrl"_s);
    if (!url || url->isEmpty())
        return;
    copy.insert(u"dataURL"_s,
                QString(u"<"_s + word + u' ' + QString::number(url->size()) + u" chars>"_s));
    copy.remove(u"dataUrl"_s);
}

} // namespace

std::optional<RuntimeMessageType> runtimeMessageTypeFromText(const QString &type)
{
    using T = RuntimeMessageType;
    static const std::array<std::pair<QString, T>, 18> types{{
        {u"webcam-state"_s, T::WebcamState},
        {u"overlay-state"_s, T::OverlayState},
        {u"overlay-ui-state"_s, T::OverlayUIState},
        {u"control-schema"_s, T::ControlSchema},
        {u"asset-playback-state"_s, T::AssetPlaybackState},
        {u"capture-video-recording"_s, T::CaptureVideoRecording},
        {u"capture-snapshot"_s, T::CaptureSnapshot},
        {u"web-export"_s, T::WebExport},
        {u"render-metrics"_s, T::RenderMetrics},
        {u"document-rendered"_s, T::DocumentRendered},
        {u"native-load-error"_s, T::NativeLoadError},
        {u"viewer-ready"_s, T::ViewerReady},
        {u"log"_s, T::LogOnly},
        {u"warn"_s, T::LogOnly},
        {u"error"_s, T::LogOnly},
        {u"window-error"_s, T::LogOnly},
        {u"unhandledrejection"_s, T::LogOnly},
        {u"native-load-dispatched"_s, T::LogOnly},
    }};
    for (const auto &[text, value] : types) {
        if (text == type)
            return value;
    }
    return std::nullopt;
}

qsizetype runtimeMessageSizeCap(RuntimeMessageType type)
{
    switch (type) {
    case RuntimeMessageType::CaptureSnapshot:
    case RuntimeMessageType::CaptureVideoRecording:
    case RuntimeMessageType::WebExport:
    case RuntimeMessageType::OverlayState:
    case RuntimeMessageType::ControlSchema:
        return largeRuntimeMessageCap;
    default:
        return runtimeMessageCap;
    }
}

RuntimeMessageCheck checkRuntimeMessage(const QString &bodyText)
{
    if (bodyText.size() > largeRuntimeMessageCap) {
        return {std::nullopt, u"JS: dropped a message of "_s + QString::number(bodyText.size()) +
                                  u" characters"_s};
    }
    const QJsonValue parsed = parseJson(bodyText);
    const QJsonObject body = parsed.toObject();
    const QJsonValue type = body.value(u"type"_s);
    if (!parsed.isObject() || !type.isString())
        return {std::nullopt, u"JS: "_s + cutForLog(bodyText)};
    const QString typeText = type.toString();
    const auto known = runtimeMessageTypeFromText(typeText);
    if (!known) {
        return {std::nullopt, u"JS: dropped a message of unknown type "_s +
                                  jsonStringLiteral(typeText.left(longestTypeText))};
    }
    if (bodyText.size() > runtimeMessageSizeCap(*known)) {
        return {std::nullopt, u"JS: dropped a "_s + typeText + u" message of "_s +
                                  QString::number(bodyText.size()) + u" characters"_s};
    }
    return {RuntimeMessage{*known, typeText, body}, {}};
}

QString runtimeMessageLogLine(const RuntimeMessage &message)
{
    QJsonObject copy = message.body;
    switch (message.type) {
    case RuntimeMessageType::RenderMetrics:
        return {};
    case RuntimeMessageType::CaptureSnapshot:
        shortenDataURL(copy, u"data-url"_s);
        break;
    case RuntimeMessageType::CaptureVideoRecording:
        shortenDataURL(copy, u"video-chunk"_s);
        break;
    case RuntimeMessageType::WebExport:
        if (const auto content = messageNonEmptyText(copy, u"content"_s)) {
            copy.insert(u"content"_s, QString(u"<web-export "_s + QString::number(content->size()) +
                                              u" chars>"_s));
        }
        break;
    case RuntimeMessageType::ControlSchema:
        if (const auto cfg = messageObject(copy, u"cfg"_s))
            copy.insert(u"cfg"_s,
                        QString(u"<cfg "_s + QString::number(cfg->size()) + u" controls>"_s));
        break;
    default:
        break;
    }
    return u"JS: "_s + cutForLog(describe(copy));
}

std::optional<QString> messageText(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> messageNonEmptyText(const QJsonObject &body, const QString &key)
{
    auto text = messageText(body, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QJsonObject> messageObject(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<double> messageNumber(const QJsonObject &body, const QString &key)
{
    return jsonDoubleValue(body.value(key));
}

std::optional<QUuid> messageIdentifier(const QJsonObject &body, const QString &key)
{
    const auto text = messageText(body, key);
    return text ? recordIdentifierFromText(*text) : std::nullopt;
}

std::optional<QString> messageLoadIdentifierText(const QJsonObject &body)
{
    if (auto text = messageText(body, u"nativeLoadID"_s))
        return text;
    return messageText(body, u"loadID"_s);
}

SarnRenderMetricsEvent renderMetricsFromMessage(const QJsonObject &body)
{
    // A missing side counts as 0, so the event has no size.
    return SarnRenderMetricsEvent::fromReport(messageNumber(body, u"width"_s).value_or(0),
                                              messageNumber(body, u"height"_s).value_or(0),
                                              messageNumber(body, u"fps"_s));
}

} // namespace sarn
