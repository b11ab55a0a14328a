// The controls sidebar beside a rendered sample: its cards are drawn, a card opens on a click of
// its header, dragging a slider there changes the tool on the canvas, and the rows of every kind
// with an image-set field are drawn.
#include "support/eventloopwait.h"
#include "support/picturewait.h"
#include "support/quickitems.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/window/mainwindowstate.h>
#include <editor/sidebar/sectionlist.h>
#include <editor/sidebar/sidebarcardlistmodel.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <runtime/rendererview/rendererview.h>
#include <support/sessiontestaccess.h>

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::findItem;
using sarn::test::regionOf;
using sarn::test::sourcePath;

// The share of sampled pixels that differ clearly between two images of one size.
double changedShare(const QImage &before, const QImage &after)
{
    if (before.size() != after.size() || before.isNull())
        return 1.0;
    int changed = 0;
    int samples = 0;
    for (int y = 0; y < before.height(); y += 3)
        for (int x = 0; x < before.width(); x += 3, ++samples) {
            const QColor a = before.pixelColor(x, y);
            const QColor b = after.pixelColor(x, y);
            changed +=
                qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) >
                30;
        }
    return samples ? double(changed) / samples : 0.0;
}

QPoint scenePoint(const QQuickItem *item, QPointF local)
{
    return item->mapToScene(local).toPoint();
}

class ViewerSidebar : public sarn::test::SharedMainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }

    // The first group card whose controls hold a slider, and that slider's control key.
    std::pair<QString, QString> firstSliderCard() const
    {
        const auto *panel = m_content->sidebarPanel();
        const SidebarCardListModel *cards = panel->cards();
        const QHash<int, QByteArray> roles = cards->roleNames();
        for (int row = 0; row < cards->rowCount(); ++row) {
            const QModelIndex index = cards->index(row);
            if (index.data(roles.key("kind")) != u"group"_s)
                continue;
            const QVariantList controls = index.data(roles.key("controls")).toList();
            for (const QVariant &control : controls)
                if (control.toMap().value(u"rowKind"_s) == u"slider"_s)
                    return {index.data(roles.key("cardID")).toString(),
                            control.toMap().value(u"key"_s).toString()};
        }
        return {};
    }

    void click(const QQuickItem *target)
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          scenePoint(target, {target->width() / 2, target->height() / 2}));
    }

    // Opens a group card and waits for the named item of a control's row to be shown.
    QQuickItem *openRowItem(const QString &group, const QString &key, const QString &name)
    {
        EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
        if (!sarn::test::waitUntil([&] { return item(u"card:group:"_s + group) != nullptr; },
                                   20000))
            return nullptr;
        sarn::setSidebarCardExpanded(runtime, u"group:"_s + group, true);
        QQuickItem *found = nullptr;
        sarn::test::waitUntil(
            [&] {
                found = findItem(item(u"control:"_s + key), name);
                return found && found->isVisible() && found->width() > 0;
            },
            10000);
        if (found)
            sarn::test::waitUntilAtRest(found, 600); // the card finishes opening
        return found;
    }

    // Replaces a field's text by typing, as a user does after selecting all.
    void typeInto(QQuickItem *field, const QString &text)
    {
        m_window->requestActivate();
        field->forceActiveFocus();
        QMetaObject::invokeMethod(field, "selectAll");
        for (const QChar character : text)
            QTest::keyClick(m_window, character.toLatin1());
    }
};

} // namespace

