#include "viewerschemehandler.h"

#include "base64decodingdevice.h"
#include "enginelog.h"
#include "viewerurlscheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QWebEngineUrlRequestJob>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The runtime's files are small; anything bigger than this is not one of them.
constexpr qint64 maximumFileBytes = 64 * 1024 * 1024;

QByteArray contentTypeOf(const QString &name)
{
    static const QHash<QString, QByteArray> types = {
        {u"html"_s, "text/html;charset=utf-8"},
        {u"js"_s, "text/javascript;charset=utf-8"},
        {u"mjs"_s, "text/javascript;charset=utf-8"},
        {u"css"_s, "text/css;charset=utf-8"},
        {u"json"_s, "application/json"},
        {u"svg"_s, "image/svg+xml"},
        {u"png"_s, "image/png"},
        {u"jpg"_s, "image/jpeg"},
        {u"webp"_s, "image/webp"},
        {u"woff2"_s, "font/woff2"},
        {u"wasm"_s, "application/wasm"},
    };
    return types.value(QFileInfo(name).suffix().toLower(), "application/octet-stream");
}

// The file's bytes when it is a regular file directly inside the folder (no link leading out).
std::optional<QByteArray> readFolderFile(const QString &folder, const QString &name)
{
    const QFileInfo folderInfo(folder);
    const QFileInfo info(QDir(folder).filePath(name));
    if (!folderInfo.isDir() || info.isSymLink() || !info.isFile() || info.size() > maximumFileBytes)
        return std::nullopt;
    if (QFileInfo(info.canonicalFilePath()).canonicalPath() != folderInfo.canonicalFilePath())
        return std::nullopt;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(maximumFileBytes);
}

} // namespace

ViewerSchemeHandler::ViewerSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{}

void ViewerSchemeHandler::setPage(const QByteArray &html)
{
    m_page = html;
}

void ViewerSchemeHandler::setResourceFolder(const QString &folder)
{
    m_folder = folder;
}

QUrl ViewerSchemeHandler::offerDocument(const QByteArray &base64)
{
    return offer(base64, true);
}

QUrl ViewerSchemeHandler::offerDocumentBytes(const QByteArray &bytes)
{
    return offer(bytes, false);
}

QUrl ViewerSchemeHandler::offer(const QByteArray &document, bool isBase64)
{
    // 256 bits from the system's generator: no page or tool can guess the address.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    m_documentToken = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words.data()),
                                                     qsizetype(words.size() * sizeof(quint32)))
                                              .toHex());
    m_document = document;
    m_documentIsBase64 = isBase64;
    return sarn::viewerDocumentUrl(m_documentToken);
}

void ViewerSchemeHandler::withdrawDocument()
{
    m_documentToken.clear();
    m_document.clear();
}

void ViewerSchemeHandler::serveDocument(QWebEngineUrlRequestJob *job, const QString &token)
{
    // Only the viewer page's own requests: the application's navigation has no initiator, and a
    // tool frame's opaque origin is another one.
    if (!sarn::isViewerOrigin(job->initiator())) {
        qCDebug(lcEngineRender).noquote() << "refused a document request from" << job->initiator();
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (m_documentToken.isEmpty() || token != m_documentToken) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QByteArray document = std::exchange(m_document, {});
    m_documentToken.clear();
    if (!m_documentIsBase64) {
        reply(job, "text/plain;charset=utf-8", document);
        return;
    }
    const QByteArray &base64 = document;
    if (!Base64DecodingDevice::decodedLength(base64)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    auto *device = new Base64DecodingDevice(base64, job);
    device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    job->reply("text/plain;charset=utf-8", device);
}

void ViewerSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    const QUrl initiator = job->initiator();
    if (const std::optional<QString> token = sarn::viewerDocumentToken(url);
        token && job->requestMethod() == "GET") {
        serveDocument(job, *token);
        return;
    }
    // Only the viewer page itself (or the application's own navigation, which has no initiator)
    // may read these files; a tool frame's opaque origin may not.
    if (job->requestMethod() != "GET" ||
        (!initiator.isEmpty() && !sarn::isViewerOrigin(initiator))) {
        qCDebug(lcEngineRender).noquote()
            << "refused" << job->requestMethod() << url.toString() << "from" << initiator;
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (sarn::isViewerPage(url)) {
        reply(job, "text/html;charset=utf-8", m_page);
        return;
    }
    const std::optional<QString> name = sarn::viewerResourceName(url);
    const std::optional<QByteArray> bytes =
        name && !m_folder.isEmpty() ? readFolderFile(m_folder, *name) : std::nullopt;
    if (!bytes) {
        qCDebug(lcEngineRender).noquote() << "no viewer file for" << url.toString();
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    reply(job, contentTypeOf(*name), *bytes);
}

void ViewerSchemeHandler::reply(QWebEngineUrlRequestJob *job, const QByteArray &contentType,
                                const QByteArray &bytes)
{
    // The job owns the buffer, so it lives exactly as long as the engine reads from it.
    auto *buffer = new QBuffer(job);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    job->reply(contentType, buffer);
}
