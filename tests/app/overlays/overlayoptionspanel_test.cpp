// The floating overlay options panel's model over a real runtime and undo model: its edits of
// the selected overlay (one undo step per slider drag), the font source and the installed fonts
// it reads, where it shows, how it closes, and the input that closes it.
#include "app/window/overlayreporting.h"
#include "app/window/overlaywindowfixture.h"
#include "support/jsonfixtures.h"
#include "support/windowinput.h"

#include <app/overlays/overlayoptionspanel.h>
#include <app/overlays/overlayoptionspanelmonitor.h>
#include <app/window/editorlayout.h>
#include <app/window/livewindowsettings.h>
#include <editor/canvas/hexcolortext.h>
#include <editor/session/editorcommands.h>
#include <editor/session/undohistory.h>
#include <editor/sidebar/colorpickerdata.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPromise>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;
using namespace sarn::test;

namespace {

// Reads the installed fonts only when the test hands them over.
class HeldFontsPanel : public NativeOverlayOptionsPanel
{
public:
    using NativeOverlayOptionsPanel::NativeOverlayOptionsPanel;

    // Ends the load that `startFontLoad` began. The result reaches the panel through the event
    // loop, hence the wait until it no longer reports loading; only then is the promise dropped. A
    // failed ASSERT leaves just this function, and the calling test carries on.
    void finishLoad(const SarnTypographyFontInventory &inventory)
    {
        ASSERT_TRUE(promise);
        promise->addResult(inventory);
        promise->finish();
        ASSERT_TRUE(waitUntil([this] { return !isLoadingLocalFonts(); }, 5000));
        promise.reset();
    }

    // Counts the loads started, which shows whether the panel reuses what it has already read.
    int loads = 0;
    std::unique_ptr<QPromise<SarnTypographyFontInventory>> promise;

protected:
    QFuture<SarnTypographyFontInventory> startFontLoad() override
    {
        ++loads;
        // Replaces any earlier promise, and QPromise cancels its future when destroyed unfinished.
        // A test should therefore finish one load before it causes the next.
        promise = std::make_unique<QPromise<SarnTypographyFontInventory>>();
        promise->start();
        return promise->future();
    }
};

class OverlayOptionsPanelTest : public OverlayWindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides `state` and `preferences`. After that each
        // object is built from the ones before it.
        OverlayWindowTest::SetUp();
        settings = std::make_unique<LiveWindowSettings>(state, preferences, std::nullopt);
        layout = std::make_unique<EditorLayout>(state, preferences, *settings);
        panel = std::make_unique<HeldFontsPanel>(state, *layout);
    }
    void TearDown() override
    {
        // The reverse of the set-up order, and ahead of the base, so nothing outlives the objects
        // it was built from.
        panel.reset();
        layout.reset();
        settings.reset();
        OverlayWindowTest::TearDown();
    }

    UndoHistory &undo() { return session().undoHistory(); }

    // Adds a text overlay and an image overlay, then forgets the steps that added them.
    void addOverlays(const QString &textKeys = {})
    {
        // Each adding call returns a new state, so nothing reaches the runtime until the finished
        // state is applied as a whole.
        SarnOverlayState added = runtime().overlayState().addingTextOverlay().addingImageOverlay(
            u"image/png"_s, u"image"_s, 200, 100, u"data:image/png;base64,AA=="_s);
        // `textKeys` is the inside of a JSON object without its braces, merged over the text
        // overlay's own keys.
        if (!textKeys.isEmpty())
            added = added.updatingSarnInstance(textID(added), rootOf(u"{"_s + textKeys + u"}"_s));
        session().commands().applyOverlayState(added);
        // From here the undo depth counts only the test's own steps, and undoing everything ends
        // at the state with both overlays present.
        state.undoModel().reset();
    }
    static QString textID(const SarnOverlayState &overlayState)
    {
        // New overlays are appended, so the last entry is the one just added. There has to be at
        // least one text overlay.
        return overlayState.textOverlayObjects().last().toObject().value(u"id"_s).toString();
    }
    QString textID() const { return textID(state.runtime().overlayState()); }
    QString imageID() const
    {
        return state.runtime()
            .overlayState()
            .imageOverlayObjects()
            .last()
            .toObject()
            .value(u"id"_s)
            .toString();
    }
    void select(const QString &id, const QString &kind)
    {
        // The id is not checked here, so a test can also select an overlay that does not exist.
        state.session().setOverlaySelection({id, kind});
        state.overlayPopovers().setOptionsPresented(true);
    }
    QJsonObject selected() const
    {
        // Needs a selection with both id and kind, since both are dereferenced. If the overlay is
        // gone the result is an empty object, whose values read as zero or empty text.
        const auto object = sarn::nativeOverlayObject(*state.session().overlaySelection().id,
                                                      *state.session().overlaySelection().kind,
                                                      state.runtime().overlayState());
        return object.value_or(QJsonObject());
    }

    std::unique_ptr<LiveWindowSettings> settings;
    std::unique_ptr<EditorLayout> layout;
    std::unique_ptr<HeldFontsPanel> panel;
};