TEST_F(ViewerSidebar, showsTheCardsBesideTheCanvasAndASliderChangesTheTool)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));

    QQuickItem *sidebar = item(u"controlsSidebar"_s);
    QQuickItem *frame = item(u"canvasFrame"_s);
    ASSERT_TRUE(sidebar && frame);
    EXPECT_TRUE(sidebar->isVisible());
    // Once the canvas frame's spring has come to rest.
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return sidebar->mapRectToScene(sidebar->boundingRect()).right() <=
                   frame->mapRectToScene(frame->boundingRect()).left() + 1;
        },
        10000))
        << "the panel does not sit beside the canvas";
    // The header's mark is the product's picture, not its drawn stand-in.
    QQuickItem *mark = item(u"sarnFileMarkPicture"_s);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->property("isLoaded").toBool());
    EXPECT_FALSE(item(u"sarnFileMarkFallback"_s)->isVisible());

    // The tool reports its controls once it runs; a group card with a slider shows up.
    std::pair<QString, QString> slider;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            slider = firstSliderCard();
            return !slider.first.isEmpty() && item(u"card:"_s + slider.first);
        },
        20000))
        << "no card with a slider";
    QQuickItem *card = item(u"card:"_s + slider.first);
    QQuickItem *header = findItem(card, u"cardHeaderArea"_s);
    ASSERT_TRUE(header);
    m_window->requestActivate();
    click(header);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->state().runtime().expandedSidebarCardIDs().contains(slider.first);
        },
        5000))
        << "a click on the header does not open the card";

    QQuickItem *row = nullptr;
    QQuickItem *track = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            row = item(u"control:"_s + slider.second);
            track = findItem(row, u"slider"_s);
            return track && track->isVisible() && track->width() > 20 && track->opacity() > 0.99;
        },
        5000))
        << "the opened card shows no slider";

    // The shot with the card open and the tool on the canvas, then a drag of the slider from one
    // end to the other.
    EXPECT_TRUE(sarn::test::waitUntilAtRest(track, 5000)) << "the card never finishes opening";
    QImage before;
    const sarn::test::ToolPicture drawn = sarn::test::waitForToolPicture(
        [&] {
            before = m_window->grabWindow();
            return regionOf(before, frame);
        },
        20000);
    before.save(u"viewer-sidebar.png"_s);
    ASSERT_TRUE(drawn) << drawn.why();
    EXPECT_GT(sarn::picturePaletteOf(regionOf(before, sidebar)).distinct, 8)
        << "the sidebar draws nothing";

    const QSignalSpy edits(&m_content->state().runtime(), &EditorRuntime::recordReady);
    const qreal y = track->height() / 2;
    const QPoint start = scenePoint(track, {4, y});
    const QPoint end = scenePoint(track, {track->width() - 4, y});
    QTest::mousePress(m_window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(m_window, start + (end - start) * step / 10, 16);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, end);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return edits.count() > 0; }, 5000))
        << "dragging the slider sends nothing to the renderer";
    EXPECT_TRUE(m_content->state().runtime().isDocumentDirty());

    QImage after;
    const sarn::test::ToolPicture changed = sarn::test::waitForToolPicture(
        [&] {
            after = m_window->grabWindow();
            return regionOf(after, frame);
        },
        20000,
        [&](const sarn::test::ToolPicture &canvas) {
            return changedShare(regionOf(before, frame), canvas.picture) > 0.01;
        });
    after.save(u"viewer-sidebar-after.png"_s);
    EXPECT_TRUE(changed) << "the canvas did not change with the slider into another drawing: "
                         << changed.why();
}

