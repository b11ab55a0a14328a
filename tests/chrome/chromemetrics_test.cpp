/*
 * Pins down the figures behind the chrome's look, then shows that the QML built on them loads.
 * Most tests call a plain function with chosen inputs and compare its result with a table of
 * literal numbers, so changing a constant there means changing the row here. The last two tests
 * start a QML engine instead, which needs the plugin imported below and the resource import path
 * added before any component is created. One of them also swaps the process-wide message handler,
 * which reports into a list at file scope and must be put back afterwards.
 */
#include <chrome/chromemetrics.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <ostream>

// The chrome module, once for the whole program.
Q_IMPORT_QML_PLUGIN(Sarn_ChromePlugin)

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes doubles so that the tests can write plain literals; QColor::fromRgbF wants floats, hence
// the explicit narrowing.
QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

} // namespace

TEST(GlassPanel, raisesItsOpacityByTheHighlightButNeverAboveOne)
{
    EXPECT_DOUBLE_EQ(sarn::glassPanelOpacity(0.58, false), 0.58);
    // The highlight adds 0.06: 0.58 becomes 0.64, and 0.97 would become 1.03, so the next line
    // expects it held at 1.
    EXPECT_NEAR(sarn::glassPanelOpacity(0.58, true), 0.64, 1e-12);
    EXPECT_DOUBLE_EQ(sarn::glassPanelOpacity(0.97, true), 1.0);
}

TEST(GlassPanel, usesEffectsOnlyOnAHardwareSceneGraphOfACurrentRuntime)
{
    // The other expectations pass the legacy flag by hand; this one checks that the runtime the
    // tests run on does not count as legacy.
    EXPECT_FALSE(SarnRuntimeCompatibility::isLegacyRuntime());
    EXPECT_TRUE(sarn::glassUsesEffects(QSGRendererInterface::OpenGL, false));
    EXPECT_TRUE(sarn::glassUsesEffects(QSGRendererInterface::Vulkan, false));
    EXPECT_FALSE(sarn::glassUsesEffects(QSGRendererInterface::Software, false));
    EXPECT_FALSE(sarn::glassUsesEffects(QSGRendererInterface::Unknown, false));
    // OpenGL passes above, so here the legacy flag alone turns the effects off.
    EXPECT_FALSE(sarn::glassUsesEffects(QSGRendererInterface::OpenGL, true));
}

TEST(PanelChrome, surfaceColoursAreTwoOpaqueColoursFromTheTable)
{
    const QColor &dark = SarnPanelChrome::surfaceColor(true);
    const QColor &light = SarnPanelChrome::surfaceColor(false);
    EXPECT_NE(dark, light);
    // Comparing addresses shows that a second call hands out the same stored colour rather than a
    // fresh one.
    EXPECT_EQ(&dark, &SarnPanelChrome::surfaceColor(true));
    const struct
    {
        // A reference, which is sound because surfaceColor returns colours that outlive the table.
        const QColor &color;
        double r, g, b;
    } rows[] = {{dark, 0.075, 0.075, 0.08}, {light, 0.965, 0.962, 0.95}};
    for (const auto &row : rows) {
        EXPECT_EQ(row.color.spec(), QColor::Rgb);
        // QColor keeps a channel in 16 bits, about 0.000015 a step, so the literals come back only
        // approximately. An alpha of one is stored exactly and is compared exactly.
        EXPECT_NEAR(row.color.redF(), row.r, 1e-4);
        EXPECT_NEAR(row.color.greenF(), row.g, 1e-4);
        EXPECT_NEAR(row.color.blueF(), row.b, 1e-4);
        EXPECT_EQ(row.color.alphaF(), 1.0f);
    }
}

