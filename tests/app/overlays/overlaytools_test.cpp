/*
 * Drives OverlayTools against a fixture window and compares what it leaves behind: the overlay
 * state in the runtime, the undo depth, and the commands and updates recorded in sent. Requests
 * made by the tools go out through harness, where a panel waits until choose() answers it, and an
 * import may still be running after that, so tests wait before they read results. Events from the
 * page come in the other way, through the report helpers. Most expectations are relative to a
 * depth or count taken just before the step under test.
 */
#include "app/window/overlayreporting.h"
#include "app/window/overlaywindowfixture.h"

#include <app/overlays/overlaytools.h>
#include <app/window/livewindowsettings.h>

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace sarn::test;

namespace {

// Adds the settings and the tools to the base fixture's window. The two have a strict order: the
// tools are built on *settings, so they are created after it and destroyed before it.
class OverlayToolsTest : public OverlayWindowTest
{
protected:
    // The base set-up comes first because both objects are built from the fixture's state. harness
    // is passed twice, once for each of two parameters that it serves.
    void SetUp() override
    {
        OverlayWindowTest::SetUp();
        settings = std::make_unique<LiveWindowSettings>(state, preferences, std::nullopt);
        tools = std::make_unique<OverlayTools>(state, harness, harness, *settings);
    }
    // Reverse of SetUp: the tools go while the settings they were given still exist, and both go
    // before the base takes its window down.
    void TearDown() override
    {
        tools.reset();
        settings.reset();
        OverlayWindowTest::TearDown();
    }

    // Writes a real 32 by 20 PNG into the test folder, so the import has a file to decode. The
    // format is named outright and does not depend on the suffix in name. A failed save marks the
    // test as failed but still returns the URL.
    QUrl picture(const QString &name)
    {
        QImage image(32, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return QUrl::fromLocalFile(path);
    }
    // Layer ids in the order of the rows, front-most first: a text moved forward comes out ahead
    // of the layer it passed.
    QStringList rowIDs() const
    {
        QStringList ids;
        for (const auto &item : sarn::nativeOverlayLayerItems(state.runtime().overlayState()))
            ids.append(item.id);
        return ids;
    }

    // Declared before tools, so it also outlives them when members are destroyed in reverse order.
    std::unique_ptr<LiveWindowSettings> settings;
    std::unique_ptr<OverlayTools> tools;
};

TEST_F(OverlayToolsTest, aPickedPictureBecomesOneImageOverlayInOneUndoStep)
{
    // Taken before the panel opens, so the later depth + 1 covers the whole way from request to
    // finished import.
    const qsizetype depth = undoDepth();
    tools->addImageOverlay();
    // Asserted, not just expected, because back() on an empty container would be undefined.
    ASSERT_EQ(harness.panels.size(), 1u);
    EXPECT_EQ(harness.panels.back().prompt, u"Add Overlay"_s);
    EXPECT_EQ(harness.panels.back().message, u"Choose an image or video overlay."_s);
    EXPECT_FALSE(harness.panels.back().allowsMultiple);
    // Where Open and Save start: the document's own folder.
    EXPECT_EQ(harness.panels.back().folder, QUrl::fromLocalFile(folder.path()));
    choose({picture(u"logo.png"_s)});
    // The choice only starts the import; the image objects are read once it has ended, or the list
    // could still be empty.
    ASSERT_TRUE(waitUntil([&] { return !tools->isImporting(); }, 10000));
    const QJsonArray images = runtime().overlayState().imageOverlayObjects();
    ASSERT_EQ(images.size(), 1);
    // 32 is the width that picture() gave the file, so the size was read from the image itself.
    EXPECT_EQ(images.first().toObject().value(u"naturalWidth"_s).toDouble(), 32);
    EXPECT_EQ(images.first().toObject().value(u"name"_s).toString(), u"Image Overlay 01"_s);
    EXPECT_EQ(undoDepth(), depth + 1);
    ASSERT_FALSE(sent->overlayUpdates.empty());
    EXPECT_EQ(sent->overlayUpdates.back().state, runtime().overlayState());

    // A cancelled panel changes nothing.
    tools->addImageOverlay();
    choose({});
    EXPECT_EQ(undoDepth(), depth + 1);
}

TEST_F(OverlayToolsTest, aRefusedFileIsReportedAndChangesNothing)
{
    // A copy, not a reference, so the comparison at the end is with the state as it was before any
    // attempt.
    const SarnOverlayState before = runtime().overlayState();
    const QUrl drawing = writeFile(u"drawing.svg"_s, "<svg/>"_ba);
    // The same file is tried by three routes. The drop check and the direct import answer false,
    // while the panel route is judged by the error text it leaves.
    EXPECT_FALSE(tools->acceptsDroppedMedia({drawing}));
    EXPECT_FALSE(tools->importOverlayMedia({drawing}));
    tools->addImageOverlay();
    choose({drawing});
    ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }, 10000));
    EXPECT_EQ(errors.last(), u"Choose a raster image or video overlay. SVG files should be "
                             u"imported as assets."_s);
    EXPECT_EQ(runtime().overlayState(), before);
    // The counter-check: a PNG passes the same drop check, so the refusal above is due to the kind
    // of file.
    EXPECT_TRUE(tools->acceptsDroppedMedia({picture(u"drop.png"_s)}));
}

