/*
 * Turns what the home's QML asks for into calls on the window's navigation, stores and actions,
 * and decides when an account has to come first. Pages are changed through the navigation model,
 * whose pageChanged signal then drives the create flow and the learn articles. The create flow is
 * tied by signals to the generation submission, which reports back how a request ended. Addresses
 * leave for the desktop only after a check of their scheme. The objects passed to the constructor
 * are held as references, so they must live as long as this one is used.
 */
#include "homescreen.h"

#include "homeactions.h"
#include "homecreatormenu.h"

#include <service/desktopaccountclient.h>
#include <service/servicelinks.h>

#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;
using Page = HomeNavigationModel::Page;

HomeScreen::HomeScreen(HomeNavigationModel &navigation, SarnGalleryStore &gallery,
                       SarnMySarnsStore &library, HomeAccountStatus &accountStatus,
                       HomeGenerationSubmission &generation, SarnLearnStore &learn,
                       HomeActions &actions, HomeLinks links, QObject *parent)
    : QObject(parent)
    , m_navigation(navigation)
    , m_gallery(gallery)
    , m_library(library)
    , m_accountStatus(accountStatus)
    , m_generation(generation)
    , m_learn(learn)
    , m_actions(actions)
    , m_links(std::move(links))
    , m_create(new HomeCreateFlowModel(this))
{
    connect(&m_library, &SarnMySarnsStore::countTextChanged, this,
            &HomeScreen::mySarnsCountTextChanged);
    // The count text depends on the account as well as on the library's count, so a change of
    // either makes QML read it again.
    connect(&m_accountStatus, &HomeAccountStatus::changed, this,
            &HomeScreen::mySarnsCountTextChanged);
    // The create page's account sheet and its skill flow's "Learn" are the home's.
    connect(m_create, &HomeCreateFlowModel::accountSheetRequested, this,
            [this] { m_actions.presentAccountSheet(); });
    // Goes through selectPage rather than straight to the navigation, so open menus close as they
    // do for a sidebar row.
    connect(m_create, &HomeCreateFlowModel::learnRequested, this,
            [this] { selectPage(int(Page::Learn)); });
    // Leaving the create page folds its flow back; the draft stays. The articles load the
    // first time Learn shows; leaving it closes an open article at once.
    connect(&m_navigation, &HomeNavigationModel::pageChanged, this, [this](Page old) {
        // The model already holds the new page here; only the argument tells the old one.
        // leavePage runs on every change to another page, also from the gallery to Learn, so it
        // must bear being called when the create page was not the one left.
        if (m_navigation.page() != Page::OpenCreate)
            m_create->leavePage();
        if (m_navigation.page() == Page::Learn)
            m_learn.loadIfNeeded();
        else if (old == Page::Learn)
            m_learn.closeDetail();
    });
    connectCreateToGeneration();
}

// The create page's draft is sent by the one generation submission, which tells the page how
// it ended; the account's limits and credits reach the page as they change.
void HomeScreen::connectCreateToGeneration()
{
    m_create->setCanSubmit(m_generation.isAvailable());
    m_create->setCanDownloadSkill(m_generation.isAvailable());
    // The create page asks for the connector only when someone is signed in.
    m_create->setCanOpenConnector(!m_links.claudeConnector.isEmpty());
    connect(m_create, &HomeCreateFlowModel::connectorRequested, this, [this] {
        // Tested again at the moment of the request, so an empty address opens nothing even if the
        // signal arrives.
        if (!m_links.claudeConnector.isEmpty())
            m_actions.openOutsideLink(m_links.claudeConnector);
    });
    connect(m_create, &HomeCreateFlowModel::submitRequested, &m_generation,
            &HomeGenerationSubmission::submit);
    connect(m_create, &HomeCreateFlowModel::skillDownloadRequested, &m_generation,
            &HomeGenerationSubmission::downloadSkillPackage);
    connect(&m_generation, &HomeGenerationSubmission::submitted, m_create,
            [this] { m_create->submissionEnded(HomeCreateSubmissionOutcome::jobCreated()); });
    connect(&m_generation, &HomeGenerationSubmission::failed, m_create,
            [this](const QString &message) {
                m_create->submissionEnded(HomeCreateSubmissionOutcome::failed(message));
            });
    // The signal tells only of later changes, so the same function also runs once by hand below;
    // without that call the create page would keep its own defaults until the account first
    // changed.
    const auto takeAccountStatus = [this] {
        m_create->setMaxVariantCount(m_accountStatus.maxVariantCount());
        m_create->setGenerateCreditCost(m_accountStatus.generateCreditCost());
        m_create->setCreditsFooterText(m_accountStatus.creditsFooterText());
    };
    connect(&m_accountStatus, &HomeAccountStatus::changed, m_create, takeAccountStatus);
    takeAccountStatus();
}

