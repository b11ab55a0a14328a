/*
 * Fetches an appcast, an RSS feed of releases, and reports the newest item whose build is above
 * the running one. startSession() begins a check or joins the running one; fetch() sends the
 * request, and handleOutcome() follows a redirect with another fetch or parses the body. Success
 * and failure both end in finishSession(), which resets the state first and then sends its signals
 * in a fixed order.
 */
#include "appcastfeed.h"

#include <service/desktopcall.h>
#include <service/desktopreplylimits.h>
#include <service/serviceclock.h>

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QXmlStreamReader>

#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace {

// No byte moved for this long, or the whole fetch lasting this long, ends it.
constexpr std::chrono::milliseconds kIdleTimeout{30'000};
constexpr std::chrono::milliseconds kTotalTimeout{120'000};

// Ties the updater's limit to the one for this kind of reply, so that changing one alone stops the
// build.
static_assert(SarnAppcastUpdater::maximumFeedBytes ==
              sarn::replyByteLimit(SarnReplyKind::UpdateFeed));

// Feed links become pages the user may open, so only secure web pages are kept: a feed must
// not be able to hand the desktop a local file or a custom scheme to open.
std::optional<QUrl> pageURL(const QString &text)
{
    // StrictMode makes a malformed address invalid where the default mode would try to mend it.
    // QUrl lower-cases the scheme, so "HTTPS" passes the test as well.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https"_s || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString attributeByLocalName(const QXmlStreamAttributes &attributes, QStringView name)
{
    // name() leaves out the prefix, so `x:version` and `version` both match. The first match wins,
    // and a missing attribute gives an empty string.
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == name)
            return attribute.value().toString().trimmed();
    }
    return QString();
}

SarnAppcastItem readItem(QXmlStreamReader &xml)
{
    SarnAppcastItem item;
    QString enclosureVersion;
    QString enclosureShortVersion;
    // Each branch must consume its element up to the end tag, by reading its text or skipping it;
    // otherwise its children would be taken for fields of the item. readElementText() raises an
    // error on a nested element, and parseAppcast() then refuses the whole feed.
    while (xml.readNextStartElement()) {
        // Local names, so the feed may put the version elements in a namespace of its own.
        const QStringView name = xml.name();
        if (name == u"title") {
            item.title = xml.readElementText().trimmed();
        } else if (name == u"version") {
            item.buildVersion = xml.readElementText().trimmed();
        } else if (name == u"shortVersionString") {
            item.displayVersion = xml.readElementText().trimmed();
        } else if (name == u"releaseNotesLink") {
            item.releaseNotesURL = pageURL(xml.readElementText());
        } else if (name == u"pubDate") {
            const QDateTime date =
                QDateTime::fromString(xml.readElementText().trimmed(), Qt::RFC2822Date);
            // An unreadable date does not cost the item; it just leaves the date unset.
            if (date.isValid())
                item.date = date;
        } else if (name == u"enclosure") {
            // Taken before skipCurrentElement(), which moves the reader past them. With several
            // enclosures the last one counts.
            const QXmlStreamAttributes attributes = xml.attributes();
            item.downloadURL = pageURL(attributeByLocalName(attributes, u"url"));
            enclosureVersion = attributeByLocalName(attributes, u"version");
            enclosureShortVersion = attributeByLocalName(attributes, u"shortVersionString");
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    // Settled after the loop, so an element beats the enclosure's attribute whichever comes first.
    // With only version 340 on the enclosure, both the build and the display version become 340.
    if (item.buildVersion.isEmpty())
        item.buildVersion = enclosureVersion;
    if (item.displayVersion.isEmpty())
        item.displayVersion = enclosureShortVersion;
    if (item.displayVersion.isEmpty())
        item.displayVersion = item.buildVersion;
    return item;
}

} // namespace

namespace sarn {

std::optional<QList<quint64>> dottedVersion(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QList<quint64> parts;
    // "1.10.3" gives 1, 10 and 3. Splitting keeps empty parts, so "1..2" and "1." are refused
    // below.
    for (const QStringView part : QStringView(text).split(u'.')) {
        // Digits only: no signs, spaces or suffixes; at most 18 digits, so no overflow.
        if (part.isEmpty() || part.size() > 18)
            return std::nullopt;
        for (const QChar ch : part) {
            if (ch < u'0' || ch > u'9')
                return std::nullopt;
        }
        parts.append(part.toULongLong());
    }
    return parts;
}

std::optional<int> compareDottedVersions(const QString &a, const QString &b)
{
    const auto left = dottedVersion(a);
    const auto right = dottedVersion(b);
    if (!left || !right)
        return std::nullopt;
    // Missing parts count as 0, so 1.2 equals 1.2.0. Parts compare as numbers, so 1.10 is above
    // 1.9.
    const qsizetype count = std::max(left->size(), right->size());
    for (qsizetype i = 0; i < count; ++i) {
        const quint64 x = left->value(i, 0);
        const quint64 y = right->value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<QList<SarnAppcastItem>> parseAppcast(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement() || reader.name() != u"rss")
        return std::nullopt;
    QList<SarnAppcastItem> items;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"channel") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == u"item")
                items.append(readItem(reader));
            else
                reader.skipCurrentElement();
        }
    }
    // The loops stop at a parse error just as at an end tag, so the error is tested last. A feed
    // cut off halfway is refused whole, while a sound one without items gives an empty list.
    if (reader.hasError())
        return std::nullopt;
    return items;
}

