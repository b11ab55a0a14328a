// The notice's life: an error waits for the user, a transient notice goes by itself, and each
// names the file it is about.
#include <app/window/errornotice.h>
#include <app/window/fileerrors.h>
#include <document/sarndocument.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

class NoticeLifeTest : public ::testing::Test
{
protected:
    ManualEditorClock clock;
    SarnErrorNotice notice{clock};
};

TEST_F(NoticeLifeTest, anErrorStaysUntilDismissedOrReplaced)
{
    QSignalSpy changes(&notice, &SarnErrorNotice::messageChanged);
    notice.presentError(SarnSystemError::posix(EEXIST));
    EXPECT_EQ(notice.message(), u"A file with this name already exists."_s);
    EXPECT_TRUE(notice.isError());
    EXPECT_FALSE(notice.isTransient());
    EXPECT_EQ(clock.pendingCount(), 0) << "an error is timed";
    clock.advance(1h);
    EXPECT_EQ(notice.message(), u"A file with this name already exists."_s);

    // The next notice takes its place at once.
    notice.presentErrorNotice(u"  "_s);
    EXPECT_EQ(notice.message(), u"Please try again."_s);

    // Dismissed by the user.
    notice.clearErrorNotice();
    EXPECT_FALSE(notice.isShown());
    EXPECT_FALSE(notice.isError());
    EXPECT_EQ(changes.size(), 3);
}

TEST_F(NoticeLifeTest, anErrorAfterATransientNoticeOutlivesTheTransientOnesTime)
{
    notice.presentTransientNotice(u"The preview stopped unexpectedly and was loaded again."_s);
    EXPECT_FALSE(notice.isError());
    clock.advance(2s);
    notice.presentErrorNotice(u"The tool could not be shown."_s);
    clock.advance(SarnErrorNotice::lifetime);
    EXPECT_EQ(notice.message(), u"The tool could not be shown."_s);

    // A transient notice replaces an error and then goes like any other.
    notice.presentTransientNotice(u"Loaded again."_s);
    EXPECT_FALSE(notice.isError());
    clock.advance(SarnErrorNotice::lifetime);
    EXPECT_FALSE(notice.isShown());
}

TEST_F(NoticeLifeTest, aFileWrittenIsNamedWithItsButtonAndWaitsWhileThePointerIsOverIt)
{
    notice.presentSavedFile(u"Saved PNG"_s, u"/captures/sarn-capture-1.png"_s);
    EXPECT_EQ(notice.message(), u"Saved PNG"_s);
    EXPECT_EQ(notice.fileName(), u"sarn-capture-1.png"_s);
    EXPECT_EQ(notice.actionTitle(), u"Show in Folder"_s);
    EXPECT_FALSE(notice.isError());
    EXPECT_TRUE(notice.isTransient());

    // The pointer over it holds it; it goes its whole time after the pointer left.
    clock.advance(4s);
    notice.setIsHovered(true);
    clock.advance(1h);
    EXPECT_TRUE(notice.isShown());
    notice.setIsHovered(false);
    clock.advance(4s);
    EXPECT_TRUE(notice.isShown());
    clock.advance(SarnErrorNotice::lifetime - 4s);
    EXPECT_FALSE(notice.isShown());
    EXPECT_EQ(notice.actionTitle(), QString());

    // The same words about another file are news; a later error has no button.
    QSignalSpy changes(&notice, &SarnErrorNotice::messageChanged);
    notice.presentSavedFile(u"Saved PNG"_s, u"/captures/a.png"_s);
    notice.presentSavedFile(u"Saved PNG"_s, u"/captures/b.png"_s);
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(notice.savedFilePath(), u"/captures/b.png"_s);
    notice.presentErrorNotice(u"The disk is full."_s);
    EXPECT_EQ(notice.actionTitle(), QString());
    EXPECT_FALSE(notice.isTransient());
    clock.advance(1h);
    EXPECT_TRUE(notice.isShown());
}

TEST_F(NoticeLifeTest, namesTheFileTheCallerNamesElseTheOpenDocuments)
{
    const struct
    {
        const char *name;
        QString documentFile;
        QString namedFile;
        QString shown;
    } cases[] = {
        {"noDocumentAndNoFile", {}, {}, {}},
        {"theOpenDocument", u"garden.sarn"_s, {}, u"garden.sarn"_s},
        {"theFileTheCallerNames", u"garden.sarn"_s, u"broken.sarn"_s, u"broken.sarn"_s},
        {"aFileWithoutADocument", {}, u"broken.sarn"_s, u"broken.sarn"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        notice.setDocumentFileName(row.documentFile);
        notice.presentErrorNotice(u"It failed."_s, row.namedFile);
        EXPECT_EQ(notice.fileName(), row.shown);
        notice.presentTransientNotice(u"It recovered."_s, row.namedFile);
        EXPECT_EQ(notice.fileName(), row.shown);
    }

    // A notice keeps the name it was shown with when the window's document changes, and a
    // cleared notice names nothing.
    notice.setDocumentFileName(u"a.sarn"_s);
    notice.presentErrorNotice(u"It failed."_s);
    QSignalSpy changes(&notice, &SarnErrorNotice::messageChanged);
    notice.setDocumentFileName(u"b.sarn"_s);
    EXPECT_EQ(notice.fileName(), u"a.sarn"_s);
    // The same text about another file is news.
    notice.presentErrorNotice(u"It failed."_s);
    EXPECT_EQ(notice.fileName(), u"b.sarn"_s);
    EXPECT_EQ(changes.size(), 1);
    notice.clearErrorNotice();
    EXPECT_EQ(notice.fileName(), QString());
}

TEST(NoticeFileName, isTheLocalFilesNameElseTheNameTheDocumentWasOpenedUnder)
{
    const QByteArray text = R"({"title": "Wide"})";
    const SarnDocument local = SarnDocument::fromData(
        text, QUrl::fromLocalFile(u"/tmp/tools/wide tool.sarn"_s), SarnDocumentSource::local());
    EXPECT_EQ(sarn::noticeFileName(local), u"wide tool.sarn"_s);

    SarnDocument gallery = SarnDocument::fromData(text, QUrl(u"https://example.org/a/9f1c"_s),
                                                  SarnDocumentSource::gallery());
    gallery.displayName = u"Aurora.sarn"_s;
    EXPECT_EQ(sarn::noticeFileName(gallery), u"Aurora.sarn"_s);

    EXPECT_EQ(sarn::noticeFileName(QUrl::fromLocalFile(u"/tmp/x/broken.sarn"_s)), u"broken.sarn"_s);
}

} // namespace
