/*
 * Turns the update controller's state into the texts, symbols and flags of the update card. No
 * status is stored here: each getter reads the controller afresh, and one `changed` signal stands
 * for several of the controller's, so that QML reads the dependent values again together. In the
 * other direction performAction() opens the found release's page or asks the controller for a
 * check, under the same test that enables the button.
 */
#include "updatesettings.h"

#include <app/shell/softwareupdatecontroller.h>

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

SarnUpdateSettings::SarnUpdateSettings(SarnSoftwareUpdateController &updates, SarnPageOpener &pages,
                                       QObject *parent)
    : QObject(parent)
    , m_updates(updates)
    , m_pages(pages)
{
    using U = SarnSoftwareUpdateController;
    // The loop deduces one type from the list, so a signal with another signature needs a connect
    // of its own.
    for (auto signal :
         {&U::canCheckForUpdatesChanged, &U::isCheckingForUpdateInformationChanged,
          &U::availableUpdateChanged, &U::lastCheckDateChanged, &U::lastCheckErrorMessageChanged})
        connect(&updates, signal, this, &SarnUpdateSettings::changed);
}

QString SarnUpdateSettings::state() const
{
    // The order decides when several conditions hold: a found update stays "ready" while another
    // check runs, and an earlier error is hidden while checking.
    if (!m_updates.hasUpdateFeed())
        return u"noFeed"_s;
    if (m_updates.availableUpdate())
        return u"ready"_s;
    if (m_updates.isCheckingForUpdateInformation())
        return u"checking"_s;
    if (!m_updates.lastCheckErrorMessage())
        return u"upToDate"_s;
    return u"failed"_s;
}

QString SarnUpdateSettings::title() const
{
    const QString s = state();
    if (s == u"noFeed"_s)
        return u"No update feed"_s;
    if (s == u"ready"_s)
        return u"Update ready"_s;
    if (s == u"checking"_s)
        return u"Checking"_s;
    if (s == u"upToDate"_s)
        return u"Up to date"_s;
    // Reached for "failed", and for any state added to state() without a case here; symbol() ends
    // the same way.
    return u"Couldn't check"_s;
}

QString SarnUpdateSettings::symbol() const
{
    const QString s = state();
    if (s == u"noFeed"_s)
        return u"info.circle"_s;
    if (s == u"ready"_s)
        return u"arrow.down.circle.fill"_s;
    if (s == u"checking"_s)
        return u"arrow.triangle.2.circlepath"_s;
    if (s == u"upToDate"_s)
        return u"checkmark.circle.fill"_s;
    return u"exclamationmark.triangle.fill"_s;
}

QString SarnUpdateSettings::detail() const
{
    // Tests the same conditions in the same order as state(), because it needs the values behind
    // them. A change of order there must be made here too, or title and detail will disagree.
    if (!m_updates.hasUpdateFeed())
        return u"This build has no update feed, so it cannot check for newer builds."_s;
    if (const auto &update = m_updates.availableUpdate()) {
        QString text = u"Sarn.Kelm "_s + update->displayVersion;
        // Display version 1.2 with build 340 reads "1.2 build 340"; an empty build version drops
        // the second part.
        if (!update->buildVersion.isEmpty())
            text += u" build "_s + update->buildVersion;
        return text + u" is available."_s;
    }
    if (m_updates.isCheckingForUpdateInformation())
        return u"Looking for a newer build."_s;
    if (const auto &error = m_updates.lastCheckErrorMessage())
        return *error;
    return u"No newer build found."_s;
}

bool SarnUpdateSettings::hasUpdate() const
{
    return m_updates.availableUpdate().has_value();
}

bool SarnUpdateSettings::isChecking() const
{
    return m_updates.isCheckingForUpdateInformation();
}

QString SarnUpdateSettings::actionTitle() const
{
    if (hasUpdate())
        return u"Install"_s;
    return isChecking() ? u"Checking"_s : u"Check"_s;
}

QString SarnUpdateSettings::actionSymbol() const
{
    if (hasUpdate())
        return u"arrow.down.circle.fill"_s;
    return isChecking() ? u"hourglass"_s : u"arrow.clockwise"_s;
}

QString SarnUpdateSettings::actionToolTip() const
{
    if (!m_updates.hasUpdateFeed())
        return u"This build has no update feed"_s;
    return hasUpdate() ? u"Install update"_s : u"Check for updates"_s;
}

bool SarnUpdateSettings::isActionEnabled() const
{
    if (!m_updates.hasUpdateFeed())
        return false;
    // A found update with no page to open leaves the button titled "Install" but disabled.
    if (hasUpdate())
        return m_updates.canCheckForUpdates() && !releasePageURL().isEmpty();
    return m_updates.canCheckForUpdates() && !isChecking();
}

QString SarnUpdateSettings::versionText() const
{
    return m_updates.currentVersionDescription();
}

QString SarnUpdateSettings::lastCheckText() const
{
    const auto &date = m_updates.lastCheckDate();
    if (!date)
        return u"Not checked yet"_s;
    // The date is turned into local time before its time of day is taken, then written in the
    // default locale's short form.
    return u"Last checked "_s +
           QLocale().toString(date->toLocalTime().time(), QLocale::ShortFormat);
}

QVariantList SarnUpdateSettings::chips() const
{
    const auto chip = [](const QString &name, const QString &symbol, const QString &title,
                         const QString &tone) {
        return QVariantMap{
            {u"name"_s, name}, {u"symbol"_s, symbol}, {u"title"_s, title}, {u"tone"_s, tone}};
    };
    QVariantList chips{chip(u"updateVersionChip"_s, u"app.badge"_s, versionText(), u"secondary"_s)};
    // Without a feed the last-check chip is left out, which gives two chips instead of three.
    if (!m_updates.hasUpdateFeed()) {
        chips.append(
            chip(u"updateAutoCheckChip"_s, u"bolt.fill"_s, u"Auto check off"_s, u"secondary"_s));
        return chips;
    }
    chips.append(chip(u"updateLastCheckChip"_s, u"clock"_s, lastCheckText(), u"secondary"_s));
    chips.append(chip(u"updateAutoCheckChip"_s, u"bolt.fill"_s, u"Auto check on"_s, u"green"_s));
    return chips;
}

QUrl SarnUpdateSettings::releasePageURL() const
{
    const auto &update = m_updates.availableUpdate();
    if (!update)
        return {};
    // The download link is tried before the release notes, and the first https link with a host
    // wins. With an http download link and https notes, the notes page is returned.
    for (const auto &candidate : {update->downloadURL, update->releaseNotesURL}) {
        if (candidate && candidate->scheme() == u"https"_s && !candidate->host().isEmpty())
            return *candidate;
    }
    return {};
}

void SarnUpdateSettings::performAction()
{
    // QML can invoke this whatever the button shows, so the test is repeated. Past it, a found
    // update is sure to have a page to open.
    if (!isActionEnabled())
        return;
    if (hasUpdate()) {
        m_pages.openPage(releasePageURL());
        return;
    }
    m_updates.checkForUpdateInformation();
}

void SarnUpdateSettings::sectionAppeared()
{
    m_updates.scheduleAutomaticProbe();
}