TEST_F(OverlayOptionsPanelTest, aSliderDragOnOneOverlayIsOneUndoStep)
{
    addOverlays();
    select(textID(), u"text"_s);
    const SarnOverlayState before = runtime().overlayState();
    const struct
    {
        // The sliders count in whole units and the overlay stores fractions. At the last tick,
        // opacity 30 + 19 = 49 is stored as 0.49, size 79 as 0.079 and letter spacing 19 as 0.019.
        // Line height 119 means 1.19 times the font size, so its row relies on the size row having
        // run before it.
        const char *name;
        void (NativeOverlayOptionsPanel::*set)(double);
        double from;
        const char *key;
        double written; // by the last tick, at from + 19
    } sliders[] = {
        {"opacity", &NativeOverlayOptionsPanel::setOpacity, 30, "opacity", 0.49},
        {"size", &NativeOverlayOptionsPanel::setFontSize, 60, "fontSize", 0.079},
        {"lineHeight", &NativeOverlayOptionsPanel::setLineHeight, 100, "lineHeight", 1.19 * 0.079},
        {"letterSpacing", &NativeOverlayOptionsPanel::setTracking, 0, "tracking", 0.019},
    };
    qsizetype depth = 0;
    for (const auto &slider : sliders) {
        SCOPED_TRACE(slider.name);
        for (int tick = 0; tick < 20; ++tick) {
            ((*panel).*slider.set)(slider.from + tick);
            // The twenty ticks span 1.9 seconds of the test clock and still have to merge. Moving
            // on to the next slider begins a new step after the same 100 ms.
            clock.advance(100ms);
        }
        EXPECT_EQ(undoDepth(), ++depth) << "every tick was a step of its own";
        EXPECT_DOUBLE_EQ(selected().value(QLatin1StringView(slider.key)).toDouble(),
                         slider.written);
    }
    // A pause longer than the merge interval starts a new step.
    clock.advance(600ms);
    panel->setOpacity(80);
    EXPECT_EQ(undoDepth(), ++depth);

    // The image's corner radius, and the same option on another overlay, are steps of their own.
    select(imageID(), u"image"_s);
    for (int tick = 1; tick <= 10; ++tick) {
        panel->setCornerRadius(tick);
        clock.advance(50ms);
    }
    EXPECT_EQ(undoDepth(), ++depth);
    EXPECT_EQ(selected().value(u"cornerRadius"_s).toDouble(), 10);
    panel->setOpacity(20);
    EXPECT_EQ(undoDepth(), ++depth);
    // The page was sent the very state the runtime ended up with.
    EXPECT_EQ(sent->overlayUpdates.back().state, runtime().overlayState());

    // Unwinds every step made since the overlays were added, which shows that the merged drags
    // kept their starting values.
    while (state.undoModel().canUndo())
        undo().performUndo();
    EXPECT_EQ(runtime().overlayState(), before);
}

