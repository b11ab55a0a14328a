// The projection card's rows and texts from a projector state, and its requests: a row drag pulls
// the dragged surface before each row it enters, a picked colour is written as "#RRGGBB".
#include "sidebarrequestlog.h"

#include <editor/sidebar/projectioncardmodel.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace projectioncardmodel_test {

// Four canvas surfaces and a mask between them: sarn-4, mask-1, sarn-3, sarn-2, sarn-1.
SarnProjectorState fourCanvasesAndAMask()
{
    SarnProjectorState state;
    state.createCopy();
    state.createCopy();
    state.createMask();
    state.createCopy();
    return state;
}

TEST(ProjectionCard, countsCanvasesAndWarnsOnlyPastTheThirdInListOrder)
{
    SarnProjectorState state = fourCanvasesAndAMask();
    // The mask moved between the canvases changes nothing of which canvas warns.
    state.reorderSurface(u"mask-1"_s, 3);
    const QList<SarnProjectorCardRow> rows = sarn::projectorCardRows(state);
    QStringList warned;
    for (const SarnProjectorCardRow &row : rows)
        if (row.showsWarning)
            warned << row.id;
    EXPECT_EQ(warned, QStringList{u"sarn-1"_s});
    EXPECT_EQ(sarn::projectorCanvasCountText(state), u"4 Canvases"_s);

    sarn::test::SidebarRequestLog log;
    ProjectionCardModel card(log);
    card.setState(state);
    EXPECT_TRUE(card.showsCopyLimitNotice());

    card.setState(SarnProjectorState());
    EXPECT_EQ(card.canvasCountText(), u"1 Canvas"_s);
    EXPECT_FALSE(card.showsCopyLimitNotice());
    SarnProjectorState empty;
    empty.surfaces.clear();
    card.setState(empty);
    EXPECT_EQ(card.canvasCountText(), u"0 Canvases"_s);
    EXPECT_TRUE(card.rows().isEmpty());
}

TEST(ProjectionCard, rowsShowThePrimaryCanvasIconAndWhatMayBeRemoved)
{
    SarnProjectorState state;
    state.createMask();
    QList<SarnProjectorCardRow> rows = sarn::projectorCardRows(state);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].isMask && rows[0].isActive && rows[0].canRemove);
    // The only canvas surface stays, whatever masks there are.
    EXPECT_EQ(rows[1].symbolName, u"display"_s);
    EXPECT_FALSE(rows[1].canRemove);

    state.createCopy();
    rows = sarn::projectorCardRows(state);
    EXPECT_EQ(rows[0].symbolName, u"rectangle.on.rectangle"_s);
    EXPECT_TRUE(rows[2].canRemove);
}

TEST(ProjectionCard, maskColoursReadSixHexDigitsAndAnythingElseIsBlack)
{
    struct Case
    {
        std::optional<QString> text;
        QColor expected;
    };
    const QList<Case> cases{
        {u"#A1B2C3"_s, QColor(0xA1, 0xB2, 0xC3)},
        {u" ##a1b2c3\n"_s, QColor(0xA1, 0xB2, 0xC3)},
        {u"#12345"_s, Qt::black},
        {u"red"_s, Qt::black},
        {u"+12345"_s, Qt::black},
        {std::nullopt, Qt::black},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sarn::projectorMaskColor(c.text), c.expected)
            << c.text.value_or(u"none"_s).toStdString();
    EXPECT_EQ(sarn::projectorMaskColorText(QColor::fromRgbF(0.5, 1, 0.0)), u"#80FF00"_s);
}

TEST(ProjectionCard, aRowDragPullsTheSurfaceBeforeEachRowItEntersAndAPickedColourIsWritten)
{
    sarn::test::SidebarRequestLog log;
    ProjectionCardModel card(log);
    card.setState(fourCanvasesAndAMask());

    // No drag: entering a row does nothing (plain text dropped from outside).
    card.rowDragEntered(u"sarn-2"_s, 3);
    card.beginRowDrag(u"sarn-1"_s);
    EXPECT_EQ(card.draggedSurfaceID(), u"sarn-1"_s);
    card.rowDragEntered(u"sarn-1"_s, 4); // its own row
    card.rowDragEntered(u"mask-1"_s, 1);
    card.endRowDrag();
    EXPECT_TRUE(card.draggedSurfaceID().isEmpty());

    card.pickMaskColor(u"mask-1"_s, QColor(255, 0, 16));
    card.pickMaskColor(u"mask-1"_s, QColor());
    EXPECT_EQ(log.requestLog, (QStringList{u"reorder sarn-1 1"_s, u"color mask-1 #FF0010"_s}));
}

} // namespace projectioncardmodel_test
