// The cloud library from the window, against the service stand-in: a sample saved to My Sarns
// (cover, upload, commit last, the open document made the item, its file untouched, an edit made
// while its preview is filmed left for the next save), saved back to the same item, a save cut
// short mid-upload that leaves the item as it was, a save that could film no preview video
// saying so, the public link from the Share menu on the clipboard, a document over the size
// limit refused before any request of the web API, and one that its assets put over it saved as
// a copy without them; the update card's send of the tool to the generation service and the new
// version it makes.
#include "support/picturewait.h"
#include "support/quickitems.h"
#include "vieweraccounttesting.h"
#include "viewermenus.h"
#include "viewertesting.h"

#include <account/authclient.h>
#include <account/windowaccount.h>
#include <app/capture/accountpreviewvideo.h>
#include <app/capture/windowcapture.h>
#include <app/cloud/clouddocumentflows.h>
#include <app/cloud/toolupdateflow.h>
#include <app/shell/windowcommand.h>
#include <app/window/accountsaveprogress.h>
#include <app/window/errornotice.h>
#include <app/window/windowdialogs.h>
#include <app/windowcloud.h>
#include <editor/session/editorcommands.h>
#include <editor/session/editorsession.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <editor/sidebar/updatecardmodel.h>
#include <imaging/toolpicture.h>
#include <runtime/editorruntime.h>
#include <standinwebapi.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace viewercloudsave_test {

class ViewerCloudSave : public sarn::test::MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        ASSERT_NE(m_content->cloud().documents(), nullptr);
        // A short preview video: the video is waited for, not its length.
        m_content->capture()->accountPreview().setTimes(
            std::chrono::milliseconds(0), std::chrono::milliseconds(600), std::chrono::seconds(20));
        signInAsAda();
        // Every phase the pill shows, once each time it comes.
        m_connection = QObject::connect(
            &m_content->accountSaveProgress(), &AccountSaveProgress::phaseChanged, [this] {
                const QString title = m_content->accountSaveProgress().title();
                if (!title.isEmpty() && (m_phases.isEmpty() || m_phases.last() != title))
                    m_phases.append(title);
            });
    }
    void TearDown() override
    {
        QObject::disconnect(m_connection);
        sarn::test::signOut(*m_content);
    }
    void signInAsAda() { sarn::test::signInAsAda(*m_content); }
    // A copy of the sample in a folder of the test's, opened in the window.
    QString openCopyOf(const QString &sample, const QByteArray &replacement = {})
    {
        const QString path = m_folder.filePath(sample);
        QFile::remove(path);
        if (replacement.isEmpty()) {
            QFile::copy(sarn::test::sourcePath(u"resources/samples/"_s + sample), path);
        } else {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(replacement) != replacement.size())
                ADD_FAILURE() << "could not write " << path.toStdString();
        }
        m_content->openSarnFile(QUrl::fromLocalFile(path));
        const bool rendered = sarn::test::waitUntil(
            [&] {
                const auto &document = m_content->state().session().document();
                return document && document->url == QUrl::fromLocalFile(path) &&
                       m_content->isDocumentRendered();
            },
            60000);
        EXPECT_TRUE(rendered) << "the copy of " << sample.toStdString() << " never rendered";
        return path;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs the command and waits for its flow to end on any path.
    bool performAndWait(WindowCommand command)
    {
        m_phases.clear();
        m_content->commands()->perform(command);
        const bool started = sarn::test::waitUntil(
            [&] { return m_content->cloud().documents()->isSavingMySarn(); }, 10000);
        return started &&
               sarn::test::waitUntil(
                   [&] { return !m_content->cloud().documents()->isSavingMySarn(); }, 60000);
    }
    // The web API's and the storage's requests since the log was last cleared, as
    // "METHOD path".
    QStringList serviceCalls() const
    {
        QStringList calls;
        for (const SarnStandInRequest &request : sarn::test::accountStandIn->requests())
            if (request.path.startsWith(u"/api/"_s) || request.path.startsWith(u"/storage/"_s))
                calls.append(request.method + u' ' + request.path);
        return calls;
    }
    bool menuItemEnabled(const QString &title) const
    {
        const std::optional<bool> enabled = sarn::test::menuBarItemEnabled(*m_content, title);
        EXPECT_TRUE(enabled.has_value()) << "no menu item " << title.toStdString();
        return enabled.value_or(false);
    }
    // Presses Save to My Sarns' key, once the key is on or off as the menu bar's item shows.
    void pressSaveToMySarns()
    {
        const bool enabled = menuItemEnabled(u"Save to My Sarns"_s);
        QObject *shortcut = sarn::test::menuKey(m_window, u"Ctrl+Alt+S"_s);
        ASSERT_TRUE(shortcut) << "Save to My Sarns has no key";
        EXPECT_EQ(shortcut->property("enabled").toBool(), enabled)
            << "the key is out of step with its menu item";
        m_window->requestActivate();
        ASSERT_TRUE(sarn::test::waitUntil([&] { return m_window->isActive(); }, 5000));
        QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    }
    QString itemID() const
    {
        const auto &document = m_content->state().session().document();
        return document ? document->mySarnsItemID().value_or(QString()) : QString();
    }

    QTemporaryDir m_folder;
    QStringList m_phases;
    QMetaObject::Connection m_connection;
};

