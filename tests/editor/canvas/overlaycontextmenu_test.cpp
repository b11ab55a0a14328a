/*
 * Checks the context menu that sarn::overlayContextMenuItems builds for an overlay layer: which
 * actions a layer kind gets, and how titles, enabled flags, shortcuts and group separators follow
 * the target. Each test fills a Target, passes it with a flag telling whether the layer is
 * selected, and reads the returned list through actions() and find(). A table drives the check by
 * kind, while selection, lock and ordering have tests of their own. The tests share no mutable
 * state.
 */
#include <editor/canvas/overlaycontextmenu.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Target = SarnOverlayUIRuntimeEvent::ContextTarget;

// Leaves the lock, the original mark and the reorder flags at their defaults, so a test sets just
// the flags it is about. A video layer is selected under the kind "image"; other kinds select
// under their own name.
Target target(const QString &kind)
{
    Target t;
    t.id = u"layer"_s;
    t.kind = kind;
    t.selectKind = kind == u"video" ? u"image"_s : kind;
    t.label = u"Logo"_s;
    return t;
}

QStringList actions(const QList<SarnOverlayContextMenuItem> &items)
{
    QStringList ids;
    for (const auto &item : items)
        ids.append(item.actionID);
    return ids;
}

// A missing action records a non-fatal failure and yields a default item, so the calling test runs
// on and its later expectations may fail as well.
SarnOverlayContextMenuItem find(const QList<SarnOverlayContextMenuItem> &items,
                                const QString &actionID)
{
    for (const auto &item : items)
        if (item.actionID == actionID)
            return item;
    ADD_FAILURE() << "no item " << actionID.toStdString();
    return {};
}

struct PresenceCase
{
    QString kind;
    bool isOriginal;
    QStringList actions;
    bool deleteEnabled;
};

class OverlayContextMenuItems : public testing::TestWithParam<PresenceCase>
{};

TEST_P(OverlayContextMenuItems, areOfferedByTheLayersKind)
{
    const PresenceCase &c = GetParam();
    Target t = target(c.kind);
    t.isOriginal = c.isOriginal;
    const auto items = sarn::overlayContextMenuItems(t, false);
    EXPECT_EQ(actions(items), c.actions);
    // The text row offers no delete item, and looking it up would fail the test through find(), so
    // the enabled flag is compared just for rows that list the action.
    if (c.actions.contains(u"delete"_s)) {
        EXPECT_EQ(find(items, u"delete"_s).isEnabled, c.deleteEnabled);
    }
}

const QStringList ordering{u"toggle-select"_s, u"bring-to-front"_s, u"bring-forward"_s,
                           u"send-backward"_s, u"send-to-back"_s,   u"toggle-lock"_s};

INSTANTIATE_TEST_SUITE_P(
    Table, OverlayContextMenuItems,
    testing::Values(
        PresenceCase{u"image"_s, false,
                     ordering + QStringList{u"replace"_s, u"duplicate"_s, u"delete"_s}, true},
        PresenceCase{u"video"_s, false,
                     ordering + QStringList{u"replace"_s, u"duplicate"_s, u"delete"_s}, true},
        PresenceCase{u"text"_s, false, ordering + QStringList{u"duplicate"_s}, true},
        PresenceCase{u"sarn"_s, true, ordering + QStringList{u"duplicate"_s, u"delete"_s}, false},
        PresenceCase{u"sarn"_s, false, ordering + QStringList{u"duplicate"_s, u"delete"_s}, true}));

TEST(OverlayContextMenu, selectionAndLockFollowTheTarget)
{
    Target locked = target(u"image"_s);
    locked.locked = true;
    auto items = sarn::overlayContextMenuItems(locked, false);
    EXPECT_EQ(items.first().title, u"Select Logo"_s);
    EXPECT_FALSE(items.first().isEnabled);
    EXPECT_EQ(find(items, u"toggle-lock"_s).title, u"Unlock Logo"_s);
    EXPECT_TRUE(find(items, u"toggle-lock"_s).isEnabled);

    items = sarn::overlayContextMenuItems(locked, true);
    EXPECT_EQ(items.first().title, u"Deselect Logo"_s);
    EXPECT_TRUE(items.first().isEnabled);
    EXPECT_EQ(items.first().symbol, u"checkmark.circle"_s);
    EXPECT_EQ(find(sarn::overlayContextMenuItems(target(u"text"_s), false), u"toggle-lock"_s).title,
              u"Lock Logo"_s);
}

TEST(OverlayContextMenu, orderingItemsFollowTheRuntimesFlagsAndShowTheirKeys)
{
    // The flags for moving forward are left unset, as for a layer already in front, so both
    // forward items must come out disabled while staying in the menu.
    Target top = target(u"image"_s);
    top.canSendBackward = true;
    top.canSendToBack = true;
    const auto items = sarn::overlayContextMenuItems(top, false);
    EXPECT_FALSE(find(items, u"bring-to-front"_s).isEnabled);
    EXPECT_FALSE(find(items, u"bring-forward"_s).isEnabled);
    EXPECT_TRUE(find(items, u"send-backward"_s).isEnabled);
    EXPECT_TRUE(find(items, u"send-to-back"_s).isEnabled);
    EXPECT_EQ(find(items, u"bring-to-front"_s).shortcutText, u"]"_s);
    EXPECT_EQ(find(items, u"bring-forward"_s).shortcutText, u"Shift+]"_s);
    EXPECT_EQ(find(items, u"send-backward"_s).shortcutText, u"Shift+["_s);
    EXPECT_EQ(find(items, u"send-to-back"_s).shortcutText, u"["_s);
    // Separators stand before the ordering group, the lock and the item actions.
    QStringList groupStarts;
    // Collected in menu order, so the comparison below fails on a missing or extra separator as
    // well as on a misplaced one.
    for (const auto &item : items)
        if (item.startsGroup)
            groupStarts.append(item.actionID);
    EXPECT_EQ(groupStarts, (QStringList{u"bring-to-front"_s, u"toggle-lock"_s, u"replace"_s}));
}

} // namespace