TEST_F(OverlayOptionsPanelTest, choicesAreOneStepEachAndColoursAreWrittenAsHexText)
{
    addOverlays();
    select(textID(), u"text"_s);
    // Half of 255 is 127.5 and rounds to 128, so the green part is written as 80 in hex.
    panel->setTextColor(QColor::fromRgbF(1, 0.5, 0));
    EXPECT_EQ(selected().value(u"color"_s).toString(), u"#FF8000"_s);
    EXPECT_EQ(panel->textColor(), QColor(255, 128, 0));
    // An invalid colour leaves the stored text alone and adds no undo step.
    panel->setTextColor(QColor());
    EXPECT_EQ(selected().value(u"color"_s).toString(), u"#FF8000"_s);
    // The choice is a word in the panel but a boolean in the overlay.
    panel->setTextCase(u"caps"_s);
    EXPECT_EQ(selected().value(u"allCaps"_s), QJsonValue(true));
    panel->setTextAlign(u"center"_s);
    EXPECT_EQ(panel->textAlign(), u"center"_s);
    panel->setBlendMode(u"screen"_s);
    EXPECT_EQ(panel->blendMode(), u"screen"_s);
    // Colour, case, alignment and blend mode, one step each.
    EXPECT_EQ(undoDepth(), 4);
    // A stored text that names no colour shows black.
    session().commands().applyOverlayState(
        runtime().overlayState().updatingSarnInstance(textID(), {{u"color"_s, u"red"_s}}));
    // The colour was put into the state directly, because the panel itself writes only hex text.
    EXPECT_EQ(panel->textColor(), QColor(Qt::black));

    select(imageID(), u"image"_s);
    panel->setFitMode(u"contain"_s);
    EXPECT_EQ(panel->fitMode(), u"contain"_s);
    EXPECT_TRUE(panel->showsFit());
    EXPECT_TRUE(panel->showsCornerRadius());
    EXPECT_FALSE(panel->showsTextSection());

    // A family and a face write the whole font description at once.
    select(textID(), u"text"_s);
    panel->selectFontFamily(u"Georgia"_s);
    EXPECT_EQ(selected().value(u"fontFamily"_s).toString(), u"Georgia"_s);
    EXPECT_EQ(selected().value(u"faceKey"_s).toString(), u"700"_s);
    EXPECT_EQ(panel->selectedFaceKey(), u"700"_s);
    // For this font source the face key is the weight, so choosing 400 changes both stored values.
    panel->selectFace(u"400"_s);
    EXPECT_EQ(selected().value(u"fontWeight"_s).toString(), u"400"_s);
    EXPECT_EQ(panel->selectedFaceKey(), u"400"_s);
}

// The text field shows a text's words and writes what is typed as it comes, one undo step until
// the field is left, and the page is sent them; left empty, the text is removed.
TEST_F(OverlayOptionsPanelTest, theTextFieldWritesTheWordsAsTypedOneStepUntilItIsLeft)
{
    addOverlays();
    select(textID(), u"text"_s);
    EXPECT_EQ(panel->text(), u"Type something"_s);
    QSignalSpy changes(panel.get(), &NativeOverlayOptionsPanel::contentChanged);
    // The two seconds between entries are longer than any gap in the slider test, so typing is not
    // merged by time: only leaving the field ends the step. The entry ending in a line break has
    // to be kept as it is, or the next one could not follow from it.
    for (const QString &typed : {u"O"_s, u"One"_s, u"One\n"_s, u"One\nTwo"_s}) {
        panel->setText(typed);
        clock.advance(2s);
    }
    EXPECT_EQ(selected().value(u"text"_s).toString(), u"One\nTwo"_s);
    EXPECT_EQ(panel->text(), u"One\nTwo"_s);
    EXPECT_GE(changes.count(), 4);
    EXPECT_EQ(undoDepth(), 1);
    ASSERT_FALSE(sent->overlayUpdates.empty());
    EXPECT_EQ(sent->overlayUpdates.back().state, runtime().overlayState());
    // Ends the running step, so the next words start another even though the clock has not moved.
    panel->endTextEditing();
    panel->setText(u"Three"_s);
    EXPECT_EQ(undoDepth(), 2) << "a new visit to the field, a new step";

    // Emptied and left, the text goes; nothing is written to an image.
    const QString text = textID();
    // An empty field is not written while it is still being edited: the overlay keeps "Three"
    // until the field is left.
    panel->setText(QString());
    EXPECT_EQ(selected().value(u"text"_s).toString(), u"Three"_s);
    panel->endTextEditing();
    EXPECT_EQ(sarn::nativeOverlayObject(text, u"text"_s, runtime().overlayState()), std::nullopt);
    // Removing the emptied text adds no step of its own.
    EXPECT_EQ(undoDepth(), 2);
    select(imageID(), u"image"_s);
    const SarnOverlayState before = runtime().overlayState();
    panel->setText(u"words"_s);
    panel->endTextEditing();
    EXPECT_EQ(runtime().overlayState(), before);
    EXPECT_EQ(panel->text(), QString());
}

