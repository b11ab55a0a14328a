// Stand-ins for what the window's capture flow talks to: folder panels answered by the test,
// and a renderer that records the requests it is handed and answers them when the test says, as
// the real one does: each to its asker alone, once, and never after the asker is gone or gave up.
#pragma once

#include <app/capture/capturedestination.h>
#include <app/capture/captureports.h>

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace sarn::test {

class FakeCaptureFolderPanels final : public CaptureFolderPanels
{
public:
    struct Shown
    {
        QUrl startFolder;
        QString message;
        QString prompt;
    };

    void chooseFolder(const QUrl &startFolder, const QString &message, const QString &prompt,
                      std::function<void(std::optional<QUrl>)> done) override
    {
        shown.append({startFolder, message, prompt});
        pending = std::move(done);
        if (answersAtOnce)
            answer(nextAnswer);
    }

    // Answers the open panel (none: cancelled).
    void answer(const std::optional<QUrl> &folder)
    {
        if (auto done = std::exchange(pending, nullptr))
            done(folder);
    }

    QList<Shown> shown;
    std::function<void(std::optional<QUrl>)> pending;
    bool answersAtOnce = true;
    std::optional<QUrl> nextAnswer;
};

class RecordingCapturePort final : public CaptureRequestPort
{
public:
    void requestCapture(const SarnCaptureRequest &request, QObject *context, Answer answer) override
    {
        requests.append(request);
        m_waiting.append({request.id, context, std::move(answer)});
    }
    void cancelCapture(const QUuid &requestID) override
    {
        cancelled.append(requestID);
        m_waiting.removeIf([&](const Waiting &waiting) { return waiting.id == requestID; });
    }

    // Answers the request; whether its asker heard it.
    bool answer(const QUuid &requestID, const QString &dataURL,
                std::optional<QString> error = std::nullopt)
    {
        for (qsizetype i = 0; i < m_waiting.size(); ++i) {
            if (m_waiting[i].id != requestID)
                continue;
            const Waiting waiting = m_waiting.takeAt(i);
            if (!waiting.context)
                return false;
            const auto kind = std::find_if(requests.cbegin(), requests.cend(), [&](const auto &r) {
                                  return r.id == requestID;
                              })->kind;
            waiting.answer({requestID, kind, dataURL, error});
            return true;
        }
        return false;
    }
    // Whether the request is asked and neither answered nor cancelled.
    bool isWaiting(const QUuid &requestID) const
    {
        return std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                           [&](const Waiting &waiting) { return waiting.id == requestID; });
    }

    QList<SarnCaptureRequest> requests;
    QList<QUuid> cancelled;

private:
    struct Waiting
    {
        QUuid id;
        QPointer<QObject> context;
        Answer answer;
    };
    QList<Waiting> m_waiting;
};

// A PNG data URL of a picture of this size in one colour, as the page sends it.
inline QString capturePNGDataURL(int width, int height, QColor colour = QColor(200, 40, 30))
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

} // namespace sarn::test
