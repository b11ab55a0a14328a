// The library levels of src/CMakeLists.txt, checked on the link graph CMake resolved: a library
// links only lower levels, only the engine folder links Qt WebEngine, and a program that links no
// engine library loads no browser engine.
#include "linkgraph.h"

#include <document/jsontext.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using sarn::test::LinkGraph;

namespace {

// Compared with each target's folder by exact equality, so a target in a folder below or above it
// does not count as the engine's own.
const QString engineFolder = QStringLiteral("src/runtime/engine");

// Fixtures pass through the same reader as the build's own graph, so a key left out of one is read
// as it would be there: a missing "level" stays unset and does not become 0.
LinkGraph graphOf(const char *json)
{
    return sarn::test::linkGraphFromJson(sarn::parseJson(QString::fromUtf8(json)).toObject());
}

// Gives an empty graph when the file cannot be opened. The rule checks find no violations in an
// empty graph, so a test must first assert that the graph has content, or it would pass without
// checking anything.
LinkGraph buildGraph()
{
    QFile file(QStringLiteral(SARN_LINK_GRAPH));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return sarn::test::linkGraphFromJson(sarn::parseJson(file.readAll()).toObject());
}

// The expected violations must match the full text that levelViolations builds, and a row with
// several would have to list them in sorted order.
struct LevelCase
{
    const char *name;
    const char *graph;
    QStringList violations;
};

} // namespace

TEST(LibraryLevels, aSmallGraphShowsEveryLinkThatBreaksTheLevels)
{
    // A link is a violation when its level is equal or higher: low at 0 linking high at 1 is
    // reported, and so is left at 2 linking right at 2. Qt6::Core and Qt6::Gui are no keys of the
    // graph and so have no level to compare.
    const LevelCase cases[] = {
        {"a link down a level",
         R"({"low": {"folder": "src/low", "level": 0, "links": ["Qt6::Core"]},
             "high": {"folder": "src/high", "level": 1, "links": ["low", "Qt6::Gui"]}})",
         {}},
        {"a link up a level",
         R"({"low": {"folder": "src/low", "level": 0, "links": ["high"]},
             "high": {"folder": "src/high", "level": 1, "links": []}})",
         {QStringLiteral("low (level 0, src/low) links high (level 1, src/high)")}},
        {"a link across one level",
         R"({"left": {"folder": "src/left", "level": 2, "links": ["right"]},
             "right": {"folder": "src/right", "level": 2, "links": []}})",
         {QStringLiteral("left (level 2, src/left) links right (level 2, src/right)")}},
        {"links inside one folder, both ways",
         R"({"views": {"folder": "src/side", "level": 3, "links": ["viewsplugin", "model"]},
             "viewsplugin": {"folder": "src/side", "level": 3, "links": ["views"]},
             "model": {"folder": "src/side", "level": 3, "links": []}})",
         {}},
        {"a library without a level",
         R"({"stray": {"folder": "src/stray", "links": []}})",
         {QStringLiteral("stray (level none, src/stray) has no level")}},
        {"tests and tools link any level",
         R"({"top": {"folder": "src/app", "level": 9, "links": []},
             "app_tests": {"folder": "tests/app", "links": ["top"]}})",
         {}},
    };
    for (const LevelCase &row : cases)
        EXPECT_EQ(sarn::test::levelViolations(graphOf(row.graph)), row.violations) << row.name;
}

TEST(LibraryLevels, theBuildsLibrariesLinkOnlyLowerLevels)
{
    const LinkGraph graph = buildGraph();
    // Stops here when the graph was not read or lacks the library, since the comparison with an
    // empty list at the end would then prove nothing.
    ASSERT_TRUE(graph.contains(QStringLiteral("sarn_document"))) << SARN_LINK_GRAPH;
    ASSERT_EQ(graph.value(QStringLiteral("sarn_document")).level, 1);
    // A missing target or level counts as 0 here, which fails the comparison.
    ASSERT_GT(graph.value(QStringLiteral("sarn_viewerapp")).level.value_or(0), 1);

    EXPECT_EQ(sarn::test::levelViolations(graph), QStringList{});
}

// The main window's features are libraries of their own, each over the window's state and under
// the view that composes them, so a feature reaches another only through the window.
TEST(LibraryLevels, theWindowsFeaturesSitBetweenItsStateAndItsView)
{
    const LinkGraph graph = buildGraph();
    // Gives -1 both for a target the graph does not hold and for one without a level. A missing
    // feature therefore fails the check against the state's level, and a missing view fails the
    // check of each feature against it.
    const auto levelOf = [&](const char *name) {
        return graph.value(QString::fromLatin1(name)).level.value_or(-1);
    };
    const int state = levelOf("sarn_mainwindow");
    const int view = levelOf("sarn_viewerapp");
    ASSERT_GE(state, 0) << SARN_LINK_GRAPH;
    for (const char *feature : {"sarn_windowdocuments", "sarn_windowcapture", "sarn_windowcloud",
                                "sarn_windowoverlays", "sarn_projectionmode"}) {
        EXPECT_GT(levelOf(feature), state) << feature;
        EXPECT_LT(levelOf(feature), view) << feature;
        // The levels only give an order. The closure shows that the feature really reaches the
        // window's state, directly or through other targets.
        EXPECT_TRUE(sarn::test::linkClosure(graph, QString::fromLatin1(feature))
                        .contains(QStringLiteral("sarn_mainwindow")))
            << feature;
    }
}