TEST_F(ViewerCloudSave, savesASampleToMySarnsSavesItBackAndCopiesItsPublicLink)
{
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    // A 2D sample with its code at the root, which the upload must carry as it is.
    const QString path = openCopyOf(u"type-poster.sarn"_s);
    ASSERT_TRUE(waitUntilThePageHasDrawnWhatItWasSent());
    // The cover is a picture of the canvas as it shows: on a loaded machine the window may still
    // show the page's loading frame after the page has drawn the tool.
    const sarn::test::ToolPicture shown =
        sarn::test::waitForToolPicture([&] { return canvasPicture(); }, 30000);
    ASSERT_TRUE(shown) << shown.why();
    const QByteArray fileBefore = bytesOf(path);
    ASSERT_TRUE(QJsonDocument::fromJson(fileBefore).object().value(u"code"_s).isString());
    standIn.clearLog();

    // A local document becomes a new item, with the state it has when the save is asked: a
    // slider moved while the preview is filmed stays unsaved.
    std::optional<SarnControl> slider;
    for (const SarnControl &control : m_content->state().session().document()->session.controls)
        if (!slider && control.isSlider() && control.min && control.max &&
            *control.min < *control.max)
            slider = control;
    ASSERT_TRUE(slider.has_value()) << "the sample has no slider";
    const SarnControlValue savedValue =
        m_content->state().runtime().controlValues().value(slider->key);
    m_phases.clear();
    // Through the menu item's key, as the item shows enabled.
    ASSERT_TRUE(menuItemEnabled(u"Save to My Sarns"_s));
    pressSaveToMySarns();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_content->accountSaveProgress().title() == u"Capturing Preview"_s; }, 60000));
    m_content->state().session().commands().setControlValue(
        *slider, SarnControlValue::fromNumber(
                     savedValue.numberValue() == slider->max ? *slider->min : *slider->max));
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->cloud().documents()->isSavingMySarn(); }, 60000));
    EXPECT_EQ(m_content->errorNotice()->message(), QString());
    EXPECT_EQ(m_phases, (QStringList{u"Capturing Preview"_s, u"Preview Done"_s, u"Uploading..."_s,
                                     u"Saved"_s}));
    const QString id = itemID();
    ASSERT_FALSE(id.isEmpty()) << "the open document did not become the item";
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());
    EXPECT_EQ(bytesOf(path), fileBefore) << "a cloud save wrote the local file";
    const QStringList first = serviceCalls();
    const qsizetype commit = first.indexOf(u"POST /api/library"_s);
    ASSERT_GE(commit, 0) << first.join(u", "_s).toStdString();
    // Everything stored comes before the commit; after it only the title.
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first[i].startsWith(u"PUT /storage/"_s)) {
            EXPECT_LT(i, commit) << first[i].toStdString();
        }
    }
    EXPECT_EQ(first.filter(u"PUT /storage/"_s).filter(u".sarn"_s).size(), 1);
    EXPECT_EQ(first.filter(u"PUT /storage/"_s).size(), 3)
        << "the document, its cover and its video";
    EXPECT_EQ(first.mid(commit + 1), QStringList{u"PATCH /api/desktop/my-sarns/"_s + id});
    for (const SarnStandInRequest &put : standIn.requests(u"PUT"_s, u"/storage/.*\\.sarn"_s)) {
        EXPECT_EQ(QJsonDocument::fromJson(put.body).object().value(u"code"_s),
                  QJsonDocument::fromJson(fileBefore).object().value(u"code"_s));
        const SarnDocument uploaded =
            SarnDocument::fromData(put.body, QUrl(), SarnDocumentSource::local());
        const auto sent =
            std::find_if(uploaded.session.controls.cbegin(), uploaded.session.controls.cend(),
                         [&](const SarnControl &control) { return control.key == slider->key; });
        ASSERT_NE(sent, uploaded.session.controls.cend());
        EXPECT_EQ(sent->value, savedValue) << "the upload holds the slider moved after the ask";
    }
    const auto covers = standIn.requests(u"PUT"_s, u"/storage/.*\\.(png|jpg|jpeg|webp)"_s);
    ASSERT_EQ(covers.size(), 1);
    QImage::fromData(covers.first().body).save(u"viewer-cloud-cover.png"_s);
    EXPECT_TRUE(sarn::showsTool(QImage::fromData(covers.first().body)))
        << "the cover is not a picture of the tool";
    // The preview video, filmed of the canvas picture, is a WebM file.
    const auto videos = standIn.requests(u"PUT"_s, u"/storage/.*\\.webm"_s);
    ASSERT_EQ(videos.size(), 1);
    EXPECT_TRUE(videos.first().body.startsWith("\x1a\x45\xdf\xa3"));
    EXPECT_LE(videos.first().body.size(), AccountPreviewVideo::maxBytes);
    EXPECT_TRUE(standIn.webAPI().items().contains(id));

    // Save sends it back to the same item. Save to My Sarns shows off for an item, and its key
    // does nothing then: only the Save after it reaches the service.
    standIn.clearLog();
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return !menuItemEnabled(u"Save to My Sarns"_s); }, 5000));
    pressSaveToMySarns();
    ASSERT_TRUE(performAndWait(WindowCommand::Save));
    EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
    EXPECT_EQ(itemID(), id);
    EXPECT_EQ(serviceCalls().count(u"PATCH /api/library/"_s + id), 1)
        << serviceCalls().join(u", "_s).toStdString();
    EXPECT_FALSE(serviceCalls().contains(u"POST /api/library"_s));
    EXPECT_EQ(standIn.webAPI().items().size(), 1);

    // A save cut short while its document uploads leaves the item as it was.
    const QJsonObject itemBefore = standIn.webAPI().items().value(id);
    standIn.clearLog();
    SarnStandInReply stall;
    stall.stalls = true;
    standIn.script(u"PUT"_s, u"/storage/.*\\.sarn"_s, stall);
    m_phases.clear();
    m_content->commands()->perform(WindowCommand::Save);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !standIn.requests(u"PUT"_s, u"/storage/.*\\.sarn"_s).isEmpty(); }, 60000));
    standIn.releaseStalled();
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->cloud().documents()->isSavingMySarn(); }, 60000));
    EXPECT_FALSE(m_content->errorNotice()->message().isEmpty()) << "the failed save said nothing";
    EXPECT_FALSE(m_content->accountSaveProgress().hasPhase());
    EXPECT_FALSE(serviceCalls().contains(u"PATCH /api/library/"_s + id));
    EXPECT_EQ(standIn.webAPI().items().value(id), itemBefore);
    EXPECT_EQ(bytesOf(path), fileBefore);
    standIn.clearScripts();

    // A clean item's link: no upload, straight to the link, on the clipboard.
    standIn.clearLog();
    m_phases.clear();
    m_content->errorNotice()->clearErrorNotice();
    QQuickItem *share = sarn::test::findItem(m_window->contentItem(), u"shareExportButton"_s);
    ASSERT_NE(share, nullptr);
    sarn::test::click(m_window, share);
    QQuickItem *row = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            row = sarn::test::findItem(m_window->contentItem(), u"sharePublicLinkRow"_s);
            return row && row->isVisible() && row->property("available").toBool();
        },
        10000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(row, 5000));
    m_window->grabWindow().save(u"viewer-cloud-share-menu.png"_s);
    sarn::test::click(m_window, row);
    const QString link = standIn.baseURL().toString() + u"p/"_s + id;
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return QGuiApplication::clipboard()->text() == link; }, 30000))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(serviceCalls(),
              QStringList{u"POST /api/desktop/my-sarns/"_s + id + u"/public-link"_s});
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->cloud().documents()->isSavingMySarn(); }, 10000));
    EXPECT_EQ(m_phases, (QStringList{u"Creating Link..."_s, u"Link Copied"_s}));
    EXPECT_EQ(bytesOf(path), fileBefore);
}