QVariantMap HomeScreen::libraryItemActions() const
{
    // These keys are the strings libraryItemAction compares with. A new entry needs a branch there
    // too, since an action it does not know does nothing.
    return {{u"open"_s, true},     {u"rename"_s, true}, {u"duplicate"_s, true},
            {u"download"_s, true}, {u"delete"_s, true}, {u"publicLink"_s, true}};
}

bool HomeScreen::hasAccountService() const
{
    // QML reads this through a CONSTANT property and will not look again, so the answer must stay
    // the same for the life of this object. The reasons below are built on it and are constant for
    // the same cause.
    return m_actions.hasAccountService();
}

QString HomeScreen::accountUnavailableReason() const
{
    return hasAccountService() ? QString()
                               : u"This build has no Sarn.Kelm account service configured."_s;
}

QString HomeScreen::mySarnsEmptyReason() const
{
    if (!hasAccountService())
        return u"My Sarns keeps your tools in your Sarn.Kelm account, and this build has no "
               u"account service configured."_s;
    return {};
}

QString HomeScreen::learnEmptyReason() const
{
    return m_learn.unavailableReason();
}

void HomeScreen::appear()
{
    m_gallery.loadIfNeeded();
}

void HomeScreen::selectPage(int page)
{
    // The number is cast as it comes, so a caller must pass a value of the enum, from 0 for
    // OpenCreate to 7 for Learn.
    const auto target = Page(page);
    // Done before the sign-in test, so the menus close even when the page stays where it is.
    m_navigation.dismissMenus();
    // My Sarns is the signed-in user's: without one the sheet opens and the page stays.
    if (target == Page::MySarns && hasAccountService() && !m_actions.isSignedIn()) {
        m_actions.presentAccountSheet();
        return;
    }
    m_navigation.select(target);
    // Hangs on the selection and not on pageChanged, so choosing My Sarns while it is already
    // shown reloads it too. Without an account service the page still opens, but nothing is loaded
    // and mySarnsEmptyReason explains why.
    if (target == Page::MySarns && hasAccountService())
        m_library.reloadForAccount();
}

void HomeScreen::toggleAllTools()
{
    m_navigation.dismissMenus();
    // No value means no filter. The row flips the tag list, so a second click folds it again,
    // while selectTag below passes false and leaves an open list open.
    m_gallery.selectTag(std::nullopt);
    m_navigation.setAllToolsExpanded(true);
}

void HomeScreen::selectTag(const QString &slug)
{
    m_navigation.dismissMenus();
    m_gallery.selectTag(slug);
    m_navigation.setAllToolsExpanded(false);
}

void HomeScreen::openGalleryItem(const QString &itemID)
{
    // Only items the gallery holds now can be opened; an unknown id does nothing. Returning right
    // after the call also means the loop never goes on over the list once the action has run.
    for (const SarnGalleryItem &item : m_gallery.items()) {
        if (item.id == itemID) {
            m_actions.openGalleryItem(item);
            return;
        }
    }
}

void HomeScreen::libraryItemAction(const QString &itemID, const QString &action,
                                   const QString &title)
{
    const SarnGalleryItem *found = m_library.itemWithID(itemID);
    if (!found)
        return;
    // Copied before any action runs, so a rename, duplicate or delete that changes the library
    // does not depend on the looked-up pointer staying valid.
    const SarnGalleryItem item = *found;
    if (action == "open"_L1) {
        m_actions.openLibraryItem(item);
    } else if (action == "rename"_L1) {
        // The trimmed name is the one passed on: " Fan " renames to "Fan", and a name of spaces
        // alone makes no call.
        const QString name = title.trimmed();
        if (!name.isEmpty())
            m_actions.renameLibraryItem(item, name);
    } else if (action == "duplicate"_L1) {
        m_actions.duplicateLibraryItem(item);
    } else if (action == "delete"_L1) {
        m_actions.deleteLibraryItem(item);
    } else if (action == "publicLink"_L1) {
        m_actions.copyPublicLink(item);
    } else if (action == "download"_L1) {
        m_actions.downloadLibraryItem(item);
    }
}

