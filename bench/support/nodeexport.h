// The web export built the plainest way: node runs the runtime's own exporter (the files the
// viewer page loads, in their order) on a document's file and writes what it builds. No window,
// no page, no native channel: the floor of the export flow, and a way to have a document's export
// without starting the engine.
#pragma once

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

namespace sarn::bench {

// Basic leaves out the document's overlays and post effects; advanced has them, as the editor
// shows them.
enum class NodeExportMode { Basic, Advanced };

// Milliseconds for node to read the document, build its HTML export (free layout) and write it
// to output; the file's size in the second.

inline std::pair<double, qint64> nodeWebExport(const QString &document, const QString &output,
                                               NodeExportMode mode = NodeExportMode::Basic)
{
    const QString script = QStringLiteral(R"(const core = require(process.argv[1]);
const fs = require('fs');
const built = core.buildWebExport(JSON.parse(fs.readFileSync(process.argv[2], 'utf8')),
    { format: 'html', mode: process.argv[4], layout: 'free' });
if (built.error) { console.error(built.error); process.exit(1); }
fs.writeFileSync(process.argv[3], built.content);)");
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    node.start(
        QStringLiteral("node"),
        {QStringLiteral("-e"), script,
         QStringLiteral(SARN_SOURCE_DIR "/tests/runtime/viewer/runtimecore.js"), document, output,
         mode == NodeExportMode::Advanced ? QStringLiteral("advanced") : QStringLiteral("basic")});
    if (!node.waitForFinished(300000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0)
        qFatal("node could not build the export of %s", qPrintable(document));
    return {double(timer.nsecsElapsed()) / 1e6, QFileInfo(output).size()};
}

} // namespace sarn::bench
