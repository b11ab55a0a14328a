#include "soakcaptureactions.h"

#include "soakui.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/recordinghudcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/contentview.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace sarn::soak {

QStringList SoakCaptureActions::files() const
{
    return QDir(m_context.folders.captures).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString SoakCaptureActions::waitForNewFile(const QStringList &before,
                                           const std::function<bool()> &finished, int timeoutMs)
{
    QString found;
    waitUntil(
        [&] {
            if (!finished())
                return false;
            for (const QString &name : files())
                if (!before.contains(name)) {
                    found = name;
                    return true;
                }
            return false;
        },
        timeoutMs);
    if (!found.isEmpty())
        QFile::remove(QDir(m_context.folders.captures).filePath(found));
    return found;
}

SoakOutcome SoakCaptureActions::still()
{
    QPointer<QQuickItem> button = item(m_context.window, u"stillCaptureButton"_s);
    if (!m_context.content.isDocumentRendered() || !isClickable(m_context.window, button))
        return SoakOutcome::skipped(u"no still button in sight"_s);
    const CaptureRecordingController *state = m_context.content.capture()->state();
    const QStringList before = files();
    click(m_context.window, button);
    const QString saved = waitForNewFile(
        before, [&] { return !state->isStillCapturePending(); }, 30000);
    return saved.isEmpty() ? SoakOutcome::noEffect(u"no still written within 30 s"_s)
                           : SoakOutcome::done(saved);
}

bool SoakCaptureActions::clickStop()
{
    // A screen recording hides the top bar: its HUD holds the stop button.
    if (m_context.content.capture()->recordingHUD()->isShown()) {
        for (QWindow *window : QGuiApplication::topLevelWindows())
            if (window->objectName() == u"recordingHUD"_s && window->isVisible()) {
                auto *hud = qobject_cast<QQuickWindow *>(window);
                return click(hud, item(hud, u"recordingHUDStopButton"_s));
            }
        return false;
    }
    return click(m_context.window, item(m_context.window, u"recordButton"_s));
}

SoakOutcome SoakCaptureActions::record()
{
    QPointer<QQuickItem> button = item(m_context.window, u"recordButton"_s);
    if (!m_context.content.isDocumentRendered() || !isClickable(m_context.window, button))
        return SoakOutcome::skipped(u"no record button in sight"_s);
    const CaptureRecordingController *state = m_context.content.capture()->state();
    const QStringList before = files();
    click(m_context.window, button);
    if (!waitUntil([&] { return state->isRecordingVideo(); }, 10000))
        return SoakOutcome::noEffect(u"the recording did not start"_s);
    const double seconds = 1.5 + 2.5 * m_context.random.generateDouble();
    waitUntil([&] { return state->recordingElapsed() >= seconds || !state->isRecordingVideo(); },
              int(seconds * 1000) + 10000);
    const QString length = QString::number(state->recordingElapsed(), 'f', 1) + u" s"_s;
    if (!clickStop())
        return SoakOutcome::noEffect(length + u": no stop button in sight"_s);
    const QString saved = waitForNewFile(
        before, [&] { return !state->isRecordingVideo() && !state->isSavingRecording(); }, 60000);
    return saved.isEmpty() ? SoakOutcome::noEffect(length + u": no file within 60 s"_s)
                           : SoakOutcome::done(length + u", "_s + saved);
}

void SoakCaptureActions::stopRecording()
{
    const CaptureRecordingController *state = m_context.content.capture()->state();
    if (!state->isRecordingVideo())
        return;
    clickStop();
    waitUntil([&] { return !state->isRecordingVideo() && !state->isSavingRecording(); }, 60000);
}

} // namespace sarn::soak
