// The words of a text overlay typed in one editing (on the canvas or in its options) and the
// removal of a layer: the words of one editing are one undo step however slowly they come,
// words erased to nothing are not written until the editing ends, which then removes the
// overlay in the same step, and only the options' words are sent to the page.
#include "glowdocument.h"

#include <editor/session/editorcommands.h>
#include <editor/session/overlaytextediting.h>
#include <support/recordedcommands.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using sarn::test::GlowSession;

namespace overlaytextediting_test {

class OverlayTextEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        commands().applyOverlayState(
            window.runtime.overlayState().addingTextOverlay().addingTextOverlay());
        const QJsonArray texts = window.runtime.overlayState().textOverlayObjects();
        first = texts.at(0).toObject().value(u"id"_s).toString();
        second = texts.at(1).toObject().value(u"id"_s).toString();
        added = window.runtime.overlayState();
        steps = window.undoModel.undoStack().size();
        sent.emplace(window.runtime);
    }

    EditorCommands &commands() { return window.session->commands(); }
    qsizetype stepsTaken() const { return window.undoModel.undoStack().size() - steps; }
    // The words of a text overlay, or none when it is gone.
    std::optional<QString> words(const QString &id) const
    {
        for (const QJsonValue &text : window.runtime.overlayState().textOverlayObjects())
            if (text.toObject().value(u"id"_s).toString() == id)
                return text.toObject().value(u"text"_s).toString();
        return std::nullopt;
    }

    GlowSession window;
    QString first;
    QString second;
    SarnOverlayState added;
    qsizetype steps = 0;
    std::optional<sarn::test::RecordedCommands> sent;
};

TEST_F(OverlayTextEditingTest, theWordsOfOneEditingAreOneStepHoweverSlowlyTheyCome)
{
    OverlayTextEditing canvas(false);
    for (const QString &typed : {u"F"_s, u"First"_s, u"First\n"_s, u"First\nSecond"_s}) {
        canvas.type(commands(), first, typed);
        window.clock.advance(3s);
    }
    EXPECT_EQ(words(first), u"First\nSecond"_s);
    EXPECT_EQ(stepsTaken(), 1);
    EXPECT_TRUE(window.session->isDirty());
    EXPECT_TRUE(sent->overlayUpdates.empty()) << "the canvas shows its own words already";
    canvas.end(commands());
    EXPECT_EQ(canvas.overlayID(), std::nullopt);

    // The next editing of the same words is a step of its own.
    canvas.type(commands(), first, u"Again"_s);
    canvas.end(commands());
    EXPECT_EQ(stepsTaken(), 2);
    commands().undo();
    EXPECT_EQ(words(first), u"First\nSecond"_s);
    commands().undo();
    EXPECT_EQ(window.runtime.overlayState(), added);

    // Another overlay's words end one editing and begin another.
    canvas.type(commands(), first, u"One"_s);
    canvas.type(commands(), second, u"Two"_s);
    EXPECT_EQ(canvas.overlayID(), second);
    EXPECT_EQ(stepsTaken(), 2) << "after the two undone: one step for each text";
}

TEST_F(OverlayTextEditingTest, wordsErasedToNothingStayUntilTheEditingEndsAndThenTheTextGoes)
{
    OverlayTextEditing canvas(false);
    canvas.type(commands(), first, u"Short"_s);
    canvas.type(commands(), first, u" \n "_s);
    EXPECT_EQ(words(first), u"Short"_s) << "a text without words would drop out of the layers";
    const QStringList order = window.runtime.overlayState().overlayLayerOrder();
    EXPECT_TRUE(order.contains(first));
    canvas.type(commands(), first, QString());
    canvas.end(commands());
    EXPECT_EQ(words(first), std::nullopt);
    EXPECT_FALSE(window.runtime.overlayState().overlayLayerOrder().contains(first));
    EXPECT_EQ(stepsTaken(), 1) << "the words and the removal are one step";
    ASSERT_FALSE(sent->overlayUpdates.empty()) << "the page is told the text went";
    EXPECT_EQ(sent->overlayUpdates.back().state, window.runtime.overlayState());
    commands().undo();
    EXPECT_EQ(window.runtime.overlayState(), added);

    // Words typed back before the end keep it.
    canvas.type(commands(), second, QString());
    canvas.type(commands(), second, u"Back"_s);
    canvas.end(commands());
    EXPECT_EQ(words(second), u"Back"_s);
}

TEST_F(OverlayTextEditingTest, wordsTypedInTheOptionsReachThePage)
{
    OverlayTextEditing field(true);
    field.type(commands(), first, u"Typed in the panel"_s);
    ASSERT_EQ(sent->overlayUpdates.size(), 1u);
    EXPECT_EQ(sent->overlayUpdates.back().state, window.runtime.overlayState());
    // A session that went away is forgotten, nothing more is written.
    field.forget();
    field.end(commands());
    EXPECT_EQ(words(first), u"Typed in the panel"_s);
}

TEST_F(OverlayTextEditingTest, aRemovedLayerIsOneStepAndLockedOnesAndTheToolStay)
{
    window.session->setOverlaySelection({first, u"text"_s});
    EXPECT_TRUE(commands().removeOverlay(first));
    EXPECT_EQ(words(first), std::nullopt);
    EXPECT_EQ(window.session->overlaySelection().id, std::nullopt) << "it was selected";
    EXPECT_EQ(stepsTaken(), 1);
    ASSERT_EQ(sent->overlayUpdates.size(), 1u);

    commands().setOverlayLayerLocked(second, true);
    EXPECT_FALSE(commands().removeOverlay(second));
    EXPECT_EQ(words(second), u"Type something"_s);
    EXPECT_FALSE(commands().removeOverlay(SarnOverlayState::sarnLayerID()));
    EXPECT_FALSE(commands().removeOverlay(u"nowhere"_s));
    EXPECT_EQ(stepsTaken(), 2) << "the lock alone";

    GlowSession empty(false);
    EXPECT_FALSE(empty.session->commands().removeOverlay(first));
}

} // namespace overlaytextediting_test
