// The generated scripts, run in a small stand-in for the viewer page (pagesandbox.js, on node):
// literals must survive quoting, and each script must do in the page what the bridge relies on.
#include <document/recordidentifier.h>
#include <runtime/renderer/outboundscripts.h>
#include <runtime/renderer/pagestatescripts.h>
#include <runtime/renderer/scriptguard.h>
#include <runtime/renderer/transferscripts.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// What one node process reported, one member for each key of the JSON object it prints. inPage
// fills the members by position, so their order has to match the braces of its return statement.
struct PageRun
{
    // One entry for each run step, in the order of the steps. Steps made by act and advance add
    // none, so an index into this array counts run steps alone.
    QJsonArray results; // of guarded scripts: {ok, value} or {ok: false, error}
    QJsonArray posted;  // messages to the "sarnLog" handler
    QJsonArray events;  // {target, type} of dispatched events
    QJsonValue report;  // what window.report() gave
};

// A step whose script goes through the same guard the application uses, so its value or its error
// ends up in PageRun::results.
QJsonObject run(const QString &script)
{
    return {{u"run"_s, sarn::guardedScript(script)}};
}
// A step of plain page code, passed on without the guard. Tests use it to set up bridges and
// frames and to define window.report; it leaves no entry in the results.
QJsonObject act(const QString &code)
{
    return {{u"do"_s, code}};
}
// A step that lets page time pass. Timers due exactly at the end of the span have run by then,
// which the pair of 3199 and 3200 ms in the capture test depends on.
QJsonObject advance(int milliseconds)
{
    return {{u"advance"_s, milliseconds}};
}
// The result entry expected of a script that did not throw. The value key is present even for
// null: QJsonObject tells a null member from an absent one, so a script returning nothing is
// expected as returned(QJsonValue::Null).
QJsonObject returned(const QJsonValue &value)
{
    return {{u"ok"_s, true}, {u"value"_s, value}};
}

// Written as the scripts must write it: upper case, without braces. QUuid::toString() would give
// lower case in braces, so expectations compare with this text and not with a conversion of
// loadID.
const QString loadText = u"0D9B3C7E-2F7A-4C1B-9E8F-6A5D4C3B2A10"_s;
// Built from loadText, so it has to stay below it: objects of one source file are initialised in
// the order of their definitions.
const QUuid loadID(loadText);

// Base of the plain and the parameterised tests here. Each call of inPage starts a node process of
// its own, so two runs within one test share no page state; whatever must build on an earlier
// script belongs in the same list of steps.
class PageScripts : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, and the parameterised fixtures inherit it,
    // so no test has to ask for node itself.
    void SetUp() override
    {
        if (QString::fromUtf8(SARN_NODE_EXECUTABLE).isEmpty())
            GTEST_SKIP() << "node is not installed";
    }

    // Writes the steps to a temporary file as one object with the key "steps", has node run the
    // sandbox script on it, and reads the outcome from standard output. The checks are EXPECT and
    // not ASSERT because a fatal assertion cannot return from a function that gives a value; after
    // a failure the run goes on with whatever was read.
    static PageRun inPage(const QJsonArray &steps)
    {
        // Deletes its file when it goes out of scope, so it must live until node has finished.
        QTemporaryFile input;
        EXPECT_TRUE(input.open());
        input.write(QJsonDocument(QJsonObject{{u"steps"_s, steps}}).toJson(QJsonDocument::Compact));
        // QFile buffers what is written. Node opens the file by name, and without the flush it
        // could find it empty or cut short.
        input.flush();
        QProcess node;
        node.start(QString::fromUtf8(SARN_NODE_EXECUTABLE),
                   {QString::fromUtf8(SARN_PAGE_SANDBOX), input.fileName()});
        // False after thirty seconds, and also when node could not be started at all.
        EXPECT_TRUE(node.waitForFinished(30000));
        const QByteArray error = node.readAllStandardError();
        // Anything on standard error fails the test and is shown with it, even if the output on
        // standard output looks complete.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // Text that is no JSON gives an empty object: the arrays are then empty and the report
        // undefined, so the comparisons in the test fail and nothing crashes.
        const QJsonObject output = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
        return {output.value(u"results"_s).toArray(), output.value(u"posted"_s).toArray(),
                output.value(u"events"_s).toArray(), output.value(u"report"_s)};
    }
};

} // namespace