// Every kind of row of the sample's group cards at once, and its image-set field after one of
// its three images is removed with the tile's own button: one shot of the whole panel.
TEST_F(ViewerSidebar, showsEveryRowKindAndAnImageSetFieldAfterARemoval)
{
    m_window->resize(1500, 1200);
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return item(u"card:group:Assets"_s) != nullptr; }, 20000))
        << "the sample's group cards are not shown";
    // The cards that only show their headers make room, as a user would hide them.
    auto *panel = m_content->sidebarPanel();
    for (const QString &card : {u"ratio"_s, u"group:Post Effects"_s, u"group:Actions"_s})
        panel->hideCard(card);
    for (const QString &control : {u"spread"_s, u"bloom"_s})
        panel->hideControlItem(control);
    for (const QString &group : {u"Garden"_s, u"Motion"_s, u"Colour"_s, u"Assets"_s})
        sarn::setSidebarCardExpanded(runtime, u"group:"_s + group, true);

    QQuickItem *sidebar = item(u"controlsSidebar"_s);
    ASSERT_TRUE(sidebar);
    const auto shownInPanel = [&](QQuickItem *row) {
        if (!row || !row->isVisible() || row->width() < 20 || row->height() < 20)
            return false;
        const QRectF seen = sidebar->mapRectToScene(sidebar->boundingRect())
                                .intersected(QRectF(QPointF(), m_window->size()));
        return seen.contains(row->mapRectToScene(row->boundingRect()));
    };
    // The text, slider, switch, menu and colour rows, and the asset field with its three images.
    const QStringList rows = {u"control:seed_word"_s, u"control:depth"_s, u"control:wind"_s,
                              u"control:season"_s,    u"control:stem"_s,  u"assetField:stamps"_s};
    for (const QString &name : rows)
        ASSERT_TRUE(sarn::test::waitUntil([&] { return item(name) != nullptr; }, 10000))
            << qPrintable(name) << " is not made";
    const QList<SarnAssetItem> stamps = runtime.assetState().fields.value(u"stamps"_s).items;
    ASSERT_EQ(stamps.size(), 3);

    // Hovering the first tile shows its remove button; pressing it leaves two images. The
    // pointer moves in once the cards have finished opening.
    QQuickItem *tile = sarn::test::waitForItemAtRest(
        [&] { return item(u"assetTile:"_s + stamps.first().id); }, 5000);
    ASSERT_TRUE(tile) << "the tile never comes to rest";
    QTest::mouseMove(m_window, scenePoint(tile, {tile->width() / 2, tile->height() / 2}));
    QQuickItem *remove = findItem(tile, u"assetTileRemove"_s);
    ASSERT_TRUE(remove);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return remove->opacity() > 0.99; }, 5000))
        << "the tile shows no remove button under the pointer";
    click(remove);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return runtime.assetState().fields.value(u"stamps"_s).items.size() == 2; }, 5000))
        << "the tile's remove button removes nothing";
    EXPECT_EQ(runtime.controlValues().value(u"stamps"_s), SarnControlValue::fromText(u"2"_s));
    EXPECT_TRUE(runtime.isDocumentDirty());

    // Both remaining tiles draw their pictures, and the removed one is gone.
    const QList<SarnAssetItem> left = runtime.assetState().fields.value(u"stamps"_s).items;
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            for (const SarnAssetItem &stamp : left) {
                QQuickItem *picture = findItem(item(u"assetTile:"_s + stamp.id), u"picture"_s);
                if (!picture || picture->property("status").toInt() != 1 /* Image.Ready */)
                    return false;
            }
            return item(u"assetTile:"_s + stamps.first().id) == nullptr;
        },
        10000))
        << "the image-set field does not show its two images";

    // Once their springs and fades have settled.
    for (const QString &name : rows) {
        EXPECT_TRUE(sarn::test::waitForItemAtRest([&] { return item(name); }, 5000))
            << qPrintable(name) << " never comes to rest";
        EXPECT_TRUE(shownInPanel(item(name))) << qPrintable(name) << " is not shown in the panel";
    }
    const QImage shot = m_window->grabWindow();
    shot.save(u"viewer-sidebar-controls.png"_s);
    EXPECT_GT(sarn::picturePaletteOf(regionOf(shot, sidebar)).distinct, 30)
        << "the panel draws too little for its rows and pictures";
}

