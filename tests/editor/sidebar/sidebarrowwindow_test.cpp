// Which rows of a long group are made: those reaching into the range in view and the rows kept
// (dragged or focused), each with the room of the rows not made above it and the height it holds
// until its editors are made, so the made rows sit where they would with every row made.
#include <editor/sidebar/sidebarrowwindow.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace sidebarrowwindow_test {

// Six rows r0 … r5, of kinds short (10) and tall (20) in turn, 5 apart: they start at 0, 15, 40,
// 55, 80 and 95, and the column ends at 115.
SidebarRowWindow sixRows()
{
    SidebarRowWindow window;
    QList<SidebarRowWindow::Row> rows;
    for (int i = 0; i < 6; ++i)
        rows.append({u"r%1"_s.arg(i), i % 2 == 0 ? u"short"_s : u"tall"_s});
    window.setRows(rows);
    window.setSpacing(5);
    window.setKindHeights({{u"short"_s, 10}, {u"tall"_s, 20}}, 30);
    return window;
}

struct Case
{
    const char *name;
    std::function<void(SidebarRowWindow &)> change;
    double top;
    double bottom;
    QSet<QString> kept;
    SidebarRowWindow::Shown expected;
};

void PrintTo(const Case &row, std::ostream *out)
{
    *out << row.name;
}

class RowWindow : public ::testing::TestWithParam<Case>
{};

TEST_P(RowWindow, makesTheRowsInRangeAndKeepsTheOthersPlaces)
{
    const Case &row = GetParam();
    SidebarRowWindow window = sixRows();
    if (row.change)
        row.change(window);
    EXPECT_EQ(window.shown(row.top, row.bottom, row.kept), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RowWindow,
    ::testing::Values(
        Case{"the rows reaching into the range, the room of the others around them",
             nullptr,
             20,
             60,
             {},
             {{1, 2, 3}, {15, 0, 0}, 35, {20, 10, 20}}},
        Case{"a kept row far below, the room between it and the rows in range before it",
             nullptr,
             0,
             5,
             {u"r5"_s},
             {{0, 5}, {0, 80}, 0, {10, 20}}},
        Case{"no row in range: all of them is room", nullptr, 200, 300, {}, {{}, {}, 115, {}}},
        Case{"a row made before keeps the height it had",
             [](SidebarRowWindow &window) { window.keepHeight(u"r0"_s, 30); },
             20,
             40,
             {},
             {{0, 1}, {0, 0}, 75, {30, 20}}},
        Case{"a kind without a height of its own takes the fallback",
             [](SidebarRowWindow &window) {
                 window.setRows({{u"a"_s, u"other"_s}});
             },
             100,
             200,
             {},
             {{}, {}, 30, {}}},
        Case{"no rows", [](SidebarRowWindow &window) { window.setRows({}); }, 0, 100, {}, {}}));

TEST(RowWindowHeights, aHeightKeptAgainIsNoChange)
{
    SidebarRowWindow window = sixRows();
    EXPECT_TRUE(window.keepHeight(u"r1"_s, 24));
    EXPECT_FALSE(window.keepHeight(u"r1"_s, 24));
    EXPECT_TRUE(window.keepHeight(u"r1"_s, 25));
}

} // namespace sidebarrowwindow_test
