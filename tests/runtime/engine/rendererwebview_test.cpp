// The renderer web view with the real engine: the bundled tools render through the runtime, the
// scheme serves only the viewer folder, scripts report their failures, the native channel checks
// what it passes on, and the top document keeps to the viewer page.
#include "rendererviewharness.h"
#include "support/eventloopwait.h"
#include "support/picturewait.h"

#include <runtime/engine/containedpageengine.h>
#include <runtime/engine/viewerurlscheme.h>

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWebEngineProfile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace enginetest;

namespace {

// A page that only says it is ready.
QByteArray plainPage(const QString &title)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title.toUtf8() +
           "</title></head><body><script>"
           "window.webkit.messageHandlers.sarnLog.postMessage({type: 'viewer-ready'});"
           "</script></body></html>";
}

class BundledSample : public testing::TestWithParam<const char *>
{};

} // namespace

TEST_P(BundledSample, rendersIntoTheToolArea)
{
    const QString name = QString::fromUtf8(GetParam());
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage());
    const QString loadId = harness.loadDocument(
        rendererPayloadOf(sourcePath(u"resources/samples/"_s + name + u".sarn"_s)));
    ASSERT_FALSE(loadId.isEmpty());

    const std::optional<QJsonObject> rendered =
        harness.waitForMessage(u"document-rendered"_s, loadId);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->value(u"status"_s).toString(), u"rendered"_s);
    EXPECT_TRUE(harness.waitForMessage(u"control-schema"_s, loadId));
    // The tool has drawn frames once it reports a frame rate.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            for (const QJsonObject &body : harness.messages()) {
                if (body.value(u"type"_s) == u"render-metrics"_s &&
                    body.value(u"fps"_s).toInt() > 0)
                    return true;
            }
            return false;
        },
        30000));

    // On a loaded machine the window can show the tool's first frames a while after the page
    // counts them: look again until the drawing shows or time is up.
    const sarn::test::ToolPicture shown = sarn::test::waitForToolPicture(
        [&] { return harness.grab(); }, 30000,
        [](const sarn::test::ToolPicture &picture) {
            return picture.palette.distinct >= 40 && picture.palette.commonestShare < 0.7;
        });
    shown.picture.save(name + u".png"_s);
    EXPECT_TRUE(shown) << shown.why() << ", saved as " << name.toStdString() << ".png";
    EXPECT_GE(shown.palette.distinct, 40);
    EXPECT_LT(shown.palette.commonestShare, 0.7);
    EXPECT_TRUE(sarn::isViewerPage(harness.engine().currentUrl()));
}

INSTANTIATE_TEST_SUITE_P(Samples, BundledSample,
                         testing::Values("canvas-garden", "shader-flow", "type-poster"));

TEST(RendererWebView, evaluationGivesTheValueOrWhatWentWrong)
{
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage(plainPage(u"values"_s), QString()));
    struct Case
    {
        const char *expression;
        QVariant value;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"1 + 2", 3, std::nullopt},
        {"document.title", u"values"_s, std::nullopt},
        {"({a: [1, 'x'], b: null})",
         QVariantMap{{u"a"_s, QVariantList{1, u"x"_s}}, {u"b"_s, QVariant()}}, std::nullopt},
        {"(function () { var unused = 1; })()", QVariant(), std::nullopt},
        {"(function () { throw new Error('boom'); })()", {}, u"boom"_s},
        {"(function () { throw 'plain text'; })()", {}, u"plain text"_s},
        {"missingName.property", {}, u"missingName is not defined"_s},
        {"1 +", {}, u"The script did not run: it did not parse, or the page went away."_s},
        {"1 // a trailing comment", 1, std::nullopt},
    };
    for (const Case &row : cases) {
        const RendererWebEngine::ScriptResult result =
            harness.evaluate(QString::fromUtf8(row.expression));
        EXPECT_EQ(result.error, row.error) << row.expression;
        if (!row.error) {
            EXPECT_EQ(result.value, row.value) << row.expression;
        }
    }
}

