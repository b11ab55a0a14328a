#include "pagesandbox.h"

#include <runtime/renderer/outboundscripts.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

TEST_F(PageScripts, controlKeysAndValuesReachTheBridgeUnchanged)
{
    // The texts hold characters that end or break a JavaScript literal when left unescaped:
    // quotes, backslashes, newlines, a closing script tag and U+2028.
    const QList<SarnControlUpdate::Entry> entries{
        {u"say \"hi\""_s, SarnControlValue::fromText(u"a/b \"q\" \\ \n end"_s)},
        {u"back\\slash"_s, SarnControlValue::fromBool(true)},
        {u"line\nbreak </script>"_s, SarnControlValue::fromNumber(0.25)},
        {u"separator\u2028"_s, SarnControlValue::fromNumber(3)},
    };
    // This bridge has updateControl and nothing else, and logs every call as a key and value pair,
    // so the report shows one pair per entry in the order of entries.
    const PageRun page = inPage(
        {act(u"window.calls=[];window.sarnBridge={updateControl:function(key,value){"
             "window.calls.push([key,value]);}};window.report=function(){return window.calls;};"_s),
         run(sarn::rendererRecordScript(SarnControlUpdate(entries)))});
    EXPECT_EQ(page.results, QJsonArray{returned(true)});
    QJsonArray expected;
    for (const auto &entry : entries)
        expected.append(QJsonArray{entry.key, entry.value.jsonValue()});
    EXPECT_EQ(page.report.toArray(), expected);
}

TEST_F(PageScripts, aMissingBridgeFunctionIsNoError)
{
    const PageRun page = inPage({act(u"window.sarnBridge={};"_s),
                                 run(sarn::bridgeCallScript(u"updateAssets"_s, u"{}"_s)),
                                 run(sarn::rendererRecordScript(SarnControlUpdate({})))});
    // Both scripts answer false rather than throw, the control update with no entries included.
    EXPECT_EQ(page.results, (QJsonArray{returned(false), returned(false)}));
}

TEST_F(PageScripts, anOverlayCommandWritesAbsentFieldsAsEmptyTexts)
{
    // The command names an action and an overlay but no kind or context action; the bridge must
    // get those two as empty strings, not as missing fields.
    const PageRun page =
        inPage({act(u"window.sarnBridge={runOverlayCommand:function(c){window.command=c;}};"
                    "window.report=function(){return window.command;};"_s),
                run(sarn::rendererRecordScript(SarnOverlayCommand(
                    SarnOverlayCommand::Action::SelectOverlay, u"text-\"1\""_s)))});
    EXPECT_EQ(page.report.toObject(), (QJsonObject{{u"action"_s, u"selectOverlay"_s},
                                                   {u"overlayId"_s, u"text-\"1\""_s},
                                                   {u"overlayKind"_s, u""_s},
                                                   {u"contextAction"_s, u""_s}}));
}

TEST_F(PageScripts, theProjectorStateReachesThePageAsTheWholeStateObject)
{
    SarnProjectorState state;
    state.enableProjection();
    state.setCanvasAspectRatio(16.0 / 9.0);
    state.createMask();
    state.updateMaskColor(u"mask-1"_s, u"a1b2c3"_s);
    // Some corners lie outside 0 to 1, such as -0.5, 1.25 and 2, and must arrive as set.
    state.updateWarp(u"sarn-1"_s, {{-0.5, 0.1}, {1.25, 0}, {1, 2}, {0, 0.9}});
    SarnProjectorState fallback;
    // JSON has no way to write NaN, which forces the fallback state.
    fallback.canvasInsetPercent = std::numeric_limits<double>::quiet_NaN();

    const PageRun page = inPage(
        {act(u"window.states=[];window.sarnBridge={updateProjector:function(s){"
             "window.states.push(s);return true;}};window.report=function(){return window.states;};"_s),
         run(sarn::rendererRecordScript(SarnProjectorUpdate(state))),
         run(sarn::rendererRecordScript(SarnProjectorUpdate(fallback)))});
    EXPECT_EQ(page.results, (QJsonArray{returned(true), returned(true)}));
    const QJsonArray states = page.report.toArray();
    ASSERT_EQ(states.size(), 2);
    EXPECT_EQ(states.at(0).toObject(), state.jsonObject());
    // A state JSON cannot hold still reaches the page, as the fixed state with projection off.
    const QJsonObject sentFallback = states.at(1).toObject();
    EXPECT_EQ(sentFallback.value(u"mode"_s), false);
    EXPECT_EQ(sentFallback.value(u"surfaces"_s), QJsonArray());
    // A missing key would read as undefined, for which isNull() is false, so the key must be
    // present and hold null.
    EXPECT_TRUE(sentFallback.value(u"canvasAspectRatio"_s).isNull());
}