// The camera card of a tool that asks for the camera: a click on "Turn on" reaches the page, the
// camera is granted to the viewer page for it (a fake device stands in for one), and the page's
// answer comes back to the card.
TEST_F(ViewerSidebar, theCameraCardTurnsTheCameraOnAndShowsThePagesAnswer)
{
    ASSERT_NO_FATAL_FAILURE(openSample(u"shader-flow"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    ASSERT_TRUE(runtime.webcamState().capability.isRequested());
    sarn::setSidebarCardExpanded(runtime, u"webcam"_s, true);

    QQuickItem *button = nullptr;
    QQuickItem *status = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            button = item(u"cameraButton"_s);
            status = item(u"cameraStatusText"_s);
            return button && status && button->isVisible() && button->opacity() > 0.99;
        },
        10000))
        << "the camera card shows no button";
    sarn::test::waitUntilAtRest(button, 400); // the card finishes opening
    // Nothing was asked yet.
    EXPECT_EQ(status->property("text").toString(), u"Camera off"_s);
    // The tool's own "Camera" group keeps its name; the camera card is told apart from it.
    QQuickItem *cameraCard = item(u"card:webcam"_s);
    QQuickItem *cameraGroup = item(u"card:group:Camera"_s);
    ASSERT_TRUE(cameraCard && cameraGroup);
    EXPECT_EQ(findItem(cameraGroup, u"cardTitle"_s)->property("text").toString(), u"Camera"_s);
    EXPECT_EQ(findItem(cameraCard, u"cardTitle"_s)->property("text").toString(), u"Camera Input"_s);

    m_window->requestActivate();
    click(button);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return runtime.webcamState().busy; }, 5000))
        << "the camera button asks nothing";
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return status->property("text").toString() == u"Camera live"_s; }, 20000))
        << "the card shows " << qPrintable(status->property("text").toString());
    EXPECT_TRUE(m_content->rendererView()->engine()->cameraAllowed());
    m_window->grabWindow().save(u"viewer-sidebar-camera.png"_s);
}

// The add tile of an image-set field asks for files; the chosen picture is read, joins the set
// as one undo step and is drawn in its own tile.
TEST_F(ViewerSidebar, addsAPickedPictureToAnImageSetField)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return item(u"card:group:Assets"_s) != nullptr; }, 20000));
    sarn::setSidebarCardExpanded(runtime, u"group:Assets"_s, true);
    QQuickItem *addTile = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            addTile = item(u"assetAddTile"_s);
            return addTile && addTile->isVisible() && addTile->opacity() > 0.99;
        },
        10000));
    sarn::test::waitUntilAtRest(addTile, 400); // the card finishes opening

    QTemporaryDir folder;
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(QColor(20, 160, 60));
    const QString path = folder.filePath(u"leaf.png"_s);
    ASSERT_TRUE(picture.save(path));

    QSignalSpy panels(m_content->dialogs(), &WindowDialogs::filePanelRequested);
    m_window->requestActivate();
    click(addTile);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return panels.count() == 1; }, 5000))
        << "the add tile asks for no files";
    const auto request = panels.first().at(0).value<FilePanelRequest>();
    EXPECT_TRUE(request.allowsMultiple) << "an image set takes several files";
    const int undoBefore = int(m_content->state().undoModel().undoStack().size());
    m_content->dialogs()->finishFilePanel(request.id, {QUrl::fromLocalFile(path)});

    QList<SarnAssetItem> stamps;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            stamps = runtime.assetState().fields.value(u"stamps"_s).items;
            return stamps.size() == 4;
        },
        10000))
        << "the picked picture does not join the set";
    EXPECT_EQ(stamps.last().name, u"leaf.png"_s);
    EXPECT_EQ(int(m_content->state().undoModel().undoStack().size()), undoBefore + 1);
    EXPECT_EQ(runtime.controlValues().value(u"stamps"_s), SarnControlValue::fromText(u"4"_s));
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            QQuickItem *shown = findItem(item(u"assetTile:"_s + stamps.last().id), u"picture"_s);
            return shown && shown->property("status").toInt() == 1 /* Image.Ready */;
        },
        10000))
        << "the new tile draws no picture";
}

