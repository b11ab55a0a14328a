/*
 * Tests standalone export at two levels: helpers that clean names, rewrite the document, draw the
 * icon and write the launchers are checked against tables of inputs and exact results, and whole
 * exports run inside a throwaway folder. The whole-run tests share a fixture that builds a
 * complete job, which a test then adjusts before handing it to the exporter. Finished archives are
 * read back through libarchive into plain records, so the assertions concern what would be
 * unpacked. Some tests also start other programs, so a shell, flock and desktop-file-validate must
 * be installed.
 */
#include <archive.h>
#include <archive_entry.h>
#include <export/standalonearchive.h>
#include <export/standaloneexporter.h>
#include <export/standaloneexporterror.h>
#include <export/standaloneicon.h>
#include <export/standalonelauncher.h>
#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <sys/file.h>
#include <unistd.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace standaloneexporter_test {

using Format = SarnStandaloneDistributionFormat;

// A copy of one archive member. libarchive reuses its entry object for the next header, so nothing
// here may point into it.
struct ArchivedEntry
{
    QString name;
    unsigned type = 0;
    // Mode bits without the file type, so they compare directly with values such as 0755.
    int permissions = 0;
    QByteArray data;
};

// Loads the whole archive into memory, in archive order. A file that cannot be opened gives an
// empty list, and a header error ends the list early, so a damaged archive shows up as a missing
// entry.
QList<ArchivedEntry> readArchive(const QString &path)
{
    // libarchive hands out UTF-8 names only under a UTF-8 locale, which a program without a
    // QCoreApplication never sets.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    QList<ArchivedEntry> entries;
    // Format and compression are detected from the content, so one reader serves both the zip and
    // the tar.xz output.
    archive *reader = archive_read_new();
    archive_read_support_format_all(reader);
    archive_read_support_filter_all(reader);
    if (archive_read_open_filename(reader, QFile::encodeName(path).constData(), 1 << 16) ==
        ARCHIVE_OK) {
        archive_entry *entry = nullptr;
        // ARCHIVE_WARN still delivers a usable entry; any other status but OK, the end of the
        // archive included, stops the loop.
        for (int status = archive_read_next_header(reader, &entry);
             status == ARCHIVE_OK || status == ARCHIVE_WARN;
             status = archive_read_next_header(reader, &entry)) {
            // A name that cannot be converted comes back as null, which fromUtf8 turns into an
            // empty string, and archiveEntryName rejects an empty name.
            ArchivedEntry archived{QString::fromUtf8(archive_entry_pathname_utf8(entry)),
                                   archive_entry_filetype(entry),
                                   int(archive_entry_perm(entry)),
                                   {}};
            char buffer[65536];
            // Signed because libarchive reports errors as negative counts; zero means the entry's
            // data is finished, and both end the loop.
            la_ssize_t count = 0;
            while ((count = archive_read_data(reader, buffer, sizeof buffer)) > 0)
                archived.data.append(buffer, count);
            entries.append(archived);
        }
    }
    archive_read_free(reader);
    return entries;
}