TEST(RendererWebView, servesThePageAndThePlainFilesOfItsFolderOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    ASSERT_TRUE(dir.mkpath(u"viewer/sub"_s));
    const auto write = [&](const QString &path, const QByteArray &bytes) {
        QFile file(dir.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(u"secret.txt"_s, "secret");
    write(u"viewer/tool.js"_s, "served");
    write(u"viewer/.hidden"_s, "hidden");
    write(u"viewer/sub/inner.txt"_s, "inner");
    ASSERT_TRUE(QFile::link(dir.filePath(u"secret.txt"_s), dir.filePath(u"viewer/escape.txt"_s)));

    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage(plainPage(u"first"_s), dir.filePath(u"viewer"_s)));
    struct Case
    {
        const char *address;
        const char *answer;
    };
    const Case cases[] = {
        {"sarn-viewer://viewer/tool.js", "200 served"},
        {"tool.js", "200 served"},
        {"sarn-viewer://viewer/missing.js", "refused"},
        {"sarn-viewer://viewer/.hidden", "refused"},
        {"sarn-viewer://viewer/sub/inner.txt", "refused"},
        {"sarn-viewer://viewer/sub%2Finner.txt", "refused"},
        {"sarn-viewer://viewer/escape.txt", "refused"},
        {"sarn-viewer://viewer/../secret.txt", "refused"},
        {"sarn-viewer://viewer/%2e%2e/secret.txt", "refused"},
        {"sarn-viewer://viewer/..%2Fsecret.txt", "refused"},
        {"sarn-viewer://viewer/tool.js?v=2", "refused"},
        {"sarn-viewer://other/tool.js", "refused"},
        {"file:///etc/hostname", "refused"},
    };
    // All requests at once; each answer comes back as a console line.
    QString requests;
    for (size_t index = 0; index < std::size(cases); ++index) {
        requests += u"ask("_s + QString::number(index) + u", '"_s +
                    QString::fromUtf8(cases[index].address) + u"');"_s;
    }
    harness.evaluate(
        u"(function () { function ask(index, address) {"
        " var request = new XMLHttpRequest(); request.open('GET', address);"
        " request.onload = function () {"
        "   console.log('SERVED ' + index + ' ' + request.status + ' ' +"
        "   request.responseText); };"
        " request.onerror = function () { console.log('SERVED ' + index + ' refused'); };"
        " request.send(); } "_s +
        requests + u" })()"_s);
    for (size_t index = 0; index < std::size(cases); ++index) {
        const QString marker = u"SERVED "_s + QString::number(index) + u' ';
        EXPECT_EQ(harness.waitForConsole(marker).value_or(marker).mid(marker.size()),
                  QString::fromUtf8(cases[index].answer))
            << cases[index].address;
    }

    // A new page replaces the old one, and without a folder no file is served at all.
    ASSERT_TRUE(harness.loadViewerPage(plainPage(u"second"_s), QString()));
    EXPECT_EQ(harness.evaluate(u"document.title"_s).value.toString(), u"second"_s);
    EXPECT_EQ(harness
                  .evaluate(u"(function () { var request = new XMLHttpRequest();"
                            " request.open('GET', 'tool.js', false);"
                            " try { request.send(); } catch (error) { return 'refused'; }"
                            " return 'served'; })()"_s)
                  .value.toString(),
              u"refused"_s);
}

TEST(RendererWebView, servesAnOfferedDocumentOnceAndOnlyToTheViewerPage)
{
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage(plainPage(u"offers"_s), QString()));
    // Each request's answer comes back as a console line of the frame that asked.
    const auto ask = [&](const QString &marker, const QUrl &address) {
        harness.evaluate(u"(function () { var request = new XMLHttpRequest();"
                         " request.open('GET', '"_s +
                         address.toString() +
                         u"'); request.onload = function () { console.log('"_s + marker +
                         u" ' + request.status + ' ' + request.responseText); };"
                         " request.onerror = function () { console.log('"_s +
                         marker + u" refused'); }; request.send(); })()"_s);
        const QString prefix = marker + u' ';
        return harness.waitForConsole(prefix).value_or(prefix).mid(prefix.size());
    };

    const QUrl first = harness.engine().offerDocument(QByteArray("first document").toBase64());
    EXPECT_TRUE(QRegularExpression(u"^sarn-viewer://viewer/documents/[0-9a-f]{64}$"_s)
                    .match(first.toString())
                    .hasMatch())
        << first.toString().toStdString();
    // A tool's frame (an opaque origin) is refused, and its attempt uses nothing up.
    harness.evaluate(
        u"(function () { var frame = document.createElement('iframe');"
        " frame.setAttribute('sandbox', 'allow-scripts');"
        " frame.srcdoc = '<script>var request = new XMLHttpRequest();"
        " request.open(\"GET\", \""_s +
        first.toString() +
        u"\"); request.onload = function () { console.log(\"FRAME \" + request.status); };"
        " request.onerror = function () { console.log(\"FRAME refused\"); };"
        " request.send();</' + 'script>'; document.body.appendChild(frame); })()"_s);
    EXPECT_EQ(harness.waitForConsole(u"FRAME "_s).value_or(QString()), u"FRAME refused"_s);
    EXPECT_EQ(ask(u"FIRST"_s, first), u"200 first document"_s);
    EXPECT_EQ(ask(u"AGAIN"_s, first), u"refused"_s);

    // A newer offer withdraws the one not yet read; a new page withdraws every offer.
    const QUrl second = harness.engine().offerDocument(QByteArray("second").toBase64());
    const QUrl third = harness.engine().offerDocument(QByteArray("third").toBase64());
    EXPECT_NE(second, third);
    EXPECT_EQ(ask(u"SECOND"_s, second), u"refused"_s);
    EXPECT_EQ(ask(u"THIRD"_s, third), u"200 third"_s);
    // What the address serves is the offered text decoded; a text no base64 decoder takes is
    // refused.
    EXPECT_EQ(ask(u"BROKEN"_s, harness.engine().offerDocument("abc")), u"refused"_s);
    // A document offered as its bytes is served as it is, once as well.
    const QUrl bytes = harness.engine().offerDocumentBytes("{\"plain\":\"abc\"}");
    EXPECT_EQ(ask(u"BYTES"_s, bytes), u"200 {\"plain\":\"abc\"}"_s);
    EXPECT_EQ(ask(u"BYTESAGAIN"_s, bytes), u"refused"_s);
    const QUrl fourth = harness.engine().offerDocument(QByteArray("fourth").toBase64());
    ASSERT_TRUE(harness.loadViewerPage(plainPage(u"again"_s), QString()));
    EXPECT_EQ(ask(u"FOURTH"_s, fourth), u"refused"_s);
}

