#include "viewerurlscheme.h"

#include <QRegularExpression>
#include <QWebEngineUrlScheme>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

const QByteArray &viewerSchemeName()
{
    static const QByteArray name = QByteArrayLiteral("sarn-viewer");
    return name;
}

const QUrl &viewerOrigin()
{
    static const QUrl origin(u"sarn-viewer://viewer"_s);
    return origin;
}

const QUrl &viewerPageUrl()
{
    static const QUrl page(u"sarn-viewer://viewer/index.html"_s);
    return page;
}

bool isViewerOrigin(const QUrl &url)
{
    return url.scheme() == QLatin1StringView(viewerSchemeName()) &&
           url.host() == viewerOrigin().host() && url.port() == -1 && url.userInfo().isEmpty();
}

bool isViewerPage(const QUrl &url)
{
    return isViewerOrigin(url) && url.path() == viewerPageUrl().path() && !url.hasQuery() &&
           !url.hasFragment();
}

namespace {

const QString documentsPath = u"/documents/"_s;

} // namespace

QUrl viewerDocumentUrl(const QString &token)
{
    QUrl url = viewerOrigin();
    url.setPath(documentsPath + token);
    return url;
}

std::optional<QString> viewerDocumentToken(const QUrl &url)
{
    static const QRegularExpression plainToken(u"^[A-Za-z0-9]{1,128}$"_s);
    if (!url.isValid() || !isViewerOrigin(url) || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(documentsPath))
        return std::nullopt;
    const QString token = path.mid(documentsPath.size());
    if (!plainToken.match(token).hasMatch())
        return std::nullopt;
    return token;
}

void registerViewerUrlScheme()
{
    QWebEngineUrlScheme scheme(viewerSchemeName());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure: a secure context, which the camera needs. CORS-enabled: the page may fetch its own
    // files (module scripts need that); other origins get no CORS header, so they cannot read
    // them. Not local: the page reaches no file: URL.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

std::optional<QString> viewerResourceName(const QUrl &url)
{
    static const QRegularExpression plainName(u"^[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}$"_s);
    if (!url.isValid() || !isViewerOrigin(url) || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // The path as the engine sent it: an escaped slash or dot stays escaped and fails the check.
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(u'/') || path == viewerPageUrl().path())
        return std::nullopt;
    const QString name = path.mid(1);
    if (!plainName.match(name).hasMatch() || name.contains(u".."_s))
        return std::nullopt;
    return name;
}

} // namespace sarn
