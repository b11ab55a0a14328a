// Web exports through the coordinator: every request is answered exactly once, by the page (its
// "web-export" message with the request's id) or by the bridge when the page is not ready, cannot
// be asked, or goes away first; answers for no waiting request are dropped.
#include "coordinatorfixture.h"

#include <runtime/renderer/webexportcommands.h>

#include <QJsonObject>
#include <QVariantMap>

#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace webexportcommands_test {

class WebExportCommandsTest : public CoordinatorTest
{
protected:
    WebExportCommandsTest()
    {
        QObject::connect(&coordinator, &RendererCoordinator::webExportAnswered,
                         [this](const SarnWebExportEvent &answer) { answers.push_back(answer); });
    }

    const QByteArray document = QByteArray("{\"a\":1}");

    void ask(const QUuid &id)
    {
        coordinator.requestWebExport(id, document,
                                     {{u"format"_s, u"html"_s}, {u"mode"_s, u"basic"_s}});
    }
    void pageAnswers(const QUuid &id, const QString &content)
    {
        post({{u"type"_s, u"web-export"_s},
              {u"requestID"_s, identifierText(id)},
              {u"content"_s, content},
              {u"fileName"_s, u"a.html"_s},
              {u"mime"_s, u"text/html"_s},
              {u"error"_s, QString()}});
        deliver();
    }

    std::vector<SarnWebExportEvent> answers;
};

TEST_F(WebExportCommandsTest, aPageNotReadyIsAnsweredAtOnceWithTheReason)
{
    const QUuid id = QUuid::createUuid();
    ask(id);
    deliver();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, id);
    EXPECT_EQ(answers[0].errorMessage.value_or(QString()),
              u"The preview was not ready. Try again in a moment."_s);
    EXPECT_EQ(host.count(u"runWebExport("_s), 0);
}

TEST_F(WebExportCommandsTest, thePagesAnswerForTheRequestComesOnceAndOthersAreDropped)
{
    makeViewerReady();
    const QUuid id = QUuid::createUuid();
    ask(id);
    const QStringList calls = host.scriptsContaining(u"sarnBridge.runWebExport("_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].contains(u"\"documentBase64\":\"eyJhIjoxfQ==\""_s));
    EXPECT_TRUE(calls[0].contains(u"\"requestID\":\""_s + identifierText(id) + u'"'));
    host.settle();

    pageAnswers(QUuid::createUuid(), u"stray"_s);
    EXPECT_TRUE(answers.empty());
    pageAnswers(id, u"<html>"_s);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].id, id);
    EXPECT_EQ(answers[0].content, u"<html>"_s);
    // A late repeat of the same answer finds nothing waiting.
    pageAnswers(id, u"<html>"_s);
    EXPECT_EQ(answers.size(), 1u);
}