// A right-click on a row opens its menu where the pointer is, and "Hide" hides the control.
TEST_F(ViewerSidebar, aRowsMenuOpensAtTheClickAndHidesTheControl)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return item(u"card:group:Colour"_s) != nullptr; }, 20000));
    sarn::setSidebarCardExpanded(runtime, u"group:Colour"_s, true);
    QQuickItem *row = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            row = item(u"control:season"_s);
            return row && row->isVisible() && row->height() > 20;
        },
        10000));
    sarn::test::waitUntilAtRest(row, 600); // the card finishes opening

    m_window->requestActivate();
    const QPoint at = scenePoint(row, {20, 10});
    QTest::mouseClick(m_window, Qt::RightButton, {}, at);
    QQuickItem *hide = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            hide = findItem(m_window->contentItem(), u"hideItem"_s);
            return hide && hide->isVisible() && hide->width() > 0;
        },
        5000))
        << "the row shows no menu";
    sarn::test::waitUntilAtRest(hide, 300); // the menu is drawn before it takes a click
    const QRectF shown = hide->mapRectToScene(hide->boundingRect());
    EXPECT_LT(QLineF(shown.topLeft(), at).length(), 60) << "the menu opens away from the click";

    click(hide);
    EXPECT_TRUE(sarn::test::waitUntil([&] { return item(u"control:season"_s) == nullptr; }, 5000))
        << "Hide leaves the row";
    EXPECT_TRUE(
        m_content->state().session().canvas().controlLayout.hiddenItems.contains(u"season"_s));
}

// The number field of a slider whose maximum is 3: whatever is typed beyond it, the field shows
// the 3 the control took, and so does the canvas's value. The colour field beside the canvas
// takes colours only: a text that is no colour changes nothing and the field shows the colour in
// force again.
TEST_F(ViewerSidebar, theNumberAndColourFieldsShowWhatTheToolTook)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"shader-flow"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    QQuickItem *number = openRowItem(u"Motion"_s, u"warp"_s, u"numberField"_s);
    ASSERT_TRUE(number) << "the warp row shows no number field";
    for (int round = 0; round < 2; ++round) {
        typeInto(number, u"999"_s);
        QTest::keyClick(m_window, Qt::Key_Return);
        EXPECT_EQ(runtime.controlValues().value(u"warp"_s), SarnControlValue::fromNumber(3));
        EXPECT_EQ(number->property("text").toString(), u"3"_s) << "round " << round;
    }

    QQuickItem *hex = openRowItem(u"Palette"_s, u"deep"_s, u"textField"_s);
    QQuickItem *swatch = findItem(item(u"control:deep"_s), u"colorSwatch"_s);
    ASSERT_TRUE(hex && swatch) << "the deep row shows no colour field";
    const SarnControlValue before = runtime.controlValues().value(u"deep"_s);
    const QColor swatchBefore = swatch->property("swatchColor").value<QColor>();
    const qsizetype undoBefore = m_content->state().undoModel().undoStack().size();
    const QSignalSpy sent(&runtime, &EditorRuntime::recordReady);
    // Passing through the field changes nothing, not even the letters' case.
    hex->forceActiveFocus();
    number->forceActiveFocus();
    EXPECT_EQ(runtime.controlValues().value(u"deep"_s), before);
    typeInto(hex, u"zzz"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    // Fixed, for what must not happen: a batch of control updates would have left by now.
    sarn::test::runEventLoop(100);
    EXPECT_EQ(runtime.controlValues().value(u"deep"_s), before);
    EXPECT_EQ(m_content->state().undoModel().undoStack().size(), undoBefore);
    EXPECT_EQ(sent.count(), 0) << "a text that is no colour reached the renderer";
    EXPECT_EQ(hex->property("text").toString(), before.displayText());
    EXPECT_EQ(swatch->property("swatchColor").value<QColor>(), swatchBefore);

    typeInto(hex, u"#ff0000"_s);
    QTest::keyClick(m_window, Qt::Key_Return);
    EXPECT_EQ(runtime.controlValues().value(u"deep"_s), SarnControlValue::fromText(u"#FF0000"_s));
    EXPECT_EQ(hex->property("text").toString(), u"#FF0000"_s);
    EXPECT_EQ(swatch->property("swatchColor").value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(sarn::test::waitUntil([&] { return sent.count() > 0; }, 5000));
}

// The poster's headline is a textarea: its two lines are shown, and Return types a third.
TEST_F(ViewerSidebar, aTextareaShowsItsLineBreaksAndTakesNewOnes)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"type-poster"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    QQuickItem *area = openRowItem(u"Words"_s, u"headline"_s, u"textArea"_s);
    ASSERT_TRUE(area) << "the headline is not edited over several lines";
    EXPECT_EQ(area->property("text").toString(), u"Quiet\nSignals"_s);
    EXPECT_EQ(area->property("lineCount").toInt(), 2);
    // The subline stays one line.
    EXPECT_TRUE(findItem(item(u"control:subline"_s), u"textField"_s));

    m_window->requestActivate();
    area->forceActiveFocus();
    area->setProperty("cursorPosition", area->property("length"));
    QTest::keyClick(m_window, Qt::Key_Return);
    for (const char character : {'V', 'o', 'l'})
        QTest::keyClick(m_window, character);
    EXPECT_EQ(runtime.controlValues().value(u"headline"_s),
              SarnControlValue::fromText(u"Quiet\nSignals\nVol"_s));
    EXPECT_EQ(area->property("lineCount").toInt(), 3);
    EXPECT_TRUE(runtime.isDocumentDirty());
    m_window->grabWindow().save(u"viewer-sidebar-textarea.png"_s);
}

