/*
 * Builds a single HTML page from the runtime's style sheet and scripts, shows it in a real window,
 * and lets a test drive it. The constructor connects the engine's signals before a page is loaded;
 * from then on messages and console lines pile up in two lists that the waiting methods search. A
 * test loads the page first, then hands over a document, then waits for the messages that carry
 * that load's identifier. Setup that cannot succeed ends the process, while later failures come
 * back as empty or error results.
 */
#include "rendererviewharness.h"

#include "support/eventloopwait.h"

#include <document/sarndocument.h>
#include <runtime/renderer/viewerpage.h>

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace enginetest {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// A closing tag inside an inlined text would end its element early.
QByteArray inlined(QByteArray text, const QByteArray &tag)
{
    // The match stops before the ">", so "</script>" and "</script >" are both caught. In a
    // JavaScript string "<\/script>" still reads as "</script>", because the backslash before a
    // slash is dropped.
    const QByteArray closing = QByteArray("</").append(tag);
    return text.replace(closing, QByteArray("<\\/").append(tag));
}

QByteArray runtimeCore()
{
    const sarn::RuntimeCoreScript core = sarn::readRuntimeCoreScript(viewerFolder());
    if (core.missing || core.readError)
        qFatal("cannot read the runtime core in %s", qPrintable(viewerFolder()));
    return core.text.toUtf8();
}

} // namespace

QString sourcePath(const QString &relative)
{
    // With the variable unset, QDir falls back to the working directory, so the tests then find
    // their files only when started from the source root.
    return QDir(qEnvironmentVariable("SARN_SOURCE_ROOT")).filePath(relative);
}

QString viewerFolder()
{
    return sourcePath(u"src/runtime/viewer"_s);
}

QByteArray viewerPageHtml()
{
    const QDir folder(viewerFolder());
    // Inline scripts run as the parser reaches them, so this order gives viewer.js both the app
    // element and the core.
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<style>\n" +
           inlined(readAll(folder.filePath(u"viewer.css"_s)), "style") +
           "</style>\n</head>\n<body>\n<main id=\"app\" class=\"app-shell\"></main>\n<script>\n" +
           inlined(runtimeCore(), "script") + "</script>\n<script>\n" +
           inlined(readAll(folder.filePath(u"viewer.js"_s)), "script") +
           "</script>\n</body>\n</html>\n";
}

QByteArray rendererPayloadOf(const QString &path)
{
    return SarnDocument::fromData(readAll(path), QUrl::fromLocalFile(path),
                                  SarnDocumentSource::local())
        .rendererPayload();
}

RendererViewHarness::RendererViewHarness()
{
    m_window.setResizeMode(QQuickView::SizeRootObjectToView);
    m_window.setColor(Qt::black);
    m_window.resize(1280, 800);
    // The import path has to be in place before setSource, which resolves the QML file's imports.
    m_window.engine()->addImportPath(u"qrc:/qt/qml"_s);
    m_window.setSource(QUrl(u"qrc:/qt/qml/Sarn/Renderer/RendererWebView.qml"_s));
    if (!m_window.rootObject())
        qFatal("the renderer view did not load");
    m_engine = m_window.rootObject()->property("engine").value<RendererWebEngine *>();
    m_engine->setExternalOpener(m_links);
    QObject::connect(m_engine, &RendererWebEngine::messageReceived, &m_receiver,
                     [this](const QJsonObject &body) { m_messages.push_back(body); });
    QObject::connect(m_engine, &RendererWebEngine::consoleMessage, &m_receiver,
                     [this](int level, const QString &message, int, const QString &source) {
                         m_console.push_back({level, message, source});
                     });
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window))
        qFatal("the window was never shown");
}

bool RendererViewHarness::loadViewerPage(const QByteArray &html, const QString &folder)
{
    // Clearing comes before the load, so a "viewer-ready" left by the previous page cannot end the
    // wait. Console lines are kept, so a marker used before a reload still matches after it.
    m_messages.clear();
    m_engine->loadPage(html, folder);
    return waitForMessage(u"viewer-ready"_s).has_value();
}

QString RendererViewHarness::loadDocument(const QByteArray &payload)
{
    const QString loadId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // The payload sits unescaped in a quoted script literal, which holds because base64 text has
    // no quotes or backslashes.
    const RendererWebEngine::ScriptResult result =
        evaluate(u"window.sarnBridge.loadBase64('"_s + QString::fromLatin1(payload) +
                 u"', {nativeLoadID: '"_s + loadId + u"'})"_s);
    if (result.error)
        qWarning() << "load failed:" << *result.error;
    // An identifier means only that the call finished without an error; rendering is reported
    // later by message.
    return result.error ? QString() : loadId;
}

std::optional<QJsonObject> RendererViewHarness::waitForMessage(const QString &type,
                                                               const QString &loadId, int timeoutMs)
{
    std::optional<QJsonObject> found;
    (void)sarn::test::waitUntil(
        [&] {
            // Each check scans from the start and removes nothing, so a message that arrived
            // before this call counts, and asking twice gives the same one.
            for (const QJsonObject &body : m_messages) {
                if (body.value(u"type"_s).toString() == type &&
                    (loadId.isEmpty() || body.value(u"nativeLoadID"_s).toString() == loadId)) {
                    found = body;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<QString> RendererViewHarness::waitForConsole(const QString &marker, int timeoutMs)
{
    std::optional<QString> found;
    (void)sarn::test::waitUntil(
        [&] {
            for (const ConsoleLine &line : m_console) {
                // This is a substring match: "SERVED 1" would also find "SERVED 10 refused", so
                // numbered markers need a closing space.
                if (line.message.contains(marker)) {
                    found = line.message;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

RendererWebEngine::ScriptResult RendererViewHarness::evaluate(const QString &expression,
                                                              int timeoutMs)
{
    // Shared, so that a completion arriving after the wait gave up writes nowhere harmful.
    auto result = std::make_shared<std::optional<RendererWebEngine::ScriptResult>>();
    m_engine->evaluate(expression,
                       [result](const RendererWebEngine::ScriptResult &r) { *result = r; });
    if (!sarn::test::waitUntil([&] { return result->has_value(); }, timeoutMs))
        return {{}, u"no completion"_s};
    return **result;
}

QImage RendererViewHarness::grab()
{
    return m_window.grabWindow();
}

} // namespace enginetest
