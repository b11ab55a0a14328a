// The window's panels and alerts: what each request shows, and that every flow gets exactly one
// answer however the requests overlap.
#include <app/window/windowdialogs.h>

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Needs at least one recorded signal, because last() may not be called on an empty list. The
// request is the signal's first argument, held in a QVariant.
FilePanelRequest lastPanel(const QSignalSpy &spy)
{
    return spy.last().at(0).value<FilePanelRequest>();
}

TEST(WindowDialogs, aSavePanelProposesTheNameInTheStartFolderWithItsTexts)
{
    WindowDialogs dialogs;
    QSignalSpy requests(&dialogs, &WindowDialogs::filePanelRequested);
    dialogs.presentSavePanel(QUrl::fromLocalFile(u"/data/work"_s), u"Plan #2?.sarn"_s,
                             u"Save this Sarn session."_s, u"Save"_s, [](std::optional<QUrl>) {});

    // An assertion that ends the test, since reading the last request from an empty spy would be
    // invalid.
    ASSERT_EQ(requests.size(), 1);
    const FilePanelRequest request = lastPanel(requests);
    EXPECT_TRUE(request.savesFile);
    EXPECT_FALSE(request.choosesFolder);
    EXPECT_EQ(request.title, u"Save this Sarn session."_s);
    EXPECT_EQ(request.acceptLabel, u"Save"_s);
    EXPECT_EQ(request.folder, QUrl::fromLocalFile(u"/data/work"_s));
    // The name is part of the path: "#" and "?" start no fragment or query.
    EXPECT_EQ(request.selectedFile.toLocalFile(), u"/data/work/Plan #2?.sarn"_s);
    // The bare name is carried next to the full URL, with its special characters unescaped.
    EXPECT_EQ(request.fileName, u"Plan #2?.sarn"_s);
    EXPECT_EQ(request.nameFilters, QStringList{u"Sarn tools (*.sarn)"_s});
    EXPECT_EQ(request.nameGlobs, QStringList{u"*.sarn"_s});
    // The suffix has no dot, unlike the glob above.
    EXPECT_EQ(request.defaultSuffix, u"sarn"_s);
    // Nothing has answered the panel, so the request sent with the signal is still the pending
    // one.
    EXPECT_EQ(dialogs.pendingFilePanel(), request);
}

// The typed text is treated as a file name or relative path, never as a URL. Outer spaces are
// dropped, and the extension is added only where the name has none.
TEST(WindowDialogs, aTypedSaveNameIsTheFileInTheShownFolderWithThePanelsExtension)
{
    QTemporaryDir folder;
    // Created for the row that types a path into a subfolder.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"sub"_s));
    const QUrl shown = QUrl::fromLocalFile(folder.path());
    struct Case
    {
        const char *name;
        QString typed;
        QString expected; // relative to the folder
    };
    // In the second row "%25" must stay three literal characters; decoding it would name a
    // different file. That name already ends in .sarn, so no second extension is added.
    const Case cases[] = {
        {"a plain name", u"Plan"_s, u"Plan.sarn"_s},
        {"characters URLs read otherwise", u" a #1 50%25?.sarn "_s, u"a #1 50%25?.sarn"_s},
        {"another extension stays", u"notes.json"_s, u"notes.json"_s},
        {"a path into a subfolder", u"sub/Plan"_s, u"sub/Plan.sarn"_s},
    };
    for (const Case &row : cases) {
        WindowDialogs dialogs;
        // The outer optional tells whether the callback ran at all, the inner one holds its
        // answer. A cancel is thus an outer value with an empty inner one, distinct from no
        // answer.
        std::optional<std::optional<QUrl>> answered;
        dialogs.presentSavePanel(shown, u"a.sarn"_s, {}, {},
                                 [&answered](std::optional<QUrl> url) { answered = url; });
        // An answer has to name the request it belongs to, so the id is taken from the pending
        // panel.
        dialogs.finishSavePanel(dialogs.pendingFilePanel()->id, shown, row.typed);
        ASSERT_TRUE(answered.has_value()) << row.name;
        // fromLocalFile() escapes "#", "?" and "%" in the expected path, so the comparison is
        // between properly built file URLs.
        EXPECT_EQ(*answered, QUrl::fromLocalFile(folder.filePath(row.expected))) << row.name;
    }

    // An empty name answers nothing: the panel stays.
    WindowDialogs dialogs;
    bool answered = false;
    dialogs.presentSavePanel(shown, u"a.sarn"_s, {}, {},
                             [&](std::optional<QUrl>) { answered = true; });
    // Two spaces count as empty after trimming. That is not a cancel either: the callback stays
    // unanswered and the request stays pending.
    dialogs.finishSavePanel(dialogs.pendingFilePanel()->id, shown, u"  "_s);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(dialogs.pendingFilePanel());
}