std::optional<SarnAppcastItem> newestItemAfter(const QList<SarnAppcastItem> &items,
                                               const QString &currentBuildVersion)
{
    std::optional<SarnAppcastItem> newest;
    for (const SarnAppcastItem &item : items) {
        // A version that cannot be compared counts as not newer, so its item is passed over; if
        // the current build version is unreadable, no item is found.
        if (compareDottedVersions(item.buildVersion, currentBuildVersion).value_or(0) <= 0)
            continue;
        // Both versions are known to parse by now. The strict comparison keeps the earlier of two
        // items with equal builds.
        if (!newest || compareDottedVersions(item.buildVersion, newest->buildVersion) > 0)
            newest = item;
    }
    return newest;
}

bool isAllowedFeedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == u"https"_s)
        return true;
    if (url.scheme() != u"http"_s)
        return false;
    const QString host = url.host();
    return host == u"localhost"_s || QHostAddress(host).isLoopback();
}

} // namespace sarn

SarnAppcastUpdater::SarnAppcastUpdater(const QUrl &feedURL, const QString &currentBuildVersion,
                                       QObject *parent)
    : SarnUpdater(parent)
    , m_feedURL(feedURL)
    , m_currentBuildVersion(currentBuildVersion)
    , m_network(new QNetworkAccessManager(this))
{}

bool SarnAppcastUpdater::hasFeed() const
{
    return sarn::isAllowedFeedURL(m_feedURL);
}

bool SarnAppcastUpdater::canCheckForUpdates() const
{
    return hasFeed() && !sessionInProgress();
}

void SarnAppcastUpdater::checkForUpdateInformation()
{
    startSession(false);
}

void SarnAppcastUpdater::checkForUpdates()
{
    startSession(true);
}

void SarnAppcastUpdater::startSession(bool userInitiated)
{
    if (sessionInProgress()) {
        // The running check answers the user too.
        m_userInitiated = m_userInitiated || userInitiated;
        return;
    }
    if (!sarn::isAllowedFeedURL(m_feedURL)) {
        // A build without a feed has nothing newer; it answers later, as a real check would.
        QTimer::singleShot(0, this, [this, userInitiated] {
            m_userInitiated = userInitiated;
            finishSession(std::nullopt, std::nullopt);
        });
        return;
    }
    m_userInitiated = userInitiated;
    // Made before fetch(), which passes it to the call as its context. The redirects of one check
    // share it, and the next check gets a new one.
    m_session = new QObject(this);
    fetch(m_feedURL, 0);
    Q_EMIT canCheckForUpdatesChanged(false);
}

