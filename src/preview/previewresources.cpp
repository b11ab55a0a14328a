/*
 * Locates the viewer's files at run time: the installed folder wins if its script exists,
 * otherwise the path fixed at build time is returned.
 */
#include "previewresources.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString previewViewerResourceRoot()
{
    const QString installed = QCoreApplication::applicationDirPath() + u"/../share/sarn-kelm"_s;
    if (QFileInfo::exists(installed + u"/viewer/viewer.js"_s))
        return QFileInfo(installed).canonicalFilePath();
    return QStringLiteral(SARN_RUNTIME_SOURCE_DIR);
}

} // namespace sarn
