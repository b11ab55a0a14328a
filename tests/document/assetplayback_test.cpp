/*
 * Checks both directions of the playback exchange with the page. Commands are built as values,
 * written as JSON and parsed again, so key order does not matter; reports go from JSON text
 * through a dictionary reader into a state. Writing is strict about what JSON can hold, while
 * reading tolerates loose types.
 */
#include "assetfixtures.h"

#include <document/assetplayback.h>
#include <document/jsontext.h>

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sarn;
using namespace Qt::Literals::StringLiterals;
using Action = SarnAssetPlaybackUpdate::Action;

static void PrintTo(const SarnAssetPlaybackState &state, std::ostream *out)
{
    *out << state.key.toStdString() << (state.playing ? " playing " : " paused ")
         << state.currentTime << '/' << state.duration;
}

namespace {

using sarn::test::qs;
using sarn::test::assets::json;

} // namespace

TEST(AssetPlayback, writesCommandsForThePage)
{
    const SarnAssetPlaybackUpdate toggle(Action::Toggle);
    // Comparing whole objects also proves that an unset field key and time are left out; the id is
    // written in capitals without braces.
    EXPECT_EQ(parseJson(toggle.jsonString()),
              QJsonValue(QJsonObject{{u"id"_s, toggle.id.toString(QUuid::WithoutBraces).toUpper()},
                                     {u"action"_s, u"toggle"_s}}));

    const SarnAssetPlaybackUpdate seek(Action::Seek, u""_s, 2.5);
    const QJsonObject written = parseJson(seek.jsonString()).toObject();
    EXPECT_FALSE(written.contains(u"fieldKey"_s));
    EXPECT_EQ(written.value(u"currentTime"_s), 2.5);

    const SarnAssetPlaybackUpdate onField(Action::Pause, u"clip"_s);
    EXPECT_EQ(parseJson(onField.jsonString()).toObject().value(u"fieldKey"_s), u"clip"_s);

    // JSON has no infinity or NaN. Such a time reduces the command to its bare action, losing the
    // id and the field key "clip" as well.
    for (double time : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(SarnAssetPlaybackUpdate(Action::Seek, u"clip"_s, time).jsonString(),
                  qs(R"({"action":"seek"})"));
    }

    // The same command twice is two records.
    EXPECT_NE(SarnAssetPlaybackUpdate(Action::Stop), SarnAssetPlaybackUpdate(Action::Stop));
    // A copy keeps the id and so equals its source.
    EXPECT_EQ(seek, SarnAssetPlaybackUpdate(seek));

    EXPECT_EQ(SarnAssetPlaybackUpdate::actionFromRawValue(u"stop"_s), Action::Stop);
    EXPECT_EQ(SarnAssetPlaybackUpdate::actionFromRawValue(u"toggle"_s), Action::Toggle);
    EXPECT_EQ(SarnAssetPlaybackUpdate::actionFromRawValue(u"Pause"_s), std::nullopt);
}

TEST(AssetPlayback, readsThePagesReportsLeniently)
{
    using State = SarnAssetPlaybackState;
    // An empty "key" rejects the report even with a "fieldKey" beside it, while an array as "key"
    // is passed over for "fieldKey". Texts may be numbers, "0x10" giving 16, but " 3.5" with its
    // leading blank gives 0, as do negative and non-finite times.
    const struct
    {
        const char *message;
        std::optional<State> expected;
    } cases[] = {
        {R"({"fieldKey":"a","playing":"YES ","currentTime":"3.5","duration":-2})",
         State(u"a"_s, true, 3.5, 0)},
        {R"({"key":"","fieldKey":"a"})", std::nullopt},
        {R"({"key":7,"playing":1,"duration":"0x10"})", State(u"7"_s, true, 0, 16)},
        {R"({"key":[],"fieldKey":"b","playing":0,"currentTime":" 3.5"})",
         State(u"b"_s, false, 0, 0)},
        {R"({"key":"c","currentTime":"inf","duration":"nan"})", State(u"c"_s, false, 0, 0)},
        {R"({"playing":true})", std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(State::fromDictionary(json(row.message).toObject()), row.expected) << row.message;

    // The constructor applies the same limits, so states built directly are bounded too.
    EXPECT_EQ(State(u"a"_s, true, -1, std::numeric_limits<double>::infinity()),
              State(u"a"_s, true, 0, 0));
}
