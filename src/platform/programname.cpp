#include "programname.h"

namespace {

QString &storedProgramName()
{
    static QString name = QStringLiteral("Sarn.Kelm");
    return name;
}

} // namespace

QString sarn::programName()
{
    return storedProgramName();
}

void sarn::setProgramName(const QString &name)
{
    storedProgramName() = name;
}