TEST(PanelChrome, materialPanelFillsPlainlyOnlyOnALegacyRuntime)
{
    const QColor white = sarn::materialPanelColor(true, true, 0.1);
    EXPECT_EQ(white.rgb(), QColor(Qt::white).rgb());
    EXPECT_NEAR(white.alphaF(), 0.1, 1e-3);
    const QColor black = sarn::materialPanelColor(true, false, 0.055);
    EXPECT_EQ(black.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(black.alphaF(), 0.055, 1e-3);
    // Off a legacy runtime neither the dark flag nor the opacity counts here: both differ between
    // these two calls and the colour is still the same.
    EXPECT_EQ(sarn::materialPanelColor(false, true, 0.1),
              sarn::materialPanelColor(false, false, 0.9));
}

TEST(PanelTopScrollBlur, fadesFromThePanelColourToFullyTransparent)
{
    const QColor material = sarn::glassMaterialColor(sarnHudWindowMaterial, true);
    for (bool dark : {true, false}) {
        const QColor panel = SarnPanelChrome::surfaceColor(dark);
        const auto stops = sarn::panelTopScrollBlurStops(panel, material, dark);
        ASSERT_GE(stops.size(), 12);
        EXPECT_EQ(stops.front().location, 0.0);
        EXPECT_EQ(stops.front().color.rgb(), panel.rgb());
        // The first stop may be weaker than the panel, because the mask also lowers the alpha
        // there; only its hue has to match exactly.
        EXPECT_LE(stops.front().color.alphaF(), panel.alphaF());
        EXPECT_EQ(stops.back().location, 1.0);
        EXPECT_EQ(stops.back().color.alphaF(), 0.0f);
        for (qsizetype i = 1; i < stops.size(); ++i) {
            // Locations must rise strictly, so two stops may not share a place, while equal alphas
            // side by side are allowed. The small slack below absorbs rounding.
            EXPECT_GT(stops[i].location, stops[i - 1].location);
            EXPECT_LE(stops[i].color.alphaF(), stops[i - 1].color.alphaF() + 1e-6);
        }
    }
}

TEST(PanelTopScrollBlur, masksTheLayersAsOneGroup)
{
    // At 0.5 (dark): panel 0.82 over the material at 0.62, then the mask's 0.77.
    const QColor panel = rgba(0, 0, 1, 1);
    // Pure blue over pure red makes the blue channel of the result read directly as the panel's
    // share of the mixture.
    const QColor material = rgba(1, 0, 0, 1);
    const auto stops = sarn::panelTopScrollBlurStops(panel, material, true);
    // The comparison is exact, so the stops must include one at precisely 0.5; a resampled list
    // without it fails the assertion below.
    const auto middle = std::find_if(stops.begin(), stops.end(),
                                     [](const SarnGradientStop &s) { return s.location == 0.5; });
    ASSERT_NE(middle, stops.end());
    // The panel covers 0.82 and the material fills 0.62 of the remaining 0.18, together 0.9316.
    const double layered = 0.82 + 0.62 * (1 - 0.82);
    // The mask falls from 0.92 to 0.62 over a stretch of 0.24, and 0.5 lies 0.1 into it: 0.92 -
    // 0.125 = 0.795. The expected alpha is therefore about 0.7406.
    const double mask = 0.92 + (0.62 - 0.92) * (0.1 / 0.24);
    EXPECT_NEAR(middle->color.alphaF(), layered * mask, 1e-3);
    // The mask scales alpha alone, so it does not enter the hue: 0.82 / 0.9316 is about 0.880.
    EXPECT_NEAR(middle->color.blueF(), 0.82 / layered, 2e-3);
}

// One row of the pill table: the inputs first, then the expected figures, which are not looked at
// when the pill is hidden.
struct PillCase
{
    const char *name;
    std::optional<qint64> cost;
    double height;
    std::optional<double> minWidth;
    std::optional<double> textSize;
    bool isVisible;
    double minimumWidth;
    double expectedTextSize;
    double padding;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PillCase. Without it a failure would print the row as raw bytes.
void PrintTo(const PillCase &row, std::ostream *out)
{
    *out << row.name;
}

class CreditCostPill : public testing::TestWithParam<PillCase>
{};

TEST_P(CreditCostPill, sizesItselfFromItsHeight)
{
    const PillCase &row = GetParam();
    const auto m =
        sarn::creditCostPillMetrics(row.cost, row.height, 14, row.minWidth, row.textSize, false);
    ASSERT_EQ(m.isVisible, row.isVisible);
    if (!row.isVisible)
        return;
    EXPECT_NEAR(m.minimumWidth, row.minimumWidth, 1e-9);
    EXPECT_NEAR(m.textSize, row.expectedTextSize, 1e-9);
    EXPECT_NEAR(m.horizontalPadding, row.padding, 1e-9);
    // The icon is 14 wide and keeps the coins' 17 to 16 shape, so its height is about 13.18
    // whatever the pill's height.
    EXPECT_NEAR(m.iconHeight, 14.0 * 16 / 17, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreditCostPill,
    testing::Values(PillCase{"absent", std::nullopt, 40, {}, {}, false, 0, 0, 0},
                    PillCase{"zero", 0, 40, {}, {}, false, 0, 0, 0},
                    PillCase{"negative", -3, 40, {}, {}, false, 0, 0, 0},
                    PillCase{"height24", 5, 24, {}, {}, true, 46, 10, 8},
                    PillCase{"height40", 5, 40, {}, {}, true, 62.4, 12.8, 10.4},
                    PillCase{"smallTextBound", 5, 31.25, {}, {}, true, 48.75, 10, 8.125},
                    PillCase{"largeTextBound", 5, 40.625, {}, {}, true, 63.375, 13, 10.5625},
                    PillCase{"between", 5, 35, {}, {}, true, 54.6, 11.2, 9.1},
                    PillCase{"updateCard", 5, 24, 54.0, 12.0, true, 54, 12, 8}),
    [](const testing::TestParamInfo<PillCase> &row) { return std::string(row.param.name); });

TEST(CreditCostPill, readsTheCostAsDigitsAndCredits)
{
    const auto one = sarn::creditCostPillMetrics(1, 40, 14, {}, {}, false);
    EXPECT_EQ(one.text, u"1"_s);
    // The label keeps the plural for one credit, and the digits below carry no group separators.
    EXPECT_EQ(one.accessibilityLabel, u"1 credits"_s);
    EXPECT_EQ(sarn::creditCostPillMetrics(1234567, 40, 14, {}, {}, false).text, u"1234567"_s);
}

TEST(CreditCostPill, emphasisGrowsSlidesLeftAndDeepensTheShadow)
{
    const auto plain = sarn::creditCostPillMetrics(3, 40, 14, {}, {}, false);
    const auto emphasised = sarn::creditCostPillMetrics(3, 40, 14, {}, {}, true);
    EXPECT_EQ(plain.scale, 1);
    EXPECT_EQ(emphasised.scale, 1.035);
    // The offset is compared as a difference: emphasis puts the pill 2 further left, wherever the
    // plain one stands.
    EXPECT_EQ(plain.offsetX - emphasised.offsetX, 2);
    EXPECT_EQ((std::array{plain.strokeOpacity, plain.shadowOpacity, plain.shadowRadius,
                          plain.shadowOffsetY}),
              (std::array{0.1, 0.1, 5.0, 3.0}));
    EXPECT_EQ((std::array{emphasised.strokeOpacity, emphasised.shadowOpacity,
                          emphasised.shadowRadius, emphasised.shadowOffsetY}),
              (std::array{0.18, 0.18, 9.0, 5.0}));
}

TEST(GlassIconButton, keepsItsMarkersReadableAtEverySize)
{
    const struct
    {
        // At 100 the dot is 0.17, the badge 0.31 and the inset 0.06 of the size. At 42 the dot
        // would be 7.14 and the badge 13.02, so their lower bounds 7.5 and 14 hold, while the
        // inset is already 2.52, just above its bound of 2.5.
        double size, dot, badge, checkmark, dotInset;
    } rows[] = {{20, 7.5, 14, 6.5, 2.5}, {42, 7.5, 14, 6.5, 2.52}, {100, 17, 31, 9.86, 6}};
    for (const auto &row : rows) {
        const auto m = sarn::glassIconButtonMetrics(row.size, false, true);
        EXPECT_NEAR(m.statusDotDiameter, row.dot, 1e-9) << row.size;
        EXPECT_NEAR(m.badgeDiameter, row.badge, 1e-9) << row.size;
        EXPECT_NEAR(m.checkmarkSize, row.checkmark, 1e-9) << row.size;
        EXPECT_NEAR(m.statusDotInset, row.dotInset, 1e-9) << row.size;
        EXPECT_NEAR(m.badgeInset, row.dotInset - 1, 1e-9) << row.size;
        EXPECT_EQ(m.symbolSize, 15) << row.size;
    }
}

// Between the dark and light rows only the shadow's opacity differs; the other figures depend on
// hovering alone.
TEST(GlassIconButton, hoverStrengthensEveryLayerOfTheDisc)
{
    const struct
    {
        bool hovering, dark;
        double fill, tint, stroke, radius, y, shadow;
    } rows[] = {{false, true, 0.06, 0.09, 0.16, 8, 4, 0.18},
                {true, true, 0.12, 0.18, 0.28, 14, 8, 0.30},
                {false, false, 0.06, 0.09, 0.16, 8, 4, 0.08},
                {true, false, 0.12, 0.18, 0.28, 14, 8, 0.16}};
    for (const auto &row : rows) {
        const auto m = sarn::glassIconButtonMetrics(42, row.hovering, row.dark);
        EXPECT_EQ((std::array{m.fillOpacity, m.tintOpacity, m.strokeOpacity, m.shadowRadius,
                              m.shadowOffsetY, m.shadowOpacity}),
                  (std::array{row.fill, row.tint, row.stroke, row.radius, row.y, row.shadow}))
            << row.hovering << row.dark;
    }
    EXPECT_EQ(sarn::glassIconButtonMetrics(42, false, true).markerRingColor, rgba(0, 0, 0, 0.58));
    EXPECT_EQ(sarn::glassIconButtonMetrics(42, false, false).markerRingColor, rgba(1, 1, 1, 0.9));
}

TEST(GlassIconButton, takesClicksOnlyInsideItsCircle)
{
    EXPECT_TRUE(sarn::glassIconButtonHitContains(42, {21, 21}));
    // The circle has centre (21, 21) and radius 21, so this point lies exactly on the edge and
    // counts as inside. (2, 2) is about 26.9 from the centre and misses although it is within the
    // square.
    EXPECT_TRUE(sarn::glassIconButtonHitContains(42, {0, 21}));
    EXPECT_FALSE(sarn::glassIconButtonHitContains(42, {2, 2}));
    EXPECT_FALSE(sarn::glassIconButtonHitContains(42, {41, 41}));
    // A button without size takes no click, not even at its centre.
    EXPECT_FALSE(sarn::glassIconButtonHitContains(0, {0, 0}));
}

TEST(CoinsGlyph, fitsTwoCoinsAtSeventeenToSixteen)
{
    // The height limits this box, so the frame is 17 by 16 and the centres are measured within the
    // frame, from its middle (8.5, 8), not within the 34 wide box. The other figures are shares of
    // the height, such as 0.16 * 16 = 2.56 for the line.
    const auto g = sarn::coinsGlyphGeometry({34, 16});
    EXPECT_EQ(g.frame, QSizeF(17, 16));
    EXPECT_NEAR(g.lineWidth, 2.56, 1e-9);
    EXPECT_NEAR(g.firstDiameter, 11.52, 1e-9);
    EXPECT_NEAR(g.secondDiameter, 12.48, 1e-9);
    EXPECT_NEAR(g.firstCentre.x(), 8.5 + 3.68, 1e-9);
    EXPECT_NEAR(g.firstCentre.y(), 8 - 2.88, 1e-9);
    EXPECT_NEAR(g.secondCentre.x(), 8.5 - 2.56, 1e-9);
    EXPECT_NEAR(g.secondCentre.y(), 8 + 2.24, 1e-9);

    // Here the width is the limit and the height becomes 8. A line of 0.16 * 8 = 1.28 would be too
    // thin, so 1.4 is the least.
    const auto narrow = sarn::coinsGlyphGeometry({8.5, 40});
    EXPECT_EQ(narrow.frame, QSizeF(8.5, 8));
    EXPECT_EQ(narrow.lineWidth, 1.4);
}

TEST(ChromeSprings, standInForTheSpringsWithTheirResponse)
{
    EXPECT_EQ(sarn::springStandInDuration(TactileGlassButtonStyle::spring()), 240);
    EXPECT_EQ(sarn::springStandInDuration(sarn::creditCostPillSpring()), 330);
    EXPECT_EQ(TactileGlassButtonStyle().scale(true), 0.94);
    EXPECT_EQ(TactileGlassButtonStyle{0.9}.scale(true), 0.9);
    EXPECT_EQ(TactileGlassButtonStyle().scale(false), 1);
}

namespace {

// At file scope because a Qt message handler is a plain function pointer and cannot carry state of
// its own.
QStringList capturedWarnings;

void captureMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings and anything graver are kept; debug and info messages are dropped.
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings.append(message);
}

} // namespace

TEST(ChromeModule, instantiatesEveryComponentWithoutWarnings)
{
    const char *const components[] = {
        "ChromeSpringAnimation", "GlassBackground",        "GlassPanelBackground",
        "HomeWindowControlPill", "LiquidGlassIconButton",  "SarnCoinsGlyph",
        "SarnCreditCostPill",    "SarnPanelTopScrollBlur", "SymbolImage",
        "TactileGlassButton",    "WindowControlCluster",   "WindowDragRegion",
        "WindowHoverDragRegion"};
    QQmlEngine engine;
    // The module's files are compiled into resources under this path, and the import of
    // Sarn.Chrome below is resolved there.
    engine.addImportPath(u"qrc:/qt/qml"_s);
    capturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    for (const char *name : components) {
        QQmlComponent component(&engine);
        // The source is given inline, and the made-up address carries the component's name, so a
        // captured warning tells which one caused it.
        component.setData("import QtQuick\nimport Sarn.Chrome\n" + QByteArray(name) + " {}\n",
                          QUrl(u"qrc:/chrome_test/"_s + QString::fromLatin1(name) + u".qml"_s));
        std::unique_ptr<QObject> object(component.create());
        // An expectation rather than an assertion: returning here would leave captureMessages
        // installed and the remaining components untried.
        EXPECT_NE(object, nullptr) << name << ": " << component.errorString().toStdString();
    }
    // Restored before the check, so neither its output nor the engine's teardown goes into the
    // list.
    qInstallMessageHandler(previous);
    EXPECT_EQ(capturedWarnings, QStringList());
}

TEST(ChromeModule, givesQmlThePillMetricsForLooseInputs)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Sarn.Chrome\nSarnCreditCostPill { cost: 7; "
                      "pillHeight: 24 }\n",
                      QUrl(u"qrc:/chrome_test/pill.qml"_s));
    std::unique_ptr<QObject> pill(component.create());
    ASSERT_NE(pill, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(pill->property("implicitHeight").toDouble(), 24);
    // Only a lower bound, because 46 is the pill's minimum width and its content may need more.
    EXPECT_GE(pill->property("implicitWidth").toDouble(), 46);
    // An invalid QVariant reaches QML as undefined. The pill must take that as no cost and give up
    // its width as well as hide, so that a layout leaves no gap.
    pill->setProperty("cost", QVariant());
    EXPECT_EQ(pill->property("implicitWidth").toDouble(), 0);
    EXPECT_FALSE(pill->property("visible").toBool());
}
