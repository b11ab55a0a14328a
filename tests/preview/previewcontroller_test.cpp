// The preview's states over a coordinator whose page is played by the test: the live render
// confirmed for its own load only, the fallback after 9 s or on the page's failures, the static
// views at once without the runtime's files, and the read error.
#include <preview/previewcontroller.h>
#include <runtime/renderer/fakescripthost.h>
#include <runtime/renderer/rendererport.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace previewcontroller_test {

using State = PreviewController::State;

// A renderer whose page is a FakeScriptHost: loaded and ready before the document goes.
class FakeRendererPort : public RendererPort
{
public:
    explicit FakeRendererPort(EditorClock &clock)
        : m_coordinator(clock)
    {
        m_inputs.reloadID = QUuid::createUuid();
        m_coordinator.attachHost(&host, m_inputs.reloadID);
        m_coordinator.update(m_inputs);
        m_coordinator.windowAttached();
        m_coordinator.navigationFinished();
        host.settle();
    }

    RendererCoordinator &coordinator() override { return m_coordinator; }
    const RendererInputs &inputs() const override { return m_inputs; }
    void update(const RendererInputs &inputs) override
    {
        m_inputs = inputs;
        m_coordinator.update(inputs);
        host.settle();
    }
    void dismantle() override
    {
        ++dismantled;
        m_coordinator.dismantle();
    }

    // The page posts a message, as the runtime would.
    void post(const QJsonObject &body)
    {
        m_coordinator.receiveScriptMessage(
            u"sarnLog"_s, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
        QCoreApplication::sendPostedEvents();
    }
    QString loadIDText() const
    {
        return m_inputs.previewLoadID.toString(QUuid::WithoutBraces).toUpper();
    }

    FakeScriptHost host;
    int dismantled = 0;

private:
    RendererCoordinator m_coordinator;
    RendererInputs m_inputs;
};

QString fixture(const QString &name)
{
    return QStringLiteral(SARN_FIXTURES_DIR "/preview/") + name;
}

class PreviewControllerTest : public testing::Test
{
protected:
    ManualEditorClock clock;
    // Made before the controller and gone after it, as the window's renderer is.
    FakeRendererPort port{clock};
    PreviewController controller{QStringLiteral(SARN_RUNTIME_SOURCE_DIR), clock};

    void openLive(const QString &name)
    {
        controller.open(fixture(name));
        ASSERT_EQ(controller.state(), State::Live);
        controller.showLive(port);
    }
};

TEST_F(PreviewControllerTest, showsTheRenderConfirmedForItsOwnLoadAndNoFallbackAfter)
{
    openLive(u"without-cover.sarn"_s);
    EXPECT_EQ(controller.preferredSize(), QSizeF(1100, 820));
    ASSERT_TRUE(port.inputs().documentBase64);
    EXPECT_EQ(port.inputs().appearanceMode, RendererAppearance::Dark);
    EXPECT_FALSE(port.inputs().allowsOverlayEditing);

    port.post({{u"type"_s, u"document-rendered"_s}, {u"nativeLoadID"_s, port.loadIDText()}});
    EXPECT_EQ(controller.state(), State::Rendered);
    clock.advance(PreviewController::fallbackDelay + 1s);
    EXPECT_EQ(controller.state(), State::Rendered);
    EXPECT_EQ(port.dismantled, 0);
}

TEST_F(PreviewControllerTest, fallsBackAfterNineSecondsWithoutAConfirmationOfItsLoad)
{
    openLive(u"without-cover.sarn"_s);
    port.post({{u"type"_s, u"document-rendered"_s},
               {u"nativeLoadID"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    port.post({{u"type"_s, u"document-rendered"_s}});
    clock.advance(PreviewController::fallbackDelay - 1ms);
    EXPECT_EQ(controller.state(), State::Live);
    clock.advance(1ms);
    EXPECT_EQ(controller.state(), State::Static);
    EXPECT_EQ(port.dismantled, 1);
    // Without a cover, the text keeps the size in force.
    EXPECT_EQ(controller.preferredSize(), QSizeF(1100, 820));
    EXPECT_FALSE(controller.hasImage());
    EXPECT_TRUE(controller.text().contains(u"example.test/cover.png"_s));
}

TEST_F(PreviewControllerTest, fallsBackAtOnceWhenThePageCannotTakeTheDocument)
{
    openLive(u"with-cover.sarn"_s);
    port.post({{u"type"_s, u"native-load-error"_s},
               {u"nativeLoadID"_s, port.loadIDText()},
               {u"message"_s, u"The preview runtime was not ready."_s}});
    EXPECT_EQ(controller.state(), State::Static);
    EXPECT_EQ(port.dismantled, 1);
    EXPECT_TRUE(controller.hasImage());
    EXPECT_EQ(controller.preferredSize(), QSizeF(1100, 1100 / (16.0 / 9) + 72));
    // Nothing of the live preview is left to fire.
    clock.advance(PreviewController::fallbackDelay + 1s);
    EXPECT_EQ(port.dismantled, 1);
}

TEST(PreviewControllerStates, showsTheStaticViewsAtOnceWithoutTheRuntimesFiles)
{
    const QTemporaryDir empty;
    ManualEditorClock clock;
    PreviewController controller(empty.path(), clock);
    controller.open(fixture(u"without-cover.sarn"_s));
    EXPECT_EQ(controller.state(), State::Static);
    EXPECT_EQ(controller.preferredSize(), QSizeF(980, 700));
    EXPECT_EQ(controller.title(), u"without-cover.sarn"_s);
}

TEST(PreviewControllerStates, showsTheTextAtOnceOfAFileThatHoldsNoJsonObject)
{
    ManualEditorClock clock;
    PreviewController controller(QStringLiteral(SARN_RUNTIME_SOURCE_DIR), clock);
    for (const char *name : {"empty.sarn", "array-root.sarn", "truncated.sarn"}) {
        SCOPED_TRACE(name);
        controller.open(QStringLiteral(SARN_FIXTURES_DIR "/inspect/") + QString::fromLatin1(name));
        EXPECT_EQ(controller.state(), State::Static);
        EXPECT_FALSE(controller.hasImage());
    }
}

TEST(PreviewControllerStates, showsTheReadErrorOfAFileThatIsNotUtf8)
{
    ManualEditorClock clock;
    PreviewController controller(QStringLiteral(SARN_RUNTIME_SOURCE_DIR), clock);
    controller.open(QStringLiteral(SARN_FIXTURES_DIR "/inspect/not-utf8.sarn"));
    EXPECT_EQ(controller.state(), State::ReadError);
    EXPECT_EQ(controller.preferredSize(), QSizeF(720, 420));
    EXPECT_EQ(controller.errorMessage(), u"not-utf8.sarn\n\nPreview unavailable.\nThis file "
                                         u"doesn't look like a Sarn session."_s);
}

} // namespace previewcontroller_test
