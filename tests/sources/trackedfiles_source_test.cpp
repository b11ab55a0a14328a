// The repository tracks sources and resources only: a window shot, a recording or a core file
// written while trying something by hand is left out of a commit, and fails here when it is not.
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace trackedfiles_source_test {

// Whether a tracked path is a source or a resource of the project.
bool isSourceOrResource(const QString &path)
{
    static const QStringList rootFiles{u".clang-format"_s,   u".gitignore"_s, u"CMakeLists.txt"_s,
                                       u"CONTRIBUTING.md"_s, u"COPYING"_s,    u"README.md"_s};
    static const QStringList folders{u".ci/"_s,   u"bench/"_s,    u"cmake/"_s, u"docs/"_s,
                                     u"fuzz/"_s,  u"scripts/"_s,  u"src/"_s,   u"tests/"_s,
                                     u"tools/"_s, u"resources/"_s};
    // Pictures, films and dumps belong to the resources (icons, symbols, samples) and the tests'
    // and fuzzers' fixtures only.
    static const QRegularExpression media(
        uR"(\.(png|jpe?g|webp|gif|bmp|tiff?|mp4|mov|webm|mkv|wav|core|perf|log)$|(^|/)core(\.\d+)?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    if (rootFiles.contains(path))
        return true;
    const bool inFolder = std::any_of(folders.cbegin(), folders.cend(), [&](const QString &folder) {
        return path.startsWith(folder);
    });
    const bool isFixture = path.startsWith(u"resources/"_s) ||
                           path.startsWith(u"tests/fixtures/"_s) ||
                           path.startsWith(u"fuzz/seeds/"_s);
    return inFolder && (isFixture || !media.match(path).hasMatch());
}

TEST(TrackedFiles, areSourcesAndResourcesOnly)
{
    struct Case
    {
        const char *path;
        bool kept;
    };
    const Case cases[] = {
        {"src/app/main.cpp", true},
        {"resources/symbols/gear.svg", true},
        {"resources/icons/kelm.sarn.viewer.png", true},
        {"README.md", true},
        {"docs/using.md", true},
        {"docs/window.png", false},
        {"sidebar-post-effects-card.png", false},
        {"notes.txt", false},
        {"tests/app/viewer/viewer-window.png", false},
        {"tests/fixtures/toolpicture/player-loading.png", true},
        {"tools/sarn-soak/core", false},
        {"bench/window.perf", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isSourceOrResource(QString::fromUtf8(c.path)), c.kept) << c.path;

    QProcess git;
    git.start(u"git"_s, {u"-C"_s, QStringLiteral(SARN_SOURCE_DIR), u"ls-files"_s, u"-z"_s});
    if (!git.waitForFinished(30000) || git.exitStatus() != QProcess::NormalExit ||
        git.exitCode() != 0)
        GTEST_SKIP() << "the source tree is not a git checkout";
    const QList<QByteArray> paths = git.readAllStandardOutput().split('\0');
    int tracked = 0;
    for (const QByteArray &path : paths) {
        if (path.isEmpty())
            continue;
        ++tracked;
        EXPECT_TRUE(isSourceOrResource(QString::fromUtf8(path))) << path.constData();
    }
    EXPECT_GT(tracked, 100);
}

} // namespace trackedfiles_source_test