// The player shows a package in the editor's own main view: it sits above the view it composes,
// and nothing of the editor links the player back.
TEST(LibraryLevels, thePlayerComposesTheEditorsMainViewAndNothingLinksIt)
{
    const LinkGraph graph = buildGraph();
    ASSERT_TRUE(graph.contains(QStringLiteral("sarn-player"))) << SARN_LINK_GRAPH;
    // The closure leaves out the target it starts from unless a link leads back to it. The target
    // "sarn-player" and the library "sarn_player" are two different keys, so the library has to be
    // found among the links.
    const QSet<QString> links = sarn::test::linkClosure(graph, QStringLiteral("sarn-player"));
    for (const char *kept : {"sarn_player", "sarn_viewerapp", "sarn_mainwindow",
                             "sarn_sidebarviews", "sarn_windowcapture", "sarn_windowmirror"})
        EXPECT_TRUE(links.contains(QString::fromLatin1(kept))) << kept;
    const auto levelOf = [&](const char *name) {
        return graph.value(QString::fromLatin1(name)).level.value_or(-1);
    };
    EXPECT_GT(levelOf("sarn_player"), levelOf("sarn_viewerapp"));
    // Of the program's own targets (tests and benchmarks may link anything).
    const QString playerFolder = QStringLiteral("src/player");
    // Looks at the whole closure of each target, so a link to the player through a third library
    // counts as much as a direct one.
    for (auto it = graph.cbegin(); it != graph.cend(); ++it) {
        if (!it->folder.startsWith(u"src/") || it->folder == playerFolder)
            continue;
        EXPECT_FALSE(
            sarn::test::linkClosure(graph, it.key()).contains(QStringLiteral("sarn_player")))
            << it.key().toStdString();
    }
}

TEST(LibraryLevels, onlyTheEngineFolderLinksQtWebEngine)
{
    // The engine's own link passes, while "state" is reported although src/runtime is the parent
    // of the engine's folder.
    const LinkGraph fixture = graphOf(
        R"({"sarn_engine": {"folder": "src/runtime/engine", "level": 0,
                            "links": ["Qt6::WebEngineQuick"]},
            "state": {"folder": "src/runtime", "level": 4, "links": ["Qt6::WebEngineCore"]}})");
    EXPECT_EQ(sarn::test::webEngineLinkViolations(fixture, engineFolder),
              QStringList{QStringLiteral("state (src/runtime) links Qt6::WebEngineCore")});

    const LinkGraph graph = buildGraph();
    ASSERT_FALSE(graph.isEmpty()) << SARN_LINK_GRAPH;
    EXPECT_EQ(sarn::test::webEngineLinkViolations(graph, engineFolder), QStringList{});
}

TEST(LibraryLevels, programsThatLinkNoEngineLibraryLoadNoBrowserEngine)
{
    const LinkGraph graph = buildGraph();
    ASSERT_FALSE(graph.isEmpty()) << SARN_LINK_GRAPH;

    // Count both kinds of program, so that the test fails if the loop met none of one kind and
    // left half of the rule unchecked.
    int withEngine = 0;
    int withoutEngine = 0;
    for (auto it = graph.begin(); it != graph.end(); ++it) {
        if (it->type != u"EXECUTABLE")
            continue;
        // A benchmark exists only once built on request; built, it is checked too.
        if (it->onRequest && !QFileInfo::exists(it->file))
            continue;
        bool needsEngine = false;
        // Names outside the graph, such as Qt's imported targets, give a default target with an
        // empty folder and so never match the engine's.
        for (const QString &link : sarn::test::linkClosure(graph, it.key()))
            needsEngine = needsEngine || graph.value(link).folder == engineFolder;

        // ldd also lists the libraries that the program's shared libraries need, so an engine that
        // comes in indirectly is seen as well. The wait also returns false when ldd cannot be
        // started.
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {it->file});
        ASSERT_TRUE(ldd.waitForFinished(30000)) << it->file.toStdString();
        ASSERT_EQ(ldd.exitCode(), 0) << it->file.toStdString();
        const bool loadsEngine = ldd.readAllStandardOutput().contains("libQt6WebEngineCore");

        // Checked in both directions: a program whose links reach the engine's folder must load
        // the engine, and one whose links do not must not.
        if (needsEngine) {
            ++withEngine;
            EXPECT_TRUE(loadsEngine) << it.key().toStdString();
        } else {
            ++withoutEngine;
            EXPECT_FALSE(loadsEngine) << it.key().toStdString() << " needs no browser engine";
        }
    }
    EXPECT_GT(withEngine, 0);
    EXPECT_GT(withoutEngine, 0);
}