void SarnAppcastUpdater::fetch(const QUrl &url, int redirects)
{
    QNetworkRequest request(url);
    // Each redirect must meet the same rule as the feed's own address, so they are followed here.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Zero turns off Qt's own transfer timeout; the idle and total limits given below take its
    // place.
    request.setTransferTimeout(0);
    SarnDesktopCall::start(*m_network, SarnServiceClock::system(), request, "GET",
                           SarnReplyKind::UpdateFeed, std::nullopt, nullptr,
                           {kIdleTimeout, kTotalTimeout}, m_session,
                           [this, url, redirects](const SarnHttpOutcome &outcome) {
                               handleOutcome(url, redirects, outcome);
                           });
}

void SarnAppcastUpdater::handleOutcome(const QUrl &url, int redirects,
                                       const SarnHttpOutcome &outcome)
{
    if (outcome.tooLarge) {
        finishSession(std::nullopt, u"The update feed is too large."_s);
        return;
    }
    if (!outcome.isHTTP) {
        finishSession(std::nullopt, outcome.errorText);
        return;
    }
    std::optional<QUrl> target;
    // 304 means "not modified" and is no redirect. It ends in the status error below, as does a
    // 3xx answer without a Location header.
    if (outcome.status >= 300 && outcome.status <= 399 && outcome.status != 304) {
        for (const auto &[name, value] : outcome.headers) {
            // A relative target is resolved against the address of this hop, so `/new.xml` stays
            // on the same host. If the header is repeated, the last one counts.
            if (name.compare("location", Qt::CaseInsensitive) == 0)
                target = url.resolved(QUrl::fromEncoded(value.trimmed(), QUrl::StrictMode));
        }
    }
    if (target) {
        if (!sarn::isAllowedFeedURL(*target)) {
            finishSession(std::nullopt, u"The update feed redirected to an insecure address."_s);
            return;
        }
        // `redirects` counts those already followed, so maximumRedirects of them are allowed and
        // the next one fails.
        if (redirects >= maximumRedirects) {
            finishSession(std::nullopt, u"The update feed redirected too many times."_s);
            return;
        }
        fetch(*target, redirects + 1);
        return;
    }
    if (outcome.status < 200 || outcome.status > 299) {
        finishSession(std::nullopt,
                      u"The update feed could not be fetched: the server answered "_s +
                          QString::number(outcome.status) + u' ' + outcome.reason + u'.');
        return;
    }
    const auto items = sarn::parseAppcast(outcome.body);
    if (!items) {
        finishSession(std::nullopt, u"The update feed could not be read."_s);
        return;
    }
    // Finding nothing newer is not an error: both arguments are then empty.
    finishSession(sarn::newestItemAfter(*items, m_currentBuildVersion), std::nullopt);
}

void SarnAppcastUpdater::finishSession(const std::optional<SarnAppcastItem> &update,
                                       const std::optional<QString> &error)
{
    // The flag is copied and the session cleared before any signal goes out, because a slot may
    // start a new check at once and its state must not be wiped here.
    const bool userInitiated = m_userInitiated;
    m_userInitiated = false;
    // Deleted later and not at once, as this can run inside the callback of the call that has the
    // object as its context.
    if (m_session)
        m_session->deleteLater();
    m_session.clear();
    if (error) {
        Q_EMIT didAbort(*error);
    } else if (update) {
        Q_EMIT foundValidUpdate(*update);
    } else {
        Q_EMIT didNotFindUpdate(std::nullopt);
    }
    Q_EMIT didFinishUpdateCycle(error);
    // Asked afresh, since a slot above may have begun another check. Without an allowed feed it is
    // false, and no signal is sent.
    if (canCheckForUpdates())
        Q_EMIT canCheckForUpdatesChanged(true);
    // Uses the copy, which is also true when the user's request joined an automatic check.
    if (userInitiated)
        Q_EMIT userCheckFinished({update, error});
}
