/*
 * Builds the viewer page from text and from folders on disk and compares the result with exact
 * strings. The shell tests hand style and scripts straight to buildViewerShellPage, so they touch
 * no files. The fixture tests lay out a temporary folder, pass it to prepareViewerPage and read
 * the html, the resource folder and the log line of one result. A failed load shows as html equal
 * to viewerFallbackPage(), and the log line tells a missing resource from one that could not be
 * read as text.
 */
#include <runtime/renderer/viewerpage.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// GoogleTest builds a new fixture object for each test, so the folder starts empty and a test's
// own writes are its whole input.
class ViewerPageFiles : public ::testing::Test
{
protected:
    // Creates parent folders as needed and truncates an existing file, so a later write to the
    // same path replaces the earlier one. The QFile closes when it leaves scope, which flushes the
    // content before a test reads it. A failed ASSERT returns from this helper only; the calling
    // test goes on.
    void write(const QString &path, const QByteArray &content)
    {
        const QString full = folder.filePath(path);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The prefix is joined to each name as it stands, so a subfolder needs its slash: "viewer/"
    // gives viewer/viewer.js, and an empty prefix writes to the root.
    void writeRuntime(const QString &prefix)
    {
        write(prefix + u"runtime-modules.txt"_s, "runtime-first.js\nruntime-second.js\n");
        write(prefix + u"runtime-first.js"_s, "window.runtime = 1;");
        write(prefix + u"runtime-second.js"_s, "window.runtime += 1;");
        write(prefix + u"viewer.js"_s, "window.viewer = 1;");
        write(prefix + u"viewer.css"_s, "body { margin: 0; }");
    }

    QTemporaryDir folder;
};

} // namespace

TEST(ViewerShellPage, inlinesTheStyleAndBothScriptsInOrder)
{
    const QString page = sarn::buildViewerShellPage(u"body{}"_s, u"var runtime;"_s,
                                                    u"var viewer;"_s, RendererAppearance::Dark);
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>\n<html lang=\"en\" data-sarn-appearance=\"dark\" "
                                "style=\"color-scheme: dark;\">"_s));
    // indexOf gives -1 for text that is absent, and the chained comparison below then fails too,
    // so it checks presence as well as order.
    const qsizetype style = page.indexOf(u"<style>\nbody{}\n</style>"_s);
    const qsizetype app = page.indexOf(
        u"<main id=\"app\" class=\"app-shell\"><section class=\"preview-loading-surface\" "
        "role=\"status\" aria-label=\"Loading Sarn\"></section></main>"_s);
    const qsizetype runtime = page.indexOf(u"<script>\nvar runtime;\n</script>"_s);
    const qsizetype viewer = page.indexOf(u"<script>\nvar viewer;\n</script>"_s);
    EXPECT_TRUE(style > 0 && app > style && runtime > app && viewer > runtime)
        << page.toStdString();
    EXPECT_TRUE(page.contains(u"<title>Sarn.Kelm</title>"_s));
    EXPECT_TRUE(sarn::buildViewerShellPage({}, {}, {}, RendererAppearance::Auto)
                    .contains(u"style=\"color-scheme: light dark;\""_s));
}

TEST(ViewerShellPage, noResourceTextCanCloseItsElementEarly)
{
    // HTML matches closing tags without regard to case, and a space can follow the name, so the
    // inputs mix cases and leave some tags unfinished.
    const QString page =
        sarn::buildViewerShellPage(u"a::after{content:\"</style>\"} b{content:\"</STYLE \"}"_s,
                                   u"var end = \"</script>\"; var loud = \"</SCRIPT>\";"_s,
                                   u"// </Script\n"_s, RendererAppearance::Light);
    // What is left is the page's own closing tags: one for the style and one for each of the two
    // scripts.
    EXPECT_EQ(page.count(u"</style>"_s), 1);
    EXPECT_EQ(page.count(u"</script>"_s), 2);
    EXPECT_FALSE(page.contains(u"</STYLE"_s) || page.contains(u"</SCRIPT"_s) ||
                 page.contains(u"</Script"_s));
    // A backslash goes between the angle bracket and the slash and the letter case is kept. Inside
    // a CSS or JavaScript string, backslash and slash still read as a slash, so the string's value
    // does not change.
    EXPECT_TRUE(page.contains(u"content:\"<\\/style>\"} b{content:\"<\\/STYLE \"}"_s));
    EXPECT_TRUE(page.contains(u"var end = \"<\\/script>\"; var loud = \"<\\/SCRIPT>\";"_s));
    EXPECT_TRUE(page.contains(u"// <\\/Script\n"_s));
}

