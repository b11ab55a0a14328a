#include "documentflowsfixture.h"
#include "recordedcommands.h"

#include <app/window/editorsidebar.h>
#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <editor/sidebar/undohistory.h>
#include <runtime/editorundomodel.h>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Two groups of controls: "Motion" (a slider and a toggle) and "Look" (a colour).
QByteArray groupedDocumentText()
{
    return R"({"title": "Grouped", "ratio": "16:9", "code": "<canvas></canvas>",
        "cfg": {
          "speed": {"value": 1, "type": "range", "min": 0, "max": 10, "group": "Motion"},
          "spin": {"value": true, "type": "toggle", "group": "Motion"},
          "tint": {"value": "#ff0000", "type": "color", "group": "Look"},
          "burst": {"value": 0, "type": "button", "label": "Burst", "group": "Motion"}}})";
}

class EditorSidebarTest : public sarn::test::DocumentFlowsTest
{
protected:
    void SetUp() override
    {
        DocumentFlowsTest::SetUp();
        openDocument(writeFile(u"grouped.sarn"_s, groupedDocumentText()));
        EditorSidebarEnvironment environment;
        environment.windowWidth = [] { return 1280.0; };
        sidebar = std::make_unique<EditorSidebar>(state, host, host, notice, *preferences,
                                                  std::move(environment), clock);
        sent.emplace(state.runtime());
    }
    void TearDown() override
    {
        sent.reset();
        sidebar.reset();
        DocumentFlowsTest::TearDown();
    }

    // The card ids the panel shows, in order.
    QStringList shownCardIDs()
    {
        sidebar->refreshPanelNow();
        const SidebarCardListModel *cards = sidebar->panel()->cards();
        const int role = cards->roleNames().key("cardID");
        QStringList ids;
        for (int row = 0; row < cards->rowCount(); ++row)
            ids.append(cards->index(row).data(role).toString());
        return ids;
    }

    qsizetype undoDepth() const { return state.undoModel().undoStack().size(); }

    std::unique_ptr<EditorSidebar> sidebar;
    std::optional<sarn::test::RecordedCommands> sent; // by the open document's runtime
};

TEST_F(EditorSidebarTest, showsTheCardsInTheUsersOrder)
{
    const QStringList initial = shownCardIDs();
    ASSERT_TRUE(initial.contains(u"group:Motion"_s));
    ASSERT_TRUE(initial.contains(u"group:Look"_s));
    EXPECT_LT(initial.indexOf(u"group:Motion"_s), initial.indexOf(u"group:Look"_s))
        << "colour-only groups come after the others";

    SarnControlLayout layout = state.controlLayout();
    layout.cardOrder = {u"group:Look"_s, u"group:Motion"_s};
    state.setControlLayout(layout);
    const QStringList ordered = shownCardIDs();
    EXPECT_EQ(ordered.mid(0, 2), (QStringList{u"group:Look"_s, u"group:Motion"_s}));
}