TEST(RendererWebView, theRuntimeLoadsADocumentReadFromItsOfferedAddress)
{
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage());
    const QByteArray payload =
        rendererPayloadOf(sourcePath(u"resources/samples/shader-flow.sarn"_s));
    const QUrl address = harness.engine().offerDocument(payload);
    const QString loadId = u"0D9B3C7E-2F7A-4C1B-9E8F-6A5D4C3B2A10"_s;
    EXPECT_EQ(harness
                  .evaluate(u"window.sarnBridge.loadFromAddress('"_s + loadId + u"', '"_s +
                            address.toString() + u"', "_s + QString::number(payload.size()) +
                            u", "_s + QString::number(QByteArray::fromBase64(payload).size()) +
                            u')')
                  .value,
              QVariant(true));
    const std::optional<QJsonObject> dispatched =
        harness.waitForMessage(u"native-load-dispatched"_s, loadId);
    ASSERT_TRUE(dispatched);
    EXPECT_EQ(dispatched->value(u"base64Length"_s).toInteger(), payload.size());
    const std::optional<QJsonObject> rendered =
        harness.waitForMessage(u"document-rendered"_s, loadId);
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->value(u"status"_s).toString(), u"rendered"_s);
}

TEST(RendererWebView, nativeChannelPassesObjectsInOrderAndDropsOversizedOnes)
{
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage(plainPage(u"channel"_s), QString()));
    const RendererWebEngine::ScriptResult posted = harness.evaluate(
        u"(function () {"
        " var handler = window.webkit.messageHandlers.sarnLog;"
        " var big = 'x'.repeat(5 * 1024 * 1024);"
        " handler.postMessage({type: 'probe', n: 1});"
        " handler.postMessage({type: 'probe', n: 2, filler: big});"
        " handler.postMessage({type: 'capture-snapshot', dataURL: big});"
        " handler.postMessage('just text');"
        " handler.postMessage([{type: 'probe', n: 4}]);"
        " window.webkit = null;"
        " handler.postMessage({type: 'probe', n: 5});"
        " return typeof window.webkit.messageHandlers.sarnLog.postMessage; })()"_s);
    EXPECT_EQ(posted.value.toString(), u"function"_s) << "the page cannot replace the handler";

    // Messages arrive in the order they were posted, so the last one closes the list.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] { return harness.messages().back().value(u"n"_s).toInt() == 5; }, 20000));
    std::vector<QString> arrived;
    for (const QJsonObject &body : harness.messages()) {
        arrived.push_back(body.value(u"type"_s).toString() + u' ' +
                          QString::number(body.value(u"n"_s).toInt()));
    }
    EXPECT_EQ(arrived, (std::vector<QString>{u"viewer-ready 0"_s, u"probe 1"_s,
                                             u"capture-snapshot 0"_s, u"probe 5"_s}));
    ASSERT_EQ(harness.messages().size(), 4u);
    EXPECT_EQ(harness.messages()[2].value(u"dataURL"_s).toString().size(), 5 * 1024 * 1024);
}

