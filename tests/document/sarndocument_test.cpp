/*
 * Exercises how a Sarn document is read from disk or from bytes, how refusals are worded, and how
 * one document yields another. The cases pin down the order in which a load judges a file: its
 * kind, its size, its first bytes, its text, then its session; a refusal is thrown as a
 * SarnDocumentReadError. The fixture gives each test its own folder and cleared settings, where a
 * load leaves its bookmarks. Later cases build documents in memory and check titles, sources,
 * relocation, the reuse of parsed JSON and the sharing of repeated assets.
 */
#include <document/documenterror.h>
#include <document/documentrewrite.h>
#include <document/sarndocument.h>
#include <fcntl.h>
#include <malloc.h>
#include <platform/securityscopedfileaccess.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <optional>

using namespace Qt::Literals::StringLiterals;

using Kind = SarnDocumentReadError::Kind;

// GoogleTest looks for these printers by argument-dependent lookup, so they stay in the global
// namespace with the types they print; inside the unnamed namespace below they would not be found.
void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString().toStdString();
}

void PrintTo(const SarnDocumentSource &source, std::ostream *out)
{
    *out << source.wireName().toStdString();
    if (source.kind() == SarnDocumentSource::Kind::MySarns)
        *out << '(' << source.itemID().toStdString() << ')';
}

void PrintTo(const SarnDocument &document, std::ostream *out)
{
    PrintTo(document.source, out);
    *out << ' ' << document.url.toString().toStdString() << ' '
         << document.displayTitleOverride.value_or(u"(no title)"_s).toStdString() << ' '
         << document.text.toStdString();
}

namespace {

// QSettings fixes its folder at its first use in a process, so every test shares one temporary
// configuration folder, set before that first use; the user's own bookmarks are never touched.
const QString &isolatedConfigHome()
{
    static const QString path = [] {
        // Static, so the folder lives until the process ends and later tests still find it; a
        // plain local would delete the folder on return.
        static QTemporaryDir configHome;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
        // A QSettings built without arguments derives its file name from these two, so they must
        // be set before the first one is made.
        QCoreApplication::setOrganizationName(u"SarnTests"_s);
        QCoreApplication::setApplicationName(u"document_tests"_s);
        return configHome.path();
    }();
    return path;
}

// Runs the call and returns the kind of SarnDocumentReadError it threw, or nothing.
template<typename Call>
std::optional<Kind> thrownKind(Call &&call)
{
    // Only SarnDocumentReadError is caught. Another exception leaves the function and fails the
    // test instead of passing for a missing error.
    try {
        call();
    } catch (const SarnDocumentReadError &error) {
        return error.kind();
    }
    return std::nullopt;
}

QUrl fileURL(const char *path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

// Fills a document field by field with no loader in between, so the title is stored as given,
// untrimmed, and even on a local source. No file has to exist at the URL.
SarnDocument memberwise(const QUrl &url, const SarnDocumentSource &source,
                        const std::optional<QString> &title, const QString &text = u"{}"_s)
{
    SarnDocument document;
    document.url = url;
    document.source = source;
    document.displayName = url.fileName();
    document.displayTitleOverride = title;
    document.text = text.toUtf8();
    document.session = SarnSessionMetadata::parse(text, url.fileName());
    return document;
}

class SarnDocumentReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        const QString configHome = isolatedConfigHome();
        ASSERT_FALSE(configHome.isEmpty());
        // Checks that the settings file lies in the temporary folder before clear() empties it.
        // The fatal assertion leaves SetUp on a mismatch, so settings elsewhere are not wiped;
        // keep this order.
        ASSERT_TRUE(QSettings().fileName().startsWith(configHome + u'/'));
        QSettings().clear();
    }

    QUrl write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(files.filePath(name));
        // A fatal assertion works only in a function returning void, hence the EXPECT. The QFile
        // closes on return, so the bytes are flushed before the caller opens the URL.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    static bool isBookmarked(const QUrl &url)
    {
        // Bookmarks are keyed by standardised path, so the URL has to go through the same
        // conversion to be found.
        return SecurityScopedFileAccess::loadBookmarks().contains(
            SecurityScopedFileAccess::standardizedPath(url));
    }

    QTemporaryDir files;
};

} // namespace

