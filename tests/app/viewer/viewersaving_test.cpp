// Save As in the real window: the save panel proposes the document's name in its folder, its
// button reads "Save", a name typed with Return is where the document goes and becomes the open
// document, and choosing a file that exists asks before replacing it. A file without a picture of
// itself gets one of its canvas.
#include "support/eventloopwait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/capture/capturerecordingcontroller.h>
#include <app/capture/windowcapture.h>
#include <app/cloud/previewbackfill.h>
#include <app/contentview.h>
#include <app/window/errornotice.h>
#include <app/window/mainwindowstate.h>
#include <app/window/windowdialogs.h>
#include <app/windowcloud.h>
#include <document/sarndocument.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <runtime/editorruntime.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class ViewerSaving : public sarn::test::SharedMainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return sarn::test::windowItem(m_window, name); }

    // The visible button with this title, wherever it is drawn in the window (popups included).
    QQuickItem *button(const QString &title) const
    {
        return button(m_window->contentItem(), title);
    }
    static QQuickItem *button(QQuickItem *under, const QString &title)
    {
        for (QQuickItem *child : under->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickAbstractButton") &&
                child->property("text").toString() == title)
                return child;
            if (QQuickItem *found = button(child, title))
                return found;
        }
        return nullptr;
    }

    // Types the text into the window's focused item, one key at a time.
    void type(const QString &text)
    {
        for (const QChar character : text)
            QTest::keyClick(m_window, character.toLatin1());
    }

    // The button once the window has drawn a frame with it: a popup's rows are laid out in the
    // polish before a frame, and a click aimed before that lands where the button is not yet.
    QQuickItem *laidOutButton(const QString &title) const
    {
        if (!sarn::test::waitUntil([&] { return button(title) != nullptr; }, 5000))
            return nullptr;
        bool drawn = false;
        const QMetaObject::Connection connection =
            QObject::connect(m_window, &QQuickWindow::frameSwapped, [&drawn] { drawn = true; });
        m_window->update();
        sarn::test::waitUntil([&] { return drawn; }, 5000);
        QObject::disconnect(connection);
        return button(title);
    }

    void click(QQuickItem *target)
    {
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
    }

    // The save panel is up, its name field taking the keys.
    bool savePanelIsShown() const
    {
        return sarn::test::waitUntil(
            [this] {
                const QQuickItem *field = item(u"savePanelNameField"_s);
                return field && field->isVisible() && field->hasActiveFocus();
            },
            10000);
    }

    // The file is written on a worker; the window takes the saved document in after it.
    void waitForOpenDocument(const QUrl &url) const
    {
        sarn::test::waitUntil(
            [&] {
                const auto &document = m_content->state().session().document();
                return document && document->url == url;
            },
            5000);
    }

    QByteArray readFile(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(ViewerSaving, saveAsWritesTheTypedNameAndAsksBeforeReplacingAFile)
{
    QTemporaryDir folder;
    const QString original = folder.filePath(u"garden.sarn"_s);
    ASSERT_TRUE(QFile::copy(sarn::test::stillToolCopy(), original));
    const QString other = folder.filePath(u"other.sarn"_s);
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone's work");
    }
    m_content->openSarnFile(QUrl::fromLocalFile(original));
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_content->isDocumentRendered(); }, 60000));
    m_window->requestActivate();
    ASSERT_TRUE(sarn::test::waitUntil([this] { return m_window->isActive(); }, 5000));

    m_content->commands()->perform(WindowCommand::SaveAs);
    ASSERT_TRUE(savePanelIsShown());
    QQuickItem *nameField = item(u"savePanelNameField"_s);
    EXPECT_EQ(nameField->property("text").toString(), u"garden.sarn"_s);
    EXPECT_EQ(nameField->property("selectedText").toString(), u"garden"_s)
        << "the name is selected without its extension";
    QQuickItem *saveButton = item(u"savePanelSaveButton"_s);
    ASSERT_TRUE(saveButton);
    EXPECT_EQ(saveButton->property("text").toString(), u"Save"_s);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return item(u"savePanelEntries"_s)->property("count").toInt() == 2; }, 5000))
        << "the folder's two .sarn files are listed";

    // Typing replaces the selected name; characters a URL would read otherwise stay in it.
    type(u"meadow #2 50%25"_s);
    m_window->grabWindow().save(u"viewer-save-panel.png"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    const QString saved = folder.filePath(u"meadow #2 50%25.sarn"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return QFile::exists(saved); }, 5000))
        << QDir(folder.path()).entryList(QDir::Files).join(u", "_s).toStdString();
    EXPECT_FALSE(nameField->isVisible());
    // The file is in place before the window takes the saved document in.
    waitForOpenDocument(QUrl::fromLocalFile(saved));
    ASSERT_TRUE(m_content->state().session().document());
    EXPECT_EQ(m_content->state().session().document()->url, QUrl::fromLocalFile(saved));
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return m_window->title().startsWith(u"meadow #2 50%25 \u2014 "_s); }, 5000))
        << m_window->title().toStdString();
    EXPECT_TRUE(QFile::exists(original));

    // Save As onto a file that exists: the question; Cancel goes back to the panel.
    m_content->commands()->perform(WindowCommand::SaveAs);
    ASSERT_TRUE(savePanelIsShown());
    type(u"other"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    ASSERT_TRUE(laidOutButton(u"Replace"_s));
    ASSERT_TRUE(m_content->dialogs()->pendingAlert());
    EXPECT_EQ(m_content->dialogs()->pendingAlert()->messageText,
              u"\u201cother.sarn\u201d already exists. Do you want to replace it?"_s);
    QQuickItem *cancel = laidOutButton(u"Cancel"_s);
    ASSERT_TRUE(cancel);
    click(cancel);
    ASSERT_TRUE(savePanelIsShown());
    EXPECT_EQ(nameField->property("text").toString(), u"other.sarn"_s);
    EXPECT_EQ(readFile(other), "someone's work");

    QTest::keyClick(m_window, Qt::Key_Return);
    QQuickItem *replace = laidOutButton(u"Replace"_s);
    ASSERT_TRUE(replace);
    click(replace);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return readFile(other) != "someone's work"; }, 5000));
    waitForOpenDocument(QUrl::fromLocalFile(other));
    EXPECT_EQ(m_content->state().session().document()->url, QUrl::fromLocalFile(other));

    // Escape cancels the panel and writes nothing.
    m_content->commands()->perform(WindowCommand::SaveAs);
    ASSERT_TRUE(savePanelIsShown());
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !nameField->isVisible(); }, 5000));
    EXPECT_FALSE(m_content->dialogs()->pendingFilePanel());
}