TEST_F(OverlayToolsTest, layerOperationsStoreTheOrderBackMostFirstAndLockingDropsTheSelection)
{
    tools->addTextOverlay();
    // The id is not chosen by the test, so it is read back from the stored object.
    const QString textID =
        runtime().overlayState().textOverlayObjects().first().toObject().value(u"id"_s).toString();
    EXPECT_EQ(rowIDs(), (QStringList{textID, u"sarn-layer"_s, u"background-layer"_s}));

    // The order is given front-most first and leaves out the background, which stays last. So
    // text, sarn, background becomes sarn, text, background, and one move forward then puts the
    // text first again.
    tools->reorderLayers({u"sarn-layer"_s, textID});
    EXPECT_EQ(rowIDs(), (QStringList{u"sarn-layer"_s, textID, u"background-layer"_s}));
    tools->moveLayer(textID, NativeOverlayLayerMoveDirection::Forward);
    EXPECT_EQ(rowIDs().first(), textID);

    tools->selectLayer(textID, u"text"_s);
    ASSERT_FALSE(sent->overlayCommands.empty());
    EXPECT_EQ(sent->overlayCommands.back(),
              SarnOverlayCommand(SarnOverlayCommand::Action::SelectOverlay, textID, u"text"_s));
    // The text has been the first row since the move forward, so first() below reads the lock of
    // the layer that was locked here.
    tools->setLayerLocked(textID, u"text"_s, true);
    EXPECT_EQ(state.session().overlaySelection().id, std::nullopt);
    EXPECT_TRUE(sarn::nativeOverlayLayerItems(runtime().overlayState()).first().locked);
}

TEST_F(OverlayToolsTest, aContextActionGoesToTheRuntimeForItsTargetOnce)
{
    SarnOverlayUIRuntimeEvent::ContextTarget target;
    target.id = u"sarn-layer"_s;
    target.kind = u"sarn"_s;
    target.selectKind = u"sarn"_s;
    target.label = u"sarn layer"_s;
    target.isOriginal = true;
    // A spy counts only what is emitted after it is made, so it has to exist before the report.
    QSignalSpy requests(tools.get(), &OverlayTools::contextMenuRequested);
    sarn::test::reportContextMenu(state, target, QPointF(10, 10));
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(tools->contextMenuItems().size(), 8);

    // The menu's close may come before its item.
    tools->closeContextMenu();
    EXPECT_TRUE(tools->contextMenuItems().isEmpty());
    // Closing emptied the items but kept the target, so the action still finds the layer it was
    // meant for.
    tools->performContextAction(u"duplicate"_s);
    ASSERT_FALSE(sent->overlayCommands.empty());
    EXPECT_EQ(sent->overlayCommands.back(),
              SarnOverlayCommand(SarnOverlayCommand::Action::PerformContextAction, u"sarn-layer"_s,
                                 u"sarn"_s, u"duplicate"_s));
    const size_t count = sent->overlayCommands.size();
    // The first action used up the target. The same call again has nothing to act on, and the
    // number of sent commands stays the same.
    tools->performContextAction(u"duplicate"_s);
    EXPECT_EQ(sent->overlayCommands.size(), count);
}