QString HomeScreen::libraryItemTitle(const QString &itemID) const
{
    const SarnGalleryItem *item = m_library.itemWithID(itemID);
    return item ? item->title : QString();
}

void HomeScreen::dismissGenerationJob(const QString &jobID)
{
    m_library.dismissGenerationJob(jobID);
}

QString HomeScreen::mySarnsCountText() const
{
    // Only a signed-out user of a build with an account service gets the empty text; without a
    // service the library's own text is passed through.
    if (hasAccountService() && !m_actions.isSignedIn())
        return {};
    return m_library.countText();
}

void HomeScreen::retryLibrary()
{
    if (!hasAccountService())
        return;
    if (!m_actions.isSignedIn()) {
        m_actions.presentAccountSheet();
        return;
    }
    m_library.reload();
}

void HomeScreen::openFile()
{
    m_actions.openFile();
}

void HomeScreen::openSettings()
{
    m_actions.openSettings();
}

QString HomeScreen::updateHelpText() const
{
    return m_availableUpdateVersion.isEmpty() ? QString()
                                              : u"Install Sarn.Kelm "_s + m_availableUpdateVersion;
}

// Keeps the version as one string in which empty means no update, the test updateHelpText and
// installUpdate rely on. So no value becomes "", a blank version becomes "?", and "1.2" is kept as
// it came.
void HomeScreen::setAvailableUpdateVersion(const std::optional<QString> &version)
{
    // A found update always shows the pill, whatever its version text.
    const QString shown = version ? (version->trimmed().isEmpty() ? u"?"_s : *version) : QString();
    if (shown == m_availableUpdateVersion)
        return;
    m_availableUpdateVersion = shown;
    Q_EMIT availableUpdateChanged();
}

void HomeScreen::installUpdate()
{
    if (!m_availableUpdateVersion.isEmpty())
        m_actions.checkForUpdates();
}

void HomeScreen::presentAccount()
{
    if (hasAccountService())
        m_actions.presentAccountSheet();
}

void HomeScreen::toggleCreatorMenu()
{
    m_navigation.toggleCreatorMenu();
}

void HomeScreen::dismissMenus()
{
    m_navigation.dismissMenus();
}

QUrl HomeScreen::link(const QString &name) const
{
    const QUrl url = name == "followUs"_L1    ? m_links.followUs
                     : name == "website"_L1   ? m_links.website
                     : name == "instagram"_L1 ? m_links.instagram
                     : name == "linkedIn"_L1  ? m_links.linkedIn
                     : name == "email"_L1     ? m_links.email
                                              : QUrl();
    // An address with a scheme that is not offered is treated like a missing one: hasLink is
    // false, linkUnavailableReason gives its text and openLink opens nothing. An unknown name ends
    // the same way, because an empty URL fails the check.
    return sarn::isOfferedHomeLink(url) ? url : QUrl();
}

bool HomeScreen::hasLink(const QString &name) const
{
    return !link(name).isEmpty();
}

QString HomeScreen::linkUnavailableReason(const QString &name) const
{
    if (hasLink(name))
        return {};
    if (name == "followUs"_L1)
        return u"This build has no address for the Sarn.Kelm social page."_s;
    if (name == "website"_L1)
        return u"This build has no address for the maker's website."_s;
    if (name == "instagram"_L1)
        return u"This build has no address for the maker's Instagram page."_s;
    if (name == "linkedIn"_L1)
        return u"This build has no address for the maker's LinkedIn page."_s;
    if (name == "email"_L1)
        return u"This build has no e-mail address for the maker."_s;
    return {};
}

void HomeScreen::openLearnLink(const QString &address)
{
    // Strict parsing makes a malformed address invalid instead of quietly repairing it into a
    // different one.
    const QUrl url(address, QUrl::StrictMode);
    if (sarn::isOfferedLearnLink(url))
        m_actions.openOutsideLink(url);
}

