// The page keeps exactly the size of its web view when the view is shown under a scale, as the
// editor's canvas shows it: the engine's rounding would otherwise lay it out a pixel larger.
#include "rendererwindowtest.h"
#include "support/eventloopwait.h"

#include <document/sarndocument.h>
#include <runtime/rendererview/enginescripthost.h>
#include <runtime/rendererview/rendererview.h>
#include <runtime/rendererview/webviewsizekeeper.h>

#include <QDir>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Scales and places of the canvas, several of which the engine's rounding gets wrong.
struct Placement
{
    double scale;
    QPointF position;
};

std::vector<Placement> placements()
{
    std::vector<Placement> cases;
    for (int i = 0; i < 24; ++i)
        cases.push_back({0.5 + i * 0.0731, QPointF(117.3 + i * 0.61, 40.6 + i * 1.37)});
    return cases;
}

// A window with the canvas as the editor has it: a frame at a fractional place and, in it, an
// item scaled from its top left corner.
class ScaledCanvas : public testing::Test
{
protected:
    ScaledCanvas()
    {
        m_window.resize(1400, 900);
        m_frame.setParentItem(m_window.contentItem());
        m_canvas.setParentItem(&m_frame);
        m_canvas.setTransformOrigin(QQuickItem::TopLeft);
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            qFatal("the window was never shown");
    }

    void place(const Placement &placement)
    {
        m_frame.setPosition(placement.position);
        m_canvas.setScale(placement.scale);
    }

    QQuickWindow m_window;
    QQuickItem m_frame;
    QQuickItem m_canvas;
};

} // namespace

TEST_F(ScaledCanvas, theKeeperPlacesTheEngineItemWhereTheRoundTripIsExact)
{
    QQuickItem view(&m_canvas);
    QQuickItem engineItem(&view);
    int inexactUnkept = 0;
    for (const Placement &placement : placements()) {
        place(placement);
        inexactUnkept += !WebViewSizeKeeper::isExact(engineItem);
    }
    // The fixture shows the fault it guards against.
    EXPECT_GT(inexactUnkept, 0);

    WebViewSizeKeeper keeper(&view);
    for (const Placement &placement : placements()) {
        place(placement);
        keeper.resize({800, 600});
        EXPECT_TRUE(WebViewSizeKeeper::isExact(engineItem)) << "scale " << placement.scale;
        EXPECT_LT(engineItem.x(), 0.1);
        EXPECT_LT(engineItem.y(), 0.1);
        EXPECT_EQ(view.size(), QSizeF(800, 600));
    }
}

TEST_F(ScaledCanvas, thePageIsLaidOutAtTheViewsSizeUnderEveryScale)
{
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/qt/qml"_s);
    QQuickItem container(&m_canvas);
    container.setSize({800, 600});
    RendererView view(qml, &container);
    ASSERT_TRUE(view.isValid());
    view.setViewerResourceRoot(sarn::test::rendererSourcePath(u"src/runtime"_s));
    bool rendered = false;
    QObject::connect(&view.coordinator(), &RendererCoordinator::documentRendered,
                     [&](const QUuid &) { rendered = true; });
    const QByteArray blank = R"({"title": "Blank", "code": "<body></body>"})";
    view.showDocument(
        SarnDocument::fromData(blank, QUrl(u"file:///blank.sarn"_s), SarnDocumentSource::local())
            .rendererPayload(),
        QUuid::createUuid());
    ASSERT_TRUE(sarn::test::waitUntil([&] { return rendered; }, 60000));

    EngineScriptHost host(view.engine());
    const auto pageSize = [&] {
        std::optional<QSize> size;
        host.evaluate(u"[innerWidth, innerHeight]"_s, [&](const ScriptOutcome &outcome) {
            const QVariantList pair = outcome.value().toList();
            size = QSize(pair.value(0).toInt(), pair.value(1).toInt());
        });
        (void)sarn::test::waitUntil([&] { return size.has_value(); }, 10000);
        return size.value_or(QSize());
    };
    const std::vector<Placement> cases = placements();
    for (size_t i = 0; i < cases.size(); ++i) {
        place(cases[i]);
        // The page's own size changes each time, so the engine measures each time.
        const QSize wanted = i % 2 ? QSize(801, 601) : QSize(800, 600);
        container.setSize(wanted);
        EXPECT_TRUE(sarn::test::waitUntil([&] { return pageSize() == wanted; }, 5000))
            << "scale " << cases[i].scale << ": " << pageSize().width() << "x"
            << pageSize().height();
    }
}
