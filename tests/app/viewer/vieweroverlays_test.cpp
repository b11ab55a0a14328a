// The overlay tools in the real window: an image overlay added through the toolbar's file panel
// and a text overlay, the layers popover reordering and locking them with the pointer, and each
// step undone. The toolbar and the popover are saved as viewer-overlay-*.png for a look by eye.
#include "support/eventloopwait.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/overlays/overlaytools.h>
#include <app/window/windowdialogs.h>
#include <editor/canvas/overlaylayerlist.h>
#include <runtime/editorruntime.h>
#include <runtime/editorundomodel.h>
#include <support/quickitems.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::collectItems;

class ViewerOverlays : public sarn::test::SharedMainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return sarn::test::windowItem(m_window, name); }
    // An item of the window's scene, popups included, by its name.
    QQuickItem *sceneItem(const QString &name) const
    {
        QList<QQuickItem *> found;
        collectItems(m_window->contentItem()->parentItem() ? m_window->contentItem()->parentItem()
                                                           : m_window->contentItem(),
                     name, found);
        for (QQuickItem *candidate : found)
            if (candidate->isVisible())
                return candidate;
        return nullptr;
    }
    QPoint centre(const QQuickItem *target) const
    {
        return target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
    }
    void click(const QQuickItem *target)
    {
        QTest::mouseClick(m_window, Qt::LeftButton, {}, centre(target));
    }
    // The visible item of that name once it has stayed in one place for a few turns: rows a drag
    // has just moved are still sliding, and a slow machine draws them late.
    QQuickItem *restingItem(const QString &name) const
    {
        return sarn::test::waitForItemAtRest([&] { return sceneItem(name); }, 5000);
    }
    const EditorRuntime &runtime() const { return m_content->state().runtime(); }
    QList<NativeOverlayLayerItem> layers() const
    {
        return sarn::nativeOverlayLayerItems(runtime().overlayState());
    }
    int undoDepth() const { return int(m_content->state().undoModel().undoStack().size()); }
    void saveShot(const QString &name) { m_window->grabWindow().save(name); }
};

