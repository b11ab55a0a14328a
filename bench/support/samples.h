// The bundled sample tools, read from the source tree (SARN_SOURCE_DIR, set by the benchmark's
// target).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace sarn::bench {

inline QString samplePath(const QString &name)
{
    return QDir(QStringLiteral(SARN_SOURCE_DIR))
        .filePath(QStringLiteral("resources/samples/") + name + QStringLiteral(".sarn"));
}

// The sample's bytes; a sample that cannot be read ends the benchmark.
inline QByteArray sampleBytes(const QString &name)
{
    QFile file(samplePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the sample %s", qPrintable(name));
    return file.readAll();
}

} // namespace sarn::bench
