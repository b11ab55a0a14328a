/*
 * Builds the capture records and translates between them and the renderer's JSON messages. A
 * request draws an identifier, the renderer's answer brings it back, and fromMessage rebuilds an
 * event that can be matched to the request by it. Bad message values are replaced by defaults
 * instead of being reported. A cover capture waits as a stored continuation until resume hands it
 * the result.
 */
#include "capturerecords.h"

#include <document/recordidentifier.h>

#include <QJsonValue>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// One row of a table pairing an enumerator with its text in messages; both directions of the
// translation read the same table, so they cannot disagree.
template<class Value>
struct WireName
{
    Value value;
    QStringView name;
};

constexpr WireName<SarnCaptureRequest::Kind> kCaptureKindNames[] = {
    {SarnCaptureRequest::Kind::Still, u"still"},
    {SarnCaptureRequest::Kind::VideoFrame, u"videoFrame"},
};

template<class Value, std::size_t Count>
QString wireName(const WireName<Value> (&names)[Count], Value value)
{
    for (const WireName<Value> &entry : names) {
        if (entry.value == value)
            return entry.name.toString();
    }
    // A value without a row gets the first row's name, so the table must not be empty and its
    // first row serves as the default.
    return names[0].name.toString();
}

template<class Value, std::size_t Count>
std::optional<Value> fromWireName(const WireName<Value> (&names)[Count], const QString &name)
{
    for (const WireName<Value> &entry : names) {
        if (entry.name == name)
            return entry.value;
    }
    return std::nullopt;
}

std::optional<QString> messageText(const QJsonObject &message, QStringView key)
{
    // A missing key yields an undefined value, which is not a string either, so both cases end
    // here.
    const QJsonValue value = message.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The identifier a message names, or a fresh one that matches nothing pending.
QUuid messageIdentifier(const QJsonObject &message, QStringView key)
{
    if (const auto text = messageText(message, key)) {
        if (const auto identifier = sarn::recordIdentifierFromText(*text))
            return *identifier;
    }
    return sarn::newRecordIdentifier();
}

// Pictures and chunks arrive under either spelling of the key.
QString messageDataURL(const QJsonObject &message)
{
    // The first spelling wins whenever it holds a string, even an empty one: "dataUrl" is read
    // only if "dataURL" is absent or of another type.
    return messageText(message, u"dataURL")
        .value_or(messageText(message, u"dataUrl").value_or(QString()));
}

} // namespace

// Capture requests and answers

QString SarnCaptureRequest::kindWireName(Kind kind)
{
    return wireName(kCaptureKindNames, kind);
}

std::optional<SarnCaptureRequest::Kind> SarnCaptureRequest::kindFromWireName(const QString &name)
{
    return fromWireName(kCaptureKindNames, name);
}

SarnCaptureRequest::SarnCaptureRequest(Kind requested, std::optional<SarnRenderSize> size)
    : id(sarn::newRecordIdentifier())
    , kind(requested)
    , outputSize(size)
{}

SarnCaptureEvent SarnCaptureEvent::fromMessage(const QJsonObject &message)
{
    SarnCaptureEvent event;
    event.id = messageIdentifier(message, u"requestID");
    // An absent kind compares unequal to the text, so the event keeps its default, Still.
    if (messageText(message, u"kind") == u"videoFrame"_s)
        event.kind = SarnCaptureRequest::Kind::VideoFrame;
    event.dataURL = messageDataURL(message);
    event.errorMessage = messageText(message, u"error");
    return event;
}

SarnCaptureEvent SarnCaptureEvent::scriptFailure(const SarnCaptureRequest &request,
                                                 const QString &description)
{
    // Carries the request's own id and kind, so it can be handled like an answer from the
    // renderer. The values follow the order of the struct's fields.
    return {request.id, request.kind, QString(), description};
}

// Feedback

CaptureFeedback::CaptureFeedback(const QString &headline, const QString &secondLine,
                                 const QString &symbol)
    : id(sarn::newRecordIdentifier())
    , title(headline)
    , detail(secondLine)
    , symbolName(symbol)
{}

// The symbol name doubles as the marker of recording notices: changing the symbol on one side
// alone would send them to the other button.
bool CaptureFeedback::belongsToRecordButton() const
{
    return symbolName == u"video.fill"_s;
}

StillCaptureFlyout::StillCaptureFlyout(std::optional<QImage> picture)
    : id(sarn::newRecordIdentifier())
    , image(std::move(picture))
{}

// Pending captures of a cloud-library save

SarnAccountCoverCaptureContext::SarnAccountCoverCaptureContext(const QUuid &requestID,
                                                               Continuation continuation)
    : m_requestID(requestID)
    , m_continuation(std::move(continuation))
{}

// After the exchange only local variables are used, so the continuation may release the last
// reference to this context while it runs. What the continuation captured is released when the
// call returns.
void SarnAccountCoverCaptureContext::resume(std::optional<SarnAccountCoverImage> image)
{
    // Taken out before the call, so that a resume from inside the continuation finds none.
    const Continuation continuation = std::exchange(m_continuation, nullptr);
    if (continuation)
        continuation(std::move(image));
}

// Overlay import

OverlayImportError::OverlayImportError(Kind kind)
    : m_kind(kind)
    , m_what(message().toUtf8())
{}

bool OverlayImportError::acceptsContentType(const QString &contentType)
{
    const QString type = contentType.toLower();
    // Tested before the prefixes, since "image/" would let SVG through. "Video/MP4" is accepted
    // after lowering, "application/pdf" is not.
    if (type == u"image/svg+xml"_s)
        return false;
    return type.startsWith(u"video/"_s) || type.startsWith(u"image/"_s);
}

QString OverlayImportError::message() const
{
    // The sentence does not depend on the kind, so a second kind would need a choice here.
    return u"Choose a raster image or video overlay. SVG files should be imported as assets."_s;
}