// The temporary folder unusable for the preview video: the save goes ahead with the document and
// its cover, and the notice says it went without the video, and why.
TEST_F(ViewerCloudSave, saysASaveWentWithoutItsPreviewVideoWhenNoneCouldBeFilmed)
{
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    openCopyOf(u"type-poster.sarn"_s);
    ASSERT_TRUE(waitUntilThePageHasDrawnWhatItWasSent());
    const sarn::test::ToolPicture shown =
        sarn::test::waitForToolPicture([&] { return canvasPicture(); }, 30000);
    ASSERT_TRUE(shown) << shown.why();
    // A file where the temporary folder should be: nothing can be made in it, not even by root.
    const QString notAFolder = m_folder.filePath(u"not-a-folder"_s);
    QFile blocker(notAFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AccountPreviewVideo &preview = m_content->capture()->accountPreview();
    preview.setFolderParent(notAFolder);
    standIn.clearLog();
    const bool ended = performAndWait(WindowCommand::SaveToMySarns);
    preview.setFolderParent(QString());
    ASSERT_TRUE(ended);
    EXPECT_FALSE(itemID().isEmpty()) << "the document was not saved";
    EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
    EXPECT_EQ(m_phases.value(m_phases.size() - 1), u"Saved"_s)
        << m_phases.join(u", "_s).toStdString();
    const QStringList stored = serviceCalls().filter(u"PUT /storage/"_s);
    EXPECT_EQ(stored.filter(u".sarn"_s).size(), 1) << stored.join(u", "_s).toStdString();
    EXPECT_EQ(stored.filter(QRegularExpression(u"/cover\\.(jpg|jpeg)$"_s)).size(), 1)
        << stored.join(u", "_s).toStdString();
    EXPECT_EQ(stored.filter(u".webm"_s).size(), 0) << stored.join(u", "_s).toStdString();
    const SarnErrorNotice &notice = *m_content->errorNotice();
    EXPECT_TRUE(notice.isError()) << "a half-done save said nothing that stays";
    EXPECT_TRUE(notice.message().startsWith(u"Saved to My Sarns without its preview video. "
                                            u"The temporary folder could not be used ("_s))
        << notice.message().toStdString();
    QQuickItem *banner = sarn::test::findItem(m_window->contentItem(), u"errorNotice"_s);
    ASSERT_TRUE(banner);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return banner->opacity() == 1; }, 10000))
        << "the notice never showed";
    ASSERT_TRUE(sarn::test::waitUntilAtRest(banner, 5000));
    m_window->grabWindow().save(u"viewer-cloud-without-video.png"_s);
}