TEST_F(PageScripts, theGuardTurnsAnExceptionIntoAnError)
{
    // In order: an Error gives its message, a thrown text gives itself, a function without a
    // return gives null, and a script that ends in a line comment still gives 2. The last one
    // fails if the guard puts its closing code on the same line as the script, where the comment
    // would swallow it.
    const PageRun page = inPage({run(u"(function(){throw new Error(\"boom\");})()"_s),
                                 run(u"(function(){throw \"plain\";})()"_s),
                                 run(u"(function(){})()"_s), run(u"1 + 1 // the end"_s)});
    EXPECT_EQ(page.results, (QJsonArray{QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}},
                                        QJsonObject{{u"ok"_s, false}, {u"error"_s, u"plain"_s}},
                                        returned(QJsonValue::Null), returned(2)}));
}

// The whole path of a document too long for one script: announce the length, add the chunks,
// finish. All scripts carry the same load identifier, and the finish script is the one that calls
// the bridge.
TEST_F(PageScripts, aChunkedTransferHandsTheJoinedDocumentToTheBridge)
{
    // The announced 7 is the length of the joined text: 4 characters of "abc/" and 3 of "+==". The
    // report turns an absent buffer into null, since JSON would drop an undefined member.
    const PageRun page = inPage(
        {act(u"window.sarnBridge={loadBase64:function(text,options){window.loaded={text:text,"
             "options:options};}};window.report=function(){return {loaded:window.loaded,"
             "buffer:window.__sarnNativeLoadBuffer||null};};"_s),
         run(sarn::loadBufferScript(loadID, 7)), run(sarn::loadChunkScript(loadID, u"abc/"_s)),
         run(sarn::loadChunkScript(loadID, u"+=="_s)), run(sarn::loadFinishScript(loadID))});
    // Each chunk returns how many chunks the buffer now holds, 1 and then 2, not the number of
    // characters.
    EXPECT_EQ(page.results,
              (QJsonArray{returned(true), returned(1), returned(2), returned(QJsonValue::Null)}));
    // The bridge got the joined text together with the load identifier, and the buffer is gone
    // after the handover, so the page does not hold the document twice.
    EXPECT_EQ(page.report.toObject(),
              (QJsonObject{{u"loaded"_s, QJsonObject{{u"text"_s, u"abc/+=="_s},
                                                     {u"options"_s,
                                                      QJsonObject{{u"nativeLoadID"_s, loadText}}}}},
                           {u"buffer"_s, QJsonValue::Null}}));
    EXPECT_EQ(page.posted, (QJsonArray{QJsonObject{{u"type"_s, u"native-load-dispatched"_s},
                                                   {u"base64Length"_s, 7},
                                                   {u"nativeLoadID"_s, loadText}}}));
}

namespace {

// One way for a transfer to fail. The test sends the single chunk "abc" in each row, so a row
// differs in what surrounds that chunk.
struct TransferFailure
{
    const char *name;
    // Whether the page has a bridge with loadBase64 by the time the transfer finishes.
    bool bridge;
    // False opens the buffer under a fresh identifier, while chunk and finish still carry loadID.
    bool bufferOfThisLoad;
    // The length announced to the buffer; the chunk brings 3 characters, so any other number makes
    // the transfer incomplete.
    int expectedLength;
    QString chunkResultError; // empty: the chunk is taken
    QString message;
    // Whether the page still holds a buffer after the finish script has failed.
    bool bufferKept;
};

// GoogleTest finds this by the namespace of its argument, so it has to sit in the same namespace
// as the struct. Without it a failing row would be shown as raw bytes.
void PrintTo(const TransferFailure &row, std::ostream *out)
{
    *out << row.name;
}

class TransferFailures : public PageScripts, public ::testing::WithParamInterface<TransferFailure>
{};

} // namespace

// Runs buffer, chunk and finish for each row and expects the failure as one posted message, with
// the bridge never called.
TEST_P(TransferFailures, reachTheApplicationAsALoadError)
{
    const TransferFailure &row = GetParam();
    const QUuid bufferLoad = row.bufferOfThisLoad ? loadID : sarn::newRecordIdentifier();
    const PageRun page = inPage(
        {act(row.bridge ? u"window.sarnBridge={loadBase64:function(){window.called=true;}};"_s
                        : QString()),
         act(u"window.report=function(){return {called:!!window.called,"
             "kept:!!window.__sarnNativeLoadBuffer};};"_s),
         run(sarn::loadBufferScript(bufferLoad, row.expectedLength)),
         run(sarn::loadChunkScript(loadID, u"abc"_s)), run(sarn::loadFinishScript(loadID))});
    // Index 1 is the chunk: the two act steps leave no result, the buffer script is 0 and the
    // finish script 2. A chunk that was taken has no error member, which reads as an empty text
    // and so equals QString().
    const QJsonObject chunk = page.results.at(1).toObject();
    EXPECT_EQ(chunk.value(u"error"_s).toString(), row.chunkResultError);
    // Exactly one message, also in the row where both the chunk and the finish meet a buffer that
    // is not theirs: the chunk reports through its result, the finish through the handler.
    EXPECT_EQ(page.posted, (QJsonArray{QJsonObject{{u"type"_s, u"native-load-error"_s},
                                                   {u"nativeLoadID"_s, loadText},
                                                   {u"message"_s, row.message}}}));
    EXPECT_EQ(page.report.toObject(),
              (QJsonObject{{u"called"_s, false}, {u"kept"_s, row.bufferKept}}));
}

