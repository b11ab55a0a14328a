// The slow part of saving a still, run on a worker so that the window keeps drawing while a large
// picture is read from the page's answer, decoded, encoded in the chosen format and written. The
// job works on values handed to it and hands values back; the still flow applies them on the
// window's thread.
#pragma once

#include <settings/storedpreferences.h>

#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Shared by the still flow and its job. The flow voids it when the still is no longer wanted
// (another document is open, the window is going); the job writes only while it is valid, so
// once it is voided nothing more is written.
class SarnStillSaveTicket
{
public:
    // Waits for a write under way to end.
    void voidTicket();
    bool isVoid() const;
    // Runs the write unless the ticket is void, holding it meanwhile; answers whether it ran.
    bool writeUnlessVoid(const std::function<void()> &write);

private:
    mutable QMutex m_mutex;
    bool m_isVoid = false;
};

// A still to save: the page's answer and the file it goes to.
struct SarnStillSave
{
    QString dataURL;
    QString path;
    SarnImageExportFormat format = SarnImageExportFormat::Png;
};

// What came of it.
struct SarnStillSaveResult
{
    // The answer carried a PNG; without one nothing else was tried.
    bool isPicture = false;
    // The picture, when it decodes, for the next flyout; the source is the same as a URL.
    std::optional<QImage> preview;
    QUrl previewSource;
    bool isWritten = false;
    // Why the file was not written, when the ticket was still valid.
    std::optional<QString> errorMessage;
};

namespace sarn {

// The job itself, on the thread that calls it.
SarnStillSaveResult saveStill(const SarnStillSave &save, SarnStillSaveTicket &ticket);

QFuture<SarnStillSaveResult> startStillSave(QThreadPool &pool, const SarnStillSave &save,
                                            std::shared_ptr<SarnStillSaveTicket> ticket);

} // namespace sarn
