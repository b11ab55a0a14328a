// A tool of 10,000 controls in the main window: it opens and renders while the window's event
// loop keeps turning, its card opens with only the rows near the view made, the sidebar scrolls
// down to the last control, and a row that far down edits the tool as any row does.
#include "support/eventloopwait.h"
#include "support/generatedtool.h"
#include "support/quickitems.h"
#include "support/stallprobe.h"
#include "viewertesting.h"

#include <app/contentview.h>
#include <app/documents/documentflows.h>
#include <app/window/mainwindowstate.h>
#include <editor/sidebar/sidebarpanelmodel.h>
#include <runtime/editorruntime.h>

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using sarn::test::countItems;
using sarn::test::findItem;
using sarn::test::generatedControlKey;
using sarn::test::sourcePath;
using sarn::test::waitUntil;

constexpr int controlCount = 10000;

class ViewerLargeTool : public sarn::test::MainWindowTest
{
protected:
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    int rowsMade() const { return countItems(m_window->contentItem(), u"control:"_s); }

    // Whether the item lies wholly inside the list's visible part.
    static bool isInView(QQuickItem *target, QQuickItem *list)
    {
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF at = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        return target->isVisible() && at.height() > 0 && shown.contains(at);
    }
};

TEST_F(ViewerLargeTool, tenThousandControlsOpenWhileTheWindowAnswersAndScrollToTheLast)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(u"large-tool.sarn"_s);
    {
        QFile file(path);
        const QByteArray text = sarn::test::sampleWithGeneratedControls(
            sourcePath(u"resources/samples/canvas-garden.sarn"_s), controlCount);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    const QString cardName = u"card:group:"_s + sarn::test::generatedGroupName();

    sarn::test::StallProbe probe;
    probe.start();
    m_content->openSarnFile(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<SarnDocument> &document = m_content->state().session().document();
            return document && document->url == QUrl::fromLocalFile(path) &&
                   m_content->isDocumentRendered() && item(cardName);
        },
        120000))
        << "the large tool was not rendered";
    const double longestStall = probe.stop();
    // Making every row held the loop for minutes, past the window's own limit for a render;
    // what is left takes seconds at most, however busy the machine.
    EXPECT_LT(longestStall, double(DocumentFileFlows::previewLoadTimeout.count()))
        << "the window stopped answering while the tool opened";
    EXPECT_GT(probe.turns(), 0);
    EXPECT_EQ(rowsMade(), 0) << "a closed card makes no rows";

    auto *panel = m_content->sidebarPanel();
    ASSERT_TRUE(panel);
    panel->toggleCardExpanded(u"group:"_s + sarn::test::generatedGroupName());
    const QString firstRow = u"control:"_s + generatedControlKey(0);
    ASSERT_TRUE(waitUntil([&] { return item(firstRow) != nullptr; }, 30000));
    EXPECT_GT(rowsMade(), 0);
    EXPECT_LT(rowsMade(), 200) << "rows far from the view were made";
    EXPECT_LT(countItems(m_window->contentItem(), u"item:"_s), 200)
        << "places were made for rows far from the view";

    QQuickItem *list = item(u"sectionList"_s);
    ASSERT_TRUE(list);
    const QString lastRow = u"control:"_s + generatedControlKey(controlCount - 1);
    // Rows made on the way may change the list's length: follow its end until the last row is
    // in view.
    EXPECT_TRUE(waitUntil(
        [&] {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            QQuickItem *last = item(lastRow);
            return last && isInView(last, list);
        },
        30000))
        << "the sidebar did not scroll to the last control";
    EXPECT_FALSE(item(firstRow)) << "rows scrolled far away keep their editors";
    EXPECT_LT(rowsMade(), 200) << "rows far from the view were made";

    // Through the session's one door, which holds the value to the control's schema: the
    // slider's maximum is 10.
    const QString farSlider = generatedControlKey(controlCount - 4);
    QQuickItem *number = findItem(item(u"control:"_s + farSlider), u"numberField"_s);
    ASSERT_TRUE(number) << "the far slider's row shows no number field";
    m_window->requestActivate();
    number->forceActiveFocus();
    QMetaObject::invokeMethod(number, "selectAll");
    QTest::keyClick(m_window, '9');
    QTest::keyClick(m_window, '9');
    QTest::keyClick(m_window, Qt::Key_Return);
    const EditorRuntime &runtime = m_content->state().runtime();
    EXPECT_EQ(runtime.controlValues().value(farSlider), SarnControlValue::fromNumber(10));
    EXPECT_EQ(number->property("text").toString(), u"10"_s);
    EXPECT_TRUE(runtime.isDocumentDirty());

    // The editors dropped on the way go while the application still runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