// What happens to the buffer depends on the reason. Without a bridge it stays; with 3 characters
// of 5 it is dropped, being of no use; a buffer of another load stays, so a transfer that is out
// of date does not destroy the one that replaced it.
INSTANTIATE_TEST_SUITE_P(
    Pages, TransferFailures,
    ::testing::Values(TransferFailure{"without a bridge", false, true, 3, QString(),
                                      u"The preview was not ready."_s, true},
                      TransferFailure{"with fewer characters than announced", true, true, 5,
                                      QString(), u"The preview document transfer was incomplete."_s,
                                      false},
                      TransferFailure{"into another load's buffer", true, false, 3,
                                      u"The preview load buffer was reset."_s,
                                      u"The preview load buffer was reset."_s, true}));

TEST_F(PageScripts, controlKeysAndValuesReachTheBridgeUnchanged)
{
    // Keys and values that break a careless literal: quotes, backslashes, line breaks, a closing
    // script tag, and U+2028, which older JavaScript takes for a line end inside a string.
    const QList<SarnControlUpdate::Entry> entries{
        {u"say \"hi\""_s, SarnControlValue::fromText(u"a/b \"q\" \\ \n end"_s)},
        {u"back\\slash"_s, SarnControlValue::fromBool(true)},
        {u"line\nbreak </script>"_s, SarnControlValue::fromNumber(0.25)},
        {u"separator\u2028"_s, SarnControlValue::fromNumber(3)},
    };
    const PageRun page = inPage(
        {act(u"window.calls=[];window.sarnBridge={updateControl:function(key,value){"
             "window.calls.push([key,value]);}};window.report=function(){return window.calls;};"_s),
         run(sarn::controlUpdateScript(SarnControlUpdate(entries)))});
    EXPECT_EQ(page.results, QJsonArray{returned(true)});
    QJsonArray expected;
    // The expectation comes from the entries themselves, so it checks that each pair arrives
    // unchanged and also that the calls keep the order of the entries.
    for (const auto &entry : entries)
        expected.append(QJsonArray{entry.key, entry.value.jsonValue()});
    EXPECT_EQ(page.report.toArray(), expected);
}

// With a bridge that lacks the function, both scripts return false under ok: true. The caller can
// thus tell a page that cannot take the call from a script that threw.
TEST_F(PageScripts, aMissingBridgeFunctionIsNoError)
{
    const PageRun page = inPage({act(u"window.sarnBridge={};"_s),
                                 run(sarn::bridgeCallScript(u"updateAssets"_s, u"{}"_s)),
                                 run(sarn::controlUpdateScript(SarnControlUpdate({})))});
    EXPECT_EQ(page.results, (QJsonArray{returned(false), returned(false)}));
}

TEST_F(PageScripts, anOverlayCommandWritesAbsentFieldsAsEmptyTexts)
{
    // Only the action and the overlay are given. The report is compared as a whole, so the two
    // other fields must be there as empty texts; leaving them out or writing null fails. The
    // quotes in the identifier check the quoting as well.
    const PageRun page =
        inPage({act(u"window.sarnBridge={runOverlayCommand:function(c){window.command=c;}};"
                    "window.report=function(){return window.command;};"_s),
                run(sarn::overlayCommandScript(SarnOverlayCommand(
                    SarnOverlayCommand::Action::SelectOverlay, u"text-\"1\""_s)))});
    EXPECT_EQ(page.report.toObject(), (QJsonObject{{u"action"_s, u"selectOverlay"_s},
                                                   {u"overlayId"_s, u"text-\"1\""_s},
                                                   {u"overlayKind"_s, u""_s},
                                                   {u"contextAction"_s, u""_s}}));
}