// Each layout edit is one undo step and one undo brings back the layout from before it.
TEST_F(EditorSidebarTest, everyLayoutEditIsOneUndoStep)
{
    struct Edit
    {
        const char *name;
        std::function<void(EditorSidebar &)> apply;
        std::function<bool(const SarnControlLayout &)> took;
    };
    const QList<Edit> edits{
        {"hide a card", [](EditorSidebar &s) { s.setSidebarCardHidden(u"group:Look"_s, true); },
         [](const SarnControlLayout &l) {
             return l.hiddenCards.contains(u"group:Look"_s) || l.hiddenGroups.contains(u"Look"_s);
         }},
        {"hide an item", [](EditorSidebar &s) { s.setControlItemHidden(u"spin"_s, true); },
         [](const SarnControlLayout &l) { return l.hiddenItems.contains(u"spin"_s); }},
        {"rename a card", [](EditorSidebar &s) { s.renameSidebarCard(u"ratio"_s, u"Frame"_s); },
         [](const SarnControlLayout &l) { return l.cardLabels.value(u"ratio"_s) == u"Frame"_s; }},
        {"rename an item", [](EditorSidebar &s) { s.renameControlItem(u"speed"_s, u"Pace"_s); },
         [](const SarnControlLayout &l) { return l.itemLabels.value(u"speed"_s) == u"Pace"_s; }},
        {"move a card",
         [](EditorSidebar &s) { s.moveSidebarCard(u"group:Look"_s, u"group:Motion"_s); },
         [](const SarnControlLayout &l) { return !l.cardOrder.isEmpty(); }},
        {"move an item",
         [](EditorSidebar &s) { s.moveSidebarItem(u"Motion"_s, u"spin"_s, u"speed"_s); },
         [](const SarnControlLayout &l) { return !l.itemOrder.value(u"Motion"_s).isEmpty(); }},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        const SarnControlLayout before = state.controlLayout();
        const qsizetype depth = undoDepth();
        edit.apply(*sidebar);
        EXPECT_TRUE(edit.took(state.controlLayout()));
        EXPECT_EQ(undoDepth(), depth + 1);
        EXPECT_TRUE(state.runtime().isDocumentDirty());

        sidebar->undoHistory().performUndo();
        EXPECT_EQ(state.controlLayout(), before);
        EXPECT_FALSE(state.runtime().isDocumentDirty()) << "back to the saved layout";
    }
}

TEST_F(EditorSidebarTest, showingAndResettingAreOneStepEachAndNothingWhenUnchanged)
{
    sidebar->setSidebarCardHidden(u"group:Look"_s, true);
    EXPECT_FALSE(shownCardIDs().contains(u"group:Look"_s));
    sidebar->setSidebarCardHidden(u"group:Look"_s, false);
    EXPECT_TRUE(shownCardIDs().contains(u"group:Look"_s));
    EXPECT_EQ(undoDepth(), 2);

    sidebar->renameControlItem(u"speed"_s, u"Pace"_s);
    sidebar->resetControlLayout();
    EXPECT_EQ(undoDepth(), 4);
    EXPECT_EQ(state.controlLayout(), sarn::resetLayout());
    // A reset of a layout already at its defaults records nothing.
    sidebar->resetControlLayout();
    EXPECT_EQ(undoDepth(), 4);
}

TEST_F(EditorSidebarTest, theRenamePromptRenamesWithTheTypedTextOnlyWhenConfirmed)
{
    sidebar->promptRenameCard(u"group:Motion"_s);
    ASSERT_EQ(host.alerts.size(), 1);
    const FileFlowHost::Alert &alert = host.alerts.constLast();
    EXPECT_EQ(alert.messageText, u"Rename Card"_s);
    EXPECT_EQ(alert.informativeText, u"Leave the name empty to restore the default."_s);
    EXPECT_EQ(alert.buttons, (QStringList{u"Rename"_s, u"Cancel"_s}));
    EXPECT_EQ(alert.textField, u"Motion"_s);
    host.answerAlert(1, u"Ignored"_s);
    EXPECT_EQ(undoDepth(), 0);

    sidebar->promptRenameControl(u"speed"_s);
    ASSERT_EQ(host.alerts.size(), 2);
    EXPECT_EQ(host.alerts.constLast().messageText, u"Rename Control"_s);
    host.answerAlert(0, u"  Pace  "_s);
    EXPECT_EQ(state.controlLayout().itemLabels.value(u"speed"_s), u"Pace"_s);

    // The prompt offers the label as shown, override included; empty restores the default.
    sidebar->promptRenameControl(u"speed"_s);
    EXPECT_EQ(host.alerts.constLast().textField, u"Pace"_s);
    host.answerAlert(0, u"   "_s);
    EXPECT_FALSE(state.controlLayout().itemLabels.contains(u"speed"_s));
}