// Ctrl+Z typed in a field that writes the tool's text as it is typed takes the typing back as
// one step of the window's undo, and never records itself: the next Ctrl+Z does not bring the
// word back, Ctrl+Shift+Z does.
TEST_F(ViewerSidebar, undoInATextFieldTakesTheTypingBackWithoutRecordingItself)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"type-poster"_s));
    EditorRuntime &runtime = sarn::test::writableRuntime(m_content->state());
    const EditorUndoModel &undo = m_content->state().undoModel();
    const struct
    {
        const char *key;
        const char *field;
    } fields[] = {{"subline", "textField"}, {"headline", "textArea"}};
    for (const auto &row : fields) {
        SCOPED_TRACE(row.key);
        const QString key = QString::fromLatin1(row.key);
        QQuickItem *field = openRowItem(u"Words"_s, key, QString::fromLatin1(row.field));
        ASSERT_TRUE(field) << "the row shows no text field";
        const SarnControlValue before = runtime.controlValues().value(key);
        const QString shownBefore = field->property("text").toString();
        const qsizetype stepsBefore = undo.undoStack().size();

        typeInto(field, u"Hello"_s);
        ASSERT_EQ(runtime.controlValues().value(key), SarnControlValue::fromText(u"Hello"_s));
        EXPECT_EQ(undo.undoStack().size(), stepsBefore + 1) << "the typing was not one step";

        QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(runtime.controlValues().value(key), before);
        EXPECT_EQ(field->property("text").toString(), shownBefore);
        EXPECT_EQ(undo.undoStack().size(), stepsBefore);
        EXPECT_EQ(undo.redoStack().size(), 1) << "the undo recorded itself as an edit";

        QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_NE(runtime.controlValues().value(key), SarnControlValue::fromText(u"Hello"_s))
            << "the word just undone came back";

        QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        while (runtime.controlValues().value(key) != SarnControlValue::fromText(u"Hello"_s) &&
               undo.canRedo())
            QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(runtime.controlValues().value(key), SarnControlValue::fromText(u"Hello"_s));
        EXPECT_EQ(field->property("text").toString(), u"Hello"_s);
        field->setFocus(false);
    }
}