// The same probe runs five times as the page fills up: empty, bridge alone, buildHtml present but
// a number, buildHtml a function, and buildPreviewHtml a function. The last step replaces the
// runtime object, so buildPreviewHtml is enough without buildHtml.
TEST_F(PageScripts, theProbeWantsTheBridgeAndOneOfTheRuntimeBuilders)
{
    const QString probe = sarn::readinessProbeScript();
    const PageRun page =
        inPage({run(probe), act(u"window.sarnBridge={loadBase64:function(){}};"_s), run(probe),
                act(u"window.sarnDesktopRuntime={buildHtml:1};"_s), run(probe),
                act(u"window.sarnDesktopRuntime={buildHtml:function(){}};"_s), run(probe),
                act(u"window.sarnDesktopRuntime={buildPreviewHtml:function(){}};"_s), run(probe)});
    EXPECT_EQ(page.results, (QJsonArray{returned(false), returned(false), returned(false),
                                        returned(true), returned(true)}));
}

namespace {

// Grid settings and the complete report expected of them. The hidden row lists the state alone,
// because the report stops there once no overlay element is left.
struct GridCase
{
    const char *name;
    RendererGridSettings settings;
    QJsonObject drawn;
};

void PrintTo(const GridCase &row, std::ostream *out)
{
    *out << row.name;
}

class GridOverlay : public PageScripts, public ::testing::WithParamInterface<GridCase>
{};

// Reads the overlay back from the page. The number of style elements is part of it to show that
// drawing the grid again reuses the one that exists.
const QString gridReport =
    u"window.report=function(){var overlay=document.getElementById(\"__sarnNativeGridOverlay\");"
    "var root=document.documentElement;if(!overlay){return {state:root.dataset.sarnNativeGrid};}"
    "var bands=overlay.querySelectorAll(\".sarn-native-grid-margin-area\");"
    "var frame=overlay.querySelector(\".sarn-native-grid-frame\");"
    "return {state:root.dataset.sarnNativeGrid,opacity:overlay.style.opacity,"
    "bands:bands.length,edge:frame.style.left,"
    "vertical:frame.querySelectorAll(\".is-vertical\").length,"
    "horizontal:frame.querySelectorAll(\".is-horizontal\").length,"
    "styles:document.querySelectorAll(\"#__sarnNativeGridStyle\").length};};"_s;

// Margin and opacity are percentages: an opacity of 40 is drawn as 0.4, a margin of 3 as 3%.
RendererGridSettings grid(bool visible, double margin, double opacity, qint64 columns, qint64 rows)
{
    return {visible, margin, opacity, columns, rows};
}

} // namespace

TEST_P(GridOverlay, isDrawnWithClampedValues)
{
    // A plain grid is drawn first, and the row's settings are applied over it. So the hidden row
    // has an overlay to remove, and the others would show a second style element or leftover
    // lines.
    const PageRun page = inPage({act(gridReport), run(sarn::gridScript(grid(true, 3, 40, 1, 1))),
                                 run(sarn::gridScript(GetParam().settings))});
    EXPECT_EQ(page.report.toObject(), GetParam().drawn);
}

// In the first row a margin of 50 ends at 45%, an opacity of 250 at 1, 0 columns count as 1 and 30
// rows as 24. Lines are drawn between cells, so one column gives 0 vertical lines, 24 rows give 23
// horizontal ones, and three columns give 2. A margin of zero draws no bands at all.
INSTANTIATE_TEST_SUITE_P(
    Settings, GridOverlay,
    ::testing::Values(GridCase{"beyond every limit",
                               grid(true, 50, 250, 0, 30),
                               {{u"state"_s, u"visible"_s},
                                {u"opacity"_s, u"1"_s},
                                {u"bands"_s, 4},
                                {u"edge"_s, u"45%"_s},
                                {u"vertical"_s, 0},
                                {u"horizontal"_s, 23},
                                {u"styles"_s, 1}}},
                      GridCase{"three columns without margin",
                               grid(true, 0, 40, 3, 1),
                               {{u"state"_s, u"visible"_s},
                                {u"opacity"_s, u"0.4"_s},
                                {u"bands"_s, 0},
                                {u"edge"_s, u"0%"_s},
                                {u"vertical"_s, 2},
                                {u"horizontal"_s, 0},
                                {u"styles"_s, 1}}},
                      GridCase{"hidden", grid(false, 3, 40, 2, 2), {{u"state"_s, u"hidden"_s}}}));

