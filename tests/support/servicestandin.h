// The service stand-in started for one test: on 127.0.0.1 at a free port, on a manual clock the
// test moves itself, with a web API client pointed at it and a live token of its default user.
#pragma once

#include "support/eventloopwait.h"

#include <service/desktopaccountclient.h>
#include <service/serviceclock.h>
#include <standin.h>
#include <standinauth.h>
#include <standinwebapi.h>

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace sarn::test {

class ServiceStandInTest : public testing::Test
{
protected:
    ServiceStandInTest()
    {
        if (!m_standIn.start())
            ADD_FAILURE() << "the stand-in could not listen on 127.0.0.1";
        m_token = m_standIn.auth().issueTokenFor(QStringLiteral("user_ada"));
    }

    SarnDesktopServiceEndpoint endpoint()
    {
        SarnDesktopServiceEndpoint made;
        made.baseURL = m_standIn.baseURL();
        made.network = &m_network;
        made.clock = &m_clock;
        return made;
    }
    SarnDesktopAccountClient client() { return SarnDesktopAccountClient(endpoint()); }

    // Runs one operation to its end and answers its result.
    template<class Record, class Start>
    std::optional<SarnDesktopResult<Record>> run(Start start, int timeoutMs = 20000)
    {
        std::optional<SarnDesktopResult<Record>> result;
        start([&result](const SarnDesktopResult<Record> &outcome) { result = outcome; });
        waitUntil([&] { return result.has_value(); }, timeoutMs);
        return result;
    }

    SarnManualServiceClock m_clock;
    SarnServiceStandIn m_standIn{&m_clock};
    QNetworkAccessManager m_network;
    QObject m_context;
    QString m_token;
};

} // namespace sarn::test
