// Reading, reducing and rewriting a large document, beside what Qt's JSON reader and writer alone
// need for the same text (the floor). The document: 30 versions of a tool, each carrying its own
// embedded image asset, about 30 MB of text in all.
#include "support/benchmarkruns.h"
#include "support/largemedia.h"
#include "support/verdict.h"

#include <document/sarndocument.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The document's size grows with this count, and the "v29" set as activeVersionId below names the
// last entry only while it stays 30, since ids run from v0 to v(kVersions - 1).
constexpr int kVersions = 30;
constexpr qsizetype kAssetSize = 1000 * 1000;

// The index sets the speed value and, plus one, the seed of the asset's noise: index 0 gives speed
// 0 and seed 1, index 29 gives speed 29 and seed 30. The cfg keys speed and tint match the keys of
// the slider and color controls.
QJsonObject versionState(int index)
{
    const QString code =
        u"<!doctype html><canvas id=c></canvas><script>"_s + QString(8000, u'x') + u"</script>"_s;
    const QJsonObject item{
        {u"id"_s, QString(u"img-"_s + QString::number(index))},
        {u"kind"_s, u"image"_s},
        {u"name"_s, u"photo.png"_s},
        {u"mime"_s, u"image/png"_s},
        {u"dataUrl"_s, QString(u"data:image/png;base64,"_s +
                               sarn::bench::base64Noise(kAssetSize, quint32(index + 1)))}};
    return {
        {u"code"_s, code},
        {u"cfg"_s, QJsonObject{{u"speed"_s, QJsonObject{{u"value"_s, index}}},
                               {u"tint"_s, QJsonObject{{u"value"_s, u"#ff8800"_s}}}}},
        {u"toolSchema"_s,
         QJsonObject{{u"controls"_s,
                      QJsonArray{QJsonObject{{u"type"_s, u"slider"_s}, {u"key"_s, u"speed"_s}},
                                 QJsonObject{{u"type"_s, u"color"_s}, {u"key"_s, u"tint"_s}},
                                 QJsonObject{{u"type"_s, u"asset"_s}, {u"key"_s, u"photo"_s}}}}}},
        {u"assets"_s, QJsonObject{{u"mode"_s, u"single-image"_s}, {u"items"_s, QJsonArray{item}}}},
        {u"ratio"_s, u"16:9"_s},
    };
}

// The text is built on the first call and kept until the process ends, so the reference stays
// valid and every benchmark works on the same bytes.
const QByteArray &largeDocumentBytes()
{
    static const QByteArray bytes = [] {
        // The root holds a state of its own beside the history, the same as entry v0's, so the
        // text carries kVersions + 1 assets: 31 for 30 versions.
        QJsonObject root = versionState(0);
        QJsonArray history;
        for (int i = 0; i < kVersions; ++i) {
            QJsonObject entry = versionState(i);
            // Ids count from 0 and titles from 1: the last entry is v29, titled "Version 30".
            entry.insert(u"id"_s, QString(u"v"_s + QString::number(i)));
            entry.insert(u"title"_s, QString(u"Version "_s + QString::number(i + 1)));
            history.append(entry);
        }
        root.insert(u"history"_s, history);
        root.insert(u"activeVersionId"_s, u"v29"_s);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }();
    return bytes;
}

// Parsed once and shared by the benchmarks that start from a document already read, which keeps
// the parsing out of their loops.
const SarnDocument &largeDocument()
{
    static const SarnDocument document =
        SarnDocument::fromData(largeDocumentBytes(), QUrl::fromLocalFile(u"/tmp/large.sarn"_s),
                               SarnDocumentSource::local());
    return document;
}

// Called after the timed loop, so it adds nothing to the measured time. MB here is a million bytes
// of the JSON text.
void setSize(benchmark::State &state)
{
    state.counters["MB"] = double(largeDocumentBytes().size()) / 1e6;
}

void parseFloor(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(largeDocumentBytes()));
    setSize(state);
}

// Writes with the same indented format the input was made with, so the output is comparable in
// size to what was read.
void parseAndWriteFloor(benchmark::State &state)
{
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(largeDocumentBytes());
        benchmark::DoNotOptimize(document.toJson(QJsonDocument::Indented));
    }
    setSize(state);
}

// Takes the same bytes as parseFloor; the difference between the two is what SarnDocument adds to
// plain JSON parsing.
void readDocument(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(SarnDocument::fromData(largeDocumentBytes(),
                                                        QUrl::fromLocalFile(u"/tmp/x.sarn"_s),
                                                        SarnDocumentSource::local()));
    }
    setSize(state);
}

void rendererPayload(benchmark::State &state)
{
    const SarnDocument &document = largeDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(document.rendererPayload());
    setSize(state);
}

// The overlays, control layout and resolution come from the document's own session, and 16:9 is
// the ratio it already has. The speed is what differs: 4.5 where the root's cfg has 0.
void editorStateRewrite(benchmark::State &state)
{
    const SarnDocument &document = largeDocument();
    SarnDocument::EditorState editorState;
    editorState.controlValues.insert(u"speed"_s, SarnControlValue::fromNumber(4.5));
    editorState.ratio = u"16:9"_s;
    editorState.overlays = document.session.overlays;
    editorState.controlLayout = document.session.controlLayout;
    editorState.resolution = document.session.resolution;
    // The document is const and each result is dropped, so every iteration applies the same edit
    // to the same starting state.
    for (auto _ : state)
        benchmark::DoNotOptimize(document.applyingEditorState(editorState));
    setSize(state);
}

} // namespace

// At least two seconds each, so that iterations this slow are repeated enough for a steady mean.
BENCHMARK(parseFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(readDocument)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(parseAndWriteFloor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(rendererPayload)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(editorStateRewrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

namespace {

// The UTF-8 to UTF-16 conversion of the whole text, with no JSON work.
void decodeOnly(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(largeDocumentBytes()));
}

// The JSON is parsed before the loop, so the time is that of SarnSessionMetadata::parse alone.
void sessionOnly(benchmark::State &state)
{
    const QJsonObject root = QJsonDocument::fromJson(largeDocumentBytes()).object();
    for (auto _ : state)
        benchmark::DoNotOptimize(SarnSessionMetadata::parse(root, u"x.sarn"_s));
}

} // namespace

BENCHMARK(decodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(sessionOnly)->Unit(benchmark::kMillisecond);

// Figures only: these have no goal of their own (support/verdict.h says so on the last line).
int main(int argc, char **argv)
{
    sarn::bench::KeptRunsReporter reporter;
    sarn::bench::runBenchmarks(argc, argv, reporter);
    return sarn::bench::Verdicts().finish();
}
