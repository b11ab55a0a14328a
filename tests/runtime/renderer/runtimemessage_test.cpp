#include <runtime/renderer/runtimemessage.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QJsonObject &body)
{
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

sarn::RuntimeMessage accepted(const QJsonObject &body)
{
    const auto check = sarn::checkRuntimeMessage(text(body));
    EXPECT_TRUE(check.message.has_value()) << check.rejection.toStdString();
    return check.message.value_or(sarn::RuntimeMessage());
}

struct LogCase
{
    const char *name;
    QJsonObject body;
    QString logLine;
};

void PrintTo(const LogCase &row, std::ostream *out)
{
    *out << row.name;
}

class RuntimeMessageLog : public ::testing::TestWithParam<LogCase>
{};

} // namespace

TEST_P(RuntimeMessageLog, replacesBulkyMembersByTheirSize)
{
    EXPECT_EQ(sarn::runtimeMessageLogLine(accepted(GetParam().body)), GetParam().logLine);
}

INSTANTIATE_TEST_SUITE_P(
    Types, RuntimeMessageLog,
    ::testing::Values(
        LogCase{"snapshot with dataUrl only",
                {{u"type"_s, u"capture-snapshot"_s}, {u"dataUrl"_s, QString(42, u'x')}},
                u"JS: {\"dataURL\":\"<data-url 42 chars>\",\"type\":\"capture-snapshot\"}"_s},
        LogCase{"snapshot with an empty data URL",
                {{u"type"_s, u"capture-snapshot"_s}, {u"dataURL"_s, u""_s}},
                u"JS: {\"dataURL\":\"\",\"type\":\"capture-snapshot\"}"_s},
        LogCase{"web export",
                {{u"type"_s, u"web-export"_s}, {u"content"_s, u"abcd"_s}},
                u"JS: {\"content\":\"<web-export 4 chars>\",\"type\":\"web-export\"}"_s},
        LogCase{"schema with an empty cfg",
                {{u"type"_s, u"control-schema"_s}, {u"cfg"_s, QJsonObject()}},
                u"JS: {\"cfg\":\"<cfg 0 controls>\",\"type\":\"control-schema\"}"_s},
        LogCase{"console line",
                {{u"type"_s, u"log"_s}, {u"values"_s, QJsonArray{u"hi"_s}}},
                u"JS: {\"type\":\"log\",\"values\":[\"hi\"]}"_s},
        LogCase{"render metrics", {{u"type"_s, u"render-metrics"_s}, {u"width"_s, 3}}, QString()}));

TEST(RuntimeMessageCheck, acceptsOnlyObjectsOfAKnownTypeWithinTheirCap)
{
    EXPECT_FALSE(sarn::checkRuntimeMessage(u"[1,2]"_s).message);
    EXPECT_FALSE(sarn::checkRuntimeMessage(u"{\"type\":3}"_s).message);
    EXPECT_FALSE(sarn::checkRuntimeMessage(u"{\"type\":\"viewer-ready\"} trailing"_s).message);
    EXPECT_FALSE(sarn::checkRuntimeMessage(u"{\"type\":\"VIEWER-READY\"}"_s).message);
    EXPECT_EQ(sarn::checkRuntimeMessage(u"{\"type\":\"viewer-ready\"}"_s).message->type,
              sarn::RuntimeMessageType::ViewerReady);

    const QString padding(sarn::runtimeMessageCap, u'x');
    const auto smallKind = QJsonObject{{u"type"_s, u"overlay-ui-state"_s}, {u"p"_s, padding}};
    const auto largeKind = QJsonObject{{u"type"_s, u"overlay-state"_s}, {u"p"_s, padding}};
    EXPECT_FALSE(sarn::checkRuntimeMessage(text(smallKind)).message);
    EXPECT_TRUE(sarn::checkRuntimeMessage(text(largeKind)).message);
}

