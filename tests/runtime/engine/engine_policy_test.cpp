// The web engine layer's decisions, without a browser: which viewer addresses name a file, which
// page messages pass, where frames may go, which addresses a tool may reach and who gets the
// camera.
#include "support/eventloopwait.h"

#include <runtime/engine/nativemessage.h>
#include <runtime/engine/viewernativechannel.h>
#include <runtime/engine/viewerrequestpolicy.h>
#include <runtime/engine/viewerurlscheme.h>
#include <runtime/engine/viewerwebpolicy.h>

#include <QCoreApplication>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ResourceCase
{
    const char *name;
    QString url;
    std::optional<QString> file;
};

void PrintTo(const ResourceCase &row, std::ostream *out)
{
    *out << row.name;
}

class ViewerResourceName : public testing::TestWithParam<ResourceCase>
{};

} // namespace

TEST_P(ViewerResourceName, isAPlainFileNameOfTheViewerOriginOnly)
{
    EXPECT_EQ(sarn::viewerResourceName(QUrl(GetParam().url)), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, ViewerResourceName,
    testing::Values(
        ResourceCase{"a runtime script", u"sarn-viewer://viewer/viewer.js"_s, u"viewer.js"_s},
        ResourceCase{"a name with dots and dashes",
                     u"sarn-viewer://viewer/runtime-frame.shim-v2.js"_s,
                     u"runtime-frame.shim-v2.js"_s},
        ResourceCase{"scheme and host in capitals", u"SARN-VIEWER://VIEWER/viewer.css"_s,
                     u"viewer.css"_s},
        ResourceCase{"the longest name", u"sarn-viewer://viewer/"_s + QString(128, u'a'),
                     QString(128, u'a')},
        ResourceCase{"a name too long", u"sarn-viewer://viewer/"_s + QString(129, u'a'),
                     std::nullopt},
        ResourceCase{"the page itself", u"sarn-viewer://viewer/index.html"_s, std::nullopt},
        ResourceCase{"the folder", u"sarn-viewer://viewer/"_s, std::nullopt},
        ResourceCase{"a sub-folder", u"sarn-viewer://viewer/fonts/a.woff2"_s, std::nullopt},
        ResourceCase{"an escaped slash", u"sarn-viewer://viewer/..%2Fsecret"_s, std::nullopt},
        ResourceCase{"escaped dots", u"sarn-viewer://viewer/%2E%2E"_s, std::nullopt},
        ResourceCase{"an escaped backslash", u"sarn-viewer://viewer/..%5Csecret"_s, std::nullopt},
        ResourceCase{"two dots inside", u"sarn-viewer://viewer/a..b"_s, std::nullopt},
        ResourceCase{"a hidden file", u"sarn-viewer://viewer/.env"_s, std::nullopt},
        ResourceCase{"an absolute path", u"sarn-viewer://viewer//etc/passwd"_s, std::nullopt},
        ResourceCase{"a query", u"sarn-viewer://viewer/viewer.js?v=2"_s, std::nullopt},
        ResourceCase{"a fragment", u"sarn-viewer://viewer/viewer.js#top"_s, std::nullopt},
        ResourceCase{"another host", u"sarn-viewer://other/viewer.js"_s, std::nullopt},
        ResourceCase{"a port", u"sarn-viewer://viewer:8080/viewer.js"_s, std::nullopt},
        ResourceCase{"user information", u"sarn-viewer://me@viewer/viewer.js"_s, std::nullopt},
        ResourceCase{"a file address", u"file:///srv/viewer/viewer.js"_s, std::nullopt},
        ResourceCase{"a web address", u"https://viewer/viewer.js"_s, std::nullopt}));

TEST(ViewerPage, isTheOneAddressWithoutQueryOrFragment)
{
    EXPECT_TRUE(sarn::isViewerPage(sarn::viewerPageUrl()));
    EXPECT_TRUE(sarn::isViewerPage(QUrl(u"sarn-viewer://viewer/index.html"_s)));
    for (const QString &other :
         {u"sarn-viewer://viewer/index.html?x=1"_s, u"sarn-viewer://viewer/index.html#x"_s,
          u"sarn-viewer://viewer/viewer.js"_s, u"sarn-viewer://other/index.html"_s,
          u"https://viewer/index.html"_s, u"about:blank"_s})
        EXPECT_FALSE(sarn::isViewerPage(QUrl(other))) << other.toStdString();
}

namespace {

// A JSON object of exactly `size` characters with the given type.
QString messageOfSize(const QString &type, qsizetype size)
{
    const QString frame = u"{\"type\":\""_s + type + u"\",\"pad\":\"\"}"_s;
    return frame.left(frame.size() - 2) + QString(size - frame.size(), u'x') + u"\"}"_s;
}

} // namespace

TEST(NativeMessage, passesObjectsWithinTheLimitOfTheirType)
{
    const qsizetype small = sarn::smallNativeMessageCharacters;
    const qsizetype large = sarn::largeNativeMessageCharacters;
    struct Case
    {
        const char *name;
        QString text;
        bool passes;
    };
    const Case cases[] = {
        {"a small report", u"{\"type\":\"viewer-ready\"}"_s, true},
        {"an empty object", u"{}"_s, true},
        {"a list", u"[{\"type\":\"viewer-ready\"}]"_s, false},
        {"a string", u"\"viewer-ready\""_s, false},
        {"null", u"null"_s, false},
        {"broken text", u"{\"type\":"_s, false},
        {"nothing", QString(), false},
        {"a report at the small limit", messageOfSize(u"render-metrics"_s, small), true},
        {"a report over the small limit", messageOfSize(u"render-metrics"_s, small + 1), false},
        {"an unknown type over the small limit", messageOfSize(u"capture"_s, small + 1), false},
        {"a snapshot over the small limit", messageOfSize(u"capture-snapshot"_s, small + 1), true},
        {"a recording report, no longer a type of the page's, at the small limit's",
         messageOfSize(u"capture-video-recording"_s, small + 1), false},
        {"a web export", messageOfSize(u"web-export"_s, small * 3), true},
        {"a control schema with assets", messageOfSize(u"control-schema"_s, small * 3), true},
        {"an overlay state with images", messageOfSize(u"overlay-state"_s, small * 3), true},
        {"a web export over the large limit", messageOfSize(u"web-export"_s, large + 1), false},
    };
    for (const Case &row : cases) {
        const std::optional<QJsonObject> body = sarn::readNativeMessage(row.text);
        EXPECT_EQ(body.has_value(), row.passes) << row.name;
    }
}

TEST(NativeMessage, keepsTheBodyAsPosted)
{
    const std::optional<QJsonObject> body = sarn::readNativeMessage(
        u"{\"type\":\"document-rendered\",\"nativeLoadID\":\"A\",\"n\":[1,2.5,true,null]}"_s);
    ASSERT_TRUE(body);
    EXPECT_EQ(QJsonValue(*body), QJsonValue(QJsonObject{
                                     {u"type"_s, u"document-rendered"_s},
                                     {u"nativeLoadID"_s, u"A"_s},
                                     {u"n"_s, QJsonArray{1, 2.5, true, QJsonValue::Null}},
                                 }));
}

// The channel hands bodies on from the window's event loop; one application for the program.
QCoreApplication &channelApplication()
{
    static int argc = 1;
    static char name[] = "engine_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// A tool's report of thousands of controls is a megabyte of text: read off the window's thread,
// and what the page posted after it waits, so every body leaves in the order it came.
TEST(NativeMessage, aLargeTextIsReadLaterAndTheTextsAfterItWaitForIt)
{
    channelApplication();
    ViewerNativeChannel channel;
    QStringList order;
    QObject::connect(&channel, &ViewerNativeChannel::messageReceived,
                     [&](const QJsonObject &body, qsizetype) {
                         order.append(body.value(u"type"_s).toString());
                     });
    channel.receive(u"{\"type\":\"viewer-ready\"}"_s);
    channel.receive(
        messageOfSize(u"control-schema"_s, ViewerNativeChannel::largeTextCharacters + 1));
    channel.receive(u"not json"_s);
    channel.receive(u"{\"type\":\"document-rendered\"}"_s);
    EXPECT_EQ(order, QStringList{u"viewer-ready"_s});
    EXPECT_TRUE(channel.isReading());
    EXPECT_TRUE(sarn::test::waitUntil([&] { return !channel.isReading(); }, 30000));
    EXPECT_EQ(order, (QStringList{u"viewer-ready"_s, u"control-schema"_s, u"document-rendered"_s}));
}

TEST(ViewerNavigation, keepsTheTopFrameOnTheViewerPageAndFramesOffLocalFiles)
{
    using sarn::ViewerNavigation;
    struct Case
    {
        const char *url;
        bool mainFrame;
        bool linkClick;
        ViewerNavigation expected;
    };
    const Case cases[] = {
        {"sarn-viewer://viewer/index.html", true, false, ViewerNavigation::Allow},
        {"sarn-viewer://viewer/index.html?x", true, false, ViewerNavigation::Refuse},
        {"sarn-viewer://viewer/viewer.js", true, true, ViewerNavigation::Refuse},
        {"https://example.com/help", true, true, ViewerNavigation::OpenInBrowser},
        {"http://example.com/", true, true, ViewerNavigation::OpenInBrowser},
        {"https://example.com/help", true, false, ViewerNavigation::Refuse},
        {"https:///no-host", true, true, ViewerNavigation::Refuse},
        {"file:///etc/passwd", true, true, ViewerNavigation::Refuse},
        {"mailto:someone@example.com", true, true, ViewerNavigation::Refuse},
        {"about:blank", true, false, ViewerNavigation::Refuse},
        {"about:srcdoc", false, false, ViewerNavigation::Allow},
        {"data:text/html,<p>x</p>", false, false, ViewerNavigation::Allow},
        {"blob:sarn-viewer://viewer/0d6c", false, false, ViewerNavigation::Allow},
        {"https://example.com/embed", false, false, ViewerNavigation::Allow},
        {"sarn-viewer://viewer/index.html", false, false, ViewerNavigation::Allow},
        {"file:///etc/passwd", false, false, ViewerNavigation::Refuse},
        {"qrc:///qtwebchannel/qwebchannel.js", false, false, ViewerNavigation::Refuse},
        {"chrome://gpu", false, false, ViewerNavigation::Refuse},
        {"view-source:https://example.com/", false, true, ViewerNavigation::Refuse},
        {"data:text/html,hi", true, false, ViewerNavigation::Refuse},
        {"", true, false, ViewerNavigation::Refuse},
        {"ftp://example.org/", false, false, ViewerNavigation::Refuse},
        {"relative/path", false, false, ViewerNavigation::Refuse},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(sarn::decideViewerNavigation(QUrl(QString::fromUtf8(row.url)), row.mainFrame,
                                               row.linkClick),
                  row.expected)
            << row.url << (row.mainFrame ? " (top frame)" : " (frame)");
    }
}

TEST(ContainedPageNavigation, keepsTheTopFrameOnItsAddressAndFramesOnTheWeb)
{
    using sarn::ViewerNavigation;
    const QUrl address(u"https://tools.example/embed/1?x=2"_s);
    struct Case
    {
        const char *url;
        bool mainFrame;
        ViewerNavigation expected;
    };
    const Case cases[] = {
        {"https://tools.example/embed/1?x=2", true, ViewerNavigation::Allow},
        {"https://tools.example/embed/1?x=2#part", true, ViewerNavigation::Allow},
        {"https://tools.example/embed/2", true, ViewerNavigation::Refuse},
        {"https://elsewhere.example/", true, ViewerNavigation::Refuse},
        {"file:///etc/passwd", true, ViewerNavigation::Refuse},
        {"data:text/html,hi", true, ViewerNavigation::Refuse},
        {"sarn-viewer://viewer/index.html", true, ViewerNavigation::Refuse},
        {"https://cdn.example/frame.html", false, ViewerNavigation::Allow},
        {"file:///etc/passwd", false, ViewerNavigation::Refuse},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(sarn::decideContainedPageNavigation(QUrl(QString::fromUtf8(row.url)),
                                                      row.mainFrame, address),
                  row.expected)
            << row.url << (row.mainFrame ? " (top frame)" : " (frame)");
    }
    // A page given no web address shows nothing at all.
    EXPECT_EQ(sarn::decideContainedPageNavigation(QUrl(u"file:///x.html"_s), true,
                                                  QUrl(u"file:///x.html"_s)),
              ViewerNavigation::Refuse);
}

TEST(ViewerNewWindow, opensNoWindowAndOffersOnlyAddresslessFramesToTheOwner)
{
    using sarn::ViewerNavigation;
    EXPECT_EQ(sarn::decideViewerNewWindow(QUrl(u"https://example.com/"_s), true),
              ViewerNavigation::OpenInBrowser);
    EXPECT_EQ(sarn::decideViewerNewWindow(QUrl(u"https://example.com/"_s), false),
              ViewerNavigation::Refuse);
    for (const QString &url : {u"file:///etc/passwd"_s, u"sarn-viewer://viewer/index.html"_s,
                               u"https:///no-host"_s, u"javascript:void(0)"_s})
        EXPECT_EQ(sarn::decideViewerNewWindow(QUrl(url), true), ViewerNavigation::Refuse)
            << url.toStdString();
    for (const QString &url : {u"about:blank"_s, u"DATA:text/html,x"_s, QString()})
        EXPECT_EQ(sarn::decideViewerNewWindow(QUrl(url), false), ViewerNavigation::OfferFrameWindow)
            << url.toStdString();
}

TEST(ViewerFeatures, cameraAndMicrophoneGoOnlyToTheViewerOriginWhileSwitchedOn)
{
    using Feature = sarn::ViewerFeature;
    struct Case
    {
        const char *origin;
        Feature feature;
        bool camera;
        bool microphone;
        bool granted;
    };
    const Case cases[] = {
        {"sarn-viewer://viewer/", Feature::Camera, true, false, true},
        {"sarn-viewer://viewer", Feature::Camera, true, false, true},
        {"sarn-viewer://viewer/", Feature::Camera, false, true, false},
        {"sarn-viewer://viewer/", Feature::Microphone, true, false, false},
        {"sarn-viewer://viewer/", Feature::Microphone, false, true, true},
        {"sarn-viewer://viewer/", Feature::CameraAndMicrophone, true, false, false},
        {"sarn-viewer://viewer/", Feature::CameraAndMicrophone, true, true, true},
        {"sarn-viewer://viewer/", Feature::Other, true, true, false},
        {"null", Feature::Camera, true, true, false},
        {"https://example.com/", Feature::Camera, true, true, false},
        {"sarn-viewer://other/", Feature::Camera, true, true, false},
        {"file:///", Feature::Microphone, true, true, false},
    };
    for (const Case &row : cases) {
        EXPECT_EQ(sarn::grantsViewerFeature(QUrl(QString::fromUtf8(row.origin)), row.feature,
                                            row.camera, row.microphone),
                  row.granted)
            << row.origin << " feature " << static_cast<int>(row.feature) << " camera "
            << row.camera << " microphone " << row.microphone;
    }
}

// Public names and addresses stay open to a tool; every spelling of this computer and of the local
// network is refused, in every form a browser reads an address in. Nothing is sent anywhere.
TEST(ViewerRequests, openThePublicWebAndRefuseThisComputerAndTheLocalNetwork)
{
    using sarn::ViewerRequest;
    const struct
    {
        const char *url;
        ViewerRequest expected;
    } cases[] = {
        // The public web, by name and by address, on the web's ports.
        {"https://example.com/tool.js", ViewerRequest::Allow},
        {"http://fonts.example.org:8080/face.woff2", ViewerRequest::Allow},
        {"wss://live.example.net/socket", ViewerRequest::Allow},
        {"https://93.184.216.34/", ViewerRequest::Allow},
        {"http://93.184.216.34:80/", ViewerRequest::Allow},
        {"https://[2606:2800:220:1:248:1893:25c8:1946]/", ViewerRequest::Allow},
        {"https://172.32.0.1/", ViewerRequest::Allow},
        {"https://100.128.0.1/", ViewerRequest::Allow},
        // What is not the network is for the other policies.
        {"sarn-viewer://viewer/index.html", ViewerRequest::Allow},
        {"data:text/plain,hi", ViewerRequest::Allow},
        {"blob:sarn-viewer://viewer/0d6c", ViewerRequest::Allow},
        {"about:blank", ViewerRequest::Allow},
        // This computer.
        {"http://127.0.0.1:8000/", ViewerRequest::RefusePrivateAddress},
        {"http://127.9.8.7/", ViewerRequest::RefusePrivateAddress},
        {"http://127.1/", ViewerRequest::RefusePrivateAddress},
        {"http://2130706433/", ViewerRequest::RefusePrivateAddress},
        {"http://0x7f000001/", ViewerRequest::RefusePrivateAddress},
        {"http://0x7f.0.0.1/", ViewerRequest::RefusePrivateAddress},
        {"http://0177.0.0.1/", ViewerRequest::RefusePrivateAddress},
        {"http://127.0.0.1./", ViewerRequest::RefusePrivateAddress},
        {"http://0.0.0.0:3000/", ViewerRequest::RefusePrivateAddress},
        {"http://0/", ViewerRequest::RefusePrivateAddress},
        {"ws://[::1]:9222/devtools", ViewerRequest::RefusePrivateAddress},
        {"http://[::]/", ViewerRequest::RefusePrivateAddress},
        {"http://[::ffff:127.0.0.1]/", ViewerRequest::RefusePrivateAddress},
        {"http://[::ffff:7f00:1]/", ViewerRequest::RefusePrivateAddress},
        {"http://[64:ff9b::192.168.1.1]/", ViewerRequest::RefusePrivateAddress},
        {"http://localhost:5173/", ViewerRequest::RefuseLocalName},
        {"http://LOCALHOST/", ViewerRequest::RefuseLocalName},
        {"http://localhost./", ViewerRequest::RefuseLocalName},
        {"https://app.localhost/", ViewerRequest::RefuseLocalName},
        // The local network.
        {"http://10.0.0.1/", ViewerRequest::RefusePrivateAddress},
        {"http://172.16.0.1/", ViewerRequest::RefusePrivateAddress},
        {"http://172.31.255.254/", ViewerRequest::RefusePrivateAddress},
        {"http://192.168.1.1/admin", ViewerRequest::RefusePrivateAddress},
        {"http://3232235777/", ViewerRequest::RefusePrivateAddress},
        {"http://169.254.169.254/latest/meta-data/", ViewerRequest::RefusePrivateAddress},
        {"http://100.64.0.1/", ViewerRequest::RefusePrivateAddress},
        {"http://224.0.0.251/", ViewerRequest::RefusePrivateAddress},
        {"http://255.255.255.255/", ViewerRequest::RefusePrivateAddress},
        {"http://[fd12:3456::1]/", ViewerRequest::RefusePrivateAddress},
        {"http://[fe80::1%25eth0]/", ViewerRequest::RefusePrivateAddress},
        {"http://[ff02::1]/", ViewerRequest::RefusePrivateAddress},
        {"http://printer.local/", ViewerRequest::RefuseLocalName},
        {"http://router/", ViewerRequest::RefuseLocalName},
        {"http://nas.home.arpa/", ViewerRequest::RefuseLocalName},
        {"ftp://fileserver/", ViewerRequest::RefuseLocalName},
        // Public addresses on other ports reach whatever listens there.
        {"http://93.184.216.34:8080/", ViewerRequest::RefusePort},
        {"wss://[2606:2800:220:1:248:1893:25c8:1946]:9000/", ViewerRequest::RefusePort},
    };
    for (const auto &row : cases)
        EXPECT_EQ(sarn::decideViewerRequest(QUrl(QString::fromUtf8(row.url))), row.expected)
            << row.url;
}
