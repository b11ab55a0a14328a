// The player's cold start to its first rendered frame on a package, beside the editor's first
// document of the same tool: each program started afresh (private home, settings and runtime
// folder), timed from the start of the process to its log line "document rendered", then ended.
// The rounds alternate between the two so that a busy machine weighs on both alike.
//
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/player_bench [rounds]
#include <support/toolpackagewriter.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double goalRatio = 1.3;

// Milliseconds from the start to "document rendered"; negative when it never came.
double timeToRendered(const QString &program, const QString &argument, const QString &logRules)
{
    QTemporaryDir work;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *folder : {"home", "config", "run"})
        QDir().mkpath(work.filePath(QString::fromLatin1(folder)));
    QFile::setPermissions(work.filePath(u"run"_s),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(u"HOME"_s, work.filePath(u"home"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, work.filePath(u"config"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, work.filePath(u"run"_s));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    if (!logRules.isEmpty())
        environment.insert(u"QT_LOGGING_RULES"_s, logRules);

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {argument});
    QByteArray log;
    double elapsed = -1;
    while (clock.elapsed() < 120000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        log += process.readAll();
        if (log.contains("document rendered")) {
            elapsed = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (elapsed < 0)
        std::fprintf(stderr, "%s never rendered:\n%s\n", qPrintable(program), log.constData());
    return elapsed;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 5;
    QTemporaryDir packages;
    for (const QString &sample : {u"shader-flow"_s, u"canvas-garden"_s}) {
        const QString document =
            QStringLiteral(SARN_SOURCE_DIR "/resources/samples/") + sample + u".sarn"_s;
        const QString package =
            sarn::test::writeSamplePackage(packages.path(), document, sample + u" bench"_s);
        QList<double> player;
        QList<double> editor;
        for (int round = 0; round < rounds; ++round) {
            player.append(timeToRendered(QStringLiteral(SARN_PLAYER_PROGRAM), package, {}));
            editor.append(timeToRendered(QStringLiteral(SARN_VIEWER_PROGRAM), document,
                                         u"kelm.sarn.viewer.window.debug=true"_s));
        }
        const double playerMedian = median(player);
        const double editorMedian = median(editor);
        std::printf("%s, %d rounds: player cold start to rendered p50 %.0f ms (min %.0f, max "
                    "%.0f), editor's first document p50 %.0f ms (min %.0f, max %.0f): %.2fx "
                    "(goal <= %.1fx)\n",
                    qPrintable(sample), rounds, playerMedian,
                    *std::min_element(player.cbegin(), player.cend()),
                    *std::max_element(player.cbegin(), player.cend()), editorMedian,
                    *std::min_element(editor.cbegin(), editor.cend()),
                    *std::max_element(editor.cbegin(), editor.cend()), playerMedian / editorMedian,
                    goalRatio);
    }
    return 0;
}
