/*
 * Checks the list behind the layers popover against a fake host that holds an overlay state and
 * records the calls it gets. A request on the model goes to the host, which for moves and locks
 * changes its state and calls `refresh()`, so the rows read afterwards show the full round trip.
 * Selections and background changes are only recorded, and a test that needs their effect sets it
 * on the host by hand. The host's pointer to the model has to be set before the first edit.
 */
#include <app/overlays/overlaylayersmodel.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The window as the layers popover sees it: edits applied to its state at once, as the window's
// overlay path does, and every call recorded.
class FakeLayersHost : public OverlayLayersHost
{
public:
    // The last list is the layer order from back to front, the reverse of the rows: `a` is last
    // here and is shown first. `post-effects` gets no row, while the background, which is not in
    // the list, gets the bottom one. Layer `c` starts locked.
    SarnOverlayState state =
        SarnOverlayState(SarnStageBackgroundState::defaultState(), u"null"_s,
                         uR"([{"id":"a","dataUrl":"data:x"},{"id":"b","dataUrl":"data:y"},
             {"id":"c","dataUrl":"data:z","locked":true}])"_s,
                         u"[]"_s, SarnOverlayState::defaultSarnInstancesJSON(),
                         {u"post-effects"_s, u"sarn-layer"_s, u"c"_s, u"b"_s, u"a"_s});
    std::optional<QString> selectedID;
    std::optional<QString> selectedKind;
    // Not owned. `apply` uses it without a check, so the fixture sets it before anything can edit
    // the state.
    OverlayLayersModel *model = nullptr;
    QList<QStringList> reorders;
    QList<std::pair<QString, QString>> selections;
    QList<std::pair<QString, bool>> locks;
    QList<SarnStageBackgroundChange> backgrounds;

    SarnOverlayState overlayState() const override { return state; }
    std::optional<QString> selectedOverlayID() const override { return selectedID; }
    std::optional<QString> selectedOverlayKind() const override { return selectedKind; }
    void selectLayer(const QString &id, const QString &kind) override
    {
        selections.append({id, kind});
    }
    void moveLayer(const QString &id, NativeOverlayLayerMoveDirection direction) override
    {
        // An impossible move gives no order, and the state then stays as it is.
        if (const auto order = sarn::layerOrderMoving(state, id, direction))
            apply(state.reorderingLayers(*order));
    }
    void reorderLayers(const QStringList &ids) override
    {
        // Recorded before the order is checked, so the list counts requests, including any that
        // leave the state unchanged.
        reorders.append(ids);
        if (const auto order = sarn::layerOrderFromList(state, ids))
            apply(state.reorderingLayers(*order));
    }
    void setLayerLocked(const QString &id, const QString &, bool locked) override
    {
        locks.append({id, locked});
        apply(state.settingSarnInstanceLocked(id, locked));
    }
    void updateStageBackground(const SarnStageBackgroundChange &change) override
    {
        // The state keeps its old background; the tests look at the request alone.
        backgrounds.append(change);
    }
    void apply(const SarnOverlayState &next)
    {
        // The state is replaced before the refresh, so that the model finds the new one when it
        // asks the host.
        state = next;
        model->refresh();
    }
};

class OverlayLayersModelTest : public testing::Test
{
protected:
    OverlayLayersModelTest()
    {
        // Set before `appear()`, so the host can already refresh the model if an edit comes from
        // there.
        host.model = &model;
        model.appear();
    }

    QStringList shownIDs() const
    {
        QStringList ids;
        for (int row = 0; row < model.rowCount(); ++row)
            ids.append(model.layerIDAt(row));
        return ids;
    }
    QVariant role(const QString &id, OverlayLayersModel::Role role) const
    {
        // The id has to be one that is shown: otherwise the row is -1 and the index invalid.
        const int row = int(shownIDs().indexOf(id));
        return model.data(model.index(row), role);
    }

    FakeLayersHost host;
    OverlayLayersModel model{host};
};

TEST_F(OverlayLayersModelTest, showsRowsFrontMostFirstWithWhatEachRowCanDo)
{
    EXPECT_EQ(shownIDs(),
              (QStringList{u"a"_s, u"b"_s, u"c"_s, u"sarn-layer"_s, u"background-layer"_s}));
    EXPECT_EQ(model.subtitle(), u"5 layers"_s);
    // `a` is already in front, `c` is locked, and `sarn-layer` has only the background beneath it,
    // which nothing can go below.
    EXPECT_FALSE(role(u"a"_s, OverlayLayersModel::CanMoveUpRole).toBool());
    EXPECT_TRUE(role(u"a"_s, OverlayLayersModel::CanMoveDownRole).toBool());
    EXPECT_FALSE(role(u"c"_s, OverlayLayersModel::IsMovableRole).toBool());
    EXPECT_FALSE(role(u"sarn-layer"_s, OverlayLayersModel::CanMoveDownRole).toBool());
    EXPECT_TRUE(role(u"background-layer"_s, OverlayLayersModel::IsBackgroundRole).toBool());
    EXPECT_EQ(role(u"a"_s, OverlayLayersModel::SymbolRole).toString(), u"photo"_s);
}

