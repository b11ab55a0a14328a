// Chromium in a real window on the test's X server, driven through its DevTools protocol over a
// pipe (--remote-debugging-pipe: the protocol's messages on the browser's descriptors 3 and 4,
// each ended by a NUL), so nothing listens on a port. Its profile lives in a folder of its own
// and goes with it; every name it would look up resolves to nothing and every request it would
// send goes to a closed port on this computer, and its background services (updates, sync,
// metrics) are off: a page opened in it reaches nothing but its own file. A window, not a
// headless browser: headless Chromium barely advances a page's animation clock.
#pragma once

#include "support/eventloopwait.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <memory>
#include <optional>

namespace sarn::test {

class ChromiumWindow
{
public:
    // The browser on an empty page, its viewport at the size.
    explicit ChromiumWindow(QSize viewport)
    {
        using namespace Qt::Literals::StringLiterals;
        const QString program = QStandardPaths::findExecutable(u"chromium"_s);
        int toBrowser[2] = {-1, -1};
        int fromBrowser[2] = {-1, -1};
        if (program.isEmpty() || ::pipe2(toBrowser, O_CLOEXEC) != 0 ||
            ::pipe2(fromBrowser, O_CLOEXEC) != 0)
            return;
        // Above the descriptors the child's own 3 and 4 replace, so that neither is overwritten
        // before it is moved.
        const int childReads = ::fcntl(toBrowser[0], F_DUPFD_CLOEXEC, 10);
        const int childWrites = ::fcntl(fromBrowser[1], F_DUPFD_CLOEXEC, 10);
        ::close(toBrowser[0]);
        ::close(fromBrowser[1]);
        m_writing = toBrowser[1];
        m_reading = fromBrowser[0];
        ::fcntl(m_reading, F_SETFL, ::fcntl(m_reading, F_GETFL) | O_NONBLOCK);
        m_process.setChildProcessModifier([childReads, childWrites] {
            ::dup2(childReads, 3);
            ::dup2(childWrites, 4);
        });
        const QString size =
            QString::number(viewport.width()) + u',' + QString::number(viewport.height());
        QStringList arguments = {
            u"--user-data-dir="_s + m_profile.path(), u"--no-first-run"_s,
            u"--no-default-browser-check"_s, u"--remote-debugging-pipe"_s,
            u"--window-position=0,0"_s, u"--window-size="_s + size,
            // Mesa's software GL under ANGLE, as the editor's engine draws with it: a tool's
            // shader noise is made of float rounding that differs between GL implementations.
            u"--ignore-gpu-blocklist"_s, u"--use-gl=angle"_s, u"--use-angle=gl"_s,
            // Nothing leaves the computer: no name resolves, every request goes to a closed port.
            u"--host-resolver-rules=MAP * ~NOTFOUND"_s, u"--proxy-server=http://127.0.0.1:9"_s,
            u"--disable-background-networking"_s, u"--disable-component-update"_s,
            u"--disable-sync"_s, u"--disable-default-apps"_s, u"--disable-extensions"_s,
            u"--disable-domain-reliability"_s, u"--no-pings"_s, u"--disable-breakpad"_s,
            u"--password-store=basic"_s, u"--disable-features=MediaRouter,Translate"_s};
        // Chromium refuses to run as root with its sandbox.
        if (::geteuid() == 0)
            arguments.append(u"--no-sandbox"_s);
        arguments.append(u"--app=about:blank"_s);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_profile.filePath(u"browser.log"_s));
        m_process.start(program, arguments);
        const bool started = m_process.waitForStarted(10000);
        ::close(childReads);
        ::close(childWrites);
        if (!started)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_reading, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readAnswers(); });
        m_session = attachToPage();
        if (!m_session.isEmpty())
            setViewport(viewport);
    }

    ~ChromiumWindow()
    {
        m_notifier.reset();
        if (m_writing >= 0)
            ::close(m_writing);
        if (m_reading >= 0)
            ::close(m_reading);
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    ChromiumWindow(const ChromiumWindow &) = delete;
    ChromiumWindow &operator=(const ChromiumWindow &) = delete;

    // The browser runs and its page answers.
    bool isReady() const { return !m_session.isEmpty(); }

    // The page's viewport at the size, whatever the window's frame takes of it.
    bool setViewport(QSize size)
    {
        using namespace Qt::Literals::StringLiterals;
        m_viewport = size;
        return call(u"Emulation.setDeviceMetricsOverride"_s, {{u"width"_s, size.width()},
                                                              {u"height"_s, size.height()},
                                                              {u"deviceScaleFactor"_s, 1},
                                                              {u"mobile"_s, false}})
            .has_value();
    }

    // Opens the address in the page and waits until it has loaded.
    bool open(const QUrl &url)
    {
        using namespace Qt::Literals::StringLiterals;
        if (!call(u"Page.navigate"_s, {{u"url"_s, url.toString(QUrl::FullyEncoded)}}))
            return false;
        return waitUntil(
            [&] {
                const std::optional<QJsonObject> state =
                    call(u"Runtime.evaluate"_s,
                         {{u"expression"_s, u"document.readyState"_s}, {u"returnByValue"_s, true}});
                return state && state->value(u"result"_s)[u"value"_s].toString() == u"complete";
            },
            30000);
    }

    // The page's picture as the browser draws it, scaled by the factor (a large picture is
    // slow to encode); null when none came.
    QImage picture(double scale = 1)
    {
        using namespace Qt::Literals::StringLiterals;
        const QJsonObject clip{{u"x"_s, 0},
                               {u"y"_s, 0},
                               {u"width"_s, m_viewport.width()},
                               {u"height"_s, m_viewport.height()},
                               {u"scale"_s, scale}};
        const std::optional<QJsonObject> shot =
            call(u"Page.captureScreenshot"_s, {{u"format"_s, u"png"_s}, {u"clip"_s, clip}});
        if (!shot)
            return {};
        return QImage::fromData(
            QByteArray::fromBase64(shot->value(u"data"_s).toString().toLatin1()), "PNG");
    }

    // What the browser wrote on its standard output and error, for a failed assertion.
    QByteArray log() const
    {
        QFile file(m_profile.filePath(QStringLiteral("browser.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll().right(3000) : QByteArray();
    }

private:
    // A reply to one message of the protocol: its result, none on an error or after the time.
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &parameters,
                                    bool toPage = true)
    {
        using namespace Qt::Literals::StringLiterals;
        if (m_writing < 0)
            return std::nullopt;
        const int id = ++m_lastId;
        QJsonObject message{{u"id"_s, id}, {u"method"_s, method}, {u"params"_s, parameters}};
        if (toPage && !m_session.isEmpty())
            message.insert(u"sessionId"_s, m_session);
        const QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\0';
        for (qsizetype written = 0; written < bytes.size();) {
            const ssize_t step =
                ::write(m_writing, bytes.constData() + written, size_t(bytes.size() - written));
            if (step <= 0)
                return std::nullopt;
            written += step;
        }
        if (!waitUntil([&] { return m_answers.contains(id) || m_broken; }, 30000))
            return std::nullopt;
        const QJsonObject answer = m_answers.take(id);
        if (answer.contains(u"error"_s))
            return std::nullopt;
        return answer.value(u"result"_s).toObject();
    }

    QString attachToPage()
    {
        using namespace Qt::Literals::StringLiterals;
        QString target;
        waitUntil(
            [&] {
                const std::optional<QJsonObject> targets = call(u"Target.getTargets"_s, {}, false);
                for (const auto &info :
                     targets ? targets->value(u"targetInfos"_s).toArray() : QJsonArray())
                    if (info[u"type"_s].toString() == u"page")
                        target = info[u"targetId"_s].toString();
                return !target.isEmpty() || m_broken;
            },
            30000);
        if (target.isEmpty())
            return {};
        const std::optional<QJsonObject> attached = call(
            u"Target.attachToTarget"_s, {{u"targetId"_s, target}, {u"flatten"_s, true}}, false);
        return attached ? attached->value(u"sessionId"_s).toString() : QString();
    }

    void readAnswers()
    {
        using namespace Qt::Literals::StringLiterals;
        char chunk[1 << 16];
        for (;;) {
            const ssize_t got = ::read(m_reading, chunk, sizeof chunk);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                m_broken = true;
                m_notifier->setEnabled(false);
                return;
            }
            if (got < 0)
                return;
            m_buffer.append(chunk, got);
            // A screenshot is a few megabytes; nothing the browser says is larger.
            if (m_buffer.size() > maximumMessage) {
                m_broken = true;
                m_notifier->setEnabled(false);
                return;
            }
            for (qsizetype end = m_buffer.indexOf('\0'); end >= 0; end = m_buffer.indexOf('\0')) {
                const QJsonObject message = QJsonDocument::fromJson(m_buffer.left(end)).object();
                m_buffer.remove(0, end + 1);
                if (message.contains(u"id"_s))
                    m_answers.insert(message.value(u"id"_s).toInt(), message);
            }
        }
    }

    static constexpr qsizetype maximumMessage = 64 * 1024 * 1024;

    QTemporaryDir m_profile;
    QProcess m_process;
    int m_writing = -1;
    int m_reading = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_buffer;
    QHash<int, QJsonObject> m_answers;
    int m_lastId = 0;
    bool m_broken = false;
    QString m_session;
    QSize m_viewport;
};

} // namespace sarn::test
