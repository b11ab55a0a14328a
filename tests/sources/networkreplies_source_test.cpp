// Replies from the network are outside input, read only as far as a limit while they arrive: only
// by SarnDesktopCall (src/service/desktopcall.cpp), which reads each up to its kind's limit, the
// hosted services' replies and the update feed alike. Any other place in src/ that sends a
// request or waits for a reply fails here: a reply read whole when it finishes can be of any size.
// And a service reply's body is decoded in the service library alone (servicerecordread.h for the
// small clients), so no client outside it grows a reading of its own. What the services name by
// address (covers, preview videos, documents, learn pictures, storage uploads) goes the roads of
// SarnServiceMedia alone, which judge every address and every redirect: an exchange is started
// elsewhere only by the clients of the services' own routes, which follow no redirect, and by the
// update feed's reader, which holds each redirect to the feed's own rule.
#include "cppsourcescan.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace networkreplies_source_test {

using sarn::test::SourceFinding;

QList<SourceFinding> replyReading(const QString &code)
{
    QList<SourceFinding> found;
    static const QRegularExpression patterns(
        uR"(\bQNetworkReply\s*::\s*(?:finished|readyRead)\b|\b(?:get|post|put|head|deleteResource|sendCustomRequest)\s*\(\s*\*?\s*\w*[Rr]equest\b)"_s);
    for (auto it = patterns.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.captured().simplified().remove(u' ')});
    }
    return found;
}

QStringList whatIsFound(const QString &source)
{
    const QString code = sarn::test::cppCodeOnly(source);
    QStringList what;
    for (const SourceFinding &finding : replyReading(code))
        what.append(QString::number(sarn::test::lineAt(code, finding.position)) + u": "_s +
                    finding.what);
    return what;
}

TEST(NetworkReplySources, theScanFindsEveryRequestAndEveryWaitForAReply)
{
    const struct
    {
        const char *name;
        QString source;
        QStringList found;
    } cases[] = {
        {"requests sent",
         u"QNetworkReply *r = m_network->get(request);\nnetwork.post(QNetworkRequest(url), "
         u"body);\nnam.sendCustomRequest(*request, \"PATCH\");\nm.put(putRequest, data);"_s,
         {u"1: get(request"_s, u"2: post(QNetworkRequest"_s, u"3: sendCustomRequest(*request"_s,
          u"4: put(putRequest"_s}},
        {"waits for a reply",
         u"connect(reply, &QNetworkReply::finished, this, &A::done);\nconnect(reply, "
         u"&QNetworkReply :: readyRead, [] {});"_s,
         {u"1: QNetworkReply::finished"_s, u"2: QNetworkReply::readyRead"_s}},
        {"other names alike",
         u"settings.value(key).get(); m_map.get(id);\nconnect(&process, &QProcess::finished, "
         u"this, &A::done);\nQNetworkReply::NetworkError error;\nrequest.setHeader(h, v);"_s,
         {}},
        {"in comments and texts",
         u"// network.get(request)\nconst char *t = \"&QNetworkReply::finished\";"_s,
         {}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(whatIsFound(row.source), row.found) << row.name;
}

TEST(NetworkReplySources, onlyTheCappedReadersReadNetworkReplies)
{
    int files = 0;
    const QStringList found = sarn::test::findingsUnderSources(
        QStringLiteral(SARN_SOURCE_DIR), {u"src/service/desktopcall.cpp"_s}, replyReading, &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(found.isEmpty())
        << "send requests through SarnDesktopCall (src/service/desktopcall.h), which reads each "
           "reply up to its kind's limit:\n"
        << found.join(u'\n').toStdString();
}

QList<SourceFinding> bodyDecoding(const QString &code)
{
    QList<SourceFinding> found;
    static const QRegularExpression pattern(
        uR"(\bDesktopReplyObject\s*::\s*(?:fromBody|recordFromBody)\b)"_s);
    for (auto it = pattern.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.captured().simplified().remove(u' ')});
    }
    return found;
}

TEST(NetworkReplySources, serviceBodiesAreDecodedInTheServiceLibraryAlone)
{
    const QString client = sarn::test::cppCodeOnly(
        u"try {\n  done(sarn::DesktopReplyObject::recordFromBody<Manifest>(outcome.body));\n"
        u"} catch (...) {}\nmessage = DesktopReplyObject :: fromBody(body).optionalText(k);"_s);
    EXPECT_EQ(bodyDecoding(client).size(), 2) << "the scan finds a client's own reading";

    int files = 0;
    const QStringList outside = sarn::test::findingsUnderSources(
        QStringLiteral(SARN_SOURCE_DIR), {u"src/service"_s}, bodyDecoding, &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(outside.isEmpty())
        << "read a service record through sarn::fetchServiceRecord (src/service/"
           "servicerecordread.h):\n"
        << outside.join(u'\n').toStdString();
}

QList<SourceFinding> exchangeStarts(const QString &code)
{
    QList<SourceFinding> found;
    static const QRegularExpression pattern(uR"(\bSarnDesktopCall\s*::\s*start\s*\()"_s);
    for (auto it = pattern.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.append({match.capturedStart(), match.captured().simplified().remove(u' ')});
    }
    return found;
}

TEST(NetworkReplySources, whatTheServicesNameGoesOnlyTheServiceMediaRoads)
{
    const QString loader = sarn::test::cppCodeOnly(
        u"// SarnDesktopCall::start(network, ...)\nSarnDesktopCall :: start(\n  *m_network, "
        u"clock, request);\nSarnDesktopCall::Finished done;"_s);
    EXPECT_EQ(exchangeStarts(loader).size(), 1) << "the scan finds an exchange of its own";

    int files = 0;
    const QStringList outside = sarn::test::findingsUnderSources(
        QStringLiteral(SARN_SOURCE_DIR),
        {u"src/service/desktopcall.cpp"_s, u"src/service/servicemedia.cpp"_s,
         u"src/service/servicerecordread.h"_s, u"src/service/desktopaccountclient.cpp"_s,
         u"src/account/authclient.cpp"_s, u"src/app/shell/appcastfeed.cpp"_s},
        exchangeStarts, &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(outside.isEmpty())
        << "fetch what a service names through SarnServiceMedia (src/service/servicemedia.h), "
           "which judges every address and redirect:\n"
        << outside.join(u'\n').toStdString();
}

} // namespace networkreplies_source_test