// A 2D sample in the form a document with versions takes: a history of two, the second active,
// the first with the assets given. The WebGL sample has that form too, but keeps software GL busy
// where a case's point is not the tool.
QJsonObject withTwoVersions(const QString &sample, const QJsonObject &earlierAssets = {})
{
    QFile file(sarn::test::sourcePath(u"resources/samples/"_s + sample));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject earlier{
        {u"id"_s, u"earlier"_s}, {u"title"_s, u"Version 1"_s}, {u"code"_s, root.value(u"code"_s)}};
    if (!earlierAssets.isEmpty())
        earlier.insert(u"assets"_s, earlierAssets);
    QJsonObject current{{u"id"_s, u"current"_s},
                        {u"title"_s, u"Version 2"_s},
                        {u"code"_s, root.value(u"code"_s)},
                        {u"cfg"_s, root.value(u"cfg"_s)},
                        {u"assets"_s, root.value(u"assets"_s)}};
    root.insert(u"history"_s, QJsonArray{earlier, current});
    root.insert(u"activeVersionId"_s, u"current"_s);
    return root;
}

QByteArray compactText(const QJsonObject &root)
{
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// A sample grown past the limit by a note of its own: at its root, its assets removed (a document
// with assets is offered a copy without them instead of the refusal), or in the assets of an
// earlier version of it.
QByteArray oversizedCopyOf(const QString &sample, bool inItsAssets)
{
    const QString notes(int(SarnDesktopAccountClient::documentSizeLimit), u'n');
    if (inItsAssets)
        return compactText(withTwoVersions(sample, QJsonObject{{u"notes"_s, notes}}));
    QJsonObject root = withTwoVersions(sample);
    root.remove(u"assets"_s);
    QJsonArray history = root.value(u"history"_s).toArray();
    for (qsizetype at = 0; at < history.size(); ++at) {
        QJsonObject version = history[at].toObject();
        version.remove(u"assets"_s);
        history[at] = version;
    }
    root.insert(u"history"_s, history);
    root.insert(u"notes"_s, notes);
    return compactText(root);
}

TEST_F(ViewerCloudSave, refusesADocumentOverTheLimitBeforeAnyRequest)
{
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    const QByteArray oversized = oversizedCopyOf(u"type-poster.sarn"_s, false);
    const QString path = openCopyOf(u"oversized.sarn"_s, oversized);
    standIn.clearLog();
    ASSERT_TRUE(performAndWait(WindowCommand::SaveToMySarns));
    EXPECT_TRUE(m_content->errorNotice()->message().contains(u"30 MB"_s))
        << m_content->errorNotice()->message().toStdString();
    EXPECT_EQ(serviceCalls(), QStringList()) << "a request went out for a document over the limit";
    EXPECT_EQ(itemID(), QString());
    EXPECT_FALSE(m_content->accountSaveProgress().hasPhase());
    EXPECT_EQ(bytesOf(path), oversized);
}

// Over the limit because of its assets: the question, then a cloud copy without them, which
// leaves the open document as it was; or the whole document kept in a local file.
TEST_F(ViewerCloudSave, offersACopyWithoutAssetsForADocumentTheyPutOverTheLimit)
{
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    const QByteArray oversized = oversizedCopyOf(u"canvas-garden.sarn"_s, true);
    const QString path = openCopyOf(u"garden.sarn"_s, oversized);
    const SarnDocument before = *m_content->state().session().document();
    standIn.clearLog();
    m_content->commands()->perform(WindowCommand::SaveToMySarns);
    WindowDialogs &dialogs = *m_content->dialogs();
    ASSERT_TRUE(sarn::test::waitUntil([&] { return dialogs.pendingAlert().has_value(); }, 60000))
        << m_content->errorNotice()->message().toStdString();
    const auto alert = *dialogs.pendingAlert();
    EXPECT_EQ(alert.messageText, u"This Sarn is too large for My Sarns"_s);
    EXPECT_TRUE(alert.informativeText.startsWith(before.displayTitle() + u" includes"_s))
        << alert.informativeText.toStdString();
    EXPECT_EQ(alert.buttons, (QStringList{u"Save to My Sarns Without Assets"_s,
                                          u"Save Full .sarn Locally"_s, u"Cancel"_s}));
    EXPECT_EQ(serviceCalls(), QStringList());
    EXPECT_TRUE(m_content->cloud().documents()->isSavingMySarn());
    dialogs.finishAlert(alert.id, 0, {});
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->cloud().documents()->isSavingMySarn(); }, 60000));
    EXPECT_EQ(m_content->errorNotice()->message(), QString());
    const auto uploads = standIn.requests(u"PUT"_s, u"/storage/.*\\.sarn"_s);
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_LT(uploads.first().body.size(), 1'000'000);
    const QJsonObject uploaded = QJsonDocument::fromJson(uploads.first().body).object();
    EXPECT_FALSE(uploaded.contains(u"assets"_s));
    EXPECT_EQ(uploaded.value(u"history"_s).toArray().size(), 2);
    EXPECT_EQ(*m_content->state().session().document(), before);
    EXPECT_EQ(bytesOf(path), oversized);

    // The other way out: the whole document to a file the user picks, which it then is.
    standIn.clearLog();
    m_content->commands()->perform(WindowCommand::SaveToMySarns);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return dialogs.pendingAlert().has_value(); }, 60000));
    dialogs.finishAlert(dialogs.pendingAlert()->id, 1, {});
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return dialogs.pendingFilePanel().has_value(); }, 10000));
    ASSERT_TRUE(dialogs.pendingFilePanel()->savesFile);
    dialogs.finishSavePanel(dialogs.pendingFilePanel()->id, QUrl::fromLocalFile(m_folder.path()),
                            u"kept whole"_s);
    const QString kept = m_folder.filePath(u"kept whole.sarn"_s);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->cloud().documents()->isSavingMySarn(); }, 60000));
    EXPECT_GT(bytesOf(kept).size(), SarnDesktopAccountClient::documentSizeLimit);
    EXPECT_EQ(m_content->state().session().document()->url, QUrl::fromLocalFile(kept));
    EXPECT_FALSE(m_content->state().runtime().isDocumentDirty());
    EXPECT_EQ(serviceCalls(), QStringList());
    EXPECT_EQ(bytesOf(path), oversized);
}

