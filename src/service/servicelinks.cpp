/*
 * Screens a link text through a row of checks, each with its own words of refusal; a refused text
 * yields no URL.
 */
#include "servicelinks.h"

using namespace Qt::Literals::StringLiterals;

namespace sarn {

SarnServiceLink serviceLink(const QString &text)
{
    if (text.isEmpty())
        return {std::nullopt, u"it is empty"_s};
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return {std::nullopt, u"it is not a web address"_s};
    const QString scheme = url.scheme();
    // QUrl lowercases the scheme, so "HTTPS:" passes. Testing it before the host lets
    // "javascript:x" be refused by its scheme's name.
    if (scheme != "http"_L1 && scheme != "https"_L1)
        return {std::nullopt, u"it is a %1: address, not a web address"_s.arg(scheme)};
    if (url.host().isEmpty())
        return {std::nullopt, u"it names no host"_s};
    if (!url.userInfo().isEmpty())
        return {std::nullopt, u"it carries a user name"_s};
    return {url, QString()};
}

} // namespace sarn
