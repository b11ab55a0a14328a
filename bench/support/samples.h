// The bundled sample tools, read from the source tree (SARN_SOURCE_DIR, set by the benchmark's
// target).
#pragma once

#include <QDir>
#include <QString>

namespace sarn::bench {

inline QString samplePath(const QString &name)
{
    return QDir(QStringLiteral(SARN_SOURCE_DIR))
        .filePath(QStringLiteral("resources/samples/") + name + QStringLiteral(".sarn"));
}

} // namespace sarn::bench