TEST_F(OverlayOptionsPanelTest, withoutASelectionNothingIsWritten)
{
    addOverlays();
    const SarnOverlayState before = runtime().overlayState();
    // Opens the panel with nothing selected, so the edits below have no overlay to go to.
    state.overlayPopovers().setOptionsPresented(true);
    EXPECT_FALSE(panel->hasSelection());
    panel->setOpacity(10);
    panel->setBlendMode(u"screen"_s);
    panel->resetTransform();
    // The session now has a selection, but it names no overlay in the state, and for the panel
    // that is the same as none.
    select(u"gone"_s, u"text"_s);
    EXPECT_FALSE(panel->hasSelection());
    EXPECT_EQ(runtime().overlayState(), before);
    EXPECT_EQ(undoDepth(), 0);
}

TEST_F(OverlayOptionsPanelTest, resetTransformPutsAnInstanceBack)
{
    addOverlays();
    session().commands().applyOverlayState(runtime().overlayState().updatingSarnInstance(
        u"sarn-layer"_s, {{u"zoomLevel"_s, 2}, {u"rotation"_s, 30}}));
    // This instance is part of the state from the start, so `addOverlays` does not have to create
    // it.
    select(u"sarn-layer"_s, u"sarn"_s);
    EXPECT_TRUE(panel->showsResetTransform());
    EXPECT_FALSE(panel->showsFit());
    panel->resetTransform();
    // Zoom goes from 2 back to 1 and rotation from 30 back to 0.
    EXPECT_EQ(selected().value(u"zoomLevel"_s).toDouble(), 1);
    EXPECT_EQ(selected().value(u"rotation"_s).toDouble(), 0);
}

TEST_F(OverlayOptionsPanelTest, theFontSourceFollowsTheSelectionAndInstalledFontsAreReadOnce)
{
    addOverlays(uR"("fontSource": "local", "fontFamily": "Alpha")"_s);
    select(textID(), u"text"_s);
    EXPECT_EQ(panel->fontSourceMode(), u"local"_s);
    // Selecting a text whose stored source is `local` is enough to start the read.
    EXPECT_EQ(panel->loads, 1);
    EXPECT_TRUE(panel->isLoadingLocalFonts());

    // A family chosen before the fonts are known waits for them and writes nothing.
    const SarnOverlayState before = runtime().overlayState();
    panel->selectFontFamily(u"Alpha"_s);
    EXPECT_EQ(runtime().overlayState(), before);
    EXPECT_EQ(panel->loads, 1) << "a read runs already";

    // The selection moves away while the read is still running. The source shown follows it to the
    // image, yet the result that arrives later has to be kept.
    select(imageID(), u"image"_s);
    EXPECT_EQ(panel->fontSourceMode(), u"default"_s);
    SarnTypographyFontInventory fonts;
    fonts.families = {u"Alpha"_s};
    fonts.records = {
        {u"Alpha-Regular"_s, u"Alpha"_s, u"Regular"_s, u"Alpha"_s, u"Alpha-Regular"_s}};
    panel->finishLoad(fonts);
    EXPECT_FALSE(panel->showsLocalFontsButton());

    // Switching by hand writes nothing and reads nothing once the fonts are known.
    select(textID(), u"text"_s);
    // The source is only the panel's own view until a family is chosen. That is why the state is
    // still equal to `before` here, and `fontSource` is checked after the choice below.
    panel->setFontSourceMode(u"default"_s);
    panel->setFontSourceMode(u"local"_s);
    EXPECT_EQ(panel->loads, 1);
    EXPECT_EQ(runtime().overlayState(), before);
    EXPECT_EQ(panel->fontFamilyOptions().size(), 1);
    panel->selectFontFamily(u"Alpha"_s);
    // For installed fonts the face key is the font's own name, not a weight.
    EXPECT_EQ(selected().value(u"faceKey"_s).toString(), u"Alpha-Regular"_s);
    EXPECT_EQ(selected().value(u"fontSource"_s).toString(), u"local"_s);

    // The button reads again; finding nothing says so until the source is switched.
    panel->reloadLocalFonts();
    EXPECT_EQ(panel->loads, 2);
    // An empty inventory is a finished read that found nothing, and the button stays available for
    // another try.
    panel->finishLoad({});
    EXPECT_EQ(panel->localFontsError(),
              QString::fromLatin1(NativeOverlayOptionsPanel::noLocalFontsMessage));
    EXPECT_TRUE(panel->showsLocalFontsButton());
    panel->setFontSourceMode(u"default"_s);
    EXPECT_TRUE(panel->localFontsError().isEmpty());
}

