// The web export built the plainest way: node runs the runtime's own exporter (the files the
// viewer page loads, in their order) on the renderer payload the application hands its page (the
// active version with its control values, as the window shows it), through the same entry the
// page calls, and writes what it builds. No window, no page, no native channel: the floor of the
// export flow, and a way to have a document's export without starting the engine.
#pragma once

#include <document/sarndocument.h>
#include <runtime/renderer/viewerpage.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <utility>

namespace sarn::bench {

// Basic leaves out the document's overlays and post effects; advanced has them, as the editor
// shows them.
enum class NodeExportMode { Basic, Advanced };

// The renderer payload of the document file as the window opens it (base64 of the active
// version's JSON), decoded and written to payloadPath: what the page reads.
inline void writeRendererPayload(const QString &document, const QString &payloadPath)
{
    QFile file(document);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(document));
    const QByteArray payload = SarnDocument::fromData(file.readAll(), QUrl::fromLocalFile(document),
                                                      SarnDocumentSource::local())
                                   .rendererPayload();
    QFile out(payloadPath);
    const QByteArray bytes = QByteArray::fromBase64(payload);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write the payload %s", qPrintable(payloadPath));
}

// Milliseconds for node to read the payload (the bytes the page reads from its private
// address), build its HTML export (free layout) through the page's own entry and write it to
// output; the file's size in the second.
inline std::pair<double, qint64> nodeWebExport(const QString &payload, const QString &output,
                                               NodeExportMode mode = NodeExportMode::Basic)
{
    // The faces the page builder hands the viewer page (the basic families' stand-ins and the
    // shipped faces), as the page reads them from its face table.
    const QString faces = output + QStringLiteral(".faces.json");
    {
        QFile file(faces);
        const QByteArray table =
            sarn::faceTableJson(QStringLiteral(SARN_SOURCE_DIR "/src/runtime/viewer")).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size())
            qFatal("cannot write the face table %s", qPrintable(faces));
    }
    const QString script = QStringLiteral(R"(const core = require(process.argv[1]);
const fs = require('fs');
const table = fs.readFileSync(process.argv[5], 'utf8');
core.pageFaceTable({ getElementById: () => ({ textContent: table }) });
const built = core.buildWebExportBytes(new Uint8Array(fs.readFileSync(process.argv[2])),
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
         QStringLiteral(SARN_SOURCE_DIR "/tests/runtime/viewer/runtimecore.js"), payload, output,
         mode == NodeExportMode::Advanced ? QStringLiteral("advanced") : QStringLiteral("basic"),
         faces});
    if (!node.waitForFinished(300000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0)
        qFatal("node could not build the export of %s", qPrintable(payload));
    return {double(timer.nsecsElapsed()) / 1e6, QFileInfo(output).size()};
}

} // namespace sarn::bench
