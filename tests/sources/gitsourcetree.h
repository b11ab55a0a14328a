// What git prints over the project's own source tree, for checks that read what it tracks.
#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace sarn::test {

// git's output for the arguments, one entry per line; none when the tree is not a checkout
// (git grep's exit status 1, nothing matched, is an empty answer). A git that never ends is a
// failure of the check, not a reason to skip it.
inline std::optional<QStringList> gitInSourceTree(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("git"),
                  QStringList{QStringLiteral("-C"), QStringLiteral(SARN_SOURCE_DIR)} + arguments);
    if (!process.waitForFinished(30000)) {
        ADD_FAILURE() << "git did not finish";
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() > 1)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace sarn::test
