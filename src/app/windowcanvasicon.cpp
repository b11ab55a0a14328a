#include "windowcanvasicon.h"

#include <app/capture/accountcovercapture.h>
#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/cloud/cloudsavesize.h>
#include <app/documents/documentsaving.h>
#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <app/window/mainwindowsettingssource.h>
#include <app/window/mainwindowstate.h>
#include <capture/capturerecords.h>
#include <editor/session/editorsession.h>

#include <QDir>
#include <QPointer>
#include <QUuid>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

WindowCanvasIcon::WindowCanvasIcon(MainWindowState &state, const MainWindowSettingsSource &settings,
                                   WindowCapture &capture, SarnErrorNotice &notice, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
    , m_capture(capture)
    , m_notice(notice)
{}

WindowCanvasIcon::~WindowCanvasIcon() = default;

void WindowCanvasIcon::captureCanvasIcon(std::function<void(std::optional<QUrl>)> done)
{
    if (!m_state.session().document()) {
        m_notice.presentErrorNotice(u"Open a .sarn before capturing an icon."_s);
        return done(std::nullopt);
    }
    Q_EMIT captureStarting();
    const CaptureRecordingController &captures = *m_capture.state();
    // A library item's cover being taken counts too: the two would take one picture's place.
    if (captures.isStillCapturePending() || captures.isRecordingVideo() ||
        captures.isSavingRecording() || m_capture.accountCover().isCapturing()) {
        m_notice.presentErrorNotice(u"Finish the current capture before creating an icon."_s);
        return done(std::nullopt);
    }
    m_capture.accountCover().capture(sarn::accountCoverOutputSize(m_settings.windowSettings()),
                                     [self = QPointer(this), done = std::move(done)](
                                         std::optional<SarnAccountCoverImage> cover) {
                                         if (!self)
                                             return done(std::nullopt);
                                         if (!cover) {
                                             self->m_notice.presentErrorNotice(
                                                 u"The canvas could not be captured as an icon."_s);
                                             return done(std::nullopt);
                                         }
                                         done(self->writeIcon(*cover));
                                     });
}

std::optional<QUrl> WindowCanvasIcon::writeIcon(const SarnAccountCoverImage &cover)
{
    const QString extension =
        cover.media.contentType.toLower().contains(u"png"_s) ? u"png"_s : u"jpg"_s;
    try {
        if (!m_folder)
            m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                       u"/sarn-standalone-icons-XXXXXX"_s);
        if (!m_folder->isValid())
            throw SarnSystemError::posix(EACCES, m_folder->errorString());
        const QUrl file = QUrl::fromLocalFile(m_folder->filePath(
            u"sarn-standalone-icon-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' +
            extension));
        sarn::writeDocumentText(cover.media.data, file);
        return file;
    } catch (const SarnSystemError &error) {
        m_notice.presentError(error);
        return std::nullopt;
    }
}