TEST(WindowDialogs, theViewHearsWhenARequestIsAnsweredOrReplaced)
{
    WindowDialogs dialogs;
    QSignalSpy panelsFinished(&dialogs, &WindowDialogs::filePanelFinished);
    QSignalSpy alertsFinished(&dialogs, &WindowDialogs::alertFinished);
    QList<int> order; // request ids: shown positive, finished negative
    // Both handlers run directly inside the emit, so the list shows the real order of the two
    // signals, which two separate spies could not.
    QObject::connect(&dialogs, &WindowDialogs::filePanelRequested,
                     [&](const FilePanelRequest &request) { order.append(request.id); });
    QObject::connect(&dialogs, &WindowDialogs::filePanelFinished,
                     [&](int id) { order.append(-id); });

    dialogs.presentOpenPanel({}, {}, [](std::optional<QUrl>) {});
    const int first = dialogs.pendingFilePanel()->id;
    dialogs.presentOpenPanel({}, {}, [](std::optional<QUrl>) {});
    const int second = dialogs.pendingFilePanel()->id;
    // An empty answer is a cancel, and the view is still told that the panel is finished.
    dialogs.finishFilePanel(second, {});
    // The replaced panel goes once the new one stands, so the view never closes the new one.
    EXPECT_EQ(order, (QList<int>{first, second, -first, -second}));
    // One notice per panel: the first for being replaced, the second for being answered.
    EXPECT_EQ(panelsFinished.size(), 2);

    dialogs.presentAlert({u"One"_s, {}, {u"OK"_s}, false, std::nullopt},
                         [](int, const QString &) {});
    // Read before the next alert is presented, because from then on the pending alert is the new
    // one.
    const int alert = dialogs.pendingAlert()->id;
    dialogs.presentAlert({u"Two"_s, {}, {u"OK"_s}, false, std::nullopt},
                         [](int, const QString &) {});
    dialogs.finishAlert(dialogs.pendingAlert()->id, 0, {});
    // Alerts follow the panels' rule: the first finishes by replacement, the second by its answer.
    ASSERT_EQ(alertsFinished.size(), 2);
    EXPECT_EQ(alertsFinished.first().at(0).toInt(), alert);
    EXPECT_FALSE(dialogs.pendingAlert());
}