namespace {

// Stands in for the desktop's handler of addresses the engine might hand out by itself.
class DesktopHandlerSpy : public QObject
{
    Q_OBJECT

public:
    std::vector<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.push_back(url); }
};

} // namespace

TEST(RendererWebView, topDocumentLinksToTheWebOpenInTheBrowserAndNothingElseLeaves)
{
    DesktopHandlerSpy desktop;
    for (const QString &scheme : {u"mailto"_s, u"file"_s, u"https"_s, u"http"_s})
        QDesktopServices::setUrlHandler(scheme, &desktop, "open");
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage());
    const QString follow = u"(function (href) { var link = document.createElement('a');"
                           " link.href = href; document.body.appendChild(link); link.click();"
                           " })('%1')"_s;
    for (const QString &href : {u"file:///etc/passwd"_s, u"sarn-viewer://viewer/viewer.js"_s,
                                u"mailto:someone@example.com"_s, u"https://example.com/help"_s})
        harness.evaluate(follow.arg(href));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !harness.openedExternally().empty(); }, 10000));
    // The engine reports the page's own script navigations as link clicks; only the viewer
    // page can make them, and none of these may go anywhere.
    harness.evaluate(u"location.href = 'file:///etc/passwd'"_s);
    harness.evaluate(u"location.href = 'sarn-viewer://viewer/index.html?elsewhere'"_s);
    // A refused navigation can drop the answer of a script that runs meanwhile: ask until one
    // comes back.
    const auto answer = [&harness](const QString &script) {
        QVariant value;
        [[maybe_unused]] const bool answered = sarn::test::waitUntil(
            [&] {
                value = harness.evaluate(script).value;
                return value.isValid();
            },
            10000);
        return value;
    };
    EXPECT_EQ(answer(u"String(window.open('https://example.com/window'))"_s), QVariant(u"null"_s));
    // The last link shows that every request before it has been decided.
    harness.evaluate(follow.arg(u"http://example.net/last"_s));
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return harness.openedExternally().size() >= 2; }, 10000));

    EXPECT_EQ(harness.openedExternally(), (std::vector<QUrl>{QUrl(u"https://example.com/help"_s),
                                                             QUrl(u"http://example.net/last"_s)}));
    EXPECT_TRUE(desktop.opened.empty()) << desktop.opened.front().toString().toStdString();
    EXPECT_EQ(harness.engine().currentUrl(), sarn::viewerPageUrl());
    EXPECT_EQ(answer(u"typeof window.sarnBridge.loadBase64"_s).toString(), u"function"_s);
    for (const QString &scheme : {u"mailto"_s, u"file"_s, u"https"_s, u"http"_s})
        QDesktopServices::unsetUrlHandler(scheme);
}

// A contained page's objects may go before its view does; its profile goes only once the view
// has. A profile that went first ended the view's page under it while the view was being taken
// down, and an answer the page still owed the view reached what was left of it (a crash on
// leaving a learn article).
TEST(ContainedWebPage, itsProfileGoesOnlyAfterItsView)
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine);
    component.setData("import Sarn.Renderer\nContainedWebPage {}", QUrl());
    std::unique_ptr<QObject> page(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();
    const auto *pageEngine =
        qobject_cast<ContainedPageEngine *>(page->property("engine").value<QObject *>());
    ASSERT_TRUE(pageEngine);
    const QPointer<QQuickWebEngineProfile> profile = pageEngine->profile();
    ASSERT_TRUE(profile);
    page.reset();
    EXPECT_FALSE(profile.isNull()) << "the profile went with the view's own objects";
    // The turn the application's own event loop gives objects let go of later.
    EXPECT_TRUE(sarn::test::waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return profile.isNull();
        },
        10000))
        << "the profile was never let go of";
}

#include "rendererwebview_test.moc"