TEST_F(PageScripts, renderSettingsSetOrRemoveThePixelRatioOfThePreviewFrame)
{
    SarnRenderSettings custom = SarnRenderSettings::defaultValue();
    custom.mode = SarnRenderResolution::Mode::Custom;
    custom.outputSize = SarnRenderSize{1920, 1080};
    custom.devicePixelRatioOverride = 2;
    const QString report =
        u"window.report=function(){return {settings:window.__sarnRenderSettings,"
        "ratio:window.frame.getAttribute(\"data-sarn-device-pixel-ratio-override\")"
        "};};"_s;
    // The settings go to a window variable, and the ratio also to an attribute of the preview
    // frame, which therefore has to exist before the script runs.
    const PageRun withRatio = inPage({act(u"window.frame=addPreviewFrame();"_s + report),
                                      run(sarn::renderSettingsScript(custom))});
    EXPECT_EQ(withRatio.report.toObject(),
              (QJsonObject{{u"settings"_s, QJsonObject{{u"mode"_s, u"custom"_s},
                                                       {u"width"_s, 1920},
                                                       {u"height"_s, 1080},
                                                       {u"devicePixelRatio"_s, 2}}},
                           {u"ratio"_s, u"2"_s}}));
    // The literal carries four decimals, yet the page reads it as a number, so the attribute above
    // is "2" and not "2.0000".
    EXPECT_TRUE(sarn::renderSettingsLiteral(custom).contains(u"devicePixelRatio:2.0000"_s));
    // The frame is told of the change by a resize event; the attribute alone would not make its
    // content lay itself out again.
    EXPECT_TRUE(withRatio.events.contains(
        QJsonObject{{u"target"_s, u"frame"_s}, {u"type"_s, u"resize"_s}}));

    // Both scripts run in one page: the custom settings put the attribute there, so the null below
    // proves that the default settings remove it.
    const PageRun without =
        inPage({act(u"window.frame=addPreviewFrame();"_s + report),
                run(sarn::renderSettingsScript(custom)),
                run(sarn::renderSettingsScript(SarnRenderSettings::defaultValue()))});
    // Compared with null and not merely tested for a value: a report without the member would be
    // undefined, which is not equal to null.
    EXPECT_EQ(without.report.toObject().value(u"ratio"_s), QJsonValue::Null);
    EXPECT_EQ(without.report.toObject().value(u"settings"_s),
              (QJsonObject{{u"mode"_s, u"auto"_s},
                           {u"width"_s, 0},
                           {u"height"_s, 0},
                           {u"devicePixelRatio"_s, QJsonValue::Null}}));
}

TEST_F(PageScripts, lockingOverlayEditingHidesHandlesAndEmptiesThePanel)
{
    const QString report = u"window.report=function(){var "
                           u"style=document.getElementById(\"__sarnOverlayEditingStyle\");"
                           "return {state:document.documentElement.dataset.sarnOverlayEditing,"
                           "locksHandles:style.textContent.indexOf(\".sarn-overlay-handle\")>=0,"
                           "panelChildren:window.panel.children.length};};"_s;
    // The panel starts with one child, so a count of 0 after the script means that it was emptied.
    const QString setup =
        u"window.panel=document.createElement(\"div\");"
        "panel.className=\"sarn-overlay-panel-root\";document.body.appendChild(panel);"
        "panel.appendChild(document.createElement(\"div\"));"_s;
    const PageRun locked = inPage({act(setup + report), run(sarn::overlayEditingScript(false))});
    EXPECT_EQ(locked.report.toObject(),
              (QJsonObject{
                  {u"state"_s, u"locked"_s}, {u"locksHandles"_s, true}, {u"panelChildren"_s, 0}}));
    // Unlocking empties the text of the style element but keeps the element, which the report
    // reads. The panel stays empty: the script does not bring back what locking removed.
    const PageRun unlocked = inPage({act(setup + report), run(sarn::overlayEditingScript(false)),
                                     run(sarn::overlayEditingScript(true))});
    EXPECT_EQ(unlocked.report.toObject(), (QJsonObject{{u"state"_s, u"editable"_s},
                                                       {u"locksHandles"_s, false},
                                                       {u"panelChildren"_s, 0}}));
}

TEST_F(PageScripts, theAppearanceIsSetOnTheRootElement)
{
    const PageRun page =
        inPage({act(u"window.report=function(){var root=document.documentElement;"
                    "return [root.dataset.sarnAppearance,root.style.colorScheme];};"_s),
                run(sarn::appearanceScript(RendererAppearance::Auto))});
    // Auto names both colour schemes, which leaves the choice between them to the browser.
    EXPECT_EQ(page.report.toArray(), (QJsonArray{u"auto"_s, u"light dark"_s}));
}

namespace {

// The message expected for a still capture. The member is "dataURL" or "error"; as objects are
// compared whole, a message holding both would not match.
QJsonObject captureMessage(const QUuid &id, const QString &member, const QString &value)
{
    return {{u"type"_s, u"capture-snapshot"_s},
            {u"requestID"_s, sarn::recordIdentifierText(id)},
            {u"kind"_s, u"still"_s},
            {member, value}};
}

} // namespace

