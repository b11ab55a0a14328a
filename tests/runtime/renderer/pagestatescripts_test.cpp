#include "pagesandbox.h"

#include <runtime/renderer/pagestatescripts.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct GridCase
{
    const char *name;
    RendererGridSettings settings;
    QJsonObject marked;
};

void PrintTo(const GridCase &row, std::ostream *out)
{
    *out << row.name;
}

class GridMark : public PageScripts, public ::testing::WithParamInterface<GridCase>
{};

// The root's mark, and how many elements the grid's scripts added to the page: the window draws
// the grid over the canvas, so the page's picture never holds it.
const QString gridReport =
    u"window.elementsBefore=document.querySelectorAll(\"*\").length;"
    "window.report=function(){return {state:document.documentElement.dataset.sarnNativeGrid,"
    "added:document.querySelectorAll(\"*\").length-window.elementsBefore};};"_s;

RendererGridSettings grid(bool visible, double margin, double opacity, qint64 columns, qint64 rows)
{
    return {visible, margin, opacity, columns, rows};
}

} // namespace

TEST_P(GridMark, isMarkedOnTheRootAndNeverDrawnInThePage)
{
    const PageRun page = inPage({act(gridReport), run(sarn::gridScript(grid(true, 3, 40, 1, 1))),
                                 run(sarn::gridScript(GetParam().settings))});
    EXPECT_EQ(page.report.toObject(), GetParam().marked);
}

INSTANTIATE_TEST_SUITE_P(Settings, GridMark,
                         ::testing::Values(GridCase{"beyond every limit",
                                                    grid(true, 50, 250, 0, 30),
                                                    {{u"state"_s, u"visible"_s}, {u"added"_s, 0}}},
                                           GridCase{"three columns without margin",
                                                    grid(true, 0, 40, 3, 1),
                                                    {{u"state"_s, u"visible"_s}, {u"added"_s, 0}}},
                                           GridCase{"hidden",
                                                    grid(false, 3, 40, 2, 2),
                                                    {{u"state"_s, u"hidden"_s}, {u"added"_s, 0}}}));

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
    const PageRun withRatio = inPage({act(u"window.frame=addPreviewFrame();"_s + report),
                                      run(sarn::renderSettingsScript(custom))});
    EXPECT_EQ(withRatio.report.toObject(),
              (QJsonObject{{u"settings"_s, QJsonObject{{u"mode"_s, u"custom"_s},
                                                       {u"width"_s, 1920},
                                                       {u"height"_s, 1080},
                                                       {u"devicePixelRatio"_s, 2}}},
                           {u"ratio"_s, u"2"_s}}));
    EXPECT_TRUE(sarn::renderSettingsLiteral(custom).contains(u"devicePixelRatio:2.0000"_s));
    EXPECT_TRUE(withRatio.events.contains(
        QJsonObject{{u"target"_s, u"frame"_s}, {u"type"_s, u"resize"_s}}));

    const PageRun without =
        inPage({act(u"window.frame=addPreviewFrame();"_s + report),
                run(sarn::renderSettingsScript(custom)),
                run(sarn::renderSettingsScript(SarnRenderSettings::defaultValue()))});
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
    const QString setup =
        u"window.panel=document.createElement(\"div\");"
        "panel.className=\"sarn-overlay-panel-root\";document.body.appendChild(panel);"
        "panel.appendChild(document.createElement(\"div\"));"_s;
    const PageRun locked = inPage({act(setup + report), run(sarn::overlayEditingScript(false))});
    EXPECT_EQ(locked.report.toObject(),
              (QJsonObject{
                  {u"state"_s, u"locked"_s}, {u"locksHandles"_s, true}, {u"panelChildren"_s, 0}}));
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
    EXPECT_EQ(page.report.toArray(), (QJsonArray{u"auto"_s, u"light dark"_s}));
}

namespace {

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
    const QString observer = sarn::renderMetricsObserverScript();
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