TEST_F(SarnDocumentReading, readsAFileIntoADocumentHoldingItsTextAsRead)
{
    // The second row has odd spacing, a trailing newline, non-ASCII letters and the number 1.50,
    // details that parsing and rewriting could change. In the third, fileBaseName inside the JSON
    // beats the file name a.b.sarn and is trimmed to Named.
    const struct
    {
        const char *fileName;
        QByteArray bytes;
        const char *baseName;
    } cases[] = {
        {"My Tool.sarn", "{}", "My Tool"},
        {"layout.sarn", "{ \"code\" : \"<p>\xc3\xa9/\xe2\x82\xac</p>\",\n\t\"n\":1.50 }\n",
         "layout"},
        {"a.b.sarn", "{\"fileBaseName\":\" Named \"}", "Named"},
    };
    for (const auto &row : cases) {
        const QUrl url = write(QString::fromUtf8(row.fileName), row.bytes);
        const SarnDocument document = SarnDocument::load(url, SarnDocumentSource::local());
        EXPECT_EQ(document.url, url) << row.fileName;
        EXPECT_EQ(document.source, SarnDocumentSource::local()) << row.fileName;
        EXPECT_EQ(document.displayName, QString::fromUtf8(row.fileName));
        EXPECT_EQ(document.displayTitleOverride, std::nullopt) << row.fileName;
        EXPECT_EQ(document.text, QByteArray(row.bytes)) << row.fileName;
        EXPECT_EQ(document.session.fileBaseName, QString::fromUtf8(row.baseName));
        EXPECT_TRUE(document.session.historyVersions.isEmpty()) << row.fileName;
        EXPECT_EQ(document.session,
                  SarnSessionMetadata::parse(document.text, QString::fromUtf8(row.fileName)));
        // A successful load leaves a bookmark but must close each access it opened, hence the
        // count of zero.
        EXPECT_TRUE(isBookmarked(url)) << row.fileName;
        EXPECT_EQ(SecurityScopedFileAccess::openAccessCount(url), 0) << row.fileName;

        const SarnDocumentSource gallery = SarnDocumentSource::gallery();
        EXPECT_EQ(SarnDocument::contentsOf(url, gallery), SarnDocument::load(url, gallery));
        EXPECT_EQ(SarnDocument::fromData(row.bytes, url, gallery),
                  SarnDocument::load(url, gallery));
    }
}

