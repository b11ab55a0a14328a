// The window's hosted services pointed at a stand-in for as long as this lives: its web API,
// sign-in and site at one address, the device's credentials kept in memory only, so that no
// run reaches the real services or the user's stored sign-in.
#pragma once

#include <account/accountservices.h>
#include <account/authcredentialstore.h>
#include <service/serviceclock.h>

#include <QString>
#include <QUrl>

#include <memory>

namespace sarn::bench {

class StandInAccount
{
public:
    explicit StandInAccount(const QUrl &service, const QString &desktopKey = QString())
    {
        SarnServiceSettings settings;
        settings.serviceURL = service;
        settings.authURL = service;
        settings.siteURL = service.toString();
        settings.desktopKey = desktopKey;
        SarnAccountServices::install(std::make_unique<SarnAccountServices>(
            settings, std::make_unique<MemoryCredentialStore>(), SarnServiceClock::system()));
    }
    ~StandInAccount() { SarnAccountServices::install(nullptr); }

    StandInAccount(const StandInAccount &) = delete;
    StandInAccount &operator=(const StandInAccount &) = delete;
};

} // namespace sarn::bench
