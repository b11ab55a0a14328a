/*
 * Exercises the edits on a projector state: switching modes, creating, duplicating, removing,
 * reordering and reshaping surfaces, and normalising colours, aspect ratio and inset. Most tests
 * build a state from a short comma-separated id list, apply an edit and compare the resulting id
 * order and the active surface. That order is significant, with new surfaces going to the front.
 * The helpers turn id texts into states and states back into id lists, so a whole arrangement can
 * be compared in one line.
 */
#include "projectorprinting.h"

#include <projection/projectorstate.h>

#include <gtest/gtest.h>

#include <limits>

// Named after the file, so files compiled together keep their helpers apart.
namespace projectorstate_test {

using namespace Qt::Literals::StringLiterals;
using Kind = SarnProjectorSurfaceKind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Keeps the list order, so comparing two results checks the arrangement as well as the membership.
QStringList ids(const SarnProjectorState &state)
{
    QStringList list;
    for (const SarnProjectorSurface &surface : state.surfaces)
        list << surface.id;
    return list;
}

QStringList split(const char *commaSeparated)
{
    // Skipping empty parts makes an empty text give an empty list; otherwise it would give one
    // surface with an empty id.
    return QString::fromUtf8(commaSeparated).split(u',', Qt::SkipEmptyParts);
}

// Surfaces built from "sarn-2,mask-1,…" in that list order, each with its own preset warp.
SarnProjectorState withSurfaces(const char *commaSeparated)
{
    SarnProjectorState state;
    // A fresh state already holds sarn-1, which would otherwise show up in each arrangement.
    state.surfaces.clear();
    for (const QString &id : split(commaSeparated)) {
        // An id without the mask prefix becomes a canvas surface, so a mistyped prefix is not
        // reported here.
        const bool isMask = id.startsWith(u"mask-");
        // The number is the text after the first dash, so "mask-12" gives mask 12. The factory
        // rebuilds the id from it, and numbers below one would come back as 1.
        state.surfaces << SarnProjectorSurface::ofKind(isMask ? Kind::Mask : Kind::Sarn,
                                                       id.section(u'-', 1).toLongLong());
    }
    // The first surface becomes active; tests that need another selection set it after this call.
    state.activeSurfaceID = state.surfaces.isEmpty() ? QString() : state.surfaces.first().id;
    return state;
}

// Returns a reference into the state's own list, so it must be used before the next edit to that
// state and never with a temporary one.
const SarnProjectorSurface &surface(const SarnProjectorState &state, const char *id)
{
    for (const SarnProjectorSurface &candidate : state.surfaces) {
        if (candidate.id == QString::fromUtf8(id))
            return candidate;
    }
    // Static, so that the reference returned after a failed lookup stays valid; the failure is
    // recorded without ending the test.
    static const SarnProjectorSurface none;
    ADD_FAILURE() << "no surface " << id;
    return none;
}

TEST(ProjectorState, startsWithProjectionOffAndOneFullCanvasSurface)
{
    const SarnProjectorState state;
    EXPECT_FALSE(state.mode);
    EXPECT_TRUE(state.handlesVisible);
    EXPECT_FALSE(state.wireframeMode);
    EXPECT_EQ(state.activeSurfaceID, u"sarn-1");
    EXPECT_EQ(state.canvasAspectRatio, std::nullopt);
    // Inside the range of 0.02 to 0.2 that setCanvasAspectRatio enforces, so setting a ratio
    // leaves this default alone.
    EXPECT_EQ(state.canvasInsetPercent, 0.075);
    ASSERT_EQ(state.surfaces.size(), 1);
    EXPECT_EQ(state.surfaces.first(),
              (SarnProjectorSurface{u"sarn-1"_s, u"Canvas 01"_s, 1, Kind::Sarn,
                                    SarnProjectorWarp::full(), std::nullopt}));
    EXPECT_EQ(SarnProjectorState::defaultState(), state);
}

// Enabling brings the handles back but leaves the wireframe as it was, while disabling also
// switches the wireframe off. Surfaces and selection survive the disable, which is why a copy is
// made before it.
TEST(ProjectorState, modeEditsSwitchProjectionHandlesAndWireframe)
{
    SarnProjectorState state;
    state.wireframeMode = true;
    state.handlesVisible = false;
    state.enableProjection();
    EXPECT_TRUE(state.mode);
    EXPECT_TRUE(state.handlesVisible);
    EXPECT_TRUE(state.wireframeMode) << "enabling keeps the wireframe";

    state.toggleHandles();
    state.toggleWireframe();
    EXPECT_FALSE(state.handlesVisible);
    EXPECT_FALSE(state.wireframeMode);

    state.createCopy();
    // Turns the wireframe on again, so that the false seen below comes from disableProjection and
    // not from the earlier toggle.
    state.toggleWireframe();
    state.toggleHandles();
    state.disableProjection();
    EXPECT_FALSE(state.mode);
    EXPECT_TRUE(state.handlesVisible);
    EXPECT_FALSE(state.wireframeMode);
    EXPECT_EQ(ids(state), split("sarn-2,sarn-1"));
    EXPECT_EQ(state.activeSurfaceID, u"sarn-2");
}

TEST(ProjectorState, enablingRefillsOnlyAnEmptyList)
{
    SarnProjectorState empty;
    empty.surfaces.clear();
    // Names a surface that does not exist; the refill has to replace this stale selection together
    // with the list.
    empty.activeSurfaceID = u"mask-9"_s;
    empty.enableProjection();
    EXPECT_EQ(ids(empty), split("sarn-1"));
    EXPECT_EQ(empty.activeSurfaceID, u"sarn-1");

    // Neither the list nor the selection is the default, so a refill that ran here by mistake
    // would show.
    SarnProjectorState busy = withSurfaces("mask-1,sarn-2");
    busy.activeSurfaceID = u"sarn-2"_s;
    busy.enableProjection();
    EXPECT_EQ(ids(busy), split("mask-1,sarn-2"));
    EXPECT_EQ(busy.activeSurfaceID, u"sarn-2");
}

// Each field is first moved away from its default, then the whole state is compared, so a field
// that resetAll forgot would fail the equality. Projection being on is the one difference from a
// fresh state.
TEST(ProjectorState, resetAllGivesTheDefaultStateWithProjectionOn)
{
    SarnProjectorState state = withSurfaces("mask-2,sarn-3,sarn-1");
    state.wireframeMode = true;
    state.handlesVisible = false;
    state.canvasInsetPercent = 0.15;
    state.setCanvasAspectRatio(2.0);
    state.resetAll();

    SarnProjectorState expected;
    expected.mode = true;
    EXPECT_EQ(state, expected);
}

// A new canvas surface takes the largest canvas number plus one and the preset warp of that
// number. With sarn-1 and mask-1 present, the first copy is therefore sarn-2 with an inset of
// 0.14.
TEST(ProjectorState, copiesAreNumberedAfterTheLargestCanvasNumberAndGoFirst)
{
    SarnProjectorState state;
    state.createMask(); // masks count on their own
    const struct
    {
        const char *id;
        const char *label;
        double ix;
        double iy;
    } steps[] = {
        {"sarn-2", "Canvas 02", 0.14, 0.14},
        {"sarn-3", "Canvas 03", 0.24, 0.2},
        {"sarn-4", "Canvas 04", 0.26, 0.225},
    };
    for (const auto &step : steps) {
        state.createCopy();
        // Fetched anew in each round, because createCopy inserts at the front and can move the
        // list's elements.
        const SarnProjectorSurface &created = state.surfaces.first();
        EXPECT_EQ(created.id, QString::fromUtf8(step.id));
        EXPECT_EQ(created.label, QString::fromUtf8(step.label));
        EXPECT_NEAR(created.warp.topLeft.x, step.ix, 1e-12) << step.id;
        EXPECT_NEAR(created.warp.topLeft.y, step.iy, 1e-12) << step.id;
        EXPECT_EQ(state.activeSurfaceID, created.id);
    }
    EXPECT_EQ(ids(state), split("sarn-4,sarn-3,sarn-2,mask-1,sarn-1"));
}

// Numbers come from the largest one still present, and gaps are not filled. Removing sarn-3 leaves
// 4 as the largest, so the next is sarn-5; removing sarn-4 leaves 3, so sarn-4 is used again.
TEST(ProjectorState, aRemovedNumberComesBackOnlyWhenItWasTheLargest)
{
    const struct
    {
        const char *removed;
        const char *nextCopy;
    } rows[] = {{"sarn-3", "sarn-5"}, {"sarn-4", "sarn-4"}, {"sarn-1", "sarn-5"}};
    for (const auto &row : rows) {
        SarnProjectorState state = withSurfaces("sarn-4,sarn-3,sarn-2,sarn-1");
        state.removeSurface(QString::fromUtf8(row.removed));
        state.createCopy();
        EXPECT_EQ(state.surfaces.first().id, QString::fromUtf8(row.nextCopy)) << row.removed;
    }
}

// Mask 1 gets the preset for number 1, which is the full canvas, even though two canvas surfaces
// exist: each kind is numbered for itself. The second mask is already inset by preset 2.
TEST(ProjectorState, theFirstMaskCoversTheCanvasInBlack)
{
    SarnProjectorState state = withSurfaces("sarn-2,sarn-1");
    state.createMask();
    EXPECT_EQ(state.surfaces.first(),
              (SarnProjectorSurface{u"mask-1"_s, u"Mask 01"_s, 1, Kind::Mask,
                                    SarnProjectorWarp::full(), u"#000000"_s}));
    EXPECT_EQ(state.activeSurfaceID, u"mask-1");

    state.createMask();
    EXPECT_EQ(ids(state), split("mask-2,mask-1,sarn-2,sarn-1"));
    EXPECT_EQ(state.surfaces.first().warp, SarnProjectorWarp::preset(2));
}

// The duplicate takes the next number of its own kind but keeps the source's warp and colour
// rather than the preset for that number. It lands directly before its source, not at the front,
// and becomes active.
TEST(ProjectorState, duplicatingPlacesTheCopyBeforeItsSourceWithTheSourcesLook)
{
    SarnProjectorState state = withSurfaces("sarn-2,sarn-1,mask-1");
    const SarnProjectorWarp moved{{0.1, 0.2}, {0.9, 0.1}, {0.8, 0.7}, {0.2, 0.9}};
    state.updateWarp(u"sarn-1"_s, moved);
    state.updateMaskColor(u"mask-1"_s, u"#12ab34"_s);

    EXPECT_EQ(state.duplicateSurface(u"sarn-1"_s), u"sarn-3"_s);
    EXPECT_EQ(ids(state), split("sarn-2,sarn-3,sarn-1,mask-1"));
    EXPECT_EQ(surface(state, "sarn-3"), (SarnProjectorSurface{u"sarn-3"_s, u"Canvas 03"_s, 3,
                                                              Kind::Sarn, moved, std::nullopt}));
    EXPECT_EQ(state.activeSurfaceID, u"sarn-3");

    EXPECT_EQ(state.duplicateSurface(u"mask-1"_s), u"mask-2"_s);
    EXPECT_EQ(ids(state), split("sarn-2,sarn-3,sarn-1,mask-2,mask-1"));
    // The colour was stored in upper case when it was set, and the copy carries that stored form.
    EXPECT_EQ(surface(state, "mask-2").color, u"#12AB34"_s);
    EXPECT_EQ(surface(state, "mask-2").warp, SarnProjectorWarp::full());

    // An unknown id returns nothing and must leave the list and the selection exactly as they
    // were.
    const SarnProjectorState before = state;
    EXPECT_EQ(state.duplicateSurface(u"sarn-9"_s), std::nullopt);
    EXPECT_EQ(state, before);
}

// The surface texts are id lists as withSurfaces reads them. A refused removal is written by
// making the remaining list equal to the starting one.
struct RemoveCase
{
    const char *name;
    const char *surfaces;
    const char *active;
    const char *removed;
    const char *remaining;
    const char *activeAfter;
};

void PrintTo(const RemoveCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProjectorSurfaceRemoval : public testing::TestWithParam<RemoveCase>
{};

TEST_P(ProjectorSurfaceRemoval, keepsACanvasSurfaceAndMovesTheSelection)
{
    const RemoveCase &c = GetParam();
    SarnProjectorState state = withSurfaces(c.surfaces);
    state.activeSurfaceID = QString::fromUtf8(c.active);
    const QString id = QString::fromUtf8(c.removed);
    // The contains check has to come first, because surface() records a test failure for an id
    // that is missing, as in the unknown-id row. The answer is taken before the removal, while the
    // surface is still in the list.
    const bool removable = ids(state).contains(id) && state.canRemove(surface(state, c.removed));

    state.removeSurface(id);
    EXPECT_EQ(ids(state), split(c.remaining));
    EXPECT_EQ(state.activeSurfaceID, QString::fromUtf8(c.activeAfter));
    // A changed list means the removal took place, so canRemove must have said yes exactly then.
    EXPECT_EQ(removable, ids(state) != split(c.surfaces)) << "canRemove answers like removal";
}

// Masks do not count towards the canvas surface that must remain: with "mask-2,sarn-1,mask-1"
// there are three surfaces, yet sarn-1 stays. When the active surface goes, the selection moves to
// the first one left, whatever its kind: removing sarn-2 from "mask-1,sarn-2,sarn-1" selects
// mask-1.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectorSurfaceRemoval,
    testing::Values(
        RemoveCase{"theOnlyCanvasAmongMasks", "mask-2,sarn-1,mask-1", "sarn-1", "sarn-1",
                   "mask-2,sarn-1,mask-1", "sarn-1"},
        RemoveCase{"aMaskBesideOneCanvas", "mask-1,sarn-1", "sarn-1", "mask-1", "sarn-1", "sarn-1"},
        RemoveCase{"theOnlySurface", "sarn-1", "sarn-1", "sarn-1", "sarn-1", "sarn-1"},
        RemoveCase{"anUnknownId", "sarn-2,sarn-1", "sarn-2", "sarn-7", "sarn-2,sarn-1", "sarn-2"},
        RemoveCase{"theActiveSurfaceSelectsTheFirst", "mask-1,sarn-2,sarn-1", "sarn-2", "sarn-2",
                   "mask-1,sarn-1", "mask-1"},
        RemoveCase{"anotherSurfaceKeepsTheSelection", "sarn-3,sarn-2,sarn-1", "sarn-2", "sarn-3",
                   "sarn-2,sarn-1", "sarn-2"}));

// Two rules apply separately. A lone mask is refused for being the only surface, and a lone canvas
// surface beside a mask is refused for being the last of its kind. The surfaces passed in are
// freshly made, so they are matched by content and not by address.
TEST(ProjectorState, canRemoveRefusesTheOnlySurfaceAndTheLastCanvasSurface)
{
    EXPECT_FALSE(withSurfaces("mask-1").canRemove(SarnProjectorSurface::mask(1)));
    EXPECT_FALSE(withSurfaces("mask-1,sarn-1").canRemove(SarnProjectorSurface::canvas(1)));
    EXPECT_TRUE(withSurfaces("mask-1,sarn-1").canRemove(SarnProjectorSurface::mask(1)));
    EXPECT_TRUE(withSurfaces("sarn-2,sarn-1").canRemove(SarnProjectorSurface::canvas(1)));
}

// Counting canvas surfaces alone would find two here and permit the removal, yet removing by id
// could take both and leave just the mask. The whole edit is refused instead.
TEST(ProjectorState, removingARepeatedIdNeverTakesTheLastCanvasSurface)
{
    // Ids are unique through the edits; only a list built by hand can repeat one.
    SarnProjectorState state = withSurfaces("sarn-1,mask-1,sarn-1");
    const SarnProjectorState before = state;
    state.removeSurface(u"sarn-1"_s);
    EXPECT_EQ(state, before);
}

TEST(ProjectorState, selectionAndWarpEditsActOnKnownIdsOnly)
{
    SarnProjectorState state = withSurfaces("sarn-3,mask-1,sarn-1");
    const SarnProjectorState before = state;
    // Four different edits name a missing id, and the single comparison below covers them all,
    // selection included.
    state.selectSurface(u"sarn-2"_s);
    state.updateWarp(u"sarn-2"_s, SarnProjectorWarp::preset(3));
    state.resetSurface(u"sarn-2"_s);
    state.updateMaskColor(u"sarn-2"_s, u"#ffffff"_s);
    EXPECT_EQ(state, before);

    state.selectSurface(u"mask-1"_s);
    EXPECT_EQ(state.activeSurfaceID, u"mask-1");

    // Coordinates beyond the clamping range of -1 to 2, and even an infinite one, are stored as
    // given. NaN would not do in this row, as it is unequal to itself and would break the
    // comparison.
    const SarnProjectorWarp outside{{-3, 0}, {5, 0.5}, {1, kInfinity}, {0, 1}};
    state.updateWarp(u"sarn-3"_s, outside);
    EXPECT_EQ(surface(state, "sarn-3").warp, outside) << "stored without clamping";
    EXPECT_EQ(state.activeSurfaceID, u"sarn-3");

    // Moves the selection away, so that sarn-3 being active again below is the work of
    // resetSurface.
    state.selectSurface(u"sarn-1"_s);
    state.resetSurface(u"sarn-3"_s);
    // Reset returns to the preset of the surface's own number, here 3, and not to the full canvas.
    EXPECT_EQ(surface(state, "sarn-3").warp, SarnProjectorWarp::preset(3));
    EXPECT_EQ(state.activeSurfaceID, u"sarn-3");
}

// Surrounding whitespace is trimmed, one leading # is optional, and exactly six hexadecimal digits
// must follow; the result is upper case with a #. Other texts give black rather than keeping the
// old colour.
TEST(ProjectorState, maskColoursAreNormalisedAndCanvasSurfacesKeepNone)
{
    SarnProjectorState state = withSurfaces("mask-1,sarn-1");
    state.updateMaskColor(u"mask-1"_s, u" a1b2c3"_s);
    EXPECT_EQ(surface(state, "mask-1").color, u"#A1B2C3"_s);
    EXPECT_EQ(state.activeSurfaceID, u"mask-1");

    state.updateMaskColor(u"sarn-1"_s, u"#a1b2c3"_s);
    EXPECT_EQ(surface(state, "sarn-1").color, std::nullopt);
    EXPECT_EQ(state.activeSurfaceID, u"mask-1") << "a canvas surface is not selected either";

    // The rejected rows include a three-digit short form, a seventh digit, a doubled # and a space
    // after the #, so trimming happens just at the outer ends.
    const struct
    {
        QString text;
        QString expected;
    } rows[] = {
        {u"  #a1b2c3 \n"_s, u"#A1B2C3"_s},
        {u"\t0f0F0f"_s, u"#0F0F0F"_s},
        {u"abc"_s, u"#000000"_s},
        {u"#12345G"_s, u"#000000"_s},
        {u"##a1b2c3"_s, u"#000000"_s},
        {u"#a1b2c3d"_s, u"#000000"_s},
        {u"# a1b2c3"_s, u"#000000"_s},
        {QString(), u"#000000"_s},
        {u"\uff41\uff11b2c3"_s, u"#000000"_s} // full-width digits are no colour
    };
    for (const auto &row : rows)
        EXPECT_EQ(SarnProjectorState::normalizedMaskColor(row.text), row.expected)
            << row.text.toStdString();
}

// Ratios are held between 0.05 and 20, while zero, negative and non-finite ones are dropped
// altogether. The inset is held between 0.02 and 0.2 by the same call, even when no ratio is
// given: positive infinity becomes 0.2, NaN becomes 0.02.
TEST(ProjectorState, aspectRatioIsClampedOrDroppedAndTheInsetBroughtIntoRange)
{
    const struct
    {
        std::optional<double> ratio;
        std::optional<double> stored;
        double inset;
        double insetAfter;
    } rows[] = {
        {16.0 / 9.0, 16.0 / 9.0, 0.075, 0.075},
        {0.01, 0.05, 0.5, 0.2},
        {30.0, 20.0, 0.001, 0.02},
        {0.0, std::nullopt, 0.2, 0.2},
        {-1.5, std::nullopt, 0.02, 0.02},
        {kInfinity, std::nullopt, kInfinity, 0.2},
        {kNaN, std::nullopt, kNaN, 0.02},
        {std::nullopt, std::nullopt, -kInfinity, 0.02},
    };
    for (const auto &row : rows) {
        SarnProjectorState state;
        // Starts from a stored ratio, so a dropped one shows as cleared and not merely as never
        // set.
        state.canvasAspectRatio = 3.0;
        state.canvasInsetPercent = row.inset;
        state.setCanvasAspectRatio(row.ratio);
        // The -99 just stands in for a missing ratio in the failure text; no row uses it as input.
        EXPECT_EQ(state.canvasAspectRatio, row.stored) << row.ratio.value_or(-99);
        EXPECT_EQ(state.canvasInsetPercent, row.insetAfter) << row.inset;
    }
}

struct ReorderCase
{
    const char *name;
    const char *moved;
    // A row index in the list as it was before the move. The surface goes in front of whatever
    // stood there.
    qsizetype to;
    const char *order;
};

void PrintTo(const ReorderCase &row, std::ostream *out)
{
    *out << row.name;
}

class ProjectorSurfaceReordering : public testing::TestWithParam<ReorderCase>
{};

TEST_P(ProjectorSurfaceReordering, dropsTheSurfaceBeforeTheTargetRow)
{
    const ReorderCase &c = GetParam();
    SarnProjectorState state = withSurfaces("sarn-4,sarn-3,mask-1,sarn-1");
    // The active surface is neither the first nor, in most rows, the one moved, so a reorder that
    // reset the selection would be noticed.
    state.activeSurfaceID = u"mask-1"_s;
    state.reorderSurface(QString::fromUtf8(c.moved), c.to);
    EXPECT_EQ(ids(state), split(c.order));
    EXPECT_EQ(state.activeSurfaceID, u"mask-1");
}

// Moving down shifts the target by one, since the surface first leaves its old row: sarn-4 from
// row 0 to 2 ends at index 1, just before mask-1. For the same reason a drop on the next row
// changes nothing. Row 4 lies past the end and is refused, so moving down reaches the last place
// but one at best. Negative rows and unknown ids are refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectorSurfaceReordering,
    testing::Values(ReorderCase{"downTwoRows", "sarn-4", 2, "sarn-3,sarn-4,mask-1,sarn-1"},
                    ReorderCase{"ontoTheLastRow", "sarn-4", 3, "sarn-3,mask-1,sarn-4,sarn-1"},
                    ReorderCase{"ontoTheNextRowKeepsTheOrder", "sarn-3", 2,
                                "sarn-4,sarn-3,mask-1,sarn-1"},
                    ReorderCase{"upToTheTop", "sarn-1", 0, "sarn-1,sarn-4,sarn-3,mask-1"},
                    ReorderCase{"upOneRow", "mask-1", 1, "sarn-4,mask-1,sarn-3,sarn-1"},
                    ReorderCase{"ontoItsOwnRow", "mask-1", 2, "sarn-4,sarn-3,mask-1,sarn-1"},
                    ReorderCase{"pastTheEnd", "sarn-4", 4, "sarn-4,sarn-3,mask-1,sarn-1"},
                    ReorderCase{"negative", "sarn-1", -1, "sarn-4,sarn-3,mask-1,sarn-1"},
                    ReorderCase{"unknownId", "sarn-9", 0, "sarn-4,sarn-3,mask-1,sarn-1"}));

} // namespace projectorstate_test