TEST_F(OverlayLayersModelTest, aChevronMovesTheRowAsAMoveAndStoresTheOrder)
{
    // A view can keep its rows through a move, whereas a reset makes it build all of them anew, so
    // the kind of signal matters as well as the final order.
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.stepLayer(u"sarn-layer"_s, true);
    // The host gets the order front to back and without the background. One step takes
    // `sarn-layer` from fourth to second: it passes the locked `c` together with `b`, and those
    // two keep their order.
    EXPECT_EQ(host.reorders, (QList<QStringList>{{u"a"_s, u"sarn-layer"_s, u"b"_s, u"c"_s}}));
    EXPECT_EQ(shownIDs(),
              (QStringList{u"a"_s, u"sarn-layer"_s, u"b"_s, u"c"_s, u"background-layer"_s}));
    EXPECT_GE(moved.count(), 1);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(OverlayLayersModelTest, aDragReleasedOutsideTheRowsEndsAndTheListFollowsAgain)
{
    model.beginDrag(u"a"_s);
    EXPECT_TRUE(model.isDragging());
    // Passing over a row reorders at once: `a` and `b` change places and the host stores that
    // before any drop.
    model.dragOver(u"b"_s);
    EXPECT_EQ(host.reorders.size(), 1);
    EXPECT_EQ(shownIDs().first(), u"b"_s);
    // An empty id means the pointer is over no row, so ending the drag here is not a drop.
    model.dragOver({});
    model.endDrag();

    EXPECT_FALSE(model.isDragging());
    for (const QString &id : shownIDs()) {
        EXPECT_FALSE(role(id, OverlayLayersModel::IsDraggedRole).toBool()) << id.toStdString();
        EXPECT_FALSE(role(id, OverlayLayersModel::IsDropTargetRole).toBool()) << id.toStdString();
    }
    // No drop: nothing more is stored.
    EXPECT_EQ(host.reorders.size(), 1);
    // A lock made afterwards shows at once.
    model.toggleLocked(u"b"_s);
    EXPECT_TRUE(role(u"b"_s, OverlayLayersModel::IsLockedRole).toBool());
    EXPECT_FALSE(role(u"b"_s, OverlayLayersModel::IsMovableRole).toBool());
}

TEST_F(OverlayLayersModelTest, aDropOnARowStoresTheOrderOnceMore)
{
    model.beginDrag(u"a"_s);
    model.dragOver(u"b"_s);
    EXPECT_TRUE(role(u"b"_s, OverlayLayersModel::IsDropTargetRole).toBool());
    EXPECT_TRUE(role(u"a"_s, OverlayLayersModel::IsDraggedRole).toBool());
    // After the first swap the dragged row itself lies under the pointer. Ending over it still
    // counts as a drop on a row, which gives the second store.
    model.dragOver(u"a"_s);
    model.endDrag();
    EXPECT_EQ(host.reorders.size(), 2);
    EXPECT_EQ(host.reorders.last(), (QStringList{u"b"_s, u"a"_s, u"c"_s, u"sarn-layer"_s}));
    EXPECT_FALSE(model.isDragging());
}

TEST_F(OverlayLayersModelTest, selectionSkipsLockedRowsAndTheBackgroundIsSelectedByKind)
{
    // `c` is locked, so the request never gets as far as the host.
    model.selectLayer(u"c"_s);
    EXPECT_TRUE(host.selections.isEmpty());
    model.selectLayer(u"background-layer"_s);
    model.selectLayer(u"a"_s);
    EXPECT_EQ(host.selections,
              (QList<std::pair<QString, QString>>{{u"background-layer"_s, u"background"_s},
                                                  {u"a"_s, u"image"_s}}));
    // The fake does not carry out selections, so the result is set here. No id is given: the
    // background counts as selected by its kind alone.
    host.selectedKind = u"background"_s;
    model.refresh();
    EXPECT_TRUE(role(u"background-layer"_s, OverlayLayersModel::IsSelectedRole).toBool());

    // The background has no lock to toggle. For `c`, locked from the start, the toggle asks for
    // false.
    model.toggleLocked(u"background-layer"_s);
    EXPECT_TRUE(host.locks.isEmpty());
    model.toggleLocked(u"c"_s);
    EXPECT_EQ(host.locks, (QList<std::pair<QString, bool>>{{u"c"_s, false}}));
}

TEST_F(OverlayLayersModelTest, aPickedColourBecomesTheStageBackground)
{
    model.pickBackgroundColor(QColor(0x33, 0x66, 0xcc));
    ASSERT_EQ(host.backgrounds.size(), 1);
    EXPECT_EQ(host.backgrounds.first(), (SarnStageBackgroundChange{false, u"#3366CC"_s, 1}));
    // An invalid colour, such as a cancelled colour dialog returns, is ignored and the count stays
    // at one.
    model.pickBackgroundColor(QColor());
    EXPECT_EQ(host.backgrounds.size(), 1);
}

} // namespace
