/*
 * Checks which page, tool list and menu flags HomeNavigationModel ends up with after each action,
 * and what it announces on the way. The announcements helper merges the animation signal and the
 * property signals into one list, so tests can require that the spring comes first and that the
 * flags follow in a fixed order. Actions such as select and the toggles begin an animation even if
 * no property changes, except dismissMenus, which stays silent when no menu is open. The last
 * suite writes the properties directly through expectNotifications.
 */
#include "notificationcases.h"

#include <runtime/homenavigationmodel.h>

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// The springs expected for page changes, menu toggles and menu dismissal. The first two differ in
// a single number, 0.22 against 0.24, so a mixed-up spring shows up only there.
const SarnSpring navigation{0.22, 0.78, 0.25};
const SarnSpring menu{0.24, 0.78, 0.25};
const SarnSpring dismissal{0.2, 0.82, 0.25};

// Turns a spring into text so that it can sit in the same list as property names. Numbers are
// printed with six significant digits, so smaller differences between springs would be lost.
QString springText(const SarnSpring &spring)
{
    return u"spring "_s + QString::number(spring.response) + u'/' +
           QString::number(spring.dampingFraction) + u'/' + QString::number(spring.blendDuration);
}

// Everything the model announces while the action runs, in order: the animation's spring and
// then each changed property by name.
QStringList announcements(HomeNavigationModel &model, const std::function<void()> &action)
{
    QStringList order;
    // Builds a slot for one property: the name is copied into it, while the list is shared by
    // reference with all the other slots.
    const auto note = [&order](const QString &name) {
        return [&order, name] { order.append(name); };
    };
    QList<QMetaObject::Connection> connections{
        QObject::connect(&model, &HomeNavigationModel::transactionBegan,
                         [&order](const SarnSpring &spring) { order.append(springText(spring)); }),
        QObject::connect(&model, &HomeNavigationModel::pageChanged, note(u"page"_s)),
        QObject::connect(&model, &HomeNavigationModel::isAllToolsExpandedChanged,
                         note(u"isAllToolsExpanded"_s)),
        QObject::connect(&model, &HomeNavigationModel::isCreateMenuPresentedChanged,
                         note(u"isCreateMenuPresented"_s)),
        QObject::connect(&model, &HomeNavigationModel::isCreatorMenuPresentedChanged,
                         note(u"isCreatorMenuPresented"_s)),
    };
    action();
    // The model outlives this call and the slots refer to the local list, so they must be
    // disconnected before the list is returned.
    for (const QMetaObject::Connection &connection : connections)
        QObject::disconnect(connection);
    return order;
}

TEST(HomeNavigationModel, startsOnOpenCreateWithTheListCollapsedAndBothMenusClosed)
{
    const HomeNavigationModel model;
    EXPECT_EQ(model.page(), HomeNavigationPage::OpenCreate);
    EXPECT_FALSE(model.isAllToolsExpanded());
    EXPECT_FALSE(model.isCreateMenuPresented());
    EXPECT_FALSE(model.isCreatorMenuPresented());
}

// One page to select, with whether that selection collapses an expanded tool list. The name
// becomes the name of the test instance.
struct SelectCase
{
    std::string name;
    HomeNavigationPage page;
    bool collapsesAllTools;
};

void PrintTo(const SelectCase &row, std::ostream *out)
{
    *out << row.name;
}

class HomeNavigationSelect : public testing::TestWithParam<SelectCase>
{};

TEST_P(HomeNavigationSelect, showsThePageAndCollapsesTheListOnlyOutsideTheToolLists)
{
    const SelectCase &row = GetParam();
    HomeNavigationModel model;
    // Despite the false argument this expands the list and moves to AllTools: the argument says
    // whether to flip the list, not which state it should take. Every row therefore starts on
    // AllTools with the list expanded.
    model.setAllToolsExpanded(false);
    ASSERT_TRUE(model.isAllToolsExpanded());

    const QStringList announced = announcements(model, [&] { model.select(row.page); });

    EXPECT_EQ(model.page(), row.page);
    EXPECT_EQ(model.isAllToolsExpanded(), !row.collapsesAllTools);
    // Builds the expected list from the starting point above. Learn gives the spring, page and
    // isAllToolsExpanded; Typography gives the spring and page; AllTools gives the spring alone,
    // as the page is already shown and the list stays open.
    QStringList expected{springText(navigation)};
    if (row.page != HomeNavigationPage::AllTools)
        expected.append(u"page"_s);
    if (row.collapsesAllTools)
        expected.append(u"isAllToolsExpanded"_s);
    EXPECT_EQ(announced, expected);
}

// The five pages marked false keep the list expanded, while OpenCreate, MySarns and Learn collapse
// it. A new page needs a row here to have its effect on the list checked.
INSTANTIATE_TEST_SUITE_P(
    Pages, HomeNavigationSelect,
    testing::Values(SelectCase{"openCreate", HomeNavigationPage::OpenCreate, true},
                    SelectCase{"allTools", HomeNavigationPage::AllTools, false},
                    SelectCase{"typography", HomeNavigationPage::Typography, false},
                    SelectCase{"shaders", HomeNavigationPage::Shaders, false},
                    SelectCase{"typographyLibrary", HomeNavigationPage::TypographyLibrary, false},
                    SelectCase{"threeD", HomeNavigationPage::ThreeD, false},
                    SelectCase{"mySarns", HomeNavigationPage::MySarns, true},
                    SelectCase{"learn", HomeNavigationPage::Learn, true}),
    RowName());

