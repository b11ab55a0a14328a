/*
 * Checks which URLs count as documents and how a drop on a window leads to opening one. The
 * extension alone is enough for a local file, even a missing one; other names are judged by
 * content through the MIME database, for which a derived type is installed in a temporary data
 * folder. A drop is stricter and passes on only an existing file, at its canonical path. The
 * receiver is driven as a window would do it, with evaluateDrag() during the hover and then
 * performDrop(), dragExited() or dragEnded(), while spies count its signals.
 */
#include <app/shell/sarnfileurl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A document type of another program, derived from ours and known by its content only, so a
// file of it with any name conforms to the .sarn type.
constexpr char derivedTypePackage[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-sarn-derived-test">
    <comment>Derived Sarn session</comment>
    <sub-class-of type="application/x-sarn"/>
    <magic priority="90">
      <match type="string" offset="0" value="SARN-DERIVED-TEST"/>
    </magic>
  </mime-type>
</mime-info>
)";

// The MIME database reads its folders once per process, so the derived type must be in place
// before anything in this program asks it; hence a static initialiser, ahead of main().
QString installDerivedType()
{
    // Static, so that the folder lasts until the process ends; an ordinary local would delete it
    // on return, before the MIME database has read it.
    static QTemporaryDir data;
    // No test is running yet at this point, so a failure is reported as an empty path, which the
    // test that needs the type asserts on.
    if (!data.isValid() || !QDir(data.path()).mkpath(u"mime/packages"_s))
        return {};
    QFile package(data.filePath(u"mime/packages/sarn-derived-test.xml"_s));
    if (!package.open(QIODevice::WriteOnly) || package.write(derivedTypePackage) < 0)
        return {};
    // An unset or empty variable stands for these two default folders. Once the variable is set
    // they have to be named, or the system's MIME types would no longer be found.
    const QByteArray inherited = qEnvironmentVariableIsEmpty("XDG_DATA_DIRS")
                                     ? QByteArrayLiteral("/usr/local/share:/usr/share")
                                     : qgetenv("XDG_DATA_DIRS");
    // With nothing inherited the value becomes the temporary folder followed by
    // :/usr/local/share:/usr/share, so the test's folder is searched first among them.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()) + ':' + inherited);
    return data.path();
}

const QString derivedTypeFolder = installDerivedType();

// A temporary folder that is deleted together with this object, so the files behind the returned
// URLs last only as long as it does.
class Files
{
public:
    Files() { EXPECT_TRUE(m_dir.isValid()); }