TEST_F(ViewerOverlays, addsReordersAndLocksOverlaysFromTheToolbarAndUndoesEachStep)
{
    ASSERT_NO_FATAL_FAILURE(openStillTool());
    QQuickItem *expand = item(u"overlayToolbarExpandButton"_s);
    ASSERT_TRUE(expand);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return expand->isVisible(); }, 5000));
    m_window->requestActivate();
    click(expand);
    QQuickItem *addImage = item(u"addImageOverlayButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return addImage->isVisible(); }, 5000));
    EXPECT_TRUE(m_content->overlayTools()->isToolbarExpanded());
    EXPECT_TRUE(sarn::test::waitUntilAtRest(addImage, 5000)) << "the tools never finish coming in";
    saveShot(u"viewer-overlay-toolbar.png"_s);

    // An image overlay through the toolbar's file panel.
    QTemporaryDir folder;
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(230, 40, 40));
    const QString path = folder.filePath(u"badge.png"_s);
    ASSERT_TRUE(picture.save(path));
    const SarnOverlayState original = runtime().overlayState();
    const int undoBefore = undoDepth();
    QSignalSpy panels(m_content->dialogs(), &WindowDialogs::filePanelRequested);
    click(addImage);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return panels.count() == 1; }, 5000))
        << "the add button asks for no file";
    const auto request = panels.first().at(0).value<FilePanelRequest>();
    EXPECT_FALSE(request.allowsMultiple);
    EXPECT_EQ(request.acceptLabel, u"Add Overlay"_s);
    m_content->dialogs()->finishFilePanel(request.id, {QUrl::fromLocalFile(path)});
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return runtime().overlayState().imageOverlayObjects().size() == 1; }, 10000))
        << "the picked picture is not added";
    const QJsonObject image = runtime().overlayState().imageOverlayObjects().first().toObject();
    const QString imageID = image.value(u"id"_s).toString();
    EXPECT_EQ(image.value(u"naturalWidth"_s).toDouble(), 64);
    EXPECT_EQ(image.value(u"mime"_s).toString(), u"image/png"_s);
    EXPECT_EQ(undoDepth(), undoBefore + 1);

    // A text overlay, in front of it.
    click(item(u"addTextOverlayButton"_s));
    ASSERT_EQ(runtime().overlayState().textOverlayObjects().size(), 1);
    const QString textID =
        runtime().overlayState().textOverlayObjects().first().toObject().value(u"id"_s).toString();
    EXPECT_EQ(layers().first().id, textID);
    EXPECT_EQ(undoDepth(), undoBefore + 2);

    // The layers popover lists them, front-most first.
    click(item(u"overlayLayersButton"_s));
    QQuickItem *textRow = nullptr;
    QQuickItem *imageRow = nullptr;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            textRow = sceneItem(u"layerSelect_"_s + textID);
            imageRow = sceneItem(u"layerSelect_"_s + imageID);
            const QObject *popup = m_window->findChild<QObject *>(u"overlayLayersPopup"_s);
            return textRow && imageRow && popup && popup->property("opened").toBool();
        },
        5000))
        << "the layers popover shows no rows";
    EXPECT_TRUE(m_content->overlayTools()->isLayersPopoverPresented());
    EXPECT_LT(textRow->mapToScene({0, 0}).y(), imageRow->mapToScene({0, 0}).y());
    EXPECT_TRUE(sarn::test::waitUntilAtRest(imageRow, 5000)) << "the popover never comes to rest";
    saveShot(u"viewer-overlay-layers.png"_s);

    // Dragging the image row over the text row brings it to the front.
    const QPoint from = centre(imageRow);
    const QPoint to = centre(textRow);
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(m_window, from + (to - from) * step / 12, 16);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_content->overlayTools()->layers()->isDragging(); }, 5000))
        << "the press and the moves drag no row";
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, to);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return layers().first().id == imageID; }, 5000))
        << "the drag does not reorder the layers";
    EXPECT_FALSE(m_content->overlayTools()->layers()->isDragging());
    EXPECT_EQ(undoDepth(), undoBefore + 3);

    // The text row's lock button locks it.
    QQuickItem *lock = restingItem(u"layerLock_"_s + textID);
    ASSERT_TRUE(lock);
    click(lock);
    auto textLayer = [&] {
        for (const auto &layer : layers())
            if (layer.id == textID)
                return layer;
        return NativeOverlayLayerItem{};
    };
    ASSERT_TRUE(sarn::test::waitUntil([&] { return textLayer().locked; }, 5000));
    EXPECT_EQ(undoDepth(), undoBefore + 4);
    saveShot(u"viewer-overlay-layers-edited.png"_s);

    // Each step undone, in turn.
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_FALSE(textLayer().locked);
    EXPECT_EQ(layers().first().id, imageID);
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_EQ(layers().first().id, textID);
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_TRUE(runtime().overlayState().textOverlayObjects().isEmpty());
    EXPECT_EQ(runtime().overlayState().imageOverlayObjects().size(), 1);
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_EQ(runtime().overlayState(), original);

    // Working elsewhere in the window closes the popover: a scroll over the canvas, and Escape
    // with the keyboard there.
    const auto reopen = [&] {
        if (m_content->overlayTools()->isLayersPopoverPresented())
            return true;
        // Once the closing popover has faded out.
        const QObject *popup = m_window->findChild<QObject *>(u"overlayLayersPopup"_s);
        (void)sarn::test::waitUntil([&] { return !popup->property("visible").toBool(); }, 5000);
        click(item(u"overlayLayersButton"_s));
        return sarn::test::waitUntil(
            [&] { return m_content->overlayTools()->isLayersPopoverPresented(); }, 5000);
    };
    const QPointF canvasPoint = item(u"canvasFrame"_s)->mapToScene({40, 40});
    ASSERT_TRUE(reopen());
    QWheelEvent wheel(canvasPoint, m_window->mapToGlobal(canvasPoint), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_window, &wheel);
    EXPECT_FALSE(m_content->overlayTools()->isLayersPopoverPresented()) << "a scroll outside";
    ASSERT_TRUE(reopen());
    m_window->contentItem()->forceActiveFocus();
    QTest::keyClick(m_window, Qt::Key_Escape);
    EXPECT_FALSE(m_content->overlayTools()->isLayersPopoverPresented()) << "Escape";

    // Collapsing the toolbar closes the popover.
    ASSERT_TRUE(reopen());
    click(expand);
    EXPECT_FALSE(m_content->overlayTools()->isLayersPopoverPresented());
}