TEST(WindowDialogs, panelsWithoutAStartFolderOpenInTheHomeFolder)
{
    // Looked up the same way on whichever machine runs the test, so no home path is written down
    // here.
    const QUrl home =
        QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    WindowDialogs dialogs;
    QSignalSpy requests(&dialogs, &WindowDialogs::filePanelRequested);
    dialogs.presentOpenPanel({}, u"Choose a .sarn file to preview."_s, [](std::optional<QUrl>) {});
    EXPECT_EQ(lastPanel(requests).folder, home);
    EXPECT_EQ(lastPanel(requests).title, u"Choose a .sarn file to preview."_s);
    dialogs.presentFolderPanel({}, u"Choose a folder."_s, u"Choose"_s, [](std::optional<QUrl>) {});
    EXPECT_TRUE(lastPanel(requests).choosesFolder);
    EXPECT_EQ(lastPanel(requests).folder, home);
    EXPECT_EQ(lastPanel(requests).acceptLabel, u"Choose"_s);
    // An asset panel takes its name filters from the caller and passes them on unchanged, whereas
    // the save panel sets its own.
    dialogs.presentAssetOpenPanel({}, u"Add Images"_s, u"Add"_s, {u"Images (*.png)"_s}, true,
                                  [](QList<QUrl>) {});
    EXPECT_EQ(lastPanel(requests).folder, home);
    EXPECT_TRUE(lastPanel(requests).allowsMultiple);
    EXPECT_EQ(lastPanel(requests).nameFilters, QStringList{u"Images (*.png)"_s});
    // A folder asked for is where it opens.
    const QUrl tools = QUrl::fromLocalFile(u"/tmp/tools"_s);
    dialogs.presentAssetOpenPanel(tools, u"Add Images"_s, u"Add"_s, {}, false, [](QList<QUrl>) {});
    EXPECT_EQ(lastPanel(requests).folder, tools);
}

TEST(WindowDialogs, answersTurnBarePathsIntoFileURLsAndNothingIntoACancel)
{
    struct Case
    {
        const char *name;
        // A list because one panel can return several files; a save panel's answer comes down to
        // one URL or none.
        QList<QUrl> answer;
        std::optional<QUrl> expected;
    };
    // QUrl("/tmp/new name.sarn") has no scheme and so differs from the file URL of the same path;
    // it has to be converted before the flow sees it. An empty list and a list holding an empty
    // URL both mean cancel.
    const Case cases[] = {
        {"a file URL",
         {QUrl::fromLocalFile(u"/tmp/a.sarn"_s)},
         QUrl::fromLocalFile(u"/tmp/a.sarn"_s)},
        {"a bare path",
         {QUrl(u"/tmp/new name.sarn"_s)},
         QUrl::fromLocalFile(u"/tmp/new name.sarn"_s)},
        {"no file", {}, std::nullopt},
        {"an empty URL", {QUrl()}, std::nullopt},
    };
    for (const Case &row : cases) {
        WindowDialogs dialogs;
        QSignalSpy requests(&dialogs, &WindowDialogs::filePanelRequested);
        std::optional<std::optional<QUrl>> answered;
        dialogs.presentSavePanel({}, u"a.sarn"_s, {}, {},
                                 [&answered](std::optional<QUrl> url) { answered = url; });
        dialogs.finishFilePanel(lastPanel(requests).id, row.answer);
        ASSERT_TRUE(answered.has_value()) << row.name;
        EXPECT_EQ(*answered, row.expected) << row.name;
        // A cancel clears the pending request just as a chosen file does.
        EXPECT_FALSE(dialogs.pendingFilePanel()) << row.name;
    }
}

TEST(WindowDialogs, aNewPanelCancelsTheOpenOneAndEveryFlowHearsOnce)
{
    WindowDialogs dialogs;
    QSignalSpy requests(&dialogs, &WindowDialogs::filePanelRequested);
    // Keeps each answer as its own list, so a cancel shows up as one empty entry and can be told
    // from no answer.
    QList<QList<QUrl>> assetAnswers;
    int openAnswers = 0;
    std::optional<QUrl> openAnswer;
    dialogs.presentAssetOpenPanel({}, {}, {}, {}, false,
                                  [&](QList<QUrl> urls) { assetAnswers.append(urls); });
    // Saved now so that the replaced panel can be answered late, after the second one has taken
    // its place.
    const int first = lastPanel(requests).id;
    dialogs.presentOpenPanel({}, {}, [&](std::optional<QUrl> url) {
        ++openAnswers;
        openAnswer = url;
    });
    const int second = lastPanel(requests).id;

    EXPECT_EQ(assetAnswers, QList<QList<QUrl>>{{}}) << "the first panel was cancelled";
    dialogs.finishFilePanel(first, {QUrl::fromLocalFile(u"/tmp/late.png"_s)});
    EXPECT_EQ(assetAnswers.size(), 1) << "a superseded panel's answer reaches no one";
    dialogs.finishFilePanel(second, {QUrl::fromLocalFile(u"/tmp/b.sarn"_s)});
    // The id was used up by the answer before, so this one is ignored and the flow keeps b.sarn.
    dialogs.finishFilePanel(second, {QUrl::fromLocalFile(u"/tmp/c.sarn"_s)});
    EXPECT_EQ(openAnswers, 1);
    EXPECT_EQ(openAnswer, QUrl::fromLocalFile(u"/tmp/b.sarn"_s));
}

