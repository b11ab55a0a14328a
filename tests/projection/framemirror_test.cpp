// The frame mirror's shape and state: the ratio it keeps, its least and its opening sizes, where
// its frame may sit on a screen, the ratio of the mirrored frame, and the state's update and
// reset.
#include <projection/framemirrorgeometry.h>
#include <projection/framemirrorstate.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace framemirror_test {

constexpr double sixteenByNine = 16.0 / 9.0;

TEST(FrameMirrorGeometry, StoresAFiniteRatioAboveZeroWithinItsLimitsAndAnyOtherAs16By9)
{
    const struct
    {
        double given;
        double stored;
    } cases[] = {
        {0.01, 0.05},
        {25, 20},
        {2.5, 2.5},
        {0, sixteenByNine},
        {-1, sixteenByNine},
        {std::numeric_limits<double>::infinity(), sixteenByNine},
        {std::numeric_limits<double>::quiet_NaN(), sixteenByNine},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.given);
        EXPECT_DOUBLE_EQ(sarn::frameMirrorStoredAspectRatio(entry.given), entry.stored);
    }
}

TEST(FrameMirrorGeometry, TheLeastContentSizeHasALongSideOf260)
{
    const struct
    {
        double ratio;
        QSizeF size;
    } cases[] = {
        {2, {260, 130}}, {0.5, {130, 260}}, {0.01, {13, 260}}, {30, {260, 13}}, {1, {260, 260}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.ratio);
        EXPECT_EQ(sarn::frameMirrorMinimumContentSize(entry.ratio), entry.size);
    }
}

TEST(FrameMirrorGeometry, OpensAtThePreferredLongSideWithinTheScreenAndNeverScaledUp)
{
    const struct
    {
        std::optional<QRectF> visible;
        double ratio;
        double preferred;
        QSizeF size;
    } cases[] = {
        {QRectF(0, 0, 1440, 875), sixteenByNine, 800, {800, 450}},
        {QRectF(0, 0, 1440, 700), 0.5, 800, {322, 644}},
        {std::nullopt, 0.05, 800, {37.2, 744}},
        // A ratio above 20 is taken as 20.
        {QRectF(0, 0, 2560, 1440), 40, 800, {800, 40}},
        // The long side is at least 280.
        {QRectF(0, 0, 2560, 1440), 1, 100, {280, 280}},
        // A tiny screen still leaves 360 x 280.
        {QRectF(0, 0, 200, 200), 1, 800, {280, 280}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.ratio);
        const QSizeF size =
            sarn::frameMirrorFittedContentSize(entry.visible, entry.ratio, entry.preferred);
        EXPECT_NEAR(size.width(), entry.size.width(), 1e-9);
        EXPECT_NEAR(size.height(), entry.size.height(), 1e-9);
    }
}

TEST(FrameMirrorGeometry, KeepsItsFrameTwentyInsideTheScreensUsableArea)
{
    const QRectF area(100, 50, 1000, 700);
    const struct
    {
        QRectF frame;
        QPointF origin;
    } cases[] = {
        // Inside already: unchanged.
        {{300, 200, 400, 300}, {300, 200}},
        // Near the left and the top edges: 20 inside.
        {{90, 40, 400, 300}, {120, 70}},
        // Near the right and the bottom edges.
        {{900, 600, 400, 300}, {680, 430}},
        // Larger than the area: 20 left of the right edge and 20 below the top.
        {{0, 0, 1200, 900}, {-120, 70}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.frame.x());
        const QRectF clamped = sarn::frameMirrorClampedFrame(entry.frame, area);
        EXPECT_EQ(clamped.topLeft(), entry.origin);
        EXPECT_EQ(clamped.size(), entry.frame.size());
    }
    EXPECT_EQ(sarn::frameMirrorClampedFrame(QRectF(-5, -5, 10, 10), std::nullopt),
              QRectF(-5, -5, 10, 10));
}