// A new user's text: added from the toolbar, its two lines typed on the canvas after a double
// click (a Backspace there takes back a letter, not the layer), found in the saved file, and the
// text then deleted with the Delete key. The typing is one undo step, the deletion another.
TEST_F(ViewerOverlays, aTextTypedOnTheCanvasIsSavedAndTheDeleteKeyRemovesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"tool.sarn"_s);
    ASSERT_TRUE(QFile::copy(sarn::test::stillToolCopy(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_content->openSarnFile(QUrl::fromLocalFile(path));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return m_content->isDocumentRendered(); }, 60000));
    m_window->requestActivate();
    QQuickItem *expand = item(u"overlayToolbarExpandButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return expand && expand->isVisible(); }, 5000));
    click(expand);
    QQuickItem *addText = item(u"addTextOverlayButton"_s);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return addText->isVisible(); }, 5000));
    ASSERT_TRUE(sarn::test::waitUntilAtRest(addText, 5000)) << "the tools never finish coming in";
    const qsizetype textsBefore = runtime().overlayState().textOverlayObjects().size();
    click(addText);
    ASSERT_EQ(runtime().overlayState().textOverlayObjects().size(), textsBefore + 1);
    const QString id =
        runtime().overlayState().textOverlayObjects().last().toObject().value(u"id"_s).toString();
    const auto words = [&]() -> QString {
        for (const QJsonValue &text : runtime().overlayState().textOverlayObjects())
            if (text.toObject().value(u"id"_s).toString() == id)
                return text.toObject().value(u"text"_s).toString();
        return {};
    };
    EXPECT_EQ(words(), u"Type something"_s);

    // Where the page draws the new words, in the window, once two readings agree: a busy page
    // may still be laying them out.
    QVariantMap box;
    QVariantMap lastBox;
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            lastBox = std::exchange(box, QVariantMap());
            box = pageValue(uR"((function () {
                var boxes = document.querySelectorAll('.sarn-overlay-text');
                for (var i = 0; i < boxes.length; i++) {
                    if (boxes[i].textContent !== 'Type something') continue;
                    var r = boxes[i].getBoundingClientRect();
                    return {x: r.left + r.width * 0.7, y: r.top + r.height * 0.6};
                }
                return null;
            })())"_s)
                      .toMap();
            return !box.isEmpty() && box == lastBox;
        },
        20000))
        << "the page never drew the new text";
    const QPoint wordsPoint =
        m_content->rendererView()
            ->item()
            ->mapToScene({box.value(u"x"_s).toDouble(), box.value(u"y"_s).toDouble()})
            .toPoint();
    const int undoBefore = undoDepth();

    // A double click opens the words; typing replaces them.
    QTest::mouseMove(m_window, wordsPoint);
    QTest::mouseDClick(m_window, Qt::LeftButton, {}, wordsPoint);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_content->overlayTools()->canvasTypingOverlayID() == id; }, 10000))
        << "a double click does not open the words";
    EXPECT_FALSE(m_content->overlayTools()->canDeleteSelection())
        << "Delete and Backspace belong to the typing";
    EXPECT_FALSE(m_content->state().overlayPopovers().isOptionsPresented())
        << "the options panel would cover the words";
    const auto type = [&](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(m_window, *c);
    };
    type("First line");
    QTest::keyClick(m_window, Qt::Key_Return);
    type("Second linee");
    QTest::keyClick(m_window, Qt::Key_Backspace);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return words() == u"First line\nSecond line"_s; }, 10000))
        << "the words are " << words().toStdString();
    m_window->grabWindow().save(u"viewer-overlay-text-typed.png"_s);
    QTest::keyClick(m_window, Qt::Key_Escape);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return !m_content->overlayTools()->canvasTypingOverlayID(); }, 10000));
    EXPECT_EQ(undoDepth(), undoBefore + 1) << "the typing is one undo step";

    // Saved with the keyboard, the two lines are in the file.
    QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
    const auto savedWords = [&]() -> QString {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QJsonValue &text :
             QJsonDocument::fromJson(file.readAll()).object().value(u"textOverlays"_s).toArray())
            if (text.toObject().value(u"id"_s).toString() == id)
                return text.toObject().value(u"text"_s).toString();
        return {};
    };
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return savedWords() == u"First line\nSecond line"_s; }, 10000))
        << "the file holds " << savedWords().toStdString();

    // The Delete key takes the selected text away, as one undo step.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_content->overlayTools()->canDeleteSelection(); }, 5000))
        << "the typed text is not selected";
    QTest::keyClick(m_window, Qt::Key_Delete);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return words().isEmpty(); }, 5000))
        << "the Delete key leaves the text";
    EXPECT_EQ(runtime().overlayState().textOverlayObjects().size(), textsBefore);
    EXPECT_EQ(undoDepth(), undoBefore + 2);
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            return pageValue(u"Array.prototype.some.call(document.querySelectorAll("
                             u"'.sarn-overlay-text'), function (b) { return b.textContent.indexOf("
                             u"'First line') >= 0; })"_s)
                       .toBool() == false;
        },
        10000))
        << "the page still draws the deleted text";
    m_content->commands()->perform(WindowCommand::Undo);
    EXPECT_EQ(words(), u"First line\nSecond line"_s);

    // Chosen in the layers popover, which keeps the window's keys while it is open, it goes with
    // Backspace too, and the list stays open on the layers left.
    click(item(u"overlayLayersButton"_s));
    QQuickItem *row = restingItem(u"layerSelect_"_s + id);
    ASSERT_TRUE(row) << "the layers popover has no row of the text";
    click(row);
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return m_content->overlayTools()->canDeleteSelection(); }, 5000));
    QTest::keyClick(m_window, Qt::Key_Backspace);
    ASSERT_TRUE(sarn::test::waitUntil([&] { return words().isEmpty(); }, 5000))
        << "Backspace leaves the text chosen in the list";
    EXPECT_TRUE(m_content->overlayTools()->isLayersPopoverPresented());
    EXPECT_EQ(undoDepth(), undoBefore + 2);
}

} // namespace
