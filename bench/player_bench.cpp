// The player's cold start to its first rendered frame on a package, beside the editor's first
// document of the same tool: each program started afresh (private home, settings and runtime
// folder), timed from the start of the process to its log line "document rendered", then ended.
// The rounds alternate between the two so that a busy machine weighs on both alike. Then the
// player on a package whose document is 1.5 GB of real bytes (out of the page cache each round),
// timed to its log line "package failed", beside the floor of a package with no document at all.
// The last line says which goals were met (support/verdict.h).
//
//     xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/player_bench [rounds] [oversized]
//     build/bench/player_bench packages    # the packages written and kept, their paths said
#include "support/verdict.h"

#include <fcntl.h>
#include <support/toolpackagewriter.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double goalRatio = 1.3;

// Milliseconds from the start to the log line; negative when it never came.
double timeToLogLine(const QString &program, const QString &argument, const QString &logRules,
                     const QByteArray &line)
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
        if (log.contains(line)) {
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
        std::fprintf(stderr, "%s never logged \"%s\":\n%s\n", qPrintable(program), line.constData(),
                     log.constData());
    return elapsed;
}

double timeToRendered(const QString &program, const QString &argument, const QString &logRules)
{
    return timeToLogLine(program, argument, logRules, "document rendered");
}

// Writes size bytes of a document's blanks to path, flushed to disk and dropped from the page
// cache, as a large file the user just copied in would be read.
bool writeLargeDocument(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray chunk(8 * 1024 * 1024, ' ');
    if (file.write("{") != 1)
        return false;
    for (qint64 written = 1; written < size;) {
        const qint64 step = std::min<qint64>(chunk.size(), size - written);
        if (file.write(chunk.constData(), step) != step)
            return false;
        written += step;
    }
    file.flush();
    return ::fdatasync(file.handle()) == 0;
}

void dropFromPageCache(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

QString rangeText(const QList<double> &values)
{
    return QStringLiteral("p50 %1 ms (min %2, max %3)")
        .arg(median(values), 0, 'f', 0)
        .arg(*std::min_element(values.cbegin(), values.cend()), 0, 'f', 0)
        .arg(*std::max_element(values.cbegin(), values.cend()), 0, 'f', 0);
}

// The player refusing a package whose document is over the document limit, beside a package
// with no document: the same start, window and refusal, with nothing read.
void oversizedDocument(const QString &folder, int rounds)
{
    const auto configuration = SarnStandaloneAppConfiguration::defaultConfiguration(u"bench"_s);
    const QString oversized =
        sarn::test::writeToolPackage(folder, u"oversized"_s, "{}", configuration);
    const QString missing = sarn::test::writeToolPackage(folder, u"missing"_s, "{}", configuration);
    QFile::remove(QDir(missing).filePath(u"Embedded.sarn"_s));
    const QString document = QDir(oversized).filePath(u"Embedded.sarn"_s);
    constexpr qint64 size = qint64(1536) * 1024 * 1024;
    if (!writeLargeDocument(document, size)) {
        std::fprintf(stderr, "the %lld-byte document could not be written\n",
                     static_cast<long long>(size));
        return;
    }
    QList<double> refused;
    QList<double> floor;
    for (int round = 0; round < rounds; ++round) {
        dropFromPageCache(document);
        refused.append(
            timeToLogLine(QStringLiteral(SARN_PLAYER_PROGRAM), oversized, {}, "package failed"));
        floor.append(
            timeToLogLine(QStringLiteral(SARN_PLAYER_PROGRAM), missing, {}, "package failed"));
    }
    std::printf("a 1.5 GB document, %d rounds: refused %s; a package with no document (the "
                "floor) refused %s\n",
                rounds, qPrintable(rangeText(refused)), qPrintable(rangeText(floor)));
    QFile::remove(document);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 5;
    QTemporaryDir packages;
    // "packages": the samples' packages written and kept, for starting the player by hand.
    if (argc > 1 && qstrcmp(argv[1], "packages") == 0) {
        packages.setAutoRemove(false);
        for (const QString &sample : {u"shader-flow"_s, u"canvas-garden"_s})
            std::printf("%s\n", qPrintable(sarn::test::writeSamplePackage(
                                    packages.path(),
                                    QStringLiteral(SARN_SOURCE_DIR "/resources/samples/") + sample +
                                        u".sarn"_s,
                                    sample + u" bench"_s)));
        return 0;
    }
    sarn::bench::Verdicts verdicts;
    if (argc > 2 && qstrcmp(argv[2], "oversized") == 0) {
        oversizedDocument(packages.path(), rounds);
        return verdicts.finish();
    }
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
        if (playerMedian < 0 || editorMedian < 0)
            qFatal("a start never rendered its document");
        verdicts.atMost(sample + u": the player's cold start <= 1.3x the editor's first document"_s,
                        playerMedian / editorMedian, goalRatio,
                        u"p50 %1 ms (%2x)"_s.arg(playerMedian, 0, 'f', 0)
                            .arg(playerMedian / editorMedian, 0, 'f', 2),
                        u"the editor's p50 %1 ms"_s.arg(editorMedian, 0, 'f', 0));
    }
    oversizedDocument(packages.path(), rounds);
    return verdicts.finish();
}
