/*
 * Checks messages from the page, reads typed values out of them and renders them as log lines of
 * bounded length. A JSON text passes a size check before it is parsed, then goes with its length
 * to the object overload of checkRuntimeMessage, which settles type and cap. The result holds
 * either the message or a rejection line. An accepted message can go to runtimeMessageLogLine,
 * which leaves its body untouched, and to the value readers, which report a member of the wrong
 * kind as absent.
 */
#include "runtimemessage.h"

#include <document/jsontext.h>
#include <document/jsonvalues.h>
#include <document/recordidentifier.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// Bounds how much of an unknown type text, which the page chooses freely, gets into the log.
constexpr qsizetype longestTypeText = 64;

// The count in the suffix is that of the uncut text: 800 characters with a length of 500 give the
// first 500 and "… (800 characters)". A text of exactly the length stays whole.
QString cutForLog(const QString &text, qsizetype length = runtimeMessageLogLength)
{
    if (text.size() <= length)
        return text;
    return text.left(length) + u"… ("_s + QString::number(text.size()) + u" characters)"_s;
}

// Members of a message shown otherwise in its log line: by a placeholder, or not at all.
using LogReplacements = QMap<QString, std::optional<QString>>;

// Writes a JSON value compactly, as QJsonDocument does, but stops once the line is long enough
// and writes only the beginning of a long text: a message may hold tens of megabytes, and its
// members are read in place, never copied into a shortened body first.
class LogLineWriter
{
public:
    // Replacements apply to the members of this object only; nested objects are written through
    // write(), which passes none.
    void writeObject(const QJsonObject &object, const LogReplacements &replacements = {})
    {
        QStringList keys = object.keys();
        for (auto replaced = replacements.cbegin(); replaced != replacements.cend(); ++replaced) {
            // A placeholder may stand under a key the body lacks, as when only "dataUrl" was sent
            // and its size is shown as "dataURL".
            if (!object.contains(replaced.key()))
                keys.append(replaced.key());
        }
        // Appended keys stand at the end, so sorting puts them where QJsonObject's own key order
        // would have them.
        std::sort(keys.begin(), keys.end());
        m_text += u'{';
        bool first = true;
        for (const QString &key : std::as_const(keys)) {
            if (isFull())
                break;
            const auto replaced = replacements.constFind(key);
            // A key mapped to nullopt is left out. This comes before the comma is written, so a
            // skipped member leaves no stray one.
            if (replaced != replacements.cend() && !*replaced)
                continue;
            if (!first)
                m_text += u',';
            first = false;
            writeText(key);
            m_text += u':';
            if (replaced != replacements.cend())
                writeText(**replaced);
            else
                write(object.value(key));
        }
        // Written even after an early stop; line() then cuts the text, so the closing brackets
        // need no care.
        m_text += u'}';
    }

    void write(const QJsonValue &value)
    {
        if (isFull())
            return;
        if (value.isObject()) {
            writeObject(value.toObject());
        } else if (value.isArray()) {
            const QJsonArray array = value.toArray();
            m_text += u'[';
            // Tests isFull() before each element, so a huge array is not walked to its end once
            // the line is long enough.
            for (qsizetype index = 0; index < array.size() && !isFull(); ++index) {
                if (index > 0)
                    m_text += u',';
                write(array.at(index));
            }
            m_text += u']';
        } else if (value.isString()) {
            writeText(value.toString());
        } else {
            writeScalar(value);
        }
    }

    QString line() const
    {
        if (!isFull())
            return m_text;
        return m_text.left(runtimeMessageLogLength) + u"…"_s;
    }

private:
    // Strictly greater, so a text of exactly 2000 characters counts as complete and line() adds no
    // ellipsis. The test runs between pieces, so the buffer may overshoot by the last piece
    // written.
    bool isFull() const { return m_text.size() > runtimeMessageLogLength; }

    void writeText(const QString &text)
    {
        // Keys pass through here as well as values, so a very long key is cut too. Cutting comes
        // before escaping, so no escape sequence is split.
        writeScalar(cutForLog(text, runtimeMessageLogTextLength));
    }

    // A scalar as QJsonDocument writes it: the one element of an array, without the brackets.
    void writeScalar(const QJsonValue &value)
    {
        // QJsonDocument takes only an array or an object as its root, hence the wrapper. For true
        // it writes [true], and dropping the first and last byte leaves true.
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        m_text += QString::fromUtf8(array.sliced(1, array.size() - 2));
    }

    QString m_text;
};

QString describe(const QJsonObject &object, const LogReplacements &replacements = {})
{
    LogLineWriter writer;
    writer.writeObject(object, replacements);
    return writer.line();
}

QString sizePlaceholder(const QString &word, qsizetype size, const QString &unit)
{
    return u"<"_s + word + u' ' + QString::number(size) + u' ' + unit + u'>';
}

// Shows the data URL ("dataURL", else "dataUrl") as its size, under "dataURL".
void shortenDataURL(const QJsonObject &body, LogReplacements &replacements, const QString &word)
{
    // "dataUrl" is read only when "dataURL" is missing or not a text.
    std::optional<QString> url = messageText(body, u"dataURL"_s);
    if (!url)
        url = messageText(body, u"dataUrl"_s);
    if (!url || url->isEmpty())
        return;
    replacements.insert(u"dataURL"_s, sizePlaceholder(word, url->size(), u"chars"_s));
    // Drops the other spelling, so the URL is not shown a second time beside its placeholder.
    replacements.insert(u"dataUrl"_s, std::nullopt);
}

} // namespace

