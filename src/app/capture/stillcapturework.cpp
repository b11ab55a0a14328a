/*
 * Turns the page's data URL into a picture file, in one pass on the calling thread. The result
 * begins with every outcome negative and each stage fills in its part, so an early return tells
 * how far the job came. The ticket's mutex settles the order between the write and a void from
 * another thread.
 */
#include "stillcapturework.h"

#include <capture/captureerror.h>
#include <capture/captureoutput.h>
#include <imaging/imagedecoding.h>

#include <QMutexLocker>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

void SarnStillSaveTicket::voidTicket()
{
    const QMutexLocker lock(&m_mutex);
    m_isVoid = true;
}

bool SarnStillSaveTicket::isVoid() const
{
    const QMutexLocker lock(&m_mutex);
    return m_isVoid;
}

// One lock spans the check and the write, so no void can slip in between. The mutex is not
// recursive: a write that called back into its own ticket would deadlock.
bool SarnStillSaveTicket::writeUnlessVoid(const std::function<void()> &write)
{
    const QMutexLocker lock(&m_mutex);
    if (m_isVoid)
        return false;
    write();
    return true;
}

namespace sarn {

SarnStillSaveResult saveStill(const SarnStillSave &save, SarnStillSaveTicket &ticket)
{
    SarnStillSaveResult result;
    if (ticket.isVoid())
        return result;
    const std::optional<QByteArray> png = decodePNGDataURL(save.dataURL);
    if (!png)
        return result;
    result.isPicture = true;
    // Decoded once: for the flyout, and for the formats that are encoded again.
    std::optional<QImage> picture = decodeCapturedPNG(*png);
    if (picture) {
        result.preview = picture;
        result.previewSource = QUrl(save.dataURL);
    }
    // This look only spares the encoding; writeUnlessVoid checks again under the lock.
    if (ticket.isVoid())
        return result;
    try {
        // PNG is the page's bytes unchanged, decodable or not, as it always was.
        QByteArray bytes;
        if (save.format == SarnImageExportFormat::Png)
            bytes = *png;
        else if (picture)
            bytes = encodeStillImage(*picture, save.format);
        else
            throw CaptureError(CaptureError::Kind::InvalidSnapshot);
        // A ticket voided by now leaves isWritten false without an errorMessage, unlike a write
        // that threw.
        result.isWritten = ticket.writeUnlessVoid([&] { writeCaptureFile(save.path, bytes); });
    } catch (const CaptureError &error) {
        result.errorMessage = error.message();
    } catch (const CaptureWriteError &error) {
        result.errorMessage = error.message();
    }
    return result;
}

QFuture<SarnStillSaveResult> startStillSave(QThreadPool &pool, const SarnStillSave &save,
                                            std::shared_ptr<SarnStillSaveTicket> ticket)
{
    return QtConcurrent::run(
        &pool, [save, ticket = std::move(ticket)] { return saveStill(save, *ticket); });
}

} // namespace sarn
