// A renderer web view in a window of its own, with the viewer page built from the runtime's
// files, and what the page said (native messages and console lines) kept for the test to read.
#pragma once

#include <runtime/engine/rendererwebengine.h>

#include <QDebug>
#include <QImage>
#include <QJsonObject>
#include <QQuickView>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString().toStdString();
}

inline void PrintTo(const QVariant &value, std::ostream *out)
{
    QString text;
    QDebug(&text) << value;
    *out << text.toStdString();
}

namespace enginetest {

// A file of the source tree, by its path relative to the root.
QString sourcePath(const QString &relative);
QString viewerFolder();

// The viewer page as the runtime expects it: the style sheet, the core and the viewer script
// inlined in one page, the scripts after the app shell.
QByteArray viewerPageHtml();

// The renderer payload of a .sarn file.
QByteArray rendererPayloadOf(const QString &path);

struct ConsoleLine
{
    int level;
    QString message;
    QString source;
};

// Keeps the addresses a page sends to the browser.
class RecordedLinks final : public ExternalLinkOpener
{
public:
    void openExternally(const QUrl &url) override { opened.push_back(url); }

    std::vector<QUrl> opened;
};

class RendererViewHarness
{
public:
    RendererViewHarness();

    RendererWebEngine &engine() { return *m_engine; }
    QQuickView &window() { return m_window; }
    const std::vector<QJsonObject> &messages() const { return m_messages; }
    const std::vector<ConsoleLine> &consoleLines() const { return m_console; }
    const std::vector<QUrl> &openedExternally() const { return m_links.opened; }

    // Loads the page (by default the viewer page, with the runtime's folder beside it), forgets
    // earlier messages and waits for "viewer-ready".
    bool loadViewerPage(const QByteArray &html = viewerPageHtml(),
                        const QString &folder = viewerFolder());
    // Hands the payload to the runtime in one call; the load identifier, or empty on failure.
    QString loadDocument(const QByteArray &payload);
    // The first message of the type (and load identifier, when given) after waiting for it.
    std::optional<QJsonObject> waitForMessage(const QString &type, const QString &loadId = {},
                                              int timeoutMs = 30000);
    // The first console line holding the marker, after waiting for it.
    std::optional<QString> waitForConsole(const QString &marker, int timeoutMs = 30000);
    // Evaluates and waits for the completion.
    RendererWebEngine::ScriptResult evaluate(const QString &expression, int timeoutMs = 10000);

    QImage grab();

private:
    QQuickView m_window;
    RendererWebEngine *m_engine = nullptr;
    std::vector<QJsonObject> m_messages;
    std::vector<ConsoleLine> m_console;
    RecordedLinks m_links;
    // The context of the connections that fill the lists: gone before them, so a message the
    // page sends while the window closes lands nowhere.
    QObject m_receiver;
};

} // namespace enginetest
