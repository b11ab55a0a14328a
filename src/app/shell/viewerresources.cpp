#include "viewerresources.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

QString viewerResourceRoot()
{
    const QString installed = QCoreApplication::applicationDirPath() + u"/../share/sarn-kelm"_s;
    if (QFileInfo::exists(installed + u"/viewer/viewer.js"_s))
        return QFileInfo(installed).canonicalFilePath();
    // An exported tool's folder holds the player and its runtime side by side.
    const QString beside = QCoreApplication::applicationDirPath() + u"/share/sarn-kelm"_s;
    if (QFileInfo::exists(beside + u"/viewer/viewer.js"_s))
        return QFileInfo(beside).canonicalFilePath();
    return QStringLiteral(SARN_RUNTIME_SOURCE_DIR);
}

} // namespace sarn
