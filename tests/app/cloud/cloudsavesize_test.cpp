// The cover a cloud save asks of the canvas, and the ratio it stores with the item: from the
// selected ratio, the document's, a free canvas's measured size or a custom render size.
#include <app/cloud/cloudsavesize.h>
#include <document/sarndocument.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(AccountCoverSize, keepsTheLongerSideAt960AndRaisesTinyRatios)
{
    // The longer side is 960 and the other follows from the ratio: 9:16 gives 960 * 9 / 16 = 540
    // wide. At 1000 the height is 960 / 1000 = 0.96 and must come out as 1, not 0. At 0.001 the
    // width would be 0.96 too, but 10 is expected, so the ratio is raised to about 0.01 first. No
    // ratio gives no size.
    const struct
    {
        std::optional<double> ratio;
        std::optional<SarnRenderSize> size;
    } cases[] = {
        {16.0 / 9.0, SarnRenderSize{960, 540}}, {9.0 / 16.0, SarnRenderSize{540, 960}},
        {1.0, SarnRenderSize{960, 960}},        {0.001, SarnRenderSize{10, 960}},
        {1000.0, SarnRenderSize{960, 1}},       {std::nullopt, std::nullopt},
    };
    for (const auto &row : cases) {
        // -1 stands for the missing ratio in the trace.
        SCOPED_TRACE(row.ratio.value_or(-1));
        EXPECT_EQ(sarn::accountCoverSize(row.ratio), row.size);
    }
}

TEST(AccountCoverSize, followsTheCanvasRatioACustomSizeOrAFreeCanvasMeasurement)
{
    // Settings keep a pointer to this document, so it has to outlive the table of cases. Its 1:1
    // differs from the other ratios below, which shows when it is the one used.
    SarnDocument document =
        SarnDocument::fromData(R"({"code": "", "ratio": "1:1"})", QUrl(u"file:///tmp/t.sarn"_s),
                               SarnDocumentSource::local());
    const auto settingsWith = [&](std::optional<QString> selected,
                                  std::optional<SarnRenderSize> measured,
                                  SarnRenderResolution resolution) {
        SarnMainWindowSettings settings;
        settings.document.currentDocument = &document;
        settings.document.selectedAspectRatio = selected;
        settings.view.measuredRenderSize = measured;
        settings.view.selectedRenderResolution = resolution;
        return settings;
    };
    const SarnRenderResolution automatic = SarnRenderResolution::defaultValue();
    const SarnRenderResolution custom = automatic.custom(4000, 3000, false, u"4:3"_s);
    // A custom size sets the cover unscaled, yet the stored ratio still follows the document's 1:1
    // unless the canvas is free. An unmeasured free canvas gives neither value and doesn't fall
    // back to 1:1.
    const struct
    {
        const char *name;
        SarnMainWindowSettings settings;
        std::optional<SarnRenderSize> cover;
        std::optional<double> uploadRatio;
    } cases[] = {
        {"the selected ratio", settingsWith(u"16:9"_s, std::nullopt, automatic),
         SarnRenderSize{960, 540}, 16.0 / 9.0},
        {"a free canvas, measured", settingsWith(u"free"_s, SarnRenderSize{800, 1600}, automatic),
         SarnRenderSize{480, 960}, 0.5},
        {"a free canvas, not measured", settingsWith(u"free"_s, std::nullopt, automatic),
         std::nullopt, std::nullopt},
        {"a custom size as it is", settingsWith(std::nullopt, std::nullopt, custom),
         SarnRenderSize{4000, 3000}, 1.0},
        {"a custom size on a free canvas", settingsWith(u"free"_s, std::nullopt, custom),
         SarnRenderSize{4000, 3000}, 4000.0 / 3000.0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sarn::accountCoverOutputSize(row.settings), row.cover);
        // Compares doubles exactly, hence expected ratios written as divisions.
        EXPECT_EQ(sarn::accountUploadAspectRatio(row.settings), row.uploadRatio);
    }
}