std::optional<RuntimeMessageType> runtimeMessageTypeFromText(const QString &type)
{
    using T = RuntimeMessageType;
    static const std::array<std::pair<QString, T>, 19> types{{
        {u"webcam-state"_s, T::WebcamState},
        {u"overlay-state"_s, T::OverlayState},
        {u"overlay-ui-state"_s, T::OverlayUIState},
        {u"overlay-guides"_s, T::OverlayGuides},
        {u"control-schema"_s, T::ControlSchema},
        {u"asset-playback-state"_s, T::AssetPlaybackState},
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
    case RuntimeMessageType::WebExport:
    case RuntimeMessageType::OverlayState:
    case RuntimeMessageType::ControlSchema:
        return largeRuntimeMessageCap;
    // A new type gets the small cap unless it is listed above.
    default:
        return runtimeMessageCap;
    }
}

RuntimeMessageCheck checkRuntimeMessage(const QString &bodyText)
{
    // The type is not known before parsing, so the largest cap of any type applies here; the
    // type's own cap follows in the other overload.
    if (bodyText.size() > largeRuntimeMessageCap) {
        return {std::nullopt, u"JS: dropped a message of "_s + QString::number(bodyText.size()) +
                                  u" characters"_s};
    }
    const QJsonValue parsed = parseJson(bodyText);
    // Tested here while the raw text is at hand, so the log shows what was really sent, cut to
    // 2000 characters.
    if (!parsed.isObject() || !parsed.toObject().value(u"type"_s).isString())
        return {std::nullopt, u"JS: "_s + cutForLog(bodyText)};
    return checkRuntimeMessage(parsed.toObject(), bodyText.size());
}

RuntimeMessageCheck checkRuntimeMessage(const QJsonObject &body, qsizetype textLength)
{
    // Repeated because a caller may come straight to this overload with a body it parsed itself.
    if (textLength > largeRuntimeMessageCap) {
        return {std::nullopt,
                u"JS: dropped a message of "_s + QString::number(textLength) + u" characters"_s};
    }
    const QJsonValue type = body.value(u"type"_s);
    // With no raw text here, the line is rebuilt from the object.
    if (!type.isString())
        return {std::nullopt, u"JS: "_s + describe(body)};
    const QString typeText = type.toString();
    const auto known = runtimeMessageTypeFromText(typeText);
    if (!known) {
        return {std::nullopt, u"JS: dropped a message of unknown type "_s +
                                  jsonStringLiteral(typeText.left(longestTypeText))};
    }
    // A text of 2,000,000 characters is over the 1,048,576 allowed for "webcam-state" and is
    // dropped, while a "control-schema" of that size passes.
    if (textLength > runtimeMessageSizeCap(*known)) {
        return {std::nullopt, u"JS: dropped a "_s + typeText + u" message of "_s +
                                  QString::number(textLength) + u" characters"_s};
    }
    // The type text is kept beside the type because several texts, such as "warn" and "error",
    // share LogOnly.
    return {RuntimeMessage{*known, typeText, body}, {}};
}

QString runtimeMessageLogLine(const RuntimeMessage &message)
{
    const QJsonObject &body = message.body;
    LogReplacements replacements;
    switch (message.type) {
    // Sent with every frame of a drag, as the metrics are every second: not logged.
    case RuntimeMessageType::RenderMetrics:
    case RuntimeMessageType::OverlayGuides:
        return {};
    case RuntimeMessageType::CaptureSnapshot:
        shortenDataURL(body, replacements, u"data-url"_s);
        break;
    case RuntimeMessageType::WebExport:
        // Content of 48210 characters shows as <web-export 48210 chars>; empty content keeps its
        // plain form.
        if (const auto content = messageNonEmptyText(body, u"content"_s)) {
            replacements.insert(u"content"_s,
                                sizePlaceholder(u"web-export"_s, content->size(), u"chars"_s));
        }
        break;
    case RuntimeMessageType::ControlSchema:
        // The size counts the top-level members of cfg, not characters. A cfg that is no object is
        // written like any other member.
        if (const QJsonValue cfg = body.value(u"cfg"_s); cfg.isObject()) {
            replacements.insert(u"cfg"_s,
                                sizePlaceholder(u"cfg"_s, cfg.toObject().size(), u"controls"_s));
        }
        break;
    default:
        break;
    }
    return u"JS: "_s + describe(body, replacements);
}

std::optional<QString> messageText(const QJsonObject &body, const QString &key)
{
    // A missing key yields an undefined value, which is no string, so missing, null and wrongly
    // typed members all read as absent.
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
    // An empty "nativeLoadID" still wins; "loadID" is read only when the first is missing or not a
    // text.
    if (auto text = messageText(body, u"nativeLoadID"_s))
        return text;
    return messageText(body, u"loadID"_s);
}

// The frame rate is passed on as absent when it cannot be read, so it stays distinct from a
// reported 0.
SarnRenderMetricsEvent renderMetricsFromMessage(const QJsonObject &body)
{
    // A missing side counts as 0, so the event has no size.
    return SarnRenderMetricsEvent::fromReport(messageNumber(body, u"width"_s).value_or(0),
                                              messageNumber(body, u"height"_s).value_or(0),
                                              messageNumber(body, u"fps"_s));
}

} // namespace sarn