// The update card against the stand-in's generation route: a blank instruction sends nothing; a
// refusal and a request cut short show their words in the card and leave the tool as it was,
// and a second press while one runs sends nothing more; the answer is a new active version the
// page loads with the edits made before it, the document changed and its undo history gone; the
// old version stays in the history, and choosing it there shows the old code again.
TEST_F(ViewerCloudSave, updatesTheToolFromTheCardAsANewVersionTheHistoryCanLeave)
{
    SarnServiceStandIn &standIn = *sarn::test::accountStandIn;
    const QJsonObject versions = withTwoVersions(u"canvas-garden.sarn"_s);
    ASSERT_FALSE(versions.isEmpty());
    openCopyOf(u"garden versions.sarn"_s, compactText(versions));
    ASSERT_TRUE(waitUntilThePageHasDrawnWhatItWasSent());
    ASSERT_NE(sarn::test::findItem(m_window->contentItem(), u"card:update"_s), nullptr)
        << "the sidebar shows no update card";
    // The update opens a session of its own: the open one is asked for each time.
    const auto session = [&]() -> EditorSession & { return m_content->state().session(); };
    const SarnDocument before = *session().document();
    const QString oldCode = before.toolCode();
    ASSERT_TRUE(before.session.activeHistoryVersionID);
    const QString oldVersion = *before.session.activeHistoryVersionID;
    const qsizetype versionsBefore = before.session.historyVersions.size();
    UpdateCardModel &card = *m_content->sidebarPanel()->update();
    const QString route = u"/api/desktop/sarn-generator/update"_s;
    const auto updates = [&] { return standIn.requests(u"POST"_s, route).size(); };
    const auto waitForTheCard = [&] {
        return sarn::test::waitUntil([&] { return !card.isUpdating(); }, 60000);
    };
    const QString marker = u"<!-- updated: Add a speed slider -->"_s;
    // What the page's tool frames hold: "new" when each has the updated code, "old" when none.
    const QString frames =
        u"(function () { var all = document.querySelectorAll('iframe.sarn-frame');"
        u" if (!all.length) return 'none'; var marked = 0;"
        u" for (var i = 0; i < all.length; ++i) {"
        u"   if (!all[i].hasAttribute('srcdoc')) return 'no srcdoc';"
        u"   if (all[i].srcdoc.indexOf('"_s +
        marker +
        u"') >= 0) ++marked; }"
        u" return marked === all.length ? 'new' : marked === 0 ? 'old' : 'both'; })()"_s;
    const auto pageShows = [&](const QString &code) {
        return sarn::test::waitUntil(
            [&] {
                return m_content->isDocumentRendered() &&
                       m_content->rendererView()->inputs().previewLoadID == session().loadID() &&
                       pageValue(frames).toString() == code;
            },
            60000);
    };
    ASSERT_TRUE(pageShows(u"old"_s)) << pageValue(frames).toString().toStdString();
    standIn.clearLog();

    card.setPrompt(u"  \n "_s);
    EXPECT_FALSE(card.canSubmit());
    m_content->cloud().toolUpdate()->submit();
    EXPECT_EQ(card.errorMessage(), u"Write an update instruction first."_s);
    // The card open with its error, shot for a look by eye.
    m_content->sidebarPanel()->toggleCardExpanded(u"update"_s);
    QQuickItem *errorLine = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            errorLine = sarn::test::findItem(m_window->contentItem(), u"updateError"_s);
            return errorLine && errorLine->isVisible();
        },
        10000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(errorLine, 5000));
    m_window->grabWindow().save(u"viewer-tool-update-card.png"_s);

    struct Refusal
    {
        const char *name;
        SarnStandInReply reply;
        QString words; // what the card says, in part
    };
    SarnStandInReply stall;
    stall.stalls = true;
    const Refusal refusals[] = {
        {"the service refuses", SarnStandInReply::error(500, u"The generator is resting."_s),
         u"The generator is resting."_s},
        {"the request is cut short", stall, QString()},
    };
    card.setPrompt(u"Add a speed slider"_s);
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const qsizetype sent = updates();
        standIn.script(u"POST"_s, route, refusal.reply);
        card.submit();
        ASSERT_TRUE(sarn::test::waitUntil([&] { return updates() == sent + 1; }, 60000));
        card.submit();
        if (refusal.reply.stalls) {
            EXPECT_TRUE(card.isUpdating());
            standIn.releaseStalled();
        }
        ASSERT_TRUE(waitForTheCard());
        EXPECT_EQ(updates(), sent + 1) << "a second press sent another request";
        EXPECT_FALSE(card.errorMessage().isEmpty());
        EXPECT_TRUE(card.errorMessage().contains(refusal.words))
            << card.errorMessage().toStdString();
        EXPECT_EQ(card.prompt(), u"Add a speed slider"_s);
        EXPECT_EQ(session().document()->toolCode(), oldCode);
        EXPECT_FALSE(session().runtime().isDocumentDirty());
    }

    // An edit before the update: it goes into the new version, its undo step does not survive.
    session().commands().selectAspectRatio(u"1:1"_s);
    ASSERT_TRUE(session().commands().canUndo());
    const QUuid loadBefore = session().loadID();
    standIn.clearLog();
    card.submit();
    ASSERT_TRUE(waitForTheCard());
    EXPECT_EQ(card.errorMessage(), QString());
    const auto sentRequests = standIn.requests(u"POST"_s, route);
    ASSERT_EQ(sentRequests.size(), 1);
    const QJsonObject sent = QJsonDocument::fromJson(sentRequests.first().body).object();
    EXPECT_EQ(sent.value(u"prompt"_s).toString(), u"Add a speed slider"_s);
    EXPECT_EQ(sent.value(u"currentCode"_s).toString(), oldCode.trimmed());
    EXPECT_EQ(sent.value(u"sarnId"_s).toString(), before.displayTitle());

    const SarnDocument updated = *session().document();
    EXPECT_NE(session().loadID(), loadBefore);
    EXPECT_EQ(updated.toolCode(), marker + u"\n"_s + oldCode.trimmed());
    EXPECT_EQ(updated.url, before.url);
    ASSERT_TRUE(updated.session.activeHistoryVersionID);
    EXPECT_NE(*updated.session.activeHistoryVersionID, oldVersion);
    QStringList versionIDs;
    for (const SarnHistoryVersion &version : updated.session.historyVersions)
        versionIDs.append(version.id);
    EXPECT_EQ(versionIDs.size(), versionsBefore + 1);
    EXPECT_TRUE(versionIDs.contains(oldVersion)) << versionIDs.join(u' ').toStdString();
    EXPECT_EQ(session().previewAspectRatio(), std::optional<double>(1.0));
    EXPECT_TRUE(session().runtime().isDocumentDirty());
    EXPECT_TRUE(m_content->hasUnsavedEdits());
    EXPECT_FALSE(session().commands().canUndo());
    EXPECT_FALSE(session().commands().canRedo());
    // Undo from the menu has nothing to take back.
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_EQ(session().document()->toolCode(), updated.toolCode());
    EXPECT_EQ(session().previewAspectRatio(), std::optional<double>(1.0));
    EXPECT_EQ(card.prompt(), QString());
    EXPECT_FALSE(card.isUpdating());
    ASSERT_TRUE(pageShows(u"new"_s)) << pageValue(frames).toString().toStdString();

    m_content->selectHistoryVersion(oldVersion);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            const auto &document = session().document();
            return document && document->session.activeHistoryVersionID == oldVersion;
        },
        60000));
    EXPECT_EQ(session().document()->toolCode(), oldCode);
    EXPECT_EQ(session().document()->session.historyVersions.size(), versionsBefore + 1);
    ASSERT_TRUE(pageShows(u"old"_s)) << pageValue(frames).toString().toStdString();
}

} // namespace viewercloudsave_test