void HomeScreen::openLink(const QString &name)
{
    const QUrl url = link(name);
    // The menus close even when the name has no address to open.
    m_navigation.dismissMenus();
    if (!url.isEmpty())
        m_actions.openOutsideLink(url);
}

bool HomeScreen::isGalleryRowSelected(int page, const QString &selectedSlug) const
{
    return Page(page) == Page::AllTools && selectedSlug.isEmpty();
}

bool HomeScreen::isTagRowSelected(int page, const QString &selectedSlug,
                                  const QString &tagSlug) const
{
    // Without the emptiness test, a tag whose own slug is empty would light up together with the
    // gallery row.
    return Page(page) == Page::AllTools && !selectedSlug.isEmpty() && selectedSlug == tagSlug;
}

bool HomeScreen::showsTagSkeleton(int tagCount, bool isLoading) const
{
    // Once there are tags, loading them again keeps the rows on screen instead of bringing the
    // placeholders back.
    return tagCount == 0 && isLoading;
}

QVariantMap HomeScreen::creatorMenuGeometry(double width, double height) const
{
    // The rectangle starts at 0, 0, so the values are in the menu's own coordinates.
    const SarnCreatorMenuGeometry geometry = sarn::creatorMenuGeometry(QRectF(0, 0, width, height));
    return {{u"cornerRadius"_s, geometry.cornerRadius},
            {u"pointerWidth"_s, geometry.pointerWidth},
            {u"tipX"_s, geometry.tipX},
            {u"bodyBottom"_s, geometry.bodyBottom}};
}

namespace sarn {
QUrl claudeConnectorURL(const QUrl &assistant, const QUrl &site)
{
    if (!isAllowedServiceURL(assistant) || !isAllowedServiceURL(site))
        return {};
    // Resolving a relative path replaces whatever follows the last slash. With the path "/app",
    // "api/mcp" would resolve to "/api/mcp"; with the slash added it becomes "/app/api/mcp". The
    // site address below needs the same.
    QUrl base = assistant;
    if (!base.path().endsWith(u'/'))
        base.setPath(base.path() + u'/');
    QUrl root = site;
    if (!root.path().endsWith(u'/'))
        root.setPath(root.path() + u'/');
    const QUrl endpoint = root.resolved(QUrl(u"api/mcp"_s));
    QUrl page = base.resolved(QUrl(u"customize/connectors"_s));
    // The endpoint is a URL inside a query value, so its reserved characters are encoded as well:
    // ":" becomes "%3A" and "/" becomes "%2F". Strict mode takes the query as already encoded.
    page.setQuery(
        u"modal=add-custom-connector&connectorName=Sarn.Kelm&connectorUrl="_s +
            QString::fromLatin1(QUrl::toPercentEncoding(endpoint.toString(QUrl::FullyEncoded))),
        QUrl::StrictMode);
    return page;
}

QUrl mailLink(const QString &address, const QString &subject)
{
    // Excluding "?", "&" and "#" keeps the address from bringing a query or fragment of its own
    // into the link; the subject is the only addition.
    static const QRegularExpression mailbox(u"^[^@\\s?&#/:]+@[^@\\s?&#/:]+$"_s);
    const QString trimmed = address.trimmed();
    if (!mailbox.match(trimmed).hasMatch())
        return {};
    QUrl url(u"mailto:"_s + trimmed, QUrl::StrictMode);
    if (!subject.isEmpty()) {
        QUrlQuery query;
        // QUrlQuery reads percent sequences in a value as encoding, so the subject is encoded
        // first: "5% off" goes in as "5%25%20off".
        query.addQueryItem(u"subject"_s, QString::fromLatin1(QUrl::toPercentEncoding(subject)));
        url.setQuery(query);
    }
    return url;
}

bool isOfferedLearnLink(const QUrl &url)
{
    return serviceLink(url.toString(QUrl::FullyEncoded)).url.has_value();
}

bool isOfferedHomeLink(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    if (url.scheme() == "https"_L1)
        return !url.host().isEmpty();
    // A mailto URL carries its address in the path and has no host, so here the path must be
    // present. QUrl lowers the scheme's case, which is why plain comparisons are enough.
    return url.scheme() == "mailto"_L1 && !url.path().isEmpty();
}
} // namespace sarn