// A card dragged by its header onto the red target under the sidebar is hidden, and Ctrl+Z
// brings it back. The shot of the targeted bar is saved for a look by eye.
TEST_F(ViewerSidebar, aCardDroppedOnTheHideTargetIsHiddenAndUndoBringsItBack)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    const QString cardID = u"group:Colour"_s;
    ASSERT_TRUE(sarn::test::waitUntil([&] { return item(u"card:"_s + cardID) != nullptr; }, 20000));
    QQuickItem *header = findItem(item(u"card:"_s + cardID), u"cardHeaderArea"_s);
    QQuickItem *target = item(u"sidebarHideTarget"_s);
    ASSERT_TRUE(header && target);
    EXPECT_FALSE(target->isVisible()) << "the hide target shows without a drag";
    const auto *panel = m_content->sidebarPanel();

    m_window->requestActivate();
    const QPoint start = scenePoint(header, {20, header->height() / 2});
    QTest::mousePress(m_window, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(m_window, start + QPoint(0, 6 * step), 16);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return target->isVisible() && target->opacity() > 0.99 && target->scale() > 0.99; },
        5000))
        << "the hide target does not show during a card drag";
    EXPECT_EQ(findItem(target, u"hideTargetTitle"_s)->property("text"), u"Drop here to hide"_s);

    // Onto the target, until it says what a release does.
    const QPoint over = scenePoint(target, {target->width() / 2, target->height() / 2});
    const QPoint from = start + QPoint(0, 24);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(m_window, from + (over - from) * step / 10, 16);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return panel->hideTarget()->isTargeted(); }, 5000))
        << "the drag over the target does not target it";
    EXPECT_EQ(findItem(target, u"hideTargetTitle"_s)->property("text"), u"Release to hide"_s);
    EXPECT_TRUE(sarn::test::waitUntilAtRest(target, 5000)) << "the target never comes to rest";
    m_window->grabWindow().save(u"viewer-sidebar-hide-target.png"_s);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, over);

    const auto hidden = [&] {
        const SarnControlLayout &layout = m_content->state().session().canvas().controlLayout;
        return layout.hiddenCards.contains(cardID) || layout.hiddenGroups.contains(u"Colour"_s);
    };
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return hidden() && item(u"card:"_s + cardID) == nullptr; }, 5000))
        << "the dropped card is still shown";
    EXPECT_FALSE(m_content->state().runtime().draggedSidebarEntity().has_value());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !target->isVisible(); }, 5000));

    m_window->requestActivate();
    QTest::keyClick(m_window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] { return !hidden() && item(u"card:"_s + cardID) != nullptr; }, 5000))
        << "Ctrl+Z does not bring the card back";
}

// The rename prompt opens ready for typing: its field has the focus and the name selected, so
// what is typed replaces it.
TEST_F(ViewerSidebar, theRenamePromptOpensWithTheNameSelectedInAFocusedField)
{
    ASSERT_NO_FATAL_FAILURE(openStillCopyOf(u"canvas-garden"_s));
    QQuickItem *card = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return (card = item(u"card:group:Colour"_s)) != nullptr; }, 20000));
    QQuickItem *header = findItem(card, u"cardHeaderArea"_s);
    ASSERT_TRUE(header);

    m_window->requestActivate();
    QTest::mouseClick(m_window, Qt::RightButton, {}, scenePoint(header, {20, 10}));
    QQuickItem *rename = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            rename = findItem(m_window->contentItem(), u"renameCard"_s);
            return rename && rename->isVisible() && rename->width() > 0;
        },
        5000))
        << "the card shows no menu";
    sarn::test::waitUntilAtRest(rename, 300); // the menu is drawn before it takes a click
    click(rename);

    QQuickItem *field = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            field = findItem(m_window->contentItem(), u"alertTextField"_s);
            return field && field->isVisible() && field->hasActiveFocus();
        },
        5000))
        << "the rename field is not focused";
    EXPECT_EQ(field->property("text"), u"Colour"_s);
    EXPECT_EQ(field->property("selectedText"), u"Colour"_s);
    m_window->grabWindow().save(u"viewer-sidebar-rename.png"_s);

    for (const char character : {'T', 'i', 'n', 't'})
        QTest::keyClick(m_window, character);
    QTest::keyClick(m_window, Qt::Key_Return);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_content->state().session().canvas().controlLayout.groupLabels.value(
                       u"Colour"_s) == u"Tint"_s;
        },
        5000))
        << "typing did not replace the name";
}