TEST_F(OverlayOptionsPanelTest, showsAtTheAnchorInsideTheAreaAndClosesEveryPanel)
{
    addOverlays();
    layout->setAreaWidth(1400);
    layout->setAreaHeight(900);
    QSignalSpy presentation(panel.get(), &NativeOverlayOptionsPanel::presentationChanged);
    EXPECT_FALSE(panel->isPresented());
    select(textID(), u"text"_s);
    EXPECT_TRUE(panel->isPresented());
    // At least one, since both the selection and the open flag can change whether the panel shows.
    EXPECT_GE(presentation.count(), 1);
    const QPointF anchor = layout->overlayAnchor();
    // The expected frame comes from the same placement function, so this checks what the panel
    // feeds it: the anchor, the area of 1400 by 900, and a size of 336 by 500 for a text. An image
    // has fewer sections and gets a height of 292.
    const auto placement = NativeOverlayOptionsPanelPlacement::place(anchor, QSizeF(336, 500),
                                                                     QRectF(0, 0, 1400, 900));
    EXPECT_EQ(panel->contentFrame(), placement.contentFrame);
    select(imageID(), u"image"_s);
    EXPECT_EQ(panel->contentFrame().size(), QSizeF(336, 292));

    // Opens the layers and the context menu as well, so that `close()` has something of each kind
    // to close. The options are presented again last, so they are open whatever the context menu
    // did to them.
    state.overlayPopovers().setLayersPresented(true);
    SarnOverlayUIRuntimeEvent::ContextTarget image;
    image.id = imageID();
    image.kind = u"image"_s;
    image.selectKind = u"image"_s;
    sarn::test::reportContextMenu(state, image, QPointF(3, 4));
    state.overlayPopovers().setOptionsPresented(true);
    panel->close();
    EXPECT_FALSE(panel->isPresented());
    EXPECT_FALSE(state.overlayPopovers().isOptionsPresented());
    EXPECT_FALSE(state.overlayPopovers().isLayersPresented());
    EXPECT_FALSE(state.overlayPopovers().contextMenuScreenPoint());
    EXPECT_EQ(state.session().overlaySelection().id, imageID()) << "the selection stays";

    // Without a document there is nothing to show it over.
    state.overlayPopovers().setOptionsPresented(true);
    // Shown again first, so the change that follows can only come from closing the document.
    EXPECT_TRUE(panel->isPresented());
    state.current().close();
    EXPECT_FALSE(panel->isPresented());
}

TEST(HexColorRoundTrip, aWrittenColourReadsBackWithoutItsOpacity)
{
    for (const QColor &color : {QColor::fromRgbF(0.5, 0.5, 0.5), QColor(12, 200, 99, 40),
                                QColor(Qt::white), QColor::fromRgbF(0.1, 0.9, 0.333)}) {
        // The fractional colours test the rounding: 0.333 * 255 is 84.9 and has to come back as
        // 85. The parts are compared as 8-bit values because a QColor made from fractions holds
        // finer ones than hex text can.
        const auto text = sarn::hexColorString(color);
        ASSERT_TRUE(text);
        const auto back = sarn::colorFromHexString(*text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->red(), color.red());
        EXPECT_EQ(back->green(), color.green());
        EXPECT_EQ(back->blue(), color.blue());
        // The second colour has an alpha of 40, which the text does not carry, so it comes back
        // opaque.
        EXPECT_EQ(back->alpha(), 255);
    }
    EXPECT_EQ(sarn::hexColorString(QColor::fromRgbF(0.5, 0.5, 0.5)), u"#808080"_s);
}

// The watch over the input, fed events as the application delivers them to a window.
class OverlayPanelMonitorTest : public testing::Test
{
protected:
    OverlayPanelMonitorTest()
    {
        monitor.setWindow(&window);
        // The frame spans x 100 to 436 and y 100 to 392, so (200, 200) is inside and (20, 20)
        // outside. No panel is shown: the monitor goes by this rectangle alone, and events are
        // sent straight to the window.
        monitor.setPanelFrame(QRectF(100, 100, 336, 292));
        monitor.setActive(true);
        window.installEventFilter(&delivered);
    }

