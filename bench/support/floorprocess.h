// The floor's bare view in a process of its own: the benchmark's program started again with the
// argument "floor" makes a window of the main window's size holding nothing but bare web views of
// the same engine, and does what it is told on its standard input, one line a command, answering
// each with one line on its standard output. So nothing of the application draws or runs beside
// the floor's page in its process, and the application's window can be hidden meanwhile.
//
//   load URL PLACEMENT    a bare view loads the page laid out as the canvas (barepage.h) until
//                         the probe saw the tool drawn: "drawn MS CPU_MS" (the load's time and
//                         this process's GUI thread's own processor time in it)
//   control KEY VALUE     the export's page hands the value to its tool frame, until the tool has
//                         drawn with it: "applied MS"
//   grab PATH [REFERENCE] a picture of the tool's place once it holds still, or once it is like
//                         the reference picture (samepixels.h): "grabbed"
//   drop                  the view goes: "dropped"
//   show, hide            the window: "shown", "hidden"
//   quit                  the process ends
#pragma once

#include "barepage.h"
#include "drawnprobe.h"
#include "eventloop.h"
#include "samepixels.h"

#include <runtime/engine/webengineenvironment.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

namespace sarn::bench {

// The floor process's own side: runs until told to quit; main returns what it returns.
inline int runFloorProcess(int argc, char *argv[])
{
    sarn::prepareWebEngine();
    QGuiApplication app(argc, argv);
    QQuickWindow window;
    window.resize(1280, 820);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the floor's window was never shown");
    QQmlEngine qml;
    DrawnProbe probe(qml);
    const QTemporaryDir folder;
    bareWarmUp(window.contentItem(), qml, folder);
    std::unique_ptr<QQuickItem> view;
    std::optional<CanvasPlacement> placement;
    const auto answer = [](const QString &line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    QByteArray input;
    bool quitting = false;
    const auto run = [&](const QStringList &words) {
        const QString command = words.value(0);
        if (command == u"load" && words.size() == 8) {
            view.reset();
            placement = placementFromText(words.mid(2));
            if (!placement)
                qFatal("the floor's placement is not readable");
            window.resize(windowSizeFor(*placement));
            const double cpuBefore = threadCpuMs();
            BareLoad load = loadBareUntilDrawn(window.contentItem(), qml, probe,
                                               QUrl(words.value(1)), placement);
            const double cpuMs = threadCpuMs() - cpuBefore;
            view = std::move(load.view);
            answer(QStringLiteral("drawn %1 %2").arg(load.ms, 0, 'f', 3).arg(cpuMs, 0, 'f', 3));
        } else if (command == u"control" && words.size() == 3 && view) {
            const int before = probe.applied();
            QElapsedTimer timer;
            timer.start();
            postControlToBareTool(view.get(), words.value(1), words.value(2).toDouble());
            if (!waitFor([&] { return probe.applied() > before; }, 10000))
                qFatal("a control change was never applied in the bare view");
            answer(QStringLiteral("applied %1").arg(double(timer.nsecsElapsed()) / 1e6, 0, 'f', 3));
        } else if (command == u"grab" && (words.size() == 2 || words.size() == 3) && view &&
                   placement) {
            const QImage picture = words.size() == 3
                                       ? pictureLike(window, *placement, QImage(words.value(2)))
                                       : steadyPictureOf(window, *placement);
            if (!picture.save(words.value(1)))
                qFatal("the floor could not save its picture");
            answer(QStringLiteral("grabbed"));
        } else if (command == u"drop") {
            view.reset();
            answer(QStringLiteral("dropped"));
        } else if (command == u"show") {
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                qFatal("the floor's window was never shown again");
            answer(QStringLiteral("shown"));
        } else if (command == u"hide") {
            window.hide();
            answer(QStringLiteral("hidden"));
        } else if (command == u"quit") {
            quitting = true;
        } else {
            qFatal("the floor cannot do \"%s\"", qPrintable(words.join(u' ')));
        }
    };
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            quitting = true;
            return;
        }
        input.append(buffer, count);
    });
    answer(QStringLiteral("ready"));
    // Commands are run here, not inside the notifier: a load runs the event loop while it waits.
    while (!quitting) {
        waitFor([&] { return quitting || input.contains('\n'); }, 24 * 3600 * 1000);
        while (input.contains('\n')) {
            const qsizetype end = input.indexOf('\n');
            const QString line = QString::fromUtf8(input.left(end)).trimmed();
            input.remove(0, end + 1);
            if (!line.isEmpty())
                run(line.split(u' ', Qt::SkipEmptyParts));
        }
    }
    return 0;
}

// The parent's hold of a floor process: each command waits for its answer, running this
// process's event loop meanwhile.
class FloorProcess
{
public:
    FloorProcess()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("floor")});
        if (!m_process.waitForStarted(30000))
            qFatal("the floor process did not start");
        expect("ready");
    }
    ~FloorProcess()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    FloorProcess(const FloorProcess &) = delete;
    FloorProcess &operator=(const FloorProcess &) = delete;

    // The answer's words after its first.
    QStringList request(const QString &command, const char *answer)
    {
        m_process.write(command.toUtf8() + '\n');
        return expect(answer);
    }

    // The load's milliseconds and the floor's GUI thread's own time in it.
    std::pair<double, double> load(const QUrl &page, const CanvasPlacement &placement)
    {
        const QStringList words =
            request(QStringLiteral("load %1 %2")
                        .arg(page.toString(QUrl::FullyEncoded), placementText(placement)),
                    "drawn");
        return {words.value(0).toDouble(), words.value(1).toDouble()};
    }
    double control(const QString &key, double value)
    {
        return request(QStringLiteral("control %1 %2").arg(key, QString::number(value, 'g', 17)),
                       "applied")
            .value(0)
            .toDouble();
    }

private:
    QStringList expect(const char *answer)
    {
        QStringList words;
        const bool answered = waitFor(
            [&] {
                m_buffer += m_process.readAllStandardOutput();
                const qsizetype end = m_buffer.indexOf('\n');
                if (end < 0)
                    return m_process.state() == QProcess::NotRunning;
                words = QString::fromUtf8(m_buffer.left(end)).split(u' ', Qt::SkipEmptyParts);
                m_buffer.remove(0, end + 1);
                return true;
            },
            300000);
        if (!answered || words.value(0) != QLatin1String(answer))
            qFatal("the floor process answered \"%s\" where \"%s\" was due",
                   qPrintable(words.join(u' ')), answer);
        words.removeFirst();
        return words;
    }

    QProcess m_process;
    QByteArray m_buffer;
};

} // namespace sarn::bench
