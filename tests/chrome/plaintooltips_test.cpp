#include "support/eventloopwait.h"
#include "support/loopbackhttpserver.h"

#include <chrome/plaintooltips.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace plaintooltips_test {

// A window whose item's attached tool tip shows a title a hostile service sent.
std::unique_ptr<QQuickWindow> windowShowing(QQmlEngine &engine, const QString &title)
{
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport QtQuick.Controls\n"
        "Window { id: shown\n"
        "    width: 400; height: 200; visible: true\n"
        "    property string title\n"
        "    property Item tip: ToolTip.toolTip ? ToolTip.toolTip.contentItem : null\n"
        "    Item { anchors.fill: parent\n"
        "           Component.onCompleted: ToolTip.show(shown.title) }\n"
        "}\n",
        QUrl(u"qrc:/plaintooltips_test.qml"_s));
    auto window = std::unique_ptr<QQuickWindow>(
        qobject_cast<QQuickWindow *>(component.createWithInitialProperties({{u"title"_s, title}})));
    EXPECT_TRUE(window) << component.errorString().toStdString();
    return window;
}

TEST(PlainToolTips, showTheMarkupOfATitleAsTextAndFetchNothingItNames)
{
    sarn::test::LoopbackTrap trap;
    ASSERT_TRUE(trap.isListening());
    const QString title =
        u"<b>Waves</b><img src=\"http://127.0.0.1:%1/pixel.png\">"_s.arg(trap.tcpPort());

    // Left as the style makes it, the tool tip guesses the format: the markup would be drawn.
    QQmlEngine guessing;
    const auto guessed = windowShowing(guessing, title);
    ASSERT_TRUE(guessed);
    auto *guessedText = guessed->property("tip").value<QQuickItem *>();
    ASSERT_TRUE(guessedText);
    EXPECT_NE(guessedText->property("textFormat").toInt(), 0) << "the style's text is plain now";

    QQmlEngine engine;
    ASSERT_TRUE(sarn::usePlainToolTips(engine));
    const auto window = windowShowing(engine, title);
    ASSERT_TRUE(window);
    auto *text = window->property("tip").value<QQuickItem *>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("textFormat").toInt(), 0); // Text.PlainText
    ASSERT_TRUE(sarn::test::waitUntil([&] { return text->implicitWidth() > 0; }, 10000));
    EXPECT_EQ(text->property("text").toString(), title);
    // Drawn as it stands, the whole markup is there to read: far wider than "Waves".
    EXPECT_GT(text->implicitWidth(), 4 * text->property("font").value<QFont>().pixelSize() * 5);
    guessed->close();
    window->close();
    EXPECT_TRUE(trap.heard().isEmpty()) << trap.heard().join(u", "_s).toStdString();
}

} // namespace plaintooltips_test