// Returns the first entry with exactly this name, or null. The pointer leads into the list, so it
// is valid only while that list lives unchanged.
const ArchivedEntry *entryNamed(const QList<ArchivedEntry> &entries, const QString &name)
{
    for (const ArchivedEntry &entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// A new QImage has uninitialised pixels, so the fill is what makes the picture defined.
QImage filled(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Creates the parent folders, replaces any old content and returns the path so that calls can be
// nested. A failed open marks the test as failed but does not stop it.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The QFile closes as it goes out of scope, so the bytes are flushed before the caller uses
    // the path.
    return path;
}

// The other format's extension is replaced and an unknown one such as .final is kept as part of
// the name. A matching extension counts in any case and keeps its spelling. A lone .xz is not
// .tar.xz, so Tool.xz becomes Tool.xz.tar.xz.
TEST(StandaloneExporter, outputNamesGainTheFormatsExtension)
{
    const struct
    {
        const char16_t *chosen;
        Format format;
        const char16_t *normalized;
    } cases[] = {
        {u"/t/Tool.ZIP", Format::Zip, u"/t/Tool.ZIP"},
        {u"/t/Tool.tar.xz", Format::Zip, u"/t/Tool.zip"},
        {u"/t/Tool", Format::Zip, u"/t/Tool.zip"},
        {u"/t/Tool.final", Format::Zip, u"/t/Tool.final.zip"},
        {u"/t/Tool.zip", Format::Dmg, u"/t/Tool.tar.xz"},
        {u"/t/Tool.TAR.XZ", Format::Dmg, u"/t/Tool.TAR.XZ"},
        {u"/t/Tool.xz", Format::Dmg, u"/t/Tool.xz.tar.xz"},
    };
    // All rows share one assertion, so the input is added to the message to tell which row failed.
    for (const auto &c : cases)
        EXPECT_EQ(SarnStandaloneExporter::normalizedOutputURL(
                      QUrl::fromLocalFile(QString::fromUtf16(c.chosen)), c.format)
                      .toLocalFile(),
                  QString::fromUtf16(c.normalized))
            << QString::fromUtf16(c.chosen).toStdString();
}

// Pieces between dots are lowercased, spaces and underscores become hyphens, runs of hyphens
// shrink to one and outer ones go. Empty pieces are dropped, and with fewer than two left the
// default identifier is used: x.__ keeps only x and so falls back, while a..b still has two.
TEST(StandaloneExporter, bundleIdentifiersAreCleanedPieceByPiece)
{
    const struct
    {
        const char16_t *given;
        const char16_t *cleaned;
    } cases[] = {
        {u"Com.Example.My Tool", u"com.example.my-tool"},
        {u"a..b", u"a.b"},
        {u"My_App", u"kelm.sarn.exported.tool"},
        {u".a..", u"kelm.sarn.exported.tool"},
        {u"x.y_z", u"x.y-z"},
        {u"x.__", u"kelm.sarn.exported.tool"},
        {u"kelm.sarn.exported.orbit", u"kelm.sarn.exported.orbit"},
        {u"de.café--bar!", u"de.café-bar"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SarnStandaloneExporter::cleanedBundleIdentifier(QString::fromUtf16(c.given)),
                  QString::fromUtf16(c.cleaned))
            << QString::fromUtf16(c.given).toStdString();
}

// Forbidden and control characters turn into spaces, runs of spaces collapse, and leading dots and
// dashes go, so ../../etc ends as etc. A leading dash would otherwise read as an option on a
// command line. When nothing remains, the name is Sarn Tool.
TEST(StandaloneArchive, fileNamesLoseEveryPathAndControlCharacter)
{
    const struct
    {
        const char16_t *given;
        const char16_t *cleaned;
    } cases[] = {
        {u"A/B: C", u"A B C"},          {u"   ", u"Sarn Tool"},
        {u"../../etc", u"etc"},         {u"..", u"Sarn Tool"},
        {u"-rf Tool", u"rf Tool"},      {u"a\u0007b\u200Bc", u"a b c"},
        {u"  My\tTool \n", u"My Tool"}, {u"<>:\"/\\|?*", u"Sarn Tool"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SarnStandaloneArchive::sanitizedFileName(QString::fromUtf16(c.given)),
                  QString::fromUtf16(c.cleaned))
            << QString::fromUtf16(c.given).toStdString();
}

// Absolute paths, backslashes, and empty, single-dot or double-dot components give no name. The
// ...sarntool row must pass: it begins with two dots but is an ordinary component, so a plain
// search for two dots would be too strict.
TEST(StandaloneArchive, entryNamesNeverLeaveTheFolderTheyAreUnpackedIn)
{
    const struct
    {
        const char16_t *path;
        bool taken;
    } cases[] = {
        {u"sarn-player", true}, {u"My Tool.sarntool/config/StandaloneConfig.json", true},
        {u"...sarntool", true}, {u"/etc/passwd", false},
        {u"../outside", false}, {u"a/../../b", false},
        {u"a//b", false},       {u"./a", false},
        {u"a\\b", false},       {u"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SarnStandaloneArchive::archiveEntryName(QString::fromUtf16(c.path)).has_value(),
                  c.taken)
            << QString::fromUtf16(c.path).toStdString();
}

TEST(StandaloneExporter, preparedDocumentCarriesTheConfigurationAndDropsOverlaysWhenAsked)
{
    SarnStandaloneAppConfiguration configuration =
        SarnStandaloneAppConfiguration::defaultConfiguration(u"Orbit"_s);
    configuration.overlayMode = SarnStandaloneOverlayMode::Remove;
    // The stage value is unrelated and must survive. The history has one state with overlays and
    // one empty state, so both replacing and adding keys are covered.
    const QByteArray text = R"({"name": "Orbit", "imageOverlays": [{"id": "a"}],
        "stage": {"w": 1}, "history": [{"textOverlays": [{"id": "t"}]}, {}]})";
    const QJsonObject root =
        QJsonDocument::fromJson(SarnStandaloneExporter::preparedDocumentText(text, configuration))
            .object();
    EXPECT_EQ(root.value(u"standaloneConfiguration"_s).toObject(), configuration.jsonObject());
    // toArray gives an empty array for an absent key too, so this holds whether the overlays are
    // emptied or dropped.
    EXPECT_EQ(root.value(u"imageOverlays"_s).toArray(), QJsonArray());
    // The input has no layer order, so this one is supplied by the preparation.
    EXPECT_EQ(root.value(u"overlayLayerOrder"_s).toArray(),
              (QJsonArray{u"post-effects"_s, u"sarn-layer"_s}));
    EXPECT_EQ(root.value(u"stage"_s).toObject().value(u"w"_s).toInt(), 1);
    for (const QJsonValue &entry : root.value(u"history"_s).toArray()) {
        EXPECT_EQ(entry[u"textOverlays"_s].toArray(), QJsonArray());
        // Neither history state names any instances, yet each must come out with one.
        EXPECT_EQ(entry[u"sarnInstances"_s].toArray().size(), 1);
        EXPECT_EQ(entry[u"standaloneConfiguration"_s].toObject(), configuration.jsonObject());
    }

    // Locked overlays stay; a history with a non-object leaves the history alone.
    configuration.overlayMode = SarnStandaloneOverlayMode::Locked;
    const QJsonObject kept =
        QJsonDocument::fromJson(
            SarnStandaloneExporter::preparedDocumentText(
                R"({"imageOverlays": [{"id": "a"}], "history": [1]})", configuration))
            .object();
    EXPECT_EQ(kept.value(u"imageOverlays"_s).toArray().size(), 1);
    EXPECT_EQ(kept.value(u"history"_s).toArray(), QJsonArray{1});

    // Valid JSON whose root is not an object. The try block is used instead of EXPECT_THROW
    // because the message is checked as well.
    try {
        SarnStandaloneExporter::preparedDocumentText("[1, 2]", configuration);
        FAIL() << "an array is no document";
    } catch (const SarnStandaloneExportError &error) {
        EXPECT_EQ(error.message(), u"This Sarn could not be prepared for standalone export."_s);
    }
    EXPECT_THROW(SarnStandaloneExporter::preparedDocumentText("{oops", configuration),
                 SarnStandaloneExportError);
}

// Each source is cropped to a centred square instead of being squeezed. The probe points lie near
// a frame edge, where a squeezed picture would still show its red outer part.
TEST(StandaloneIcon, thePictureFillsTheRoundedFrameAndTheCornersStayClear)
{
    const struct
    {
        QImage source;
        QPoint inside;
        QColor expected;
    } cases[] = {
        // A wide picture is cut at the sides: its middle third (green) fills the frame.
        {[] {
             // Columns 100 to 199 are the centred 100 by 100 square of this 300 by 100 picture, so
             // cropping leaves only green.
             QImage wide = filled(300, 100, Qt::red);
             for (int y = 0; y < 100; ++y)
                 for (int x = 100; x < 200; ++x)
                     wide.setPixelColor(x, y, Qt::green);
             return wide;
         }(),
         QPoint(120, 512), Qt::green},
        // A tall one is cut at the top and bottom.
        {[] {
             QImage tall = filled(100, 300, Qt::red);
             for (int y = 100; y < 200; ++y)
                 for (int x = 0; x < 100; ++x)
                     tall.setPixelColor(x, y, Qt::blue);
             return tall;
         }(),
         QPoint(512, 120), Qt::blue},
        {filled(10, 10, Qt::yellow), QPoint(512, 512), Qt::yellow},
    };
    for (const auto &c : cases) {
        const QImage icon = SarnStandaloneIcon::renderBaseIcon(c.source);
        EXPECT_EQ(icon.size(), QSize(1024, 1024));
        // rgb() drops alpha and reduces both colours to 8 bits per channel, whereas comparing
        // QColor objects would also compare alpha and colour spec.
        EXPECT_EQ(icon.pixelColor(c.inside).rgb(), c.expected.rgb());
        EXPECT_EQ(icon.pixelColor(4, 4).alpha(), 0);
        // The frame's rounded corner leaves the canvas corner of the frame clear of the picture.
        EXPECT_LT(icon.pixelColor(100, 100).alpha(), 128);
    }
    // A missing picture and a null one are both refused; the renderer supplies no substitute.
    EXPECT_THROW(SarnStandaloneIcon::renderBaseIcon(std::nullopt), SarnStandaloneExportError);
    EXPECT_THROW(SarnStandaloneIcon::renderBaseIcon(QImage()), SarnStandaloneExportError);
    for (const int side : {16, 32, 1024}) {
        QImage read;
        // If the bytes were not a PNG, the image would stay null and its size would not match the
        // expected side.
        read.loadFromData(SarnStandaloneIcon::renderIconPNG(filled(40, 40, Qt::red), side), "PNG");
        EXPECT_EQ(read.size(), QSize(side, side));
    }
}

// googletest builds a new fixture for each test, so each has its own folder, which QTemporaryDir
// deletes afterwards.
class StandaloneExportRun : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a folder.
        ASSERT_TRUE(work.isValid());
        QDir().mkpath(work.filePath(u"tmp"_s));
        QDir().mkpath(work.filePath(u"out"_s));
        job.documentText = R"({"name": "Orbit"})";
        job.draft = SarnStandaloneExportDraft::defaultDraft(nullptr);
        // The colon and slash make the shown name differ from the file name, which becomes Orbit
        // Café B, so tests can tell which of the two was used.
        job.draft.configuration.appName = u"Orbit: Café/B"_s;
        job.applicationIcon = filled(64, 64, Qt::magenta);
        job.playerExecutable = writeFile(work.filePath(u"build/sarn-player"_s), "#!/bin/sh\n");
        // Only the owner's bits are set, that is 0700, so the 0755 expected in the archive cannot
        // simply be copied from this file.
        QFile::setPermissions(job.playerExecutable, QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ExeOwner);
        job.viewerFolder = work.filePath(u"viewer"_s);
        writeFile(job.viewerFolder + u"/viewer.js"_s, "// runtime");
        // Given without an extension; the exporter appends the one for the format.
        job.outputPath = work.filePath(u"out/Orbit"_s);
        job.temporaryFolder = work.filePath(u"tmp"_s);
    }

    // Hidden is needed because the names start with a dot. Dirs leaves out claim files, and
    // NoSymLinks leaves out the link that one test plants under a staging name.
    QStringList stagingFolders() const
    {
        return QDir(job.temporaryFolder)
            .entryList({u".sarn-export-staging-*"_s}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    }

    QTemporaryDir work;
    SarnStandaloneExportJob job;
};

TEST_F(StandaloneExportRun, eachFormatHoldsTheExecutablePlayerItsRuntimeAndThePackage)
{
    // This folder has no claim beside it, so the next export must treat it as abandoned and remove
    // it.
    writeFile(job.temporaryFolder + u"/.sarn-export-staging-left/x"_s, "stale");
    // A link of a staging folder's name is never followed by the clean-up.
    const QString kept = writeFile(work.filePath(u"elsewhere/keep"_s), "mine");
    ASSERT_TRUE(QFile::link(work.filePath(u"elsewhere"_s),
                            job.temporaryFolder + u"/.sarn-export-staging-link"_s));
    for (const Format format : {Format::Zip, Format::Dmg}) {
        SCOPED_TRACE(sarn::standaloneDistributionFormatTitle(format).toStdString());
        job.draft.distributionFormat = format;
        double last = 0;
        // Only the latest progress value is kept, since what matters is that a finished export has
        // reported exactly 1.0.
        const QString output = SarnStandaloneExporter::run(job, [&](double f) { last = f; });
        EXPECT_EQ(last, 1.0);
        EXPECT_EQ(output,
                  job.outputPath + u'.' + sarn::standaloneDistributionFormatFileExtension(format));
        const QList<ArchivedEntry> entries = readArchive(output);
        const ArchivedEntry *player = entryNamed(entries, u"sarn-player"_s);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->permissions, 0755);
        EXPECT_EQ(player->data, "#!/bin/sh\n");
        ASSERT_TRUE(entryNamed(entries, u"share/sarn-kelm/viewer/viewer.js"_s));
        // The package folder carries the cleaned name, while the manifest below keeps the name as
        // typed.
        const QString package = u"Orbit Café B.sarntool/"_s;
        const ArchivedEntry *manifest = entryNamed(entries, package + u"manifest.json"_s);
        // Gathered before the manifest is asserted so that a failure can list what the archive
        // does contain.
        QStringList names;
        for (const ArchivedEntry &entry : entries)
            names.append(entry.name);
        ASSERT_TRUE(manifest) << names.join(u", "_s).toStdString();
        const SarnToolPackageManifest read = SarnToolPackageManifest::fromJsonData(manifest->data);
        EXPECT_EQ(read.displayName, u"Orbit: Café/B"_s);
        EXPECT_EQ(read.iconFileName, u"icon.png"_s);
        EXPECT_EQ(read.configuration.iconFileName, u"icon.png"_s);
        EXPECT_EQ(entryNamed(entries, package + u"icon.png"_s)->permissions, 0644);
        EXPECT_TRUE(entryNamed(entries, package + u"config/StandaloneConfig.json"_s));
        // The launcher and the read-me beside the player.
        const ArchivedEntry *script = entryNamed(entries, u"start.sh"_s);
        ASSERT_TRUE(script);
        EXPECT_EQ(script->permissions, 0755);
        // The package name holds spaces, so the script must quote it to pass it as one argument.
        EXPECT_TRUE(script->data.contains("'Orbit Café B.sarntool'"));
        const ArchivedEntry *desktopEntry = entryNamed(entries, u"Orbit Café B.desktop"_s);
        ASSERT_TRUE(desktopEntry);
        EXPECT_EQ(desktopEntry->permissions, 0755);
        // The line breaks on both sides pin the key to the start of a line and the value to its
        // full length.
        EXPECT_TRUE(desktopEntry->data.contains("\nName=Orbit: Café/B\n"));
        const ArchivedEntry *readMe = entryNamed(entries, u"README.txt"_s);
        ASSERT_TRUE(readMe);
        EXPECT_TRUE(readMe->data.startsWith("Orbit: Café/B\n"));
        EXPECT_TRUE(readMe->data.contains("./start.sh"));
        EXPECT_TRUE(readMe->data.contains("Qt WebEngine"));
        EXPECT_TRUE(entryNamed(entries, package + u"Embedded.sarn"_s)
                        ->data.contains("standaloneConfiguration"));
        // A folder entry ends in a slash, which is cut off so that the check sees only the path
        // itself.
        for (const ArchivedEntry &entry : entries)
            EXPECT_TRUE(SarnStandaloneArchive::archiveEntryName(
                entry.name.endsWith(u'/') ? entry.name.chopped(1) : entry.name))
                << "[" << entry.name.toStdString() << "] of " << names.join(u"|"_s).toStdString();
        // Checked inside the loop, so each format's run must clean up after itself.
        EXPECT_TRUE(stagingFolders().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(job.temporaryFolder + u"/.sarn-export-staging-left"_s));
    EXPECT_TRUE(QFile::exists(kept));
    // Nothing but the archives is left beside them.
    EXPECT_EQ(QDir(work.filePath(u"out"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Exports of several windows at once share the temporary folder: each one's clean-up of stale
// staging folders leaves the others' alone, from the moment each is made.
TEST_F(StandaloneExportRun, exportsRunningAtOnceKeepEachOthersStagingFolders)
{
    // Six threads of fifteen rounds make ninety exports, enough for staging and clean-up to
    // overlap often.
    constexpr int kThreads = 6;
    constexpr int kRounds = 15;
    // One slot per thread, created up front, so threads write to separate elements without a lock.
    // The slots are read only after all threads have joined.
    std::vector<QStringList> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while earlier threads are running.
        threads.emplace_back([&, t] {
            // Each thread changes the output path, so it works on its own copy of the job.
            SarnStandaloneExportJob mine = job;
            for (int round = 0; round < kRounds; ++round) {
                mine.outputPath = work.filePath(u"out/Orbit-%1-%2"_s.arg(t).arg(round));
                try {
                    // Only the exporter's own error is caught; any other exception leaving the
                    // thread would end the whole test program.
                    SarnStandaloneExporter::run(mine);
                } catch (const SarnStandaloneExportError &error) {
                    failures[t].append(error.message());
                }
            }
        });
    }
    // Joining must come first: the threads refer to the failures, the job and the temporary
    // folder.
    for (std::thread &thread : threads)
        thread.join();
    for (const QStringList &failed : failures)
        EXPECT_TRUE(failed.isEmpty()) << failed.join(u"; "_s).toStdString();
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// Another process's export (a second window's process) stages in the same temporary folder: its
// folder stays while its claim is held, and goes with the next export once that process is gone.
TEST_F(StandaloneExportRun, anotherProcesssStagingFolderStaysUntilThatProcessEnds)
{
    const QString other = job.temporaryFolder + u"/.sarn-export-staging-other"_s;
    writeFile(other + u"/sarn-player"_s, "#!/bin/sh\n");
    // The claim is a file beside the staging folder, named after it with .claim appended, and a
    // lock on it marks the folder as in use.
    const QString claim = other + u".claim"_s;
    writeFile(claim, "");
    QProcess holder;
    // flock holds the lock for as long as cat runs, and cat waits on its standard input until the
    // test closes that channel.
    holder.start(u"flock"_s, {u"--exclusive"_s, claim, u"cat"_s});
    ASSERT_TRUE(holder.waitForStarted(30000));
    // Tries the lock through its own descriptor without waiting; failure means another holder has
    // it. If the attempt succeeds, closing the descriptor gives the lock back, and the flock
    // program, which waits by default, can still take it.
    const auto heldElsewhere = [&] {
        const int fd = ::open(QFile::encodeName(claim).constData(), O_RDONLY | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0)
            ::close(fd);
        return held;
    };
    // A started process has not necessarily taken its lock yet, so the test polls before it
    // exports.
    QDeadlineTimer deadline(30000);
    while (!heldElsewhere() && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_TRUE(heldElsewhere()) << "the other process never took its claim";

    job.outputPath = work.filePath(u"out/first"_s);
    SarnStandaloneExporter::run(job);
    EXPECT_TRUE(QFile::exists(other + u"/sarn-player"_s)) << "an export in use was removed";

    // Closing the channel ends cat, then flock, and the lock goes with them. Waiting for the exit
    // ensures this has happened before the second export looks.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    job.outputPath = work.filePath(u"out/second"_s);
    SarnStandaloneExporter::run(job);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(claim));
    EXPECT_TRUE(stagingFolders().isEmpty());
}

// The launchers run the player beside them on their package from any folder, whatever the
// tool's name holds: the script from a terminal, the desktop entry as a file manager starts it
// on a double click (through GLib, as the GNOME, Cinnamon, MATE and LXDE file managers do).
TEST(StandaloneLauncher, startsThePlayerBesideItOnItsPackageWhateverTheNameHolds)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // Dollar, backtick, quote and backslash are special to the shell or to a desktop entry's
    // command, so each must be escaped in both launchers.
    const QString name = u"Cost $5 `x` 'q' \\ tool"_s;
    const QString package = name + u".sarntool"_s;
    // The space in the folder name tests quoting of the launcher's own location as well.
    const QString folder = work.filePath(u"unpacked here"_s);
    QDir().mkpath(folder + u'/' + package);
    // A player that writes down what it was started with.
    writeFile(folder + u"/sarn-player"_s, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; "
                                          "done > \"$(dirname \"$0\")/args\"\n");
    QFile::setPermissions(folder + u"/sarn-player"_s,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SarnStandaloneLauncher::write(folder, name, package);

    const auto argumentsOf = [&](const QString &program, const QStringList &arguments) {
        QFile::remove(folder + u"/args"_s);
        QProcess process;
        process.setWorkingDirectory(work.path());
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile written(folder + u"/args"_s);
        return written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()) : QString();
    };
    // The package comes first with its full path, and the caller's own arguments follow it.
    EXPECT_EQ(argumentsOf(u"/bin/sh"_s, {folder + u"/start.sh"_s, u"--extra"_s}),
              folder + u'/' + package + u"\n--extra\n"_s);

    const QString entry = folder + u'/' + SarnStandaloneLauncher::desktopEntryName(package);
    EXPECT_EQ(QFileInfo(entry).fileName(), name + u".desktop"_s);
    EXPECT_TRUE(QFileInfo(entry).isExecutable()) << "a file manager trusts only a runnable entry";
    // The channels are merged and the output must be empty, because the validator can print
    // warnings and still exit with 0.
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(u"desktop-file-validate"_s, {entry});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << "desktop-file-validate comes with scripts/setup";
    EXPECT_EQ(validate.readAll(), QByteArray());

    // The script's run left a record here, which the polling below would otherwise take for the
    // entry's.
    QFile::remove(folder + u"/args"_s);
    GDesktopAppInfo *launcher =
        g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData());
    ASSERT_TRUE(launcher) << "GLib does not read the entry";
    EXPECT_EQ(QString::fromUtf8(g_app_info_get_name(G_APP_INFO(launcher))), name);
    // GLib requires the error pointer to be null before the call. It is set only on failure, and
    // the caller then frees it.
    GError *error = nullptr;
    EXPECT_TRUE(g_app_info_launch(G_APP_INFO(launcher), nullptr, nullptr, &error))
        << (error ? error->message : "");
    if (error)
        g_error_free(error);
    g_object_unref(launcher);
    QFile written(folder + u"/args"_s);
    // The player's redirection creates the file before anything is written, so the wait is for
    // content and not just for existence.
    QDeadlineTimer deadline(30000);
    // The entry's player writes its arguments once it runs: a separate process, out of reach of
    // any signal here.
    while (!(written.exists() && written.size() > 0) && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the entry did not start the player";
    EXPECT_EQ(QString::fromUtf8(written.readAll()), folder + u'/' + package + u'\n');
}

// A tool's name stays one value of the entry's one key, whatever it holds.
TEST(StandaloneLauncher, theEntryShowsTheToolsNameAsOneValue)
{
    // Line breaks, tabs, carriage returns and backslashes become two-character escapes and a
    // leading space becomes \s, while the bell is dropped. Unescaped, the second row would add an
    // Exec line of its own.
    const struct
    {
        const char16_t *name;
        const char16_t *value;
    } cases[] = {
        {u"Orbit", u"Orbit"},
        {u"Two\nExec=rm -rf ~", u"Two\\nExec=rm -rf ~"},
        {u"back\\slash\ttab", u"back\\\\slash\\ttab"},
        {u" leading", u"\\sleading"},
        {u"bell\u0007 and \r", u"bell and \\r"},
    };
    for (const auto &row : cases) {
        const QString name = QString::fromUtf16(row.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(SarnStandaloneLauncher::desktopEntryValue(name), QString::fromUtf16(row.value));
        const QString entry = QString::fromUtf8(SarnStandaloneLauncher::desktopEntry(name));
        // The number of lines is fixed, so a name that broke out of its value would raise this
        // count.
        EXPECT_EQ(entry.count(u'\n'), 8) << entry.toStdString();
        // The second row's Exec text follows an escaped break, not a real one, so only the entry's
        // own command is counted.
        EXPECT_EQ(entry.count(u"\nExec="_s), 1) << entry.toStdString();
    }
}

TEST_F(StandaloneExportRun, aFailedExportLeavesTheOldFileAndNoStagingFolder)
{
    // Stands at the path a zip export of this job would write, so a failed run could damage it.
    const QString output = writeFile(job.outputPath + u".zip"_s, "the old archive");
    const struct
    {
        const char *what;
        // Spoils one part of a job; the table pairs it with the kind of error the export must then
        // report.
        std::function<void(SarnStandaloneExportJob &)> change;
        SarnStandaloneExportError::Kind kind;
    } cases[] = {
        {"an unreadable icon file",
         [this](SarnStandaloneExportJob &j) {
             // The name ends in .png but the content is text, so the failure has to come from
             // decoding and not from the extension.
             j.draft.iconURL =
                 QUrl::fromLocalFile(writeFile(work.filePath(u"not-a-picture.png"_s), "text"));
         },
         SarnStandaloneExportError::Kind::InvalidIcon},
        {"no player",
         [](SarnStandaloneExportJob &j) { j.playerExecutable = u"/nonexistent/sarn-player"_s; },
         SarnStandaloneExportError::Kind::MissingPlayerApp},
        {"a document that is not JSON (after staging began)",
         [](SarnStandaloneExportJob &j) { j.documentText = "{broken"; },
         SarnStandaloneExportError::Kind::File},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so one case's damage does not carry into the next.
        SarnStandaloneExportJob failing = job;
        c.change(failing);
        try {
            // An unexpected success is recorded without leaving the test, so the checks on the
            // files below still run.
            SarnStandaloneExporter::run(failing);
            ADD_FAILURE() << "the export went through";
        } catch (const SarnStandaloneExportError &error) {
            EXPECT_EQ(error.kind(), c.kind) << error.message().toStdString();
        }
        QFile old(output);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "the old archive");
        EXPECT_TRUE(stagingFolders().isEmpty());
        // The one file is the old archive, so no partial output was left beside it, hidden files
        // included.
        EXPECT_EQ(QDir(work.filePath(u"out"_s)).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

} // namespace standaloneexporter_test