    QUrl write(const QString &name, const QByteArray &content) const
    {
        // The file is closed when this local goes out of scope, so its content is on disk by the
        // time the caller has the URL.
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Only builds the URL and does not check that nothing is there; the drop test also uses it to
    // name links and folders it has made itself.
    QUrl missing(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(SarnFileURL, acceptsLocalFilesWhoseTrimmedLowerCasedExtensionIsSarn)
{
    const Files files;
    // None of these files exists, so the name has to decide. Trimming applies to the ends of the
    // extension: ". sarn\n" passes and ".s arn" does not. Only the last extension counts, so
    // Orbit.sarn.json is refused. A bare Orbit.sarn has no file scheme and is not local.
    const struct
    {
        QUrl url;
        bool expected;
    } rows[] = {
        {files.missing(u"Orbit.sarn"_s), true},
        {files.missing(u"Orbit.SARN"_s), true},
        {files.missing(u"Orbit.Sarn "_s), true},
        {files.missing(u"Orbit. sarn\n"_s), true},
        {files.missing(u"Orbit.sarn.json"_s), false},
        {files.missing(u"Orbit.sarnx"_s), false},
        {files.missing(u"Orbitsarn"_s), false},
        {files.missing(u"Orbit.s arn"_s), false},
        {QUrl(u"https://example.com/Orbit.sarn"_s), false},
        {QUrl(u"Orbit.sarn"_s), false},
        {QUrl(), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(sarn::isSarnFileURL(row.url), row.expected) << row.url.toString().toStdString();
}

TEST(SarnFileURL, acceptsAFileOfAnotherNameWhoseContentIsOfADerivedType)
{
    ASSERT_FALSE(derivedTypeFolder.isEmpty());
    const Files files;
    // The content begins with the marker text that the derived type looks for at offset 0; the
    // names give no hint.
    EXPECT_TRUE(sarn::isSarnFileURL(files.write(u"Orbit.bundle"_s, "SARN-DERIVED-TEST\n{}")));
    EXPECT_TRUE(sarn::isSarnFileURL(files.write(u"Orbit"_s, "SARN-DERIVED-TEST\n{}")));

    // Plain JSON, a picture's name, a folder and a missing file are no documents of ours.
    EXPECT_FALSE(sarn::isSarnFileURL(files.write(u"Orbit.bundle2"_s, "{\"a\":1}")));
    EXPECT_FALSE(sarn::isSarnFileURL(files.write(u"Orbit.json"_s, "{\"a\":1}")));
    // The marker is present here too, but a picture's extension outweighs it.
    EXPECT_FALSE(sarn::isSarnFileURL(files.write(u"Orbit.png"_s, "SARN-DERIVED-TEST")));
    EXPECT_FALSE(sarn::isSarnFileURL(QUrl::fromLocalFile(QDir::tempPath())));
    EXPECT_FALSE(sarn::isSarnFileURL(files.missing(u"Gone.bundle"_s)));
}

TEST(SarnFileURL, picksTheFirstSarnFileInTheGivenOrder)
{
    const Files files;
    const QUrl picture = files.write(u"Cover.png"_s, "not really a picture");
    // Neither document is created, since picking from a list does not require the file to exist,
    // unlike a drop.
    const QUrl first = files.missing(u"First.sarn"_s);
    const QUrl second = files.missing(u"Second.SARN"_s);
    const QUrl remote(u"https://example.com/Remote.sarn"_s);

    EXPECT_EQ(sarn::firstSarnFileURL({picture, first}), first);
    // The web URL is passed over, and Second wins over First because the order of the list
    // decides, not the names.
    EXPECT_EQ(sarn::firstSarnFileURL({remote, second, first}), second);
    EXPECT_EQ(sarn::firstSarnFileURL({picture, remote}), std::nullopt);
    EXPECT_EQ(sarn::firstSarnFileURL({}), std::nullopt);
}

TEST(SarnFileURL, aDropHandsOnOnlyAnExistingLocalDocumentAtItsCanonicalPath)
{
    const Files files;
    const QUrl document = files.write(u"Orbit.sarn"_s, "{}");
    const QUrl picture = files.write(u"Cover.png"_s, "not really a picture");
    const QString folder = QFileInfo(document.toLocalFile()).absolutePath();
    ASSERT_TRUE(QDir(folder).mkpath(u"Inner"_s));
    ASSERT_TRUE(QDir(folder).mkpath(u"Bundle.sarn"_s));
    // In both links the name and the target disagree, so a check that looked only at the link's
    // name would get both rows wrong.
    ASSERT_TRUE(QFile::link(picture.toLocalFile(), folder + u"/Link.sarn"_s));
    ASSERT_TRUE(QFile::link(document.toLocalFile(), folder + u"/Link.png"_s));
    // The temporary folder may itself lie behind a symbolic link, so the path as written would not
    // do as the expected value.
    const QUrl canonical =
        QUrl::fromLocalFile(QFileInfo(document.toLocalFile()).canonicalFilePath());
    const struct
    {
        const char *name;
        QUrl dropped;
        std::optional<QUrl> expected;
    } rows[] = {
        {"a document", document, canonical},
        {"a path through a folder and back",
         QUrl::fromLocalFile(folder + u"/Inner/../Orbit.sarn"_s), canonical},
        {"a link with a picture's name to a document", files.missing(u"Link.png"_s), canonical},
        {"a link with a document's name to a picture", files.missing(u"Link.sarn"_s), {}},
        {"a folder with a document's name", files.missing(u"Bundle.sarn"_s), {}},
        {"a missing document", files.missing(u"Gone.sarn"_s), {}},
        {"a picture", picture, {}},
        {"a web address", QUrl(u"https://example.com/Orbit.sarn"_s), {}},
        {"a network share", QUrl(u"smb://server/share/Orbit.sarn"_s), {}},
        {"a file on another host", QUrl(u"file://server/share/Orbit.sarn"_s), {}},
        {"no address", QUrl(), {}},
    };
    // Each entry is tried alone and then in front of a good document, which shows that a refused
    // entry is skipped and does not end the search.
    for (const auto &row : rows) {
        EXPECT_EQ(sarn::firstDroppedSarnFileURL({row.dropped}), row.expected) << row.name;
        // The first one that passes, in the drop's order.
        EXPECT_EQ(sarn::firstDroppedSarnFileURL({row.dropped, document}),
                  row.expected.value_or(canonical))
            << row.name;
    }
}

TEST(SarnWindowFileDropReceiver, highlightsAPictureAndSarnDragAndOpensTheSarnFile)
{
    const Files files;
    const QUrl picture = files.write(u"Cover.png"_s, "not really a picture");
    const QUrl document = files.write(u"Orbit.sarn"_s, "{}");
    SarnWindowFileDropReceiver receiver;
    QSignalSpy targetedChanges(&receiver, &SarnWindowFileDropReceiver::isTargetedChanged);
    // Stays without a value if nothing is opened, so the later comparison with false also proves
    // that the handler ran.
    std::optional<bool> targetedWhenOpened;
    QList<QUrl> opened;
    QObject::connect(&receiver, &SarnWindowFileDropReceiver::openURLRequested, &receiver,
                     [&](const QUrl &url) {
                         // The state has to be read inside the handler; after performDrop() has
                         // returned, the order of the two steps could no longer be seen.
                         targetedWhenOpened = receiver.isTargeted();
                         opened.append(url);
                     });

    EXPECT_TRUE(receiver.isEnabled());
    EXPECT_FALSE(receiver.isTargeted());
    EXPECT_TRUE(receiver.evaluateDrag({picture, document}));
    // Hovering on with the same files is accepted again but must not signal a second change.
    EXPECT_TRUE(receiver.evaluateDrag({picture, document}));
    EXPECT_TRUE(receiver.isTargeted());
    EXPECT_EQ(targetedChanges.count(), 1);

    EXPECT_TRUE(receiver.performDrop({picture, document}));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(
                          QFileInfo(document.toLocalFile()).canonicalFilePath())});
    // The highlight is gone before the file is opened.
    EXPECT_EQ(targetedWhenOpened, false);
    // One change came from the first drag switching the highlight on, the other from the drop
    // switching it off.
    EXPECT_EQ(targetedChanges.count(), 2);
}

TEST(SarnWindowFileDropReceiver, refusesDragsWithoutASarnFileAndDropsTheirHighlight)
{
    const Files files;
    const QUrl picture = files.write(u"Cover.png"_s, "not really a picture");
    SarnWindowFileDropReceiver receiver;
    QSignalSpy opened(&receiver, &SarnWindowFileDropReceiver::openURLRequested);

    // The highlight is switched on first, so that the refusal below has something to clear.
    ASSERT_TRUE(receiver.evaluateDrag({files.write(u"Orbit.sarn"_s, "{}")}));
    EXPECT_FALSE(receiver.evaluateDrag({picture}));
    EXPECT_FALSE(receiver.isTargeted());
    EXPECT_FALSE(receiver.evaluateDrag({}));

    ASSERT_TRUE(receiver.evaluateDrag({files.write(u"Orbit.sarn"_s, "{}")}));
    // The files are judged anew at the drop, so an accepted hover does not let other files
    // through.
    EXPECT_FALSE(receiver.performDrop({picture}));
    EXPECT_FALSE(receiver.isTargeted());
    EXPECT_EQ(opened.count(), 0);
}

TEST(SarnWindowFileDropReceiver, clearsTheHighlightWhenTheDragLeavesOrEnds)
{
    const Files files;
    const QList<QUrl> drag{files.write(u"Orbit.sarn"_s, "{}")};
    const struct
    {
        const char *name;
        std::function<void(SarnWindowFileDropReceiver &)> end;
    } rows[] = {
        {"exited", [](SarnWindowFileDropReceiver &receiver) { receiver.dragExited(); }},
        {"ended", [](SarnWindowFileDropReceiver &receiver) { receiver.dragEnded(); }},
    };
    for (const auto &row : rows) {
        SarnWindowFileDropReceiver receiver;
        ASSERT_TRUE(receiver.evaluateDrag(drag)) << row.name;
        // The spy is created after the highlight is on, so the one change it counts is the switch
        // to off.
        QSignalSpy targetedChanges(&receiver, &SarnWindowFileDropReceiver::isTargetedChanged);
        row.end(receiver);
        EXPECT_FALSE(receiver.isTargeted()) << row.name;
        EXPECT_EQ(targetedChanges.count(), 1) << row.name;
        // Ending the same drag twice is harmless: the highlight is already off and no further
        // change is signalled.
        row.end(receiver);
        EXPECT_EQ(targetedChanges.count(), 1) << row.name;
    }
}

TEST(SarnWindowFileDropReceiver, whenDisabledNeitherHighlightsNorOpens)
{
    const Files files;
    const QList<QUrl> drag{files.write(u"Orbit.sarn"_s, "{}")};
    SarnWindowFileDropReceiver receiver;
    QSignalSpy enabledChanges(&receiver, &SarnWindowFileDropReceiver::isEnabledChanged);
    QSignalSpy opened(&receiver, &SarnWindowFileDropReceiver::openURLRequested);

    // Switching off mid-hover takes the highlight away.
    ASSERT_TRUE(receiver.evaluateDrag(drag));
    receiver.setIsEnabled(false);
    EXPECT_FALSE(receiver.isTargeted());
    EXPECT_EQ(enabledChanges.count(), 1);
    // Setting the value it already has sends no signal.
    receiver.setIsEnabled(false);
    EXPECT_EQ(enabledChanges.count(), 1);

    EXPECT_FALSE(receiver.evaluateDrag(drag));
    EXPECT_FALSE(receiver.isTargeted());
    EXPECT_FALSE(receiver.performDrop(drag));
    EXPECT_EQ(opened.count(), 0);

    receiver.setIsEnabled(true);
    EXPECT_EQ(enabledChanges.count(), 2);
    // The highlight that was lost on disabling does not come back by itself; it takes another
    // evaluateDrag().
    EXPECT_FALSE(receiver.isTargeted());
    // A drop needs no evaluateDrag() before it, as it checks the files itself.
    EXPECT_TRUE(receiver.performDrop(drag));
    EXPECT_EQ(opened.count(), 1);
}
