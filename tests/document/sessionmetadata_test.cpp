#include <document/jsontext.h>
#include <document/sessionmetadata.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QJsonObject> metadata(const char *json)
{
    return sarn::parseJson(QByteArray(json)).toObject();
}

QJsonValue mark(const std::optional<QJsonObject> &capability)
{
    return capability ? capability->value(u"from") : QJsonValue(QJsonValue::Undefined);
}

} // namespace

TEST(CapabilityObject, prefersTheCapabilitiesObjectAndFallsBackToTheTopLevel)
{
    const QString typography = QStringLiteral("typography");
    const auto both = metadata(R"({"capabilities":{"typography":{"from":"nested"}},
                                   "typography":{"from":"top"}})");
    EXPECT_EQ(mark(SarnSessionMetadata::capabilityObject(typography, both)), u"nested"_s);

    for (const char *json : {R"({"capabilities":{"typography":true},"typography":{"from":"top"}})",
                             R"({"capabilities":[1],"typography":{"from":"top"}})",
                             R"({"capabilities":{},"typography":{"from":"top"}})"}) {
        EXPECT_EQ(mark(SarnSessionMetadata::capabilityObject(typography, metadata(json))), u"top"_s)
            << json;
    }

    EXPECT_FALSE(SarnSessionMetadata::capabilityObject(typography, std::nullopt));
    EXPECT_FALSE(
        SarnSessionMetadata::capabilityObject(typography, metadata(R"({"typography":"yes"})")));
    EXPECT_FALSE(SarnSessionMetadata::capabilityObject(QStringLiteral("webcam"), both));
}