// Follows one capture script through its ways to an answer: no frame, a bridge that captures, a
// frame that answers for itself, and a frame that stays silent until the time runs out. Whichever
// it is, one message with the request's identifier is posted.
TEST_F(PageScripts, aCaptureIsAnsweredByTheBridgeOrByThePreviewFrameItself)
{
    // The width of 0 is on purpose: a size with a zero side counts as no size, so the bridge is
    // expected to see null as outputSize, not 0 by 600.
    const sarn::CaptureCall call{sarn::newRecordIdentifier(), SarnCaptureRequest::Kind::Still,
                                 SarnRenderSize{0, 600}};
    const QString script = sarn::captureScript(call);

    // Without a preview frame the script returns false and still posts the error, so whoever waits
    // for this request hears of it.
    const PageRun noFrame = inPage({run(script)});
    EXPECT_EQ(noFrame.results, QJsonArray{returned(false)});
    EXPECT_EQ(noFrame.posted, (QJsonArray{captureMessage(call.requestID, u"error"_s,
                                                         u"The preview frame is not ready."_s)}));

    // A frame is present here too, which shows that the bridge is asked first. It answers with a
    // promise, and the message is posted once that resolves.
    const PageRun bridge =
        inPage({act(u"addPreviewFrame();window.sarnBridge={captureSnapshot:function(request){"
                    "window.asked=request;return Promise.resolve(\"data:image/png;base64,AA\");}};"
                    "window.report=function(){return window.asked.outputSize;};"_s),
                run(script)});
    EXPECT_EQ(bridge.report, QJsonValue::Null);
    EXPECT_EQ(bridge.posted, (QJsonArray{captureMessage(call.requestID, u"dataURL"_s,
                                                        u"data:image/png;base64,AA"_s)}));

    // Without a bridge the frame answers; a forged answer from elsewhere is not taken.
    const PageRun frame = inPage(
        {act(u"var frame=addPreviewFrame();frame.contentWindow.addEventListener(\"message\","
             "function(event){if(event.data.type!==\"request_snapshot\"){return;}"
             "window.receive({type:\"snapshot_ready\",dataUrl:\"data:forged\"},window);"
             "window.receive({type:\"snapshot_ready\",dataUrl:\"data:frame\"},frame.contentWindow);"
             "window.receive({type:\"snapshot_ready\",dataUrl:\"data:again\"},frame.contentWindow);"
             "});"_s),
         run(script), advance(10)});
    // Three answers come in and one is posted: the first whose source is the frame's own window.
    // The later "data:again" finds the request already answered.
    EXPECT_EQ(frame.posted,
              (QJsonArray{captureMessage(call.requestID, u"dataURL"_s, u"data:frame"_s)}));

    // The two runs pin the limit from both sides: silent after 3199 ms, the error at 3200 ms.
    const PageRun silent = inPage({act(u"addPreviewFrame();"_s), run(script), advance(3199)});
    EXPECT_TRUE(silent.posted.isEmpty());
    const PageRun late = inPage({act(u"addPreviewFrame();"_s), run(script), advance(3200)});
    EXPECT_EQ(late.posted,
              (QJsonArray{captureMessage(call.requestID, u"error"_s,
                                         u"The preview was not ready. Try again in a moment."_s)}));
}

TEST_F(PageScripts, theRecordingRelayIsInstalledOnceAndForwardsOnlyTheRuntimesAnswers)
{
    sarn::RecordingCall call;
    call.commandID = sarn::newRecordIdentifier();
    call.recordingID = u"R-1"_s;
    // No usable rate; the command is expected to carry 1, the lowest rate it sends.
    call.frameRate = 0;
    const QString script = sarn::recordingScript(call);
    // The script runs twice to show what repeats and what does not: each run sends its command,
    // but the listener that forwards answers is installed once. Of the two messages received, the
    // one from the preview frame is dropped and the one from the page's own window goes on to the
    // application.
    const PageRun page = inPage(
        {act(u"window.commands=[];window.addEventListener(\"message\",function(event){"
             "if(event.data.type===\"stream_recording_command\"){window.commands.push(event.data);}"
             "});"
             "window.report=function(){return window.commands;};"_s),
         run(script), run(script), advance(1),
         act(u"var frame=addPreviewFrame();"
             "window.receive({type:\"stream_recording_chunk\",recordingID:\"R-1\",dataUrl:\"x\"},"
             "frame.contentWindow);"
             "window.receive({type:\"stream_recording_started\",recordingID:\"R-1\","
             "mimeType:\"video/webm\"},window);"_s),
         advance(1)});
    const QJsonArray commands = page.report.toArray();
    ASSERT_EQ(commands.size(), 2);
    EXPECT_EQ(commands.at(0).toObject().value(u"frameRate"_s), 1);
    // No largest dimension was set in the call, which the command states as null instead of
    // leaving it out.
    EXPECT_EQ(commands.at(0).toObject().value(u"maxDimension"_s), QJsonValue::Null);
    EXPECT_EQ(commands.at(0).toObject().value(u"action"_s), u"start"_s);
    // A second listener would post this twice. Fields the answer did not bring, here dataURL and
    // error, are filled with empty texts.
    EXPECT_EQ(page.posted, (QJsonArray{QJsonObject{{u"type"_s, u"capture-video-recording"_s},
                                                   {u"event"_s, u"stream_recording_started"_s},
                                                   {u"recordingID"_s, u"R-1"_s},
                                                   {u"mimeType"_s, u"video/webm"_s},
                                                   {u"dataURL"_s, u""_s},
                                                   {u"error"_s, u""_s}}}));
}

