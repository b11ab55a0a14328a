// The displays the mirror can be cast to: their identifiers, which screens are offered against
// the editor's, and what each row says.
#include <projection/castdisplayoption.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace castdisplayoption_test {

// Builds a description without a real display, so the tests run on any machine. The name stands
// for the connector; leaving it empty makes an unnamed screen.
SarnScreenDescription screen(const QString &name, const QRect &geometry, double ratio = 1,
                             const QString &model = {})
{
    SarnScreenDescription made;
    made.name = name;
    made.model = model;
    made.geometry = geometry;
    // Moves only the top edge down by 32, so the usable area is that much shorter than the
    // geometry and the two cannot be mixed up unnoticed.
    made.availableGeometry = geometry.adjusted(0, 32, 0, 0);
    made.devicePixelRatio = ratio;
    return made;
}

TEST(CastDisplayOption, IsNamedByItsConnectorElseByItsFrameAndScale)
{
    EXPECT_EQ(sarn::castDisplayID(screen(u"HDMI-1"_s, {0, 0, 1920, 1080})), u"screen-HDMI-1"_s);
    // Without a name the identifier is x, y, width, height and the scale with two decimals, so 2
    // becomes "2.00".
    EXPECT_EQ(sarn::castDisplayID(screen({}, {0, 0, 1920, 1080}, 2)),
              u"frame-0-0-1920-1080-2.00"_s);
    // The double hyphen is the separator followed by the minus sign of x = -1280.
    EXPECT_EQ(sarn::castDisplayID(screen({}, {-1280, 0, 1280, 800}, 1.25)),
              u"frame--1280-0-1280-800-1.25"_s);
}

TEST(CastDisplayOption, OffersEveryScreenButTheEditorsAndThoseMirroringIt)
{
    const SarnScreenDescription builtIn = screen(u"eDP-1"_s, {0, 0, 1512, 982}, 2);
    const SarnScreenDescription external = screen(u"HDMI-1"_s, {1512, 0, 1920, 1080});
    // Has the built-in display's geometry but no name, so their identifiers differ. Only the equal
    // frame shows that it mirrors the editor's screen.
    const SarnScreenDescription unnamed = screen({}, {0, 0, 1512, 982}, 2);
    const SarnScreenDescription unnamedElsewhere = screen({}, {3432, 0, 1280, 1024});
    // Without a reference nothing can be excluded by comparison: two displays are both offered,
    // but a single one is not.
    const struct
    {
        const char *name;
        QList<SarnScreenDescription> screens;
        std::optional<SarnScreenDescription> reference;
        QList<SarnScreenDescription> offered;
    } cases[] = {
        {"two displays, the editor on the built-in one", {builtIn, external}, builtIn, {external}},
        {"the editor on the external one", {builtIn, external}, external, {builtIn}},
        {"one display", {builtIn}, builtIn, {}},
        {"a display mirroring the editor's", {builtIn, unnamed}, builtIn, {}},
        {"an unnamed display elsewhere", {builtIn, unnamedElsewhere}, builtIn, {unnamedElsewhere}},
        {"no reference, two displays", {builtIn, external}, std::nullopt, {builtIn, external}},
        {"no reference, one display", {builtIn}, std::nullopt, {}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(sarn::castCandidateScreens(entry.screens, entry.reference), entry.offered);
    }
}

TEST(CastDisplayOption, RowsSayTheModelAndConnectorOrTheirPlaceAndThePixelSize)
{
    // The second line is the geometry times the scale: 1512 x 982 at 2 gives 3024 x 1964, and 1280
    // x 800 at 1.5 gives 1920 x 1200. "Display 2" is the unnamed screen's place in the list,
    // counted from one.
    const QList<SarnCastDisplayOption> options = sarn::castDisplayOptions({
        screen(u"HDMI-1"_s, {0, 0, 1920, 1080}, 1, u"U2720Q"_s),
        screen({}, {1920, 0, 1512, 982}, 2),
        screen(u"DP-2"_s, {0, 0, 1280, 800}, 1.5),
    });
    const QList<SarnCastDisplayOption> expected{
        {u"screen-HDMI-1"_s, u"U2720Q (HDMI-1)"_s, u"1920 x 1080"_s},
        {u"frame-1920-0-1512-982-2.00"_s, u"Display 2"_s, u"3024 x 1964"_s},
        {u"screen-DP-2"_s, u"DP-2"_s, u"1920 x 1200"_s},
    };
    EXPECT_EQ(options, expected);
}

} // namespace castdisplayoption_test