// The page holds a built file and says so; the file comes back as the value of the call that
// takes it, checked before it answers the request.
TEST_F(WebExportCommandsTest, aFileThePageHoldsIsTakenByACallAndChecked)
{
    makeViewerReady();
    coordinator.setWebExportCharacterLimit(100);
    const auto file = [](const QUuid &id, const QVariant &content) {
        return QVariantMap{{u"type"_s, u"web-export"_s}, {u"requestID"_s, identifierText(id)},
                           {u"content"_s, content},      {u"fileName"_s, u"a.html"_s},
                           {u"mime"_s, u"text/html"_s},  {u"error"_s, QString()}};
    };
    const QUuid other = QUuid::createUuid();
    const struct
    {
        const char *name;
        std::function<QVariant(const QUuid &)> value;
        QString content;
        QString error;
    } cases[] = {
        {"the file", [&](const QUuid &id) { return QVariant(file(id, u"<html>"_s)); }, u"<html>"_s,
         QString()},
        {"nothing held", [](const QUuid &) { return QVariant(); }, QString(),
         u"The web export did not return a file."_s},
        {"another request's file", [&](const QUuid &) { return QVariant(file(other, u"<x>"_s)); },
         QString(), u"The web export did not return a file."_s},
        {"a file that is not text", [&](const QUuid &id) { return QVariant(file(id, 7)); },
         QString(), u"The web export did not return a file."_s},
        {"over the limit", [&](const QUuid &id) { return QVariant(file(id, QString(101, u'x'))); },
         QString(), u"The web export did not return a file."_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        answers.clear();
        const QUuid id = QUuid::createUuid();
        ask(id);
        host.settle();
        host.responder = [&](const QString &script) {
            return script.contains(u"sarnBridge.takeWebExport(\""_s + identifierText(id) + u"\")"_s)
                       ? FakeScriptHost::returns(row.value(id))
                       : FakeScriptHost::returns(true);
        };
        post({{u"type"_s, u"web-export"_s},
              {u"requestID"_s, identifierText(id)},
              {u"content"_s, QString()},
              {u"held"_s, true}});
        deliver();
        EXPECT_TRUE(answers.empty()) << "nothing is answered before the page hands the file over";
        host.settle();
        deliver();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, id);
        EXPECT_EQ(answers[0].content, row.content);
        EXPECT_EQ(answers[0].errorMessage.value_or(QString()), row.error);
    }
    // A file of tens of megabytes is handed on as the text the call gave, never copied.
    const QUuid id = QUuid::createUuid();
    const QString content(90, u'x');
    const std::optional<SarnWebExportEvent> answer =
        WebExportCommands::heldAnswer(id, QVariant(file(id, content)), 200);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->content.constData(), content.constData());
}

TEST_F(WebExportCommandsTest, aRenderedPageReadsTheDocumentFromItsPrivateAddress)
{
    host.servesDocuments = true;
    makeViewerReady();
    renderDocument(QByteArray("eyJiIjoyfQ=="), inputs.previewLoadID);
    ask(QUuid::createUuid());
    const QStringList calls = host.scriptsContaining(u"sarnBridge.runWebExport("_s);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].contains(u"\"address\":\"sarn-viewer://viewer/documents/b"_s));
    EXPECT_FALSE(calls[0].contains(u"documentBase64"_s));
    // The export's document is offered as its bytes, shared with the asker's: nothing is encoded
    // here for the engine to decode again on the GUI thread.
    ASSERT_EQ(host.offeredBytes.size(), 1);
    EXPECT_EQ(host.offeredBytes.constLast(), document);
    EXPECT_EQ(host.offeredBytes.constLast().constData(), document.constData());
}

TEST_F(WebExportCommandsTest, aPageThatCannotBeAskedOrGoesAwayEndsTheRequestWithAReason)
{
    makeViewerReady();
    const struct
    {
        const char *name;
        std::function<void()> happen;
        QString error;
    } cases[] = {
        {"the page throws",
         [this] {
             host.responder = [](const QString &) {
                 return FakeScriptHost::throws(u"The preview was not ready."_s);
             };
             host.settle();
         },
         u"The preview was not ready."_s},
        {"the page's process ends", [this] { coordinator.renderProcessTerminated(); },
         u"The preview was reloaded before the web export finished. Try again."_s},
        {"the view is dismantled", [this] { coordinator.dismantle(); },
         u"The preview was reloaded before the web export finished. Try again."_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        answers.clear();
        const QUuid id = QUuid::createUuid();
        ask(id);
        row.happen();
        deliver();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, id);
        EXPECT_EQ(answers[0].errorMessage.value_or(QString()), row.error);
    }
}

TEST_F(WebExportCommandsTest, theCallCarriesOnlyBase64AndTheOptionsAsJSON)
{
    const QString script =
        WebExportCommands::script(QUuid::createUuid(), QByteArray("ab\"+/=\n</script>"),
                                  {{u"format"_s, u"react\"x"_s}}, 1000);
    // What is not base64 never enters the call; the options are JSON.
    EXPECT_TRUE(script.contains(u"\"documentBase64\":\"ab+/=/script\""_s)) << script.toStdString();
    EXPECT_TRUE(script.contains(u"\"format\":\"react\\\"x\""_s)) << script.toStdString();
    EXPECT_TRUE(script.contains(u"\"characterLimit\":1000"_s));
}

} // namespace webexportcommands_test