TEST_F(PageScripts, aWebExportPostsWhatTheBridgeBuiltOrWhyItCouldNot)
{
    // The text is not ASCII on purpose. "é" is the two bytes C3 A9 in UTF-8, which in Base64 is
    // "w6k="; an encoding by UTF-16 units or Latin-1 would give something else.
    const sarn::WebExportCall call{sarn::newRecordIdentifier(), u"é"_s, u"react"_s, u"basic"_s,
                                   u"locked"_s};
    const QString id = sarn::recordIdentifierText(call.requestID);
    // Every field of the message is there even in failure, empty except for the error, so the
    // receiver reads one shape in both cases.
    const PageRun missing = inPage({run(sarn::webExportScript(call))});
    EXPECT_EQ(missing.posted,
              (QJsonArray{QJsonObject{{u"type"_s, u"web-export"_s},
                                      {u"requestID"_s, id},
                                      {u"content"_s, u""_s},
                                      {u"fileName"_s, u""_s},
                                      {u"mime"_s, u""_s},
                                      {u"error"_s, u"The web export bridge was not ready."_s}}}));

    // The bridge gives a file name and nothing else. The checks below expect empty texts for the
    // content and the error, where a missing member would read as undefined and fail.
    const PageRun built =
        inPage({act(u"window.sarnBridge={buildWebExportBase64:function(text,options){"
                    "window.asked=[text,options];return Promise.resolve({fileName:\"a.html\"});}};"
                    "window.report=function(){return window.asked;};"_s),
                run(sarn::webExportScript(call))});
    EXPECT_EQ(built.report.toArray(),
              (QJsonArray{u"w6k="_s, QJsonObject{{u"format"_s, u"react"_s},
                                                 {u"mode"_s, u"basic"_s},
                                                 {u"layout"_s, u"locked"_s}}}));
    EXPECT_EQ(built.posted.at(0).toObject().value(u"fileName"_s), u"a.html"_s);
    EXPECT_EQ(built.posted.at(0).toObject().value(u"content"_s), u""_s);
    EXPECT_EQ(built.posted.at(0).toObject().value(u"error"_s), u""_s);
}

TEST_F(PageScripts, stoppingExecutionStopsMediaAndRemovesThePreviewFrame)
{
    // This bridge notes the call but removes nothing, so a page without frames afterwards shows
    // that the script removes the frame itself. The video is kept in a variable, which lets the
    // report read its state after its document has left the page.
    const PageRun page = inPage(
        {act(u"window.calls=[];window.sarnBridge={stopExecution:function(o){calls.push(o);}};"
             "window.__SARN_ASSET_RUNTIME={setState:function(s){calls.push(s.mode);}};"
             "var frame=addPreviewFrame();var video=frame.contentDocument.createElement(\"video\");"
             "video.setAttribute(\"src\",\"movie.webm\");frame.contentDocument.body.appendChild("
             "video);"
             "window.report=function(){return {calls:calls,paused:!!video.paused,"
             "src:video.hasAttribute(\"src\"),frames:document.querySelectorAll(\".sarn-frame\").length};};"_s),
         run(sarn::stopExecutionScript())});
    EXPECT_EQ(page.results, QJsonArray{returned(true)});
    // The calls are compared in order: first the bridge, asked to remove the frame, then the asset
    // runtime, set to the mode "none". The video is paused and has lost its source, so it neither
    // plays nor loads on.
    EXPECT_EQ(
        page.report.toObject(),
        (QJsonObject{{u"calls"_s, QJsonArray{QJsonObject{{u"removeFrame"_s, true}}, u"none"_s}},
                     {u"paused"_s, true},
                     {u"src"_s, false},
                     {u"frames"_s, 0}}));
}

