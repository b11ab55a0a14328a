// The open document of a cloud-library item renamed or deleted from any window's card menu: it
// takes the new title, or stops being the item's (so Save asks where to write it and never
// uploads), with its edits, values and load as they were; another document is left alone. And
// an item's document downloaded to a chosen file: written whole, or not at all with the reason.
#include "documentflowsfixture.h"

#include <app/documents/librarydocumentflows.h>
#include <app/documents/libraryitemchanges.h>

#include <QDir>

using namespace Qt::Literals::StringLiterals;
using sarn::test::waitUntil;

namespace librarydocumentflows_test {

// Works on the fixture's flows and window. The library's changes arrive through the shared
// LibraryItemChanges, just as they would from another window, and not by a call on the flows.
class LibraryDocumentFlowsTest : public sarn::test::DocumentFlowsTest
{
protected:
    // A cloud document of the item, edited and not saved.
    void openEditedCloudDocument(const QString &itemID)
    {
        const QUrl url = writeFile(itemID + u".sarn"_s, sarn::test::sampleDocumentText());
        ASSERT_TRUE(loadDocument(url, SarnDocumentSource::mySarns(itemID), u"Garden"_s));
        makeDirty();
    }
    // Needs an open document, as the session's pointer is dereferenced unchecked. It is asked for
    // again after each change, since a rename or deletion may put another document object in its
    // place.
    const SarnDocument &open() const { return *state.session().document(); }
    bool isDirty() const { return state.runtime().isDocumentDirty(); }
};

TEST_F(LibraryDocumentFlowsTest, theOpenDocumentFollowsItsItemAndNoOther)
{
    struct Case
    {
        const char *name;
        bool renamed; // else deleted
        QString itemID;
        QString title;
        SarnDocumentSource source;
    };
    // Each kind of change comes once for the open item and once for a stranger. Title and source
    // are what the open document should have afterwards: a rename touches only the title, a
    // deletion only the source, and the strangers' rows leave both as they were.
    const QList<Case> cases = {
        {"rename of its item", true, u"item-1"_s, u"Morning garden"_s,
         SarnDocumentSource::mySarns(u"item-1"_s)},
        {"rename of another item", true, u"item-2"_s, u"Garden"_s,
         SarnDocumentSource::mySarns(u"item-1"_s)},
        {"deletion of its item", false, u"item-1"_s, u"Garden"_s, SarnDocumentSource::gallery()},
        {"deletion of another item", false, u"item-2"_s, u"Garden"_s,
         SarnDocumentSource::mySarns(u"item-1"_s)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew in each round, because the round before may have renamed the document or cut
        // it off from its item.
        openEditedCloudDocument(u"item-1"_s);
        // Load id, URL and control values are taken before the announcement, so that a quiet
        // reload of the document would show as a difference below.
        const QUuid load = state.session().loadID();
        const QUrl url = open().url;
        const auto values = state.runtime().controlValues();
        // Announced as another window's home does.
        if (c.renamed)
            LibraryItemChanges::shared().announceRenamed(c.itemID, u"Morning garden"_s);
        else
            LibraryItemChanges::shared().announceDeleted(c.itemID);
        EXPECT_EQ(open().displayTitle(), c.title);
        EXPECT_EQ(open().source, c.source);
        EXPECT_EQ(open().url, url);
        EXPECT_TRUE(isDirty()) << "the edits stay unsaved";
        EXPECT_EQ(state.runtime().controlValues(), values);
        EXPECT_EQ(state.session().loadID(), load) << "nothing is loaded again";
    }
}

TEST_F(LibraryDocumentFlowsTest, aDocumentOfADeletedItemIsSavedToAChosenFileNeverUploaded)
{
    openEditedCloudDocument(u"item-1"_s);
    LibraryItemChanges::shared().announceDeleted(u"item-1"_s);
    std::optional<bool> saved;
    flows->saveDocument(false, [&](bool ok) { saved = ok; });
    // The save was not asked to be a Save As; the panel appears because the deletion left the
    // document with a gallery source and no item to save to.
    ASSERT_TRUE(host.pendingSavePanel) << "Save asks where, as for a gallery document";
    EXPECT_EQ(host.savePanelName, u"Garden.sarn"_s);
    const QUrl chosen = QUrl::fromLocalFile(folder.filePath(u"kept.sarn"_s));
    host.answerSavePanel(chosen);
    ASSERT_TRUE(waitUntil([&] { return saved.has_value(); }, fileWorkTimeoutMs));
    EXPECT_TRUE(*saved);
    EXPECT_TRUE(readFile(chosen).contains("\"speed\""));
    EXPECT_FALSE(isDirty());
}

TEST_F(LibraryDocumentFlowsTest, theDownloadPanelProposesTheTitleAsAFileName)
{
    // Pairs of title and expected file name. A slash becomes a dash and an extension in any case
    // is replaced, so "a/b.SARN" gives "a-b.sarn". Leading dots and separators vanish, which keeps
    // a name from climbing out of the folder or being hidden. Each control character becomes one
    // dash, so "\r\n" gives two. A blank title becomes "Untitled". The 300 accented letters are
    // cut to 100, which is 200 bytes in UTF-8 and 205 with the extension.
    const QList<std::pair<QString, QString>> cases = {
        {u"Morning garden"_s, u"Morning garden.sarn"_s},
        {u"a/b.SARN"_s, u"a-b.sarn"_s},
        {u"  \n"_s, u"Untitled.sarn"_s},
        {u"../../.bashrc"_s, u"bashrc.sarn"_s},
        {u"/etc/passwd"_s, u"etc-passwd.sarn"_s},
        {u"Bell\aEscape\x1b[2J\r\nNul"_s + QChar(0) + u"end"_s, u"Bell-Escape-[2J--Nul-end.sarn"_s},
        {QString(300, u'\u00e9'), QString(100, u'\u00e9') + u".sarn"_s},
    };
    for (const auto &[title, name] : cases)
        EXPECT_EQ(LibraryDocumentFlows::suggestedFileName(title), name) << title.toStdString();

    // The outer optional tells whether the callback ran at all, the inner one whether a file was
    // chosen or the panel cancelled.
    std::optional<std::optional<QUrl>> chosen;
    flows->library().chooseDownloadDestination(u"a/b.SARN"_s, [&](auto url) { chosen = url; });
    EXPECT_EQ(host.savePanelName, u"a-b.sarn"_s);
    EXPECT_EQ(host.savePanelTexts,
              (QStringList{u"Choose where to download this My Sarn."_s, u"Download"_s}));
    host.answerSavePanel(QUrl::fromLocalFile(folder.filePath(u"picked"_s)));
    ASSERT_TRUE(chosen.has_value() && chosen->has_value());
    // The name was picked without an extension, and the flow adds it before passing the
    // destination on.
    EXPECT_EQ(**chosen, QUrl::fromLocalFile(folder.filePath(u"picked.sarn"_s)));
}

TEST_F(LibraryDocumentFlowsTest, aDownloadIsWrittenWholeOrNotAtAll)
{
    QStringList notices;
    sarn::test::recordNotices(notice, notices);
    const QByteArray text = sarn::test::sampleDocumentText(u"Downloaded"_s);
    const QString downloaded = writeFile(u"cache.sarn"_s, text).toLocalFile();
    // The length is given because the bytes hold a zero, where a plain C string would end. The
    // byte 0xff never occurs in UTF-8, so this cannot be read as text.
    const QString notText =
        writeFile(u"binary.sarn"_s, QByteArray("\xff\xfe\x00", 3)).toLocalFile();
    // A folder apart from the source files, so that the listing at the end shows only what the
    // downloads themselves left behind.
    QDir(folder.path()).mkdir(u"out"_s);
    const QString out = folder.filePath(u"out"_s);

    // Runs one download to its end. A callback that never comes fails the wait and then counts as
    // not written.
    const auto write = [&](const QString &from, const QString &to) {
        std::optional<bool> written;
        flows->library().writeDownload(from, QUrl::fromLocalFile(to),
                                       [&](bool ok) { written = ok; });
        EXPECT_TRUE(waitUntil([&] { return written.has_value(); }, fileWorkTimeoutMs));
        return written.value_or(false);
    };
    EXPECT_TRUE(write(downloaded, out + u"/copy.sarn"_s));
    EXPECT_EQ(readFile(QUrl::fromLocalFile(out + u"/copy.sarn"_s)), text);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(u'\n').toStdString();

    // A file that is no text, one that is gone, a folder that is not there: nothing is written,
    // and the user is told.
    EXPECT_FALSE(write(notText, out + u"/bad.sarn"_s));
    EXPECT_FALSE(write(folder.filePath(u"gone.sarn"_s), out + u"/gone.sarn"_s));
    EXPECT_FALSE(write(downloaded, folder.filePath(u"missing/copy.sarn"_s)));
    // One message for each of the three failures, and none added by the success before them.
    EXPECT_EQ(notices.size(), 3);
    // Hidden files are listed too, so a half-written temporary file with a leading dot would be
    // noticed next to the one good copy.
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{u"copy.sarn"_s});
}

} // namespace librarydocumentflows_test