    void mouse(QEvent::Type type, QPointF position, Qt::MouseButtons buttons,
               QWindow *target = nullptr)
    {
        sarn::test::sendMouse(target ? *target : window, type, position, buttons);
    }
    void wheel(QPointF position) { sarn::test::sendWheel(window, position); }
    void key(int code) { sarn::test::sendKey(window, code); }

    QWindow window;
    QWindow otherWindow;
    NativeOverlayOptionsPanelMonitor monitor;
    sarn::test::DeliveredInput delivered;
    QSignalSpy closes{&monitor, &NativeOverlayOptionsPanelMonitor::closeRequested};
};

TEST_F(OverlayPanelMonitorTest, pressesDragsAndScrollsOutsideCloseAndStillLand)
{
    const QPointF inside(200, 200);
    const QPointF outside(20, 20);
    // The press decides whose drag it is, so the move that follows closes nothing although it is
    // outside with the button held.
    mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton);
    mouse(QEvent::MouseMove, outside, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, outside, Qt::NoButton);
    wheel(inside);
    EXPECT_EQ(closes.count(), 0) << "a drag from the panel stays the panel's";

    mouse(QEvent::MouseMove, outside, Qt::NoButton);
    mouse(QEvent::MouseButtonRelease, outside, Qt::NoButton);
    EXPECT_EQ(closes.count(), 0) << "moves and releases never close";

    // The events above were delivered and counted too, so the check at the end goes by the
    // difference.
    const int deliveredBefore = delivered.count;
    mouse(QEvent::MouseButtonPress, outside, Qt::LeftButton);
    EXPECT_EQ(closes.count(), 1);
    mouse(QEvent::MouseMove, QPointF(30, 30), Qt::LeftButton);
    EXPECT_EQ(closes.count(), 2);
    wheel(outside);
    EXPECT_EQ(closes.count(), 3);
    // The position would be inside the frame, but it belongs to another window, so the coordinates
    // do not count. `delivered` listens to the first window only, which is why three more events
    // are expected there and not four.
    mouse(QEvent::MouseButtonPress, inside, Qt::LeftButton, &otherWindow);
    EXPECT_EQ(closes.count(), 4) << "another window of the application is outside too";
    EXPECT_EQ(delivered.count, deliveredBefore + 3) << "each of them still landed";

    monitor.handleApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(closes.count(), 5);
}

TEST_F(OverlayPanelMonitorTest, escapeClosesAndStopsAtThePanelThatHasTheFocus)
{
    // A modifier on its own starts a shortcut or a modified click and does not close.
    key(Qt::Key_Shift);
    EXPECT_EQ(closes.count(), 0);
    key(Qt::Key_Escape);
    EXPECT_EQ(closes.count(), 1);
    EXPECT_EQ(delivered.count, 2) << "without the focus the window gets the key";
    // Without the focus an ordinary key closes just as Escape does, and it too reaches the window,
    // the third delivered so far.
    key(Qt::Key_A);
    EXPECT_EQ(closes.count(), 2);

    monitor.setHasKeyFocus(true);
    // Goes through to the focused control and is the fourth delivered. The Escape after it is
    // swallowed, so the count stays at four.
    key(Qt::Key_Right);
    EXPECT_EQ(closes.count(), 2) << "keys for the panel's own controls";
    key(Qt::Key_Escape);
    EXPECT_EQ(closes.count(), 3);
    EXPECT_EQ(delivered.count, 4) << "the panel's Escape goes no further";
}

TEST_F(OverlayPanelMonitorTest, anOpenMenuOfThePanelAndAnInactiveWatchCloseNothing)
{
    // A menu can reach beyond the panel's frame, so while one is open a press outside may be a
    // choice in it, and Escape belongs to the menu.
    monitor.setHasOpenPopup(true);
    mouse(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
    key(Qt::Key_Escape);
    EXPECT_EQ(closes.count(), 0);
    // Cleared first, so that what follows is held back by the inactive watch alone.
    monitor.setHasOpenPopup(false);
    monitor.setActive(false);
    EXPECT_FALSE(monitor.isWatching());
    mouse(QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton);
    monitor.handleApplicationState(Qt::ApplicationInactive);
    EXPECT_EQ(closes.count(), 0);
}

} // namespace