namespace {

// A page layout and the size that the metrics message has to report for it.
struct MetricsCase
{
    const char *name;
    QString frameSetup; // with `frame` the preview frame and `doc` its document
    int width;
    int height;
};

void PrintTo(const MetricsCase &row, std::ostream *out)
{
    *out << row.name;
}

class RenderMetrics : public PageScripts, public ::testing::WithParamInterface<MetricsCase>
{};

} // namespace

TEST_P(RenderMetrics, measureTheToolsCanvasOrElseItsFrame)
{
    // Run twice in the same page: the second installation must report once at once, even though
    // the size has not changed since the first.
    const QString observer = sarn::renderMetricsObserverScript();
    // The helper makes a canvas with a drawing size of w by h and, if given, a layout size of cw
    // by ch; both matter to what is measured. The 1000 ms cover the early posts and the regular
    // checks.
    const PageRun page =
        inPage({act(u"var frame=addPreviewFrame();var doc=frame.contentDocument;"
                    "var canvas=function(id,w,h,cw,ch){var c=doc.createElement(\"canvas\");c.id=id;"
                    "c.width=w;c.height=h;c.clientWidth=cw||0;c.clientHeight=ch||0;"
                    "doc.body.appendChild(c);return c;};"_s +
                    GetParam().frameSetup),
                run(observer), advance(1000), run(observer)});
    const QJsonObject metrics{{u"type"_s, u"render-metrics"_s},
                              {u"width"_s, GetParam().width},
                              {u"height"_s, GetParam().height},
                              {u"fps"_s, 0}};
    // Forced posts at 80 and 260 ms, none from the unchanged 500 ms checks, one more for the
    // second installation.
    EXPECT_EQ(page.posted, (QJsonArray{metrics, metrics, metrics}));
}

// A canvas named c wins over a larger one. In the second row c has a drawing size of 0 by 0, so
// its layout size of 300 by 200 counts, which is also more than the other's 100 by 100. In the
// third the document cannot be read, so the frame's size times the pixel ratio is taken: 500 by
// 250 at 2 gives 1000 by 500.
INSTANTIATE_TEST_SUITE_P(
    Frames, RenderMetrics,
    ::testing::Values(
        MetricsCase{"the canvas c", u"canvas(\"c\",640,360);canvas(\"big\",2000,2000);"_s, 640,
                    360},
        MetricsCase{"the largest canvas when c has no size",
                    u"canvas(\"c\",0,0,300,200);canvas(\"other\",100,100);"_s, 300, 200},
        MetricsCase{
            "the frame of another origin",
            u"frame.clientWidth=500;frame.clientHeight=250;frame.contentWindow.devicePixelRatio=2;"
            "Object.defineProperty(frame,\"contentDocument\",{get:function(){"
            "throw new Error(\"cross-origin\");}});"_s,
            1000, 500}));

TEST_F(PageScripts, theResizePulseRunsThreeTimesAndTheSnapshotDescribesFrames)
{
    // Reading the frame's document throws, as for a frame of another origin. Neither the pulse nor
    // the snapshot may fail on it; 200 ms are enough for all the pulses.
    const PageRun page =
        inPage({act(u"var frame=addPreviewFrame();frame.id=\"preview\";"
                    "Object.defineProperty(frame,\"contentDocument\",{get:function(){"
                    "throw new Error(\"cross-origin\");}});"_s),
                run(sarn::resizePulseScript()), advance(200),
                run(sarn::pageSnapshotScript(u"didFinish"_s))});
    qsizetype pageResizes = 0;
    // Counts by comparing the whole event, target and type, so a resize sent to a frame is left
    // out.
    for (const QJsonValue &event : page.events)
        pageResizes +=
            event.toObject() == QJsonObject{{u"target"_s, u"page"_s}, {u"type"_s, u"resize"_s}};
    EXPECT_EQ(pageResizes, 3);
    // Index 0 is the pulse, index 1 the snapshot. The snapshot still lists the frame it could not
    // look into and gives the reason in innerError.
    const QJsonObject snapshot = page.results.at(1).toObject().value(u"value"_s).toObject();
    EXPECT_EQ(snapshot.value(u"label"_s), u"didFinish"_s);
    EXPECT_EQ(snapshot.value(u"frames"_s).toArray().at(0).toObject().value(u"innerError"_s),
              u"cross-origin"_s);
}
