// A message the viewer page posts: the page runs tool code from outside, so its text is checked,
// logged and turned into the records the window acts on, as the coordinator's dispatch does. A
// control schema is also laid into a document, as the editor does for a freshly loaded tool.
#include "fuzzsupport.h"

#include <document/assetplayback.h>
#include <document/controlmessages.h>
#include <document/overlayguides.h>
#include <document/overlaymessages.h>
#include <document/recordidentifier.h>
#include <document/sarndocument.h>
#include <document/webcam.h>
#include <runtime/renderer/runtimemessage.h>

#include <QUrl>

namespace {

const SarnDocument &baseDocument()
{
    static const SarnDocument document = SarnDocument::fromData(
        QByteArrayLiteral(R"({"title":"Base","code":"<html></html>","cfg":{"speed":{"value":1}}})"),
        QUrl(QStringLiteral("file:///fuzz/base.sarn")), SarnDocumentSource::local());
    return document;
}

void buildRecords(const sarn::RuntimeMessage &message)
{
    using Type = sarn::RuntimeMessageType;
    const QJsonObject &body = message.body;
    if (const auto loadID = sarn::messageLoadIdentifierText(body))
        (void)sarn::recordIdentifierFromText(*loadID);
    (void)sarn::messageText(body, QStringLiteral("status"));
    (void)sarn::messageNonEmptyText(body, QStringLiteral("message"));

    switch (message.type) {
    case Type::WebcamState:
        if (const auto state = sarn::messageObject(body, QStringLiteral("state"))) {
            const SarnWebcamRuntimeEvent event = SarnWebcamRuntimeEvent::fromState(*state);
            SarnWebcamState webcam;
            webcam.apply(event);
            (void)webcam.statusText();
            (void)webcam.persistedDictionary();
        }
        return;
    case Type::OverlayState:
        (void)SarnOverlayRuntimeEvent::fromDictionary(body);
        return;
    case Type::OverlayUIState:
        (void)SarnOverlayUIRuntimeEvent::fromDictionary(body);
        return;
    case Type::OverlayGuides:
        (void)SarnOverlayGuides::fromMessage(body.value(QStringLiteral("guides")));
        return;
    case Type::ControlSchema:
        if (const auto event = SarnControlSchemaEvent::fromDictionary(body)) {
            try {
                const SarnDocument replaced =
                    baseDocument().replacingToolSchema(event->cfg, event->toolSchema);
                (void)replaced.rendererPayload();
            } catch (const SarnDocumentReadError &) {
            }
        }
        return;
    case Type::AssetPlaybackState:
        (void)SarnAssetPlaybackState::fromDictionary(body);
        return;
    case Type::RenderMetrics:
        (void)sarn::renderMetricsFromMessage(body);
        return;
    // Load states (their texts are read above), and messages the window only logs.
    case Type::CaptureSnapshot:
    case Type::WebExport:
    case Type::DocumentRendered:
    case Type::NativeLoadError:
    case Type::ViewerReady:
    case Type::LogOnly:
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    sarn::fuzz::startApplication(argc, argv);
    (void)baseDocument();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(sarn::fuzz::inputBytes(data, size));
    const sarn::RuntimeMessageCheck check = sarn::checkRuntimeMessage(text);
    if (!check.message)
        return 0;
    (void)sarn::runtimeMessageLogLine(*check.message);
    buildRecords(*check.message);
    return 0;
}