// Each kind of file that holds no document is named, with its own title and a message that says
// what is wrong with it; bytes already read are told apart as the file would be.
TEST_F(SarnDocumentReading, refusesFilesThatAreNotReadableSessions)
{
    const QString notASession = u"This file doesn't look like a Sarn session: "_s;
    const QString cutOff = u"This file stops in the middle of its Sarn session, as if it was cut "_s
                           u"off while it was copied or saved: "_s;
    const struct
    {
        const char *name;
        std::optional<QByteArray> bytes; // nothing: no file at all
        Kind kind;
        QString title;
        QString message;
        // A file of text is remembered before its session is parsed; one refused by its start
        // was never read as text.
        bool bookmarked;
    } cases[] = {
        {"empty.sarn", QByteArray(""), Kind::Empty, u"The file is empty"_s,
         u"This file is empty: there is no Sarn session in it."_s, false},
        {"blanks.sarn", QByteArray(" \n\t\r "), Kind::Empty, u"The file is empty"_s,
         u"This file holds no Sarn session: it holds nothing but blank space."_s, false},
        {"zeros.sarn", QByteArray(64, '\0'), Kind::NotUTF8, u"Not a text file"_s,
         notASession + u"it holds binary data, not text."_s, false},
        {"nul-inside.sarn", QByteArray("{\"a\":1}\0", 8), Kind::NotUTF8, u"Not a text file"_s,
         notASession + u"it holds binary data, not text."_s, false},
        {"not-utf8.sarn", QByteArray("{\"a\":\"\xff\xfe\"}"), Kind::NotUTF8, u"Not a text file"_s,
         notASession + u"its bytes are not UTF-8 text."_s, false},
        {"cut-utf8.sarn", QByteArray("{\"a\":\"\xc3\"}"), Kind::NotUTF8, u"Not a text file"_s,
         notASession + u"its bytes are not UTF-8 text."_s, false},
        {"surrogate.sarn", QByteArray("{\"a\":\"\xed\xa0\x80\"}"), Kind::NotUTF8,
         u"Not a text file"_s, notASession + u"its bytes are not UTF-8 text."_s, false},
        {"word.sarn", QByteArray(" \r\n\ttrue"), Kind::NotJSON, u"Not JSON"_s,
         notASession + u"its text is not JSON: it begins with \u201ct\u201d at line 2, column 2."_s,
         false},
        {"commas.sarn", QByteArray("{\"a\": 1,\n ,\"b\": 2}"), Kind::NotJSON, u"Not JSON"_s,
         notASession + u"its text is not JSON: unterminated object at line 2, column 3."_s, true},
        {"broken.sarn", QByteArray("{\"a\":"), Kind::TruncatedJSON, u"The file is incomplete"_s,
         cutOff + u"its JSON breaks off at line 1, column 6."_s, true},
        {"cut-string.sarn", QByteArray("{\"title\": \"Posters and"), Kind::TruncatedJSON,
         u"The file is incomplete"_s, cutOff + u"its JSON breaks off at line 1, column 23."_s,
         true},
        {"array.sarn", QByteArray("[]"), Kind::InvalidRoot, u"Not a Sarn session"_s,
         notASession + u"its JSON is a list, not an object."_s, false},
        {"package.sarn", QByteArray(R"({"name": "left-pad", "version": "1.3.0"})"),
         Kind::NotASession, u"Not a Sarn session"_s,
         notASession + u"its JSON has none of a session's fields, such as \u201ccode\u201d or "
                       u"\u201chistory\u201d."_s,
         true},
        // The file system's refusal in the words the window says of any file.
        {"missing.sarn", std::nullopt, Kind::FileUnreadable, u"File not found"_s,
         u"This file could not be found. It may have been moved or deleted."_s, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromUtf8(row.name);
        const QUrl url =
            row.bytes ? write(name, *row.bytes) : QUrl::fromLocalFile(files.filePath(name));
        try {
            SarnDocument::load(url, SarnDocumentSource::local());
            ADD_FAILURE() << "read as a document";
        } catch (const SarnDocumentReadError &error) {
            EXPECT_EQ(error.kind(), row.kind);
            EXPECT_EQ(error.title(), row.title);
            EXPECT_EQ(error.message(), row.message);
        }
        // A load that throws must still have closed its access.
        EXPECT_EQ(SecurityScopedFileAccess::openAccessCount(url), 0);
        // Read before contentsOf is called below, so the bookmark seen here is the work of load
        // alone.
        EXPECT_EQ(isBookmarked(url), row.bookmarked);
        EXPECT_EQ(thrownKind([&] { SarnDocument::contentsOf(url, SarnDocumentSource::local()); }),
                  row.kind);
        // Bytes in hand must be refused with the same kind and message as the file; the missing
        // file has no bytes to try.
        if (row.bytes) {
            try {
                SarnDocument::fromData(*row.bytes, url, SarnDocumentSource::local());
                ADD_FAILURE() << "bytes read as a document";
            } catch (const SarnDocumentReadError &error) {
                EXPECT_EQ(error.kind(), row.kind);
                EXPECT_EQ(error.message(), row.message);
            }
        }
    }

    // An empty object is a session: one with no tool yet.
    EXPECT_EQ(SarnDocument::load(write(u"nothing-yet.sarn"_s, "{}"), SarnDocumentSource::local())
                  .toolCode(),
              QString());

    // A missing file says so, for the sentence the user reads.
    try {
        SarnDocument::load(QUrl::fromLocalFile(files.filePath(u"missing.sarn"_s)),
                           SarnDocumentSource::local());
        ADD_FAILURE() << "a missing file was read";
    } catch (const SarnDocumentReadError &error) {
        // The error keeps the system's error number next to its kind, so a missing file can be
        // told from other unreadable ones.
        EXPECT_EQ(error.systemCode(), ENOENT);
    }

    ASSERT_TRUE(QDir(files.path()).mkdir(u"folder.sarn"_s));
    const QUrl folder = QUrl::fromLocalFile(files.filePath(u"folder.sarn"_s));
    EXPECT_EQ(thrownKind([&] { SarnDocument::load(folder, SarnDocumentSource::local()); }),
              Kind::NotRegularFile);
    // A URL that is not a local file is unreadable, which is a different kind from a folder that
    // exists but is no regular file.
    EXPECT_EQ(thrownKind([&] {
                  SarnDocument::load(QUrl(u"https://example.com/a.sarn"_s),
                                     SarnDocumentSource::local());
              }),
              Kind::FileUnreadable);
}

// A document is a JSON object: a file within the size limit that cannot begin one is refused by
// its start, without reading the rest; one past the limit is refused by its size before that.
// Blanks and a byte order mark before the object are fine.
TEST_F(SarnDocumentReading, refusesAFileByItsStartBeforeReadingTheRest)
{
    // Both files hold nothing but zeros and differ in size by two bytes, so the order of the
    // checks shows: below the limit the zeros are refused as binary, above it the size decides
    // first.
    const struct
    {
        qint64 size;
        Kind kind;
    } zeros[] = {
        {SarnDocument::maximumFileBytes - 1, Kind::NotUTF8},
        {SarnDocument::maximumFileBytes + 1, Kind::TooLarge},
    };
    for (const auto &row : zeros) {
        QFile huge(files.filePath(u"zeros.sarn"_s));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Sparse: no byte of it is stored, and only what is read would be in memory.
        ASSERT_TRUE(huge.resize(row.size));
        huge.close();
        EXPECT_EQ(thrownKind([&] {
                      SarnDocument::load(QUrl::fromLocalFile(huge.fileName()),
                                         SarnDocumentSource::local());
                  }),
                  row.kind)
            << row.size;
    }

    // Blanks past the first chunk read are still only blanks.
    const QByteArray object = R"({"code":"<p>x</p>"})";
    for (const QByteArray &bytes :
         QList<QByteArray>{QByteArray(" \n\t\r") + object, QByteArray("\xEF\xBB\xBF") + object,
                           QByteArray(200 * 1024, ' ') + object}) {
        const QUrl url = write(u"blank-first.sarn"_s, bytes);
        // Getting the code back shows that skipping what stands before the object loses none of
        // it, even when 200 KiB of blanks precede it.
        EXPECT_EQ(SarnDocument::load(url, SarnDocumentSource::local()).toolCode(), u"<p>x</p>"_s)
            << bytes.left(8).toHex().toStdString();
    }
}

// A file over the size limit is refused by its size, before its bytes are read, and the user is
// told how large it is: past its start, a hostile file of gigabytes costs nothing. The files are
// sparse, so no byte past what is written is stored.
TEST_F(SarnDocumentReading, refusesAFileOverTheSizeLimitByItsSizeUnread)
{
    // The size in the message is rounded up to the next tenth: one byte over the limit reads as
    // 1.1 GB, where rounding to the nearest would print the limit itself. The first start could
    // open a real object and the second is all blanks, so neither can be refused by its start.
    const struct
    {
        const char *name;
        QByteArray start;
        qint64 size;
        QString message;
    } cases[] = {
        {"an object's start", "{\"code\":\"", SarnDocument::maximumFileBytes * 3 / 2,
         u"This file is too large to be a Sarn session: it is 1.5 GB, more than the 1 GB a "_s
         u"document can hold."_s},
        {"blanks past the first chunk", QByteArray(200 * 1024, ' '),
         SarnDocument::maximumFileBytes + 1,
         u"This file is too large to be a Sarn session: it is 1.1 GB, more than the 1 GB a "_s
         u"document can hold."_s},
    };
    for (const auto &row : cases) {
        QFile file(files.filePath(u"large.sarn"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(row.start), row.start.size());
        ASSERT_TRUE(file.resize(row.size));
        file.close();
        try {
            SarnDocument::load(QUrl::fromLocalFile(file.fileName()), SarnDocumentSource::local());
            ADD_FAILURE() << row.name << ": a file over the limit was read";
        } catch (const SarnDocumentReadError &error) {
            EXPECT_EQ(error.kind(), Kind::TooLarge) << row.name;
            EXPECT_EQ(error.title(), u"The file is too large"_s) << row.name;
            EXPECT_EQ(error.message(), row.message) << row.name;
        }
    }
}

// A pipe would hold the reader until something writes to it, a device never ends, a folder holds
// no text: each is refused before a byte is read, and says what it is.
TEST_F(SarnDocumentReading, refusesPipesDevicesAndFoldersBeforeReadingThem)
{
    const QString pipe = files.filePath(u"pipe.sarn"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(files.path()).mkdir(u"folder.sarn"_s));
    const QString device = files.filePath(u"zero.sarn"_s);
    // The document path is a link to the device, so the kind must be judged on what the link leads
    // to, not on the link.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, device));

    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {pipe, u"This can't be opened as a Sarn session: it is a pipe, not a file."_s},
        {device, u"This can't be opened as a Sarn session: it is a device, not a file."_s},
        {files.filePath(u"folder.sarn"_s),
         u"This can't be opened as a Sarn session: it is a folder, not a file."_s},
    };
    for (const auto &row : cases) {
        const QUrl url = QUrl::fromLocalFile(row.path);
        // Loading runs on its own thread because opening a pipe for reading can block until a
        // writer appears; the wait below can then end with a failure instead of hanging.
        auto reading = std::async(std::launch::async, [url]() -> std::optional<QString> {
            try {
                SarnDocument::load(url, SarnDocumentSource::local());
            } catch (const SarnDocumentReadError &error) {
                EXPECT_EQ(error.kind(), Kind::NotRegularFile);
                return error.message();
            }
            return std::nullopt;
        });
        const bool finished =
            reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        // The future of std::async waits for its thread when destroyed, so a held reader has to be
        // let go before the assertion below can leave the test. Opening the write end with
        // O_NONBLOCK fails at once if nobody reads; if it succeeds, closing it gives the reader an
        // end of file.
        if (!finished) {
            // Release a reader held by the pipe so that the test can end.
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        ASSERT_TRUE(finished) << qPrintable(row.path) << " held the reader";
        EXPECT_EQ(reading.get(), row.message) << qPrintable(row.path);
        EXPECT_FALSE(isBookmarked(url)) << qPrintable(row.path);
    }
}

TEST_F(SarnDocumentReading, keepsATrimmedTitleAndDropsABlankOne)
{
    const QUrl url = write(u"Tool.sarn"_s, "{}");
    // Blanks go from the ends but not from within: "A  B" keeps both of its spaces. A null string
    // counts as a blank title, so it stores nothing, just as an absent one does.
    const struct
    {
        std::optional<QString> given;
        std::optional<QString> stored;
    } cases[] = {
        {std::nullopt, std::nullopt}, {u" Gallery Tool \n"_s, u"Gallery Tool"_s},
        {u"A  B"_s, u"A  B"_s},       {u" \t\n"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &row : cases) {
        const auto source = SarnDocumentSource::gallery();
        const std::string name = row.given.value_or(u"(none)"_s).toStdString();
        EXPECT_EQ(SarnDocument::load(url, source, row.given).displayTitleOverride, row.stored)
            << name;
        EXPECT_EQ(SarnDocument::fromData("{}", url, source, row.given).displayTitleOverride,
                  row.stored)
            << name;
    }
}

TEST(SarnDocument, showsTheTitleOverrideElseTheFileNameWithoutItsExtension)
{
    // A usable override is shown trimmed; a blank one counts as none. With a URL the last
    // extension is dropped, whatever it is, so a.backup.sarn gives a.backup and Tool.json gives
    // Tool. Without a URL the display name is used: both endings of a.sarn.sarn go, but x.SARN
    // stays whole, as only the lower-case ending is recognised.
    const struct
    {
        QUrl url;
        QString displayName;
        std::optional<QString> override;
        QString title;
    } cases[] = {
        {fileURL("/d/Tool.sarn"), u"Tool.sarn"_s, u" Shown \n"_s, u"Shown"_s},
        {fileURL("/d/Tool.sarn"), u"Tool.sarn"_s, u" \n"_s, u"Tool"_s},
        {fileURL("/d/My Tool.sarn"), u"My Tool.sarn"_s, std::nullopt, u"My Tool"_s},
        {fileURL("/d/a.backup.sarn"), u"a.backup.sarn"_s, std::nullopt, u"a.backup"_s},
        {fileURL("/d/Tool.json"), u"Tool.json"_s, std::nullopt, u"Tool"_s},
        {fileURL("/d/plain"), u"plain"_s, std::nullopt, u"plain"_s},
        {QUrl(), u"a.sarn.sarn"_s, std::nullopt, u"a"_s},
        {QUrl(), u"x.SARN"_s, std::nullopt, u"x.SARN"_s},
    };
    for (const auto &row : cases) {
        SarnDocument document;
        // The fields are set directly, so the override reaches displayTitle untrimmed, which a
        // loader would have prevented.
        document.url = row.url;
        document.displayName = row.displayName;
        document.displayTitleOverride = row.override;
        EXPECT_EQ(document.displayTitle(), row.title) << row.url.toString().toStdString();
    }
}

TEST(SarnDocument, makesADocumentFromTextTakingWhatIsNotGivenFromTheOldOne)
{
    const QUrl galleryURL = fileURL("/cache/Gallery.sarn");
    const QUrl savedURL = fileURL("/home/me/Saved Copy.sarn");
    const auto mySarns = SarnDocumentSource::mySarns(u"item-1"_s);
    const auto gallery = SarnDocumentSource::gallery();
    const auto local = SarnDocumentSource::local();
    // What is not given comes from the old document, with two exceptions. A new URL without a
    // source makes the result local. A local result does not inherit the old title, so Old
    // vanishes unless a title is given, while gallery and cloud sources keep it. A title that is
    // given replaces the old one, and a blank one clears it: two blanks give no title at all.
    const struct
    {
        const char *name;
        SarnDocumentSource oldSource;
        std::optional<QUrl> url;
        std::optional<SarnDocumentSource> source;
        std::optional<QString> title;
        QUrl newURL;
        SarnDocumentSource newSource;
        std::optional<QString> newTitle;
    } cases[] = {
        {"only a new file", gallery, savedURL, {}, {}, savedURL, local, {}},
        {"a new file and title", gallery, savedURL, {}, u" Mine "_s, savedURL, local, u"Mine"_s},
        {"a new file, gallery", gallery, savedURL, gallery, {}, savedURL, gallery, u"Old"_s},
        {"the gallery again", gallery, {}, gallery, {}, galleryURL, gallery, u"Old"_s},
        {"nothing", gallery, {}, {}, {}, galleryURL, gallery, u"Old"_s},
        {"a blank title", gallery, {}, {}, u"  "_s, galleryURL, gallery, {}},
        {"a cloud item", gallery, {}, mySarns, {}, galleryURL, mySarns, u"Old"_s},
        {"a renamed cloud item", mySarns, {}, mySarns, u"New\n"_s, galleryURL, mySarns, u"New"_s},
        {"a local source", gallery, {}, local, {}, galleryURL, local, {}},
        {"a local source and title", gallery, {}, local, u"T"_s, galleryURL, local, u"T"_s},
        {"nothing, for a local file", local, {}, {}, {}, galleryURL, local, {}},
    };
    const QString text = u"{\"ratio\":\"1:1\"}"_s;
    for (const auto &row : cases) {
        const SarnDocument old = memberwise(galleryURL, row.oldSource, u"Old"_s);
        const SarnDocument made = old.withText(text, row.url, row.source, row.title);
        EXPECT_EQ(made.url, row.newURL) << row.name;
        EXPECT_EQ(made.source, row.newSource) << row.name;
        EXPECT_EQ(made.displayTitleOverride, row.newTitle) << row.name;
        EXPECT_EQ(made.displayName, row.newURL.fileName()) << row.name;
        EXPECT_EQ(made.text, text.toUtf8()) << row.name;
        EXPECT_EQ(made.session, SarnSessionMetadata::parse(text, row.newURL.fileName()))
            << row.name;
    }
}

TEST(SarnDocument, makesNoDocumentFromTextThatIsNoSession)
{
    const SarnDocument old = memberwise(fileURL("/d/Tool.sarn"), SarnDocumentSource::local(), {});
    EXPECT_EQ(thrownKind([&] { old.withText(u"[]"_s); }), Kind::InvalidRoot);
    // A file that ends early is reported as TruncatedJSON, but text handed to withText that does
    // the same is plain NotJSON.
    EXPECT_EQ(thrownKind([&] { old.withText(u"{"_s, fileURL("/d/Other.sarn")); }), Kind::NotJSON);
}

TEST(SarnDocument, relocatesWithoutParsingAgain)
{
    const SarnDocument old =
        memberwise(fileURL("/cloud/Cloud Tool.sarn"), SarnDocumentSource::mySarns(u"item-1"_s),
                   u"Cloud"_s, u"{ \"ratio\" : \"4:3\" }"_s);
    const QUrl target = fileURL("/home/me/Elsewhere.sarn");
    // Only the move to a local source drops the title; the other two keep Cloud, even with another
    // item identifier.
    const struct
    {
        SarnDocumentSource source;
        std::optional<QString> title;
    } cases[] = {
        {SarnDocumentSource::local(), std::nullopt},
        {SarnDocumentSource::gallery(), u"Cloud"_s},
        {SarnDocumentSource::mySarns(u"item-2"_s), u"Cloud"_s},
    };
    for (const auto &row : cases) {
        const SarnDocument moved = old.relocated(target, row.source);
        // Starting from a copy of the old document and changing four fields shows that text and
        // session must come through untouched.
        SarnDocument expected = old;
        expected.url = target;
        expected.source = row.source;
        expected.displayName = u"Elsewhere.sarn"_s;
        expected.displayTitleOverride = row.title;
        // The session still carries the old file's base name: nothing was parsed.
        EXPECT_EQ(moved, expected) << row.source.wireName().toStdString();
        EXPECT_EQ(moved.session.fileBaseName, u"Cloud Tool"_s);
    }
}

TEST(SarnDocument, usesWhatItParsedOnlyForTheVeryTextItParsed)
{
    const QByteArray first = R"({"code": "first", "ratio": "4:3"})";
    const QByteArray second = R"({"code": "second", "ratio": "1:1"})";
    const SarnDocument made =
        SarnDocument::fromData(first, fileURL("/d/Tool.sarn"), SarnDocumentSource::local());
    EXPECT_EQ(made.toolCode(), u"first"_s);
    EXPECT_EQ(made.jsonRoot().value(u"ratio"_s).toString(), u"4:3"_s);

    // Text set or edited by hand afterwards is read as it is, not as the text parsed when the
    // document was made.
    const std::function<void(QByteArray &)> edits[] = {
        [&](QByteArray &text) { text = second; },
        [](QByteArray &text) { text.replace("first", "fifth"); }, // in place, same length
    };
    for (const auto &edit : edits) {
        // Each edit works on a copy. QByteArray is copied on write, so made keeps its text for the
        // next round.
        SarnDocument changed = made;
        edit(changed.text);
        const SarnDocument reference = SarnDocument::fromData(changed.text, fileURL("/d/Tool.sarn"),
                                                              SarnDocumentSource::local());
        EXPECT_NE(changed.toolCode(), u"first"_s);
        EXPECT_EQ(changed.toolCode(), reference.toolCode());
        EXPECT_EQ(changed.rendererPayload(), reference.rendererPayload());
        EXPECT_EQ(changed.jsonRoot(), reference.jsonRoot());
    }
    SarnDocument broken = made;
    // Setting the field checks nothing; the bad root is found when jsonRoot reads it.
    broken.text = "[1]";
    EXPECT_EQ(thrownKind([&] { broken.jsonRoot(); }), Kind::InvalidRoot);
}

// The bytes the heap holds now, whether from its arenas or mapped on their own.
qsizetype heapBytesInUse()
{
    // mallinfo2 counts in size_t, while the older mallinfo counts in int, which wraps on large
    // heaps. It is a glibc call, so the test is bound to that library.
    const struct mallinfo2 info = mallinfo2();
    return qsizetype(info.uordblks + info.hblkhd);
}

TEST(SarnDocument, keepsEachAssetItemItsTextRepeatsOnce)
{
    // A picture in the global list and in its field's, as the editor writes them, a version
    // holding the same assets and one holding it beside another item: six times in the text.
    const QByteArray dataURL = "data:image/png;base64," + QByteArray(4 << 20, 'A');
    // The size agrees with the data: 4 << 20 base64 characters are 4194304, and three bytes for
    // each four make 3145728.
    const QJsonObject item{{u"id"_s, u"picture"_s},
                           {u"kind"_s, u"image"_s},
                           {u"name"_s, u"p.png"_s},
                           {u"mime"_s, u"image/png"_s},
                           {u"size"_s, 3145728},
                           {u"fieldKey"_s, u"backdrop"_s},
                           {u"dataUrl"_s, QString::fromLatin1(dataURL)}};
    const QJsonObject field{
        {u"key"_s, u"backdrop"_s}, {u"kind"_s, u"image"_s}, {u"items"_s, QJsonArray{item}}};
    const QJsonObject assets{{u"mode"_s, u"single-image"_s},
                             {u"items"_s, QJsonArray{item}},
                             {u"fields"_s, QJsonObject{{u"backdrop"_s, field}}}};
    // The same picture under another id is a different item, so it cannot be shared with the
    // first.
    QJsonObject other = item;
    other.insert(u"id"_s, u"other"_s);
    const QJsonObject otherAssets{{u"items"_s, QJsonArray{other, item}}};
    const QJsonObject written{
        {u"code"_s, u"draw()"_s},
        {u"assets"_s, assets},
        {u"activeVersionId"_s, u"v2"_s},
        {u"history"_s, QJsonArray{QJsonObject{{u"id"_s, u"v1"_s}, {u"assets"_s, otherAssets}},
                                  QJsonObject{{u"id"_s, u"v2"_s}, {u"assets"_s, assets}}}}};
    // Going through writeDocumentText here makes the later comparison possible: writing the root
    // again must give the same bytes.
    const QByteArray text = sarn::writeDocumentText(written);
    // Parsed before the first heap reading, so this tree is not counted against the document.
    const QJsonObject parsed = sarn::readDocumentRoot(text);

    const qsizetype before = heapBytesInUse();
    const SarnDocument document =
        SarnDocument::fromData(text, fileURL("/d/Tool.sarn"), SarnDocumentSource::local());
    const qsizetype held = heapBytesInUse() - before;
    // The tree holds the picture once for the two items and once for the other, and the
    // session's assets once more, not once for each of the six places the text holds it: five
    // times its size where a container may take up to twice what it holds, thirteen unshared.
    EXPECT_LT(held, 8 * dataURL.size()) << held;

    // What it reads and writes is what the text parsed into.
    EXPECT_EQ(document.jsonRoot(), parsed);
    EXPECT_EQ(sarn::writeDocumentText(document.jsonRoot()), text);
    EXPECT_EQ(document.rendererPayload(),
              SarnDocument::fromData(text, fileURL("/d/Tool.sarn"), SarnDocumentSource::local())
                  .rendererPayload());

    // An edit of one place leaves the others that shared it as they were.
    QJsonObject root = document.jsonRoot();
    // toObject and toArray hand out copies, so the change must be put back at each level, items
    // into assets and assets into the root. Copying on write separates the edited array from those
    // that share its data.
    QJsonObject rootAssets = root.value(u"assets").toObject();
    QJsonArray items = rootAssets.value(u"items").toArray();
    QJsonObject renamed = items.at(0).toObject();
    renamed.insert(u"name"_s, u"renamed.png"_s);
    items.replace(0, renamed);
    rootAssets.insert(u"items"_s, items);
    root.insert(u"assets"_s, rootAssets);
    // The expected tree is the separately parsed one with just its assets replaced; the history
    // and the document's own root must still match the untouched parse.
    QJsonObject expected = parsed;
    expected.insert(u"assets"_s, rootAssets);
    EXPECT_EQ(root, expected);
    EXPECT_EQ(sarn::writeDocumentText(root), sarn::writeDocumentText(expected));
    EXPECT_EQ(root.value(u"history"_s), parsed.value(u"history"_s));
    EXPECT_EQ(document.jsonRoot(), parsed);
}

TEST(SarnDocument, sharesNoAssetItemThatDiffersInHowItIsWritten)
{
    // Items that compare equal as numbers yet are written apart are kept apart.
    const QByteArray pairs[][2] = {
        {"0.0", "-0.0"},
        {"1", "1.0"},
        {"1e2", "100"},
    };
    // Each text holds the item twice, in the global list and in a field's list, with the size
    // spelt differently. Merging the two would write one spelling in both places, so the output is
    // compared with a root read straight from the text.
    for (const auto &pair : pairs) {
        const QByteArray text = R"({"assets": {"items": [{"id": "a", "size": )" + pair[0] +
                                R"(}], "fields": {"f": {"items": [{"id": "a", "size": )" + pair[1] +
                                R"(}]}}}})";
        const SarnDocument document =
            SarnDocument::fromData(text, fileURL("/d/Tool.sarn"), SarnDocumentSource::local());
        EXPECT_EQ(sarn::writeDocumentText(document.jsonRoot()),
                  sarn::writeDocumentText(sarn::readDocumentRoot(text)))
            << text.toStdString();
    }
}

TEST(SarnDocument, answersWhereItCameFrom)
{
    const QUrl url = fileURL("/d/Tool.sarn");
    // Only a local source yields a file URL, though each row has the same one. A MySarns source
    // with a null identifier still yields an identifier: an optional holding a null string, which
    // is not the same as nothing.
    const struct
    {
        SarnDocumentSource source;
        bool isGallery;
        std::optional<QString> itemID;
        std::optional<QUrl> localFileURL;
    } cases[] = {
        {SarnDocumentSource::local(), false, std::nullopt, url},
        {SarnDocumentSource::gallery(), true, std::nullopt, std::nullopt},
        {SarnDocumentSource::mySarns(u"item-1"_s), false, u"item-1"_s, std::nullopt},
        {SarnDocumentSource::mySarns(QString()), false, QString(), std::nullopt},
    };
    for (const auto &row : cases) {
        const SarnDocument document = memberwise(url, row.source, {});
        const std::string name = row.source.wireName().toStdString();
        EXPECT_EQ(document.isGallery(), row.isGallery) << name;
        EXPECT_EQ(document.mySarnsItemID(), row.itemID) << name;
        EXPECT_EQ(document.localFileURL(), row.localFileURL) << name;
    }
}

TEST(SarnDocument, comparesSourcesAndTheirItemIdentifiers)
{
    const QUrl url = fileURL("/d/Tool.sarn");
    // URL, text and session are the same each time, so just the source can make two documents
    // differ.
    const auto in = [&url](const SarnDocumentSource &source) {
        return memberwise(url, source, {});
    };
    EXPECT_NE(in(SarnDocumentSource::local()), in(SarnDocumentSource::gallery()));
    EXPECT_NE(in(SarnDocumentSource::mySarns(u"a"_s)), in(SarnDocumentSource::mySarns(u"b"_s)));
    EXPECT_NE(in(SarnDocumentSource::mySarns(QString())), in(SarnDocumentSource::local()));
    EXPECT_EQ(in(SarnDocumentSource::mySarns(u"a"_s)), in(SarnDocumentSource::mySarns(u"a"_s)));
}