// The words the page reports as they are typed on the canvas are written, one undo step; while
// they are typed, Delete and Backspace are the typing's, after it they delete the selected text.
TEST_F(OverlayToolsTest, wordsTypedOnTheCanvasAreWrittenAndDeleteThenRemovesTheText)
{
    tools->addTextOverlay();
    const QString id =
        runtime().overlayState().textOverlayObjects().first().toObject().value(u"id"_s).toString();
    // Taken after the text was added, so the adding is not counted among the steps below.
    const qsizetype depth = undoDepth();
    QSignalSpy actions(tools.get(), &OverlayTools::selectionActionsChanged);
    reportCanvasTyping(state, id, u"First"_s);
    EXPECT_EQ(tools->canvasTypingOverlayID(), id);
    EXPECT_FALSE(tools->canDeleteSelection());
    EXPECT_GE(actions.count(), 1);
    // Five seconds pass between the two reports, yet both land in one undo step: the depth below
    // is up by one, not two.
    clock.advance(std::chrono::seconds(5));
    reportCanvasTyping(state, id, u"First\nSecond"_s);
    const auto words = [&] {
        return runtime().overlayState().textOverlayObjects().first().toObject().value(u"text"_s);
    };
    EXPECT_EQ(words(), QJsonValue(u"First\nSecond"_s));
    EXPECT_EQ(undoDepth(), depth + 1);
    const size_t updates = sent->overlayUpdates.size();
    // A report without words ends the typing. The words already stored are not sent back, so the
    // count of updates must not move.
    reportCanvasTyping(state, id, std::nullopt);
    EXPECT_EQ(tools->canvasTypingOverlayID(), std::nullopt);
    EXPECT_EQ(sent->overlayUpdates.size(), updates) << "the page has the words already";
    ASSERT_TRUE(tools->canDeleteSelection());

    // Opened by hand so that the deletion has something to close.
    state.overlayPopovers().setOptionsPresented(true);
    tools->deleteSelection();
    EXPECT_TRUE(runtime().overlayState().textOverlayObjects().isEmpty());
    // One step for the typed words and one for the deletion make two.
    EXPECT_EQ(undoDepth(), depth + 2);
    EXPECT_FALSE(state.overlayPopovers().isOptionsPresented());
    EXPECT_FALSE(tools->canDeleteSelection()) << "nothing is selected any more";
}

TEST_F(OverlayToolsTest, onlyAnUnlockedOverlayOtherThanTheToolCanBeDeleted)
{
    tools->addTextOverlay();
    const QString id =
        runtime().overlayState().textOverlayObjects().first().toObject().value(u"id"_s).toString();
    EXPECT_FALSE(tools->canDeleteSelection()) << "nothing selected";
    // The selection is set on the session directly, so each case tests only the rule about what
    // may be deleted.
    state.session().setOverlaySelection({u"sarn-layer"_s, u"sarn"_s});
    EXPECT_FALSE(tools->canDeleteSelection()) << "the tool's own canvas";
    state.session().setOverlaySelection({u"background-layer"_s, u"background"_s});
    EXPECT_FALSE(tools->canDeleteSelection()) << "the background";
    state.session().setOverlaySelection({id, u"text"_s});
    EXPECT_TRUE(tools->canDeleteSelection());
    state.session().commands().setOverlayLayerLocked(id, true);
    // Locking can drop the selection, so it is set again. Without this the refusal could come from
    // an empty selection and say nothing about the lock.
    state.session().setOverlaySelection({id, u"text"_s});
    EXPECT_FALSE(tools->canDeleteSelection()) << "a locked layer";
    const qsizetype depth = undoDepth();
    // Called although canDeleteSelection() says no: the deletion has to hold to the rule itself,
    // leaving both the undo depth and the text as they were.
    tools->deleteSelection();
    EXPECT_EQ(undoDepth(), depth);
    EXPECT_EQ(runtime().overlayState().textOverlayObjects().size(), 1);
}

TEST_F(OverlayToolsTest, collapsingTheToolbarClosesItsPopovers)
{
    // The toolbar starts collapsed, so the first toggle expands it and the next one collapses it.
    // The two popovers can be open together.
    tools->toggleExpanded();
    tools->toggleLayersPopover();
    tools->togglePostEffectsPopover();
    EXPECT_TRUE(tools->isLayersPopoverPresented());
    EXPECT_TRUE(tools->isPostEffectsPopoverPresented());
    tools->toggleExpanded();
    EXPECT_FALSE(tools->isLayersPopoverPresented());
    EXPECT_FALSE(tools->isPostEffectsPopoverPresented());
    // Expanding again opens neither; a popover asked for elsewhere brings the tools out.
    tools->toggleExpanded();
    EXPECT_FALSE(tools->isLayersPopoverPresented());
    // Collapsed once more, so that the expansion checked below can only come from the popover
    // request.
    tools->toggleExpanded();
    state.overlayPopovers().setLayersPresented(true);
    EXPECT_TRUE(tools->isToolbarExpanded());
}

} // namespace
