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

// The i-th of a run of values for type-poster's "scale" slider (0.3 to 1 in steps of 0.01),
// each one a step away from the one before: the session snaps a value to the slider's step, so
// two values closer than a step would leave the second change without an update to wait for.
inline double typePosterScale(int i)
{
    return 0.51 + 0.01 * double(i % 40);
}

} // namespace sarn::bench