TEST(RuntimeMessageCheck, aBodyReadAlreadyIsCheckedLikeItsText)
{
    const QString padding(sarn::runtimeMessageCap, u'x');
    const struct
    {
        const char *name;
        QJsonObject body;
    } cases[] = {
        {"small kind", {{u"type"_s, u"viewer-ready"_s}}},
        {"small kind over its cap", {{u"type"_s, u"overlay-ui-state"_s}, {u"p"_s, padding}}},
        {"large kind over the small cap", {{u"type"_s, u"overlay-state"_s}, {u"p"_s, padding}}},
        {"unknown type", {{u"type"_s, u"Viewer-Ready"_s}}},
        {"type not a text", {{u"type"_s, 3}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString bodyText = text(row.body);
        const auto fromText = sarn::checkRuntimeMessage(bodyText);
        const auto fromBody = sarn::checkRuntimeMessage(row.body, bodyText.size());
        EXPECT_EQ(fromBody.message.has_value(), fromText.message.has_value());
        EXPECT_EQ(fromBody.rejection, fromText.rejection);
        if (fromBody.message && fromText.message) {
            EXPECT_EQ(fromBody.message->type, fromText.message->type);
            EXPECT_EQ(fromBody.message->body, fromText.message->body);
        }
    }
    // The caps count the text the body came as.
    EXPECT_FALSE(sarn::checkRuntimeMessage(QJsonObject{{u"type"_s, u"viewer-ready"_s}},
                                           sarn::runtimeMessageCap + 1)
                     .message);
    EXPECT_FALSE(sarn::checkRuntimeMessage(QJsonObject{{u"type"_s, u"overlay-state"_s}},
                                           sarn::largeRuntimeMessageCap + 1)
                     .message);
}

TEST(RuntimeMessageLog, aLargeMessageMakesAShortLine)
{
    // A report with a 10 MB text deep inside, and one with a long list of texts.
    const QString huge(10 << 20, u'y');
    const QString line = sarn::runtimeMessageLogLine(
        accepted({{u"type"_s, u"overlay-state"_s},
                  {u"state"_s, QJsonObject{{u"items"_s, QJsonArray{u"a"_s, huge}}, {u"z"_s, 1}}}}));
    EXPECT_EQ(line, u"JS: {\"state\":{\"items\":[\"a\",\""_s +
                        QString(sarn::runtimeMessageLogTextLength, u'y') +
                        u"… (10485760 characters)\"],\"z\":1},\"type\":\"overlay-state\"}"_s);

    QJsonArray many;
    for (int index = 0; index < 10000; ++index)
        many.append(QString(100, u'z'));
    const QString cut = sarn::runtimeMessageLogLine(
        accepted({{u"type"_s, u"overlay-state"_s}, {u"state"_s, QJsonObject{{u"items"_s, many}}}}));
    EXPECT_TRUE(cut.startsWith(u"JS: {\"state\":{\"items\":[\"zzz"_s)) << cut.toStdString();
    EXPECT_TRUE(cut.endsWith(u"…"_s));
    EXPECT_EQ(cut.size(), 4 + sarn::runtimeMessageLogLength + 1);
}

TEST(RuntimeMessageReaders, followTheRulesOfTheMessageFormat)
{
    const QJsonObject body{{u"n"_s, 3},
                           {u"yes"_s, true},
                           {u"half"_s, u"2.5"_s},
                           {u"padded"_s, u" 2"_s},
                           {u"huge"_s, u"1e400"_s},
                           {u"list"_s, QJsonArray{1}},
                           {u"empty"_s, u""_s},
                           {u"lower"_s, u"0d9b3c7e-2f7a-4c1b-9e8f-6a5d4c3b2a10"_s},
                           {u"braced"_s, u"{0d9b3c7e-2f7a-4c1b-9e8f-6a5d4c3b2a10}"_s}};
    EXPECT_EQ(sarn::messageNumber(body, u"n"_s), 3.0);
    EXPECT_EQ(sarn::messageNumber(body, u"yes"_s), 1.0);
    EXPECT_EQ(sarn::messageNumber(body, u"half"_s), 2.5);
    EXPECT_FALSE(sarn::messageNumber(body, u"padded"_s));
    EXPECT_FALSE(sarn::messageNumber(body, u"huge"_s));
    EXPECT_FALSE(sarn::messageNumber(body, u"list"_s));
    EXPECT_FALSE(sarn::messageText(body, u"n"_s)); // numbers are not texts
    EXPECT_EQ(sarn::messageText(body, u"empty"_s), u""_s);
    EXPECT_FALSE(sarn::messageNonEmptyText(body, u"empty"_s));
    EXPECT_FALSE(sarn::messageObject(body, u"list"_s));
    EXPECT_EQ(sarn::messageIdentifier(body, u"lower"_s),
              QUuid(u"0D9B3C7E-2F7A-4C1B-9E8F-6A5D4C3B2A10"_s));
    EXPECT_FALSE(sarn::messageIdentifier(body, u"braced"_s));
}

TEST(RuntimeMessageEvents, renderMetricsRoundHalvesAwayFromZero)
{
    const auto metrics = sarn::renderMetricsFromMessage(
        {{u"width"_s, u"640.5"_s}, {u"height"_s, 359.5}, {u"fps"_s, -2.5}});
    EXPECT_EQ(metrics.size, SarnRenderSize::positive(641, 360));
    EXPECT_EQ(metrics.framesPerSecond, -3);

    const auto sizeless = sarn::renderMetricsFromMessage({{u"width"_s, 640}, {u"height"_s, 0}});
    EXPECT_FALSE(sizeless.size);
    EXPECT_FALSE(sizeless.framesPerSecond);
    EXPECT_FALSE(sarn::renderMetricsFromMessage({{u"height"_s, 10}}).size);
}