TEST_F(EditorSidebarTest, selectingARatioIsOneUndoableStep)
{
    sidebar->selectAspectRatio(u"4:3"_s);
    EXPECT_EQ(state.runtime().selectedAspectRatio(), u"4/3"_s);
    ASSERT_TRUE(state.previewAspectRatio());
    EXPECT_DOUBLE_EQ(*state.previewAspectRatio(), 4.0 / 3.0);
    EXPECT_TRUE(state.isAspectRatioTransitioning());
    EXPECT_EQ(undoDepth(), 1);
    EXPECT_TRUE(state.runtime().isDocumentDirty());

    // Choosing it again changes nothing and records nothing.
    sidebar->selectAspectRatio(u"4/3"_s);
    EXPECT_EQ(undoDepth(), 1);

    sent->controlUpdates.clear();
    sidebar->undoHistory().performUndo();
    EXPECT_NE(state.runtime().selectedAspectRatio(), u"4/3"_s);
    EXPECT_TRUE(sent->controlUpdates.empty()) << "a ratio undo sends no control record";
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

TEST_F(EditorSidebarTest, aTypographyChoiceCommitsOnceAndUndoes)
{
    const SarnTypographyState before = state.runtime().typographyState();
    sidebar->selectTypographyFamily(u"Georgia"_s);
    ASSERT_NE(state.runtime().typographyState(), before);
    EXPECT_EQ(state.runtime().typographyState().family, u"Georgia"_s);
    EXPECT_EQ(sent->typographyUpdates,
              std::vector{SarnTypographyUpdate(state.runtime().typographyState())});
    EXPECT_EQ(undoDepth(), 1);

    // The same family again is no change at all.
    sidebar->selectTypographyFamily(u"Georgia"_s);
    EXPECT_EQ(sent->typographyUpdates.size(), 1u);
    EXPECT_EQ(undoDepth(), 1);

    sidebar->undoHistory().performUndo();
    EXPECT_EQ(state.runtime().typographyState(), before);
}

TEST_F(EditorSidebarTest, aSliderEditFromThePanelReachesTheRendererAndMarksTheDocument)
{
    sidebar->refreshPanelNow();
    ASSERT_TRUE(sidebar->panel()->updateControl(u"speed"_s, 4.0));
    sidebar->editing().flushControlUpdates();
    ASSERT_EQ(sent->controlUpdates.size(), 1u);
    EXPECT_EQ(sent->controlUpdates[0].entries,
              (QList<SarnControlUpdate::Entry>{{u"speed"_s, SarnControlValue::fromNumber(4)}}));
    EXPECT_EQ(state.runtime().controlValues().value(u"speed"_s), SarnControlValue::fromNumber(4));
    EXPECT_TRUE(state.runtime().isDocumentDirty());
    EXPECT_EQ(undoDepth(), 1);
}

TEST_F(EditorSidebarTest, aButtonSendsItsActionWithoutAnUndoStep)
{
    sidebar->refreshPanelNow();
    sidebar->panel()->triggerControlAction(u"burst"_s);
    ASSERT_EQ(sent->controlActions.size(), 1u);
    const SarnControlActionUpdate &action = sent->controlActions[0];
    EXPECT_EQ(action.key, u"burst"_s);
    EXPECT_EQ(action.action, u"burst"_s) << "a button without an action sends its key";
    EXPECT_EQ(undoDepth(), 0);
    EXPECT_FALSE(state.runtime().isDocumentDirty());
}

TEST_F(EditorSidebarTest, thePanelWidthAndSideAreStoredAndShown)
{
    sidebar->setSidebarWidth(5000);
    sidebar->setSidebarPlacement(SarnSidebarPlacement::Trailing);
    const SidebarPanelInputs &inputs = sidebar->panel()->inputs();
    EXPECT_EQ(inputs.side, SarnSidebarPlacement::Trailing);
    EXPECT_LE(inputs.sidebarWidth, inputs.widthRange.upper);
    EXPECT_EQ(inputs.documentTitle, u"grouped"_s);
}

} // namespace