TEST(HomeNavigationModel, setAllToolsExpandedShowsAllToolsAndExpandsOrFlipsTheList)
{
    HomeNavigationModel model;
    // Leaves AllTools while the list is still collapsed, so that the next call has to change both
    // the page and the list.
    model.select(HomeNavigationPage::Shaders);

    EXPECT_EQ(announcements(model, [&] { model.setAllToolsExpanded(false); }),
              QStringList({springText(navigation), u"page"_s, u"isAllToolsExpanded"_s}));
    EXPECT_EQ(model.page(), HomeNavigationPage::AllTools);
    EXPECT_TRUE(model.isAllToolsExpanded());

    // Already expanded: nothing but the animation to announce.
    EXPECT_EQ(announcements(model, [&] { model.setAllToolsExpanded(false); }),
              QStringList({springText(navigation)}));
    EXPECT_TRUE(model.isAllToolsExpanded());

    // With true the list flips: it is expanded here, so it collapses, and the next call with true
    // expands it again. The page stays on AllTools and is not announced.
    EXPECT_EQ(announcements(model, [&] { model.setAllToolsExpanded(true); }),
              QStringList({springText(navigation), u"isAllToolsExpanded"_s}));
    EXPECT_FALSE(model.isAllToolsExpanded());
    model.setAllToolsExpanded(true);
    EXPECT_TRUE(model.isAllToolsExpanded());
}

// Opening one menu closes the other under a single spring, and the closing is announced before the
// opening. Toggling the menu that is already open just closes it.
TEST(HomeNavigationModel, theMenuTogglesKeepAtMostOneMenuOpen)
{
    HomeNavigationModel model;
    model.toggleCreatorMenu();
    ASSERT_TRUE(model.isCreatorMenuPresented());

    EXPECT_EQ(
        announcements(model, [&] { model.toggleCreateMenu(); }),
        QStringList({springText(menu), u"isCreatorMenuPresented"_s, u"isCreateMenuPresented"_s}));
    EXPECT_TRUE(model.isCreateMenuPresented());
    EXPECT_FALSE(model.isCreatorMenuPresented());

    EXPECT_EQ(announcements(model, [&] { model.toggleCreateMenu(); }),
              QStringList({springText(menu), u"isCreateMenuPresented"_s}));
    EXPECT_FALSE(model.isCreateMenuPresented());
    EXPECT_FALSE(model.isCreatorMenuPresented());

    model.toggleCreateMenu();
    EXPECT_EQ(
        announcements(model, [&] { model.toggleCreatorMenu(); }),
        QStringList({springText(menu), u"isCreateMenuPresented"_s, u"isCreatorMenuPresented"_s}));
    EXPECT_TRUE(model.isCreatorMenuPresented());
}

// The rule of one open menu belongs to the toggles. The plain setters do not enforce it, so both
// flags can be true together.
TEST(HomeNavigationModel, directWritesChangeOnlyTheirOwnFlag)
{
    HomeNavigationModel model;
    model.setIsCreateMenuPresented(true);
    model.setIsCreatorMenuPresented(true);
    EXPECT_TRUE(model.isCreateMenuPresented());
    EXPECT_TRUE(model.isCreatorMenuPresented());
}

TEST(HomeNavigationModel, dismissMenusClosesWhatIsOpenAndDoesNothingWhenNothingIs)
{
    HomeNavigationModel model;
    // With no menu open the list must be entirely empty, without even a spring.
    EXPECT_EQ(announcements(model, [&] { model.dismissMenus(); }), QStringList());

    model.toggleCreatorMenu();
    EXPECT_EQ(announcements(model, [&] { model.dismissMenus(); }),
              QStringList({springText(dismissal), u"isCreatorMenuPresented"_s}));
    EXPECT_FALSE(model.isCreatorMenuPresented());

    // The setters are used because the toggles cannot bring the model into a state with both menus
    // open. Dismissal then closes both under one spring, the create menu first.
    model.setIsCreateMenuPresented(true);
    model.setIsCreatorMenuPresented(true);
    EXPECT_EQ(announcements(model, [&] { model.dismissMenus(); }),
              QStringList({springText(dismissal), u"isCreateMenuPresented"_s,
                           u"isCreatorMenuPresented"_s}));
}

class HomeNavigationNotifications : public testing::TestWithParam<NotificationCase>
{};

TEST_P(HomeNavigationNotifications, announceOnlyWritesThatChangeTheValue)
{
    HomeNavigationModel model;
    expectNotifications(model, GetParam());
}

// Each row starts from a new model on OpenCreate with all flags false, so the first write is
// always a change. Since the log covers the signals the model's class declares, a property write
// that also began an animation or changed a second property would fail.
INSTANTIATE_TEST_SUITE_P(
    Properties, HomeNavigationNotifications,
    testing::Values(silentWhenEqual("page", QVariant::fromValue(HomeNavigationPage::Learn),
                                    QVariant::fromValue(HomeNavigationPage::Learn)),
                    notifiesWhenDifferent("page", QVariant::fromValue(HomeNavigationPage::ThreeD),
                                          QVariant::fromValue(HomeNavigationPage::MySarns)),
                    silentWhenEqual("isAllToolsExpanded", true, true),
                    silentWhenEqual("isCreateMenuPresented", true, true),
                    silentWhenEqual("isCreatorMenuPresented", true, true)),
    RowName());

} // namespace