// Covers a callback that presents a new panel while another is still being presented. The second
// panel becomes pending, then the first flow hears its cancel and asks again, which replaces the
// second panel and cancels its flow. The panel asked for last is the one left.
TEST(WindowDialogs, aFlowThatAsksAgainWhenCancelledReplacesTheNewPanel)
{
    WindowDialogs dialogs;
    QSignalSpy requests(&dialogs, &WindowDialogs::filePanelRequested);
    int laterAnswers = 0;
    dialogs.presentOpenPanel({}, u"first"_s, [&](std::optional<QUrl> url) {
        // Asks again only on a cancel; a chosen file would end the flow.
        if (!url)
            dialogs.presentOpenPanel({}, u"asked again"_s,
                                     [&](std::optional<QUrl>) { ++laterAnswers; });
    });
    int secondAnswers = 0;
    dialogs.presentOpenPanel({}, u"second"_s, [&](std::optional<QUrl>) { ++secondAnswers; });

    ASSERT_TRUE(dialogs.pendingFilePanel());
    EXPECT_EQ(dialogs.pendingFilePanel()->title, u"asked again"_s);
    EXPECT_EQ(secondAnswers, 1) << "the replaced panel was answered as cancelled";
    dialogs.finishFilePanel(dialogs.pendingFilePanel()->id, {});
    EXPECT_EQ(laterAnswers, 1);
    // Each of the three panels was announced to the view, even the second, which was replaced at
    // once.
    EXPECT_EQ(requests.size(), 3);
}

TEST(WindowDialogs, alertsAnswerTheirButtonAndTextOnceAndANewOneCancelsTheOld)
{
    WindowDialogs dialogs;
    QSignalSpy requests(&dialogs, &WindowDialogs::alertRequested);
    QList<std::pair<int, QString>> answers;
    FileFlowHost::Alert rename;
    rename.messageText = u"Rename"_s;
    rename.buttons = {u"Rename"_s, u"Cancel"_s};
    // Giving the text field a value is what makes the alert have one, and that value is its
    // starting text. The second alert passes std::nullopt and gets no field.
    rename.textField = u"Old name"_s;
    dialogs.presentAlert(rename, [&](int button, const QString &text) {
        answers.append({button, text});
    });
    const AlertRequest first = requests.last().at(0).value<AlertRequest>();
    EXPECT_TRUE(first.hasTextField);
    EXPECT_EQ(first.text, u"Old name"_s);
    EXPECT_EQ(first.buttons, (QStringList{u"Rename"_s, u"Cancel"_s}));

    dialogs.presentAlert({u"Delete?"_s, {}, {u"Delete"_s}, true, std::nullopt},
                         [&](int button, const QString &text) {
                             answers.append({button, text});
                         });
    const AlertRequest second = requests.last().at(0).value<AlertRequest>();
    EXPECT_FALSE(second.hasTextField);
    EXPECT_TRUE(second.isWarning);
    // Comes too late: the second alert has already cancelled this one, so neither the button nor
    // the text may reach the callback.
    dialogs.finishAlert(first.id, 0, u"ignored"_s);
    dialogs.finishAlert(second.id, 0, {});
    dialogs.finishAlert(second.id, 0, {});
    // The cancelled alert answers with button -1 and no text. The second answers 0, the index of
    // its only button, and just once although it was finished twice.
    EXPECT_EQ(answers, (QList<std::pair<int, QString>>{{-1, QString()}, {0, QString()}}));
    EXPECT_FALSE(dialogs.pendingAlert());
}

} // namespace
