// The one rule for links the hosted services hand over to be copied, opened or shown (a public
// link, an item's page, a learn article's link, a download): an http or https address with a
// host, nothing else. What the service sends is outside input, and a link is pasted into other
// programs and opened in the browser, so a javascript:, file: or data: text, a relative or
// host-less one, or one with a user name in it is refused, saying why.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

struct SarnServiceLink
{
    // The link as it may be used; none when refused.
    std::optional<QUrl> url;
    // Why it was refused, in words for the user ("it is a javascript: address").
    QString refusal;
};

namespace sarn {

SarnServiceLink serviceLink(const QString &text);

} // namespace sarn
