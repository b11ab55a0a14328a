// Documents shaped to make the readers work hard, each about 1 MB or less: thousands of overlay
// instances or controls that repeat one id or key, and a "cfg" whose entries match none of them.
// Each must read in well under a second; the renderer's control-schema report pays the same. And a
// file of a gigabyte of zeros, which is refused by its first byte, in a blink and without its bytes
// in memory. The last line says which goals were met (support/verdict.h).
#include "support/benchmarkruns.h"
#include "support/verdict.h"

#include <document/controlmessages.h>
#include <document/jsontext.h>
#include <document/sarndocument.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kInstances = 24000;
constexpr int kControls = 16000;

QJsonArray repeatedControls()
{
    QJsonArray controls;
    for (int i = 0; i < kControls; ++i)
        controls.append(QJsonObject{{u"type"_s, u"slider"_s},
                                    {u"key"_s, u"k"_s},
                                    {u"label"_s, u"Control"_s},
                                    {u"min"_s, 0},
                                    {u"max"_s, 10}});
    return controls;
}

// Entries that no descriptor names, exactly or once cleaned.
QJsonObject unmatchedCfg()
{
    QJsonObject cfg;
    for (int i = 0; i < kControls; ++i)
        cfg.insert(u"x"_s + QString::number(i), QJsonObject{{u"value"_s, i}});
    return cfg;
}

QByteArray documentBytes(const QJsonObject &root)
{
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray instancesSharingOneId(qint64 count)
{
    QJsonArray instances;
    for (qint64 i = 0; i < count; ++i)
        instances.append(QJsonObject{{u"id"_s, u"a"_s}});
    return documentBytes({{u"code"_s, u"<canvas></canvas>"_s}, {u"sarnInstances"_s, instances}});
}

const QByteArray &controlsSharingOneKey()
{
    static const QByteArray bytes =
        documentBytes({{u"code"_s, u"<canvas></canvas>"_s},
                       {u"toolSchema"_s, QJsonObject{{u"controls"_s, repeatedControls()}}}});
    return bytes;
}

const QByteArray &controlsBesideUnmatchedCfg()
{
    static const QByteArray bytes =
        documentBytes({{u"code"_s, u"<canvas></canvas>"_s},
                       {u"cfg"_s, unmatchedCfg()},
                       {u"toolSchema"_s, QJsonObject{{u"controls"_s, repeatedControls()}}}});
    return bytes;
}

void readDocument(benchmark::State &state, const QByteArray &bytes)
{
    const QUrl url = QUrl::fromLocalFile(u"/tmp/hostile.sarn"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(SarnDocument::fromData(bytes, url, SarnDocumentSource::local()));
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// Timed at a quarter, half and the whole count, and at four times it (about 1 MB): the time grows
// with the count, not its square.
void instancesWithOneId(benchmark::State &state)
{
    readDocument(state, instancesSharingOneId(state.range(0)));
}

void controlsWithOneKey(benchmark::State &state)
{
    readDocument(state, controlsSharingOneKey());
}

void controlsWithUnmatchedCfg(benchmark::State &state)
{
    readDocument(state, controlsBesideUnmatchedCfg());
}

void controlSchemaReport(benchmark::State &state)
{
    const QJsonObject body{{u"type"_s, u"control-schema"_s},
                           {u"nativeLoadID"_s, u"6b0e3f7e-1c1a-4d8e-9b5c-2f0e4a1d7c33"_s},
                           {u"cfg"_s, unmatchedCfg()},
                           {u"toolSchema"_s, QJsonObject{{u"controls"_s, repeatedControls()}}}};
    for (auto _ : state)
        benchmark::DoNotOptimize(SarnControlSchemaEvent::fromDictionary(body));
    state.counters["controls"] = kControls;
}

// A sparse file: the disk holds none of it, so only what the reader takes is ever read.
void gigabyteOfZeros(benchmark::State &state)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(u"zeros.sarn"_s));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(SarnDocument::maximumFileBytes)) {
        state.SkipWithError("the file could not be made");
        return;
    }
    file.close();
    const QUrl url = QUrl::fromLocalFile(file.fileName());
    for (auto _ : state) {
        try {
            SarnDocument::load(url, SarnDocumentSource::local());
        } catch (const SarnDocumentReadError &) {
        }
    }
    state.counters["MB"] = double(SarnDocument::maximumFileBytes) / 1e6;
}

} // namespace

BENCHMARK(gigabyteOfZeros)->Unit(benchmark::kMillisecond);
BENCHMARK(instancesWithOneId)
    ->Arg(kInstances / 4)
    ->Arg(kInstances / 2)
    ->Arg(kInstances)
    ->Arg(kInstances * 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(controlsWithOneKey)->Unit(benchmark::kMillisecond);
BENCHMARK(controlsWithUnmatchedCfg)->Unit(benchmark::kMillisecond);
BENCHMARK(controlSchemaReport)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    sarn::bench::KeptRunsReporter reporter;
    sarn::bench::runBenchmarks(argc, argv, reporter);
    sarn::bench::Verdicts verdicts;
    const auto judge = [&](const std::string &name, const QString &goal, double boundMs) {
        if (!reporter.has(name))
            return;
        const double ms = reporter.realMs(name);
        verdicts.atMost(goal, ms, boundMs, sarn::bench::figureText(ms, " ms", 3), u"no floor"_s);
    };
    judge("gigabyteOfZeros", u"a gigabyte of zeros refused <= 1 ms"_s, 1);
    judge("instancesWithOneId/" + std::to_string(kInstances),
          u"1 MB of overlay instances sharing one id read <= 1000 ms"_s, 1000);
    judge("controlsWithOneKey", u"controls sharing one key read <= 1000 ms"_s, 1000);
    judge("controlsWithUnmatchedCfg", u"a cfg matching no control read <= 1000 ms"_s, 1000);
    judge("controlSchemaReport", u"the control-schema report of those controls <= 1000 ms"_s, 1000);
    return verdicts.finish();
}
