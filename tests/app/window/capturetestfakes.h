// Stand-ins for what the window's capture flow talks to: folder panels answered by the test,
// and a renderer that only records the requests it is handed.
#pragma once

#include <app/window/capturedestination.h>
#include <app/window/stillcaptureflow.h>

#include <QBuffer>
#include <QImage>
#include <QList>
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
    void requestCapture(const SarnCaptureRequest &request) override { requests.append(request); }

    QList<SarnCaptureRequest> requests;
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
