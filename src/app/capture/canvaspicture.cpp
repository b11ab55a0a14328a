/*
 * Grabs the canvas item into an image and, for capture requests, encodes that image on a worker.
 * requestCapture files the answer in m_waiting and goes through takePicture to encodeAnswer, whose
 * worker queues the finished text back to this object's thread. The entry in m_waiting decides
 * whether an answer runs: cancelling removes it, and delivery takes it out before calling, so a
 * request is answered at most once.
 */
#include "canvaspicture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

namespace {

// Bounds the list of ids: one that has dropped out of it would be taken as new again.
constexpr qsizetype idsRemembered = 32;

// Gives an empty string when writing fails, which the answer then reports as an error. PNG stays
// lossless at any quality; the setting only trades size for speed.
QString pngDataURL(const QImage &picture, SarnCaptureRequest::Kind kind)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A recorded frame is decoded again at once: it is written quickly rather than small.
    if (kind == SarnCaptureRequest::Kind::VideoFrame)
        writer.setQuality(90);
    if (!writer.write(picture))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace

SarnCanvasPicture::SarnCanvasPicture(QObject *parent)
    : QObject(parent)
{
    // With one thread the pictures are encoded one after another, in the order their grabs came
    // in.
    m_encoding.setMaxThreadCount(1);
}

SarnCanvasPicture::~SarnCanvasPicture()
{
    // The answers go first, so that none can run any more; then the worker is waited for, because
    // its job still uses this object.
    m_waiting.clear();
    m_encoding.waitForDone();
}

void SarnCanvasPicture::setCanvas(QQuickItem *canvas)
{
    if (m_canvas == canvas)
        return;
    m_canvas = canvas;
    Q_EMIT canvasChanged();
}

void SarnCanvasPicture::takePicture(QSize size, QObject *context, Picture picture)
{
    QQuickItem *canvas = m_canvas;
    QSharedPointer<QQuickItemGrabResult> grab;
    if (canvas && canvas->window() && canvas->isVisible() && canvas->width() >= 1 &&
        canvas->height() >= 1) {
        const QSize target = size.isEmpty() ? canvas->size().toSize() : size;
        grab = canvas->grabToImage(target);
    }
    // Without a grab the null image still comes on a later turn, so a caller is not called back
    // from inside its own call.
    if (!grab) {
        QTimer::singleShot(0, context, [picture = std::move(picture)] { picture(QImage()); });
        return;
    }
    m_grabs.append(grab);
    QQuickItemGrabResult *result = grab.data();
    QPointer<QObject> asker(context);
    // Connected to this object rather than to the asker, so that the grab leaves m_grabs even when
    // the asker is gone.
    connect(result, &QQuickItemGrabResult::ready, this,
            [this, result, asker, picture = std::move(picture)] {
                const auto held = std::find_if(m_grabs.begin(), m_grabs.end(),
                                               [&](const auto &g) { return g.data() == result; });
                if (held == m_grabs.end())
                    return;
                const QImage image = result->image();
                // Let go once this signal has returned.
                QSharedPointer<QQuickItemGrabResult> keep = *held;
                m_grabs.erase(held);
                QTimer::singleShot(0, this, [keep] {});
                if (asker)
                    picture(image);
            });
}

void SarnCanvasPicture::requestCapture(const SarnCaptureRequest &request, QObject *context,
                                       Answer answer)
{
    // Cancelling does not take an id off this list, so a cancelled id asked again is ignored too.
    if (m_asked.contains(request.id))
        return;
    m_asked.append(request.id);
    if (m_asked.size() > idsRemembered)
        m_asked.removeFirst();
    m_waiting.append({request.id, context, std::move(answer)});
    const QSize size = request.outputSize
                           ? QSize(int(request.outputSize->width), int(request.outputSize->height))
                           : QSize();
    takePicture(size, this,
                [this, request](const QImage &picture) { encodeAnswer(request, picture); });
}

void SarnCanvasPicture::cancelCapture(const QUuid &requestID)
{
    // A grab or an encoding already under way runs on; its result finds no entry here and is
    // dropped.
    m_waiting.removeIf([&](const Waiting &waiting) { return waiting.id == requestID; });
}

void SarnCanvasPicture::encodeAnswer(const SarnCaptureRequest &request, const QImage &picture)
{
    const auto deliver = [this, request](const QString &dataURL) {
        const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                          [&](const Waiting &w) { return w.id == request.id; });
        if (waiting == m_waiting.end())
            return;
        // Copied and removed before the call, because the answer may ask for or cancel a capture
        // and so change the list.
        const Waiting taken = *waiting;
        m_waiting.erase(waiting);
        if (!taken.context)
            return;
        SarnCaptureEvent event{request.id, request.kind, dataURL, std::nullopt};
        // An empty URL stands for a missing picture or a failed encoding. The message is then set
        // but has no text, which still tells it from the unset one of a success.
        if (dataURL.isEmpty())
            event.errorMessage = QString();
        taken.answer(event);
    };
    if (picture.isNull())
        return deliver(QString());
    // Encoding a large picture would hold the window up. The object waits for the worker
    // before it goes, and a call queued to it then is dropped.
    m_encoding.start([this, picture, request, deliver] {
        const QString dataURL = pngDataURL(picture, request.kind);
        QMetaObject::invokeMethod(
            this, [dataURL, deliver] { deliver(dataURL); }, Qt::QueuedConnection);
    });
}