TEST_F(ViewerPageFiles, preferTheViewerFolderAndServeThePageFromIt)
{
    writeRuntime(QString());
    writeRuntime(u"viewer/"_s);
    // Has to follow writeRuntime, which would overwrite it. The root keeps its margin rule, so the
    // red rule in the page proves which folder was read.
    write(u"viewer/viewer.css"_s, "main { color: red; }");
    const sarn::ViewerPageLoad load =
        sarn::prepareViewerPage(folder.path(), RendererAppearance::Auto);
    EXPECT_EQ(load.resourceFolder, QDir(folder.filePath(u"viewer"_s)).absolutePath());
    EXPECT_TRUE(load.html.contains(u"main { color: red; }"_s));
    EXPECT_TRUE(load.html.contains(u"window.runtime = 1;"_s));
    EXPECT_EQ(load.logLine, u"loadLocalViewer inline resourcesURL="_s + load.resourceFolder);
}

TEST_F(ViewerPageFiles, aMissingFileGivesTheFallbackPage)
{
    // Everything but viewer.css is written, so a single absent file is enough to refuse the page.
    write(u"runtime-modules.txt"_s, "runtime-first.js\n");
    write(u"runtime-first.js"_s, "1");
    write(u"viewer.js"_s, "2");
    const sarn::ViewerPageLoad load =
        sarn::prepareViewerPage(folder.path(), RendererAppearance::Auto);
    EXPECT_EQ(load.html, sarn::viewerFallbackPage());
    EXPECT_TRUE(load.resourceFolder.isEmpty());
    EXPECT_EQ(load.logLine, u"loadLocalViewer missing viewer resources"_s);
    EXPECT_TRUE(load.html.contains(u"<h1>Preview unavailable</h1>"_s));
    EXPECT_FALSE(load.html.contains(u"<script"_s));
}

TEST_F(ViewerPageFiles, aFileThatIsNotUtf8GivesTheFallbackPage)
{
    writeRuntime(QString());
    // The bytes 0xFF and 0xFE never occur in UTF-8. The other files are good, so the log has to
    // name this one.
    write(u"viewer.js"_s, QByteArray("var x = \"\xff\xfe\";"));
    const sarn::ViewerPageLoad load =
        sarn::prepareViewerPage(folder.path(), RendererAppearance::Auto);
    EXPECT_EQ(load.html, sarn::viewerFallbackPage());
    EXPECT_EQ(load.logLine, u"loadLocalViewer read failed: viewer.js is not UTF-8 text"_s);
}

TEST_F(ViewerPageFiles, theRuntimeCoreIsItsListedFilesInTheListsOrder)
{
    writeRuntime(QString());
    // Reverses the usual order and adds an empty line and spaces around a name. Empty lines are
    // skipped and names trimmed, and the scripts are joined by one line break with none after the
    // last.
    write(u"runtime-modules.txt"_s, "runtime-second.js\n\n  runtime-first.js  \n");
    const sarn::ViewerPageLoad load =
        sarn::prepareViewerPage(folder.path(), RendererAppearance::Auto);
    EXPECT_TRUE(
        load.html.contains(u"<script>\nwindow.runtime += 1;\nwindow.runtime = 1;\n</script>"_s))
        << load.html.toStdString();
    EXPECT_EQ(sarn::readRuntimeCoreScript(folder.path()).text,
              u"window.runtime += 1;\nwindow.runtime = 1;"_s);
}

TEST_F(ViewerPageFiles, aRuntimeListThatNamesNoFileOfTheFolderGivesTheFallbackPage)
{
    writeRuntime(u"viewer/"_s);
    // Lies in the root, where "../secret.js" leads from the viewer folder, so that entry is
    // refused although its file exists.
    write(u"secret.js"_s, "window.secret = 1;");
    for (const QByteArray &list :
         {QByteArray("runtime-first.js\nruntime-gone.js\n"), QByteArray("../secret.js\n"),
          QByteArray(".hidden.js\n"), QByteArray("\n\n")}) {
        write(u"viewer/runtime-modules.txt"_s, list);
        const sarn::ViewerPageLoad load =
            sarn::prepareViewerPage(folder.path(), RendererAppearance::Auto);
        EXPECT_EQ(load.html, sarn::viewerFallbackPage()) << list.toStdString();
        EXPECT_EQ(load.logLine, u"loadLocalViewer missing viewer resources"_s);
    }
    // Now both listed files exist and one is unreadable as text, so the log changes from missing
    // resources to a failed read that names the listed file.
    write(u"viewer/runtime-second.js"_s, QByteArray("var x = \"\xff\";"));
    write(u"viewer/runtime-modules.txt"_s, "runtime-first.js\nruntime-second.js\n");
    EXPECT_EQ(sarn::prepareViewerPage(folder.path(), RendererAppearance::Auto).logLine,
              u"loadLocalViewer read failed: runtime-second.js is not UTF-8 text"_s);
}