// A local file without a picture of itself gets one of its canvas written into it once it has
// rendered, with the toast, and stays clean; one edited right after it rendered is left as it
// is.
TEST_F(ViewerSaving, aFileWithoutAPictureOfItselfGetsOneOfItsCanvasUnlessEditedFirst)
{
    QTemporaryDir folder;
    const QByteArray bare = sarn::test::withoutPreviewPicture(sarn::test::stillToolCopy());
    ASSERT_FALSE(bare.isEmpty());
    PreviewBackfill &backfill = *m_content->cloud().backfill();
    const struct
    {
        const char *name;
        bool editsFirst;
    } cases[] = {{"left unedited", false}, {"edited at once", true}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath(QString::fromLatin1(row.name) + u".sarn"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bare);
        file.close();
        // The last document's backfill ends first: its end is not this one's.
        ASSERT_TRUE(sarn::test::waitUntil([&] { return !backfill.isRunning(); }, 60000));
        bool ended = false;
        const QMetaObject::Connection connection =
            QObject::connect(&backfill, &PreviewBackfill::finished, [&] { ended = true; });
        m_content->openSarnFile(QUrl::fromLocalFile(path));
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                const auto &document = m_content->state().session().document();
                return document && document->url == QUrl::fromLocalFile(path) &&
                       m_content->isDocumentRendered();
            },
            60000));
        if (row.editsFirst) {
            // Any edit: the backfill finds the document changed at its first look.
            m_content->state().session().commands().selectAspectRatio(u"1:1"_s);
            ASSERT_TRUE(m_content->state().runtime().isDocumentDirty());
            ASSERT_TRUE(sarn::test::waitUntil([&] { return !backfill.isRunning(); }, 20000));
            EXPECT_FALSE(ended);
            EXPECT_EQ(readFile(path), bare);
        } else {
            ASSERT_TRUE(sarn::test::waitUntil([&] { return ended; }, 60000));
            const QJsonObject written = QJsonDocument::fromJson(readFile(path)).object();
            EXPECT_TRUE(
                written.value(u"thumbnail"_s).toString().startsWith(u"data:image/jpeg;base64,"_s));
            EXPECT_TRUE(m_content->state().session().document()->hasEmbeddedPreviewImage());
            EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
            const auto feedback = m_content->capture()->state()->captureFeedback();
            ASSERT_TRUE(feedback);
            EXPECT_EQ(feedback->title, u"Preview media saved"_s);
            EXPECT_EQ(m_content->errorNotice()->message(), QString());
        }
        QObject::disconnect(connection);
    }
}
