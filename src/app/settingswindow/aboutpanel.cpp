/*
 * Supplies the About window's texts and opens its one link. The same lead, name and tail make up
 * both the styled and the plain credits, so their wording can't drift apart. The site's address is
 * filtered once in the constructor, and an empty address afterwards means that there is no link.
 */
#include "aboutpanel.h"

#include <app/shell/softwareupdatecontroller.h>
#include <buildsettings.h>

#include <QDesktopServices>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString creditsLead = u"Sarn.Kelm is a project by "_s;
const QString creditsTail =
    u", a graphic designer and creative director.\n\nIt's a no-code platform for making "
    "generative visuals: things that move, react, and respond.\n\nMade for people who want to "
    "create visual experiments without ever touching code or complex tools."_s;

QString styledParagraphs(const QString &text)
{
    // Escaping comes first, as it would otherwise turn the inserted <br> tags into visible text.
    return text.toHtmlEscaped().replace(u"\n"_s, u"<br>"_s);
}

bool isFollowedLink(const QUrl &url)
{
    // QUrl keeps schemes in lower case, so HTTPS in capitals passes too.
    return url.isValid() && url.scheme() == u"https"_s && !url.host().isEmpty();
}

} // namespace

SarnAboutPanel::SarnAboutPanel(QString versionDescription, QUrl makerSiteURL, QObject *parent)
    : QObject(parent)
    , m_versionDescription(std::move(versionDescription))
    , m_makerSiteURL(isFollowedLink(makerSiteURL) ? std::move(makerSiteURL) : QUrl())
    , m_window(u"qrc:/qt/qml/Sarn/Settings/AboutWindow.qml"_s,
               {{u"about"_s, QVariant::fromValue(static_cast<QObject *>(this))}})
{}

SarnAboutPanel &SarnAboutPanel::shared()
{
    static SarnAboutPanel panel(SarnSoftwareUpdateController::shared().currentVersionDescription(),
                                QUrl(QString::fromUtf8(SARN_MAKER_SITE_URL)));
    return panel;
}

QString SarnAboutPanel::applicationName() const
{
    return u"Sarn.Kelm"_s;
}

QString SarnAboutPanel::versionText() const
{
    return u"Version "_s + m_versionDescription;
}

QString SarnAboutPanel::makerName()
{
    return u"Dara Fenn"_s;
}

QString SarnAboutPanel::creditsText() const
{
    QString name = makerName().toHtmlEscaped();
    if (!m_makerSiteURL.isEmpty())
        name = u"<a href=\"%1\"><b>%2</b></a>"_s.arg(
            m_makerSiteURL.toString(QUrl::FullyEncoded).toHtmlEscaped(), name);
    else
        name = u"<b>"_s + name + u"</b>"_s;
    return styledParagraphs(creditsLead) + name + styledParagraphs(creditsTail);
}

QString SarnAboutPanel::plainCredits()
{
    return creditsLead + makerName() + creditsTail;
}

void SarnAboutPanel::present(QQmlEngine &engine)
{
    m_window.present(engine);
}

void SarnAboutPanel::openLink(const QString &link) const
{
    const QUrl url(link);
    // With no site set, an empty link would equal the empty address; the second test stops it.
    if (url == m_makerSiteURL && isFollowedLink(url))
        QDesktopServices::openUrl(url);
}