TEST(FrameMirrorGeometry, TheMirroredRatioIsTheCanvasesElseTheRenderSizesElseTheDocuments)
{
    const struct
    {
        const char *name;
        std::optional<double> document;
        std::optional<double> preview;
        std::optional<QSizeF> custom;
        std::optional<QSizeF> measured;
        double ratio;
    } cases[] = {
        {"no document, nothing measured", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         sixteenByNine},
        {"the document's own", 0.8, std::nullopt, std::nullopt, std::nullopt, 0.8},
        {"the canvas's first", 0.8, 2.0, QSizeF(300, 100), QSizeF(100, 100), 2.0},
        {"a custom size of 3000 x 100, limited", 0.8, std::nullopt, QSizeF(3000, 100), std::nullopt,
         20},
        {"the measured size", 0.8, std::nullopt, std::nullopt, QSizeF(640, 480), 640.0 / 480},
        {"a measured height below 1 counts as 1", 0.8, std::nullopt, std::nullopt, QSizeF(0.5, 0.2),
         0.5},
        {"an unusable ratio falls back unlimited", 0.01, -1.0, std::nullopt, std::nullopt, 0.01},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_DOUBLE_EQ(sarn::frameMirrorAspectRatio(entry.document, entry.preview, entry.custom,
                                                      entry.measured),
                         entry.ratio);
    }
}

TEST(FrameMirrorState, UpdatesLimitTheRatioAndResetKeepsNothingOfTheDocumentButTheGrid)
{
    SarnFrameMirrorState state;
    EXPECT_EQ(state.title(), u"Sarn Frame"_s);
    EXPECT_DOUBLE_EQ(state.aspectRatio(), sixteenByNine);
    // The grid is hidden at first: margin 3 %, opacity 40 %, one column and one row.
    EXPECT_EQ(state.grid(), (SarnFrameMirrorGrid{false, 3, 40, 1, 1}));

    int titles = 0;
    int ratios = 0;
    int grids = 0;
    QObject::connect(&state, &SarnFrameMirrorState::titleChanged, [&] { ++titles; });
    QObject::connect(&state, &SarnFrameMirrorState::aspectRatioChanged, [&] { ++ratios; });
    QObject::connect(&state, &SarnFrameMirrorState::gridChanged, [&] { ++grids; });
    const SarnRenderResolution custom(SarnRenderResolution::Mode::Custom, 1600, 400, true);
    const SarnFrameMirrorGrid shown{true, 5, 60, 3, 2};
    state.update(u"Poster Frame"_s, 40, custom, shown);
    EXPECT_EQ(state.title(), u"Poster Frame"_s);
    EXPECT_DOUBLE_EQ(state.aspectRatio(), 20);
    EXPECT_EQ(state.renderResolution(), custom);
    EXPECT_EQ(state.grid(), shown);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(ratios, 1);
    EXPECT_EQ(grids, 1);

    // The same values again tell nobody.
    state.update(u"Poster Frame"_s, 25, custom, shown);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(ratios, 1);
    EXPECT_EQ(grids, 1);

    // A custom size is scaled into the window from its top-left corner.
    state.setViewWidth(800);
    state.setViewHeight(400);
    EXPECT_DOUBLE_EQ(state.renderScale() * state.renderWidth(), 800);
    EXPECT_LE(state.renderScale() * state.renderHeight(), 400);

    state.reset();
    EXPECT_EQ(state.title(), u"Sarn Frame"_s);
    EXPECT_DOUBLE_EQ(state.aspectRatio(), sixteenByNine);
    EXPECT_EQ(state.renderResolution(), SarnRenderResolution::defaultValue());
    EXPECT_EQ(state.grid(), shown);
    EXPECT_EQ(grids, 1);
    // Automatic: the page is as large as the window.
    EXPECT_DOUBLE_EQ(state.renderWidth(), 800);
    EXPECT_DOUBLE_EQ(state.renderHeight(), 400);
    EXPECT_DOUBLE_EQ(state.renderScale(), 1);
}

} // namespace framemirror_test
