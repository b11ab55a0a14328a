/*
 * Checks SarnControlLayout by reading layouts from JSON, changing them through the setters and
 * writing them back with jsonObject(). Most tests pass a JSON literal through read(), which parses
 * it and hands the object to fromObject(), then compare single members or whole layouts. Reading
 * keeps stored texts almost as they stand; trimming of labels and removal of Post Effects entries
 * happen later, on lookup or on writing, so the same kind of data is checked at more than one
 * stage. The tests share no state, but the steps within the hiding test build on each other and
 * depend on their order.
 */
#include <document/controllayout.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

// Named after the file, so files compiled together keep their helpers apart.
namespace controllayout_test {

using namespace Qt::Literals::StringLiterals;

// A literal that is not valid JSON, or whose root is not an object, gives an empty object instead
// of an error, so a typing slip in a test literal shows up only as a layout that came out empty.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

SarnControlLayout read(const char *json)
{
    return SarnControlLayout::fromObject(parsed(json));
}

TEST(ControlLayout, readsAnythingButAnObjectAsTheEmptyLayout)
{
    // The string holds the text of a valid layout and the array puts a key next to its list, so a
    // reader that parsed strings or took arrays for key and value pairs would be caught here.
    const QJsonValue values[] = {
        QJsonValue(QJsonValue::Undefined),
        QJsonValue(QJsonValue::Null),
        QJsonValue(u"{\"cardOrder\":[\"a\"]}"_s),
        QJsonValue(QJsonArray{u"cardOrder"_s, QJsonArray{u"a"_s}}),
        QJsonValue(3),
        QJsonValue(true),
        QJsonValue(QJsonObject()),
    };
    for (const QJsonValue &value : values) {
        const SarnControlLayout layout = SarnControlLayout::fromObject(value);
        EXPECT_EQ(layout, SarnControlLayout::empty()) << testing::PrintToString(value);
        EXPECT_TRUE(layout.isEmpty()) << testing::PrintToString(value);
        // An empty layout writes as no object at all, which differs from writing an object without
        // members.
        EXPECT_EQ(layout.jsonObject(), std::nullopt) << testing::PrintToString(value);
    }
    EXPECT_EQ(SarnControlLayout::empty(), SarnControlLayout());
}

TEST(ControlLayout, readsEveryMemberFromItsOwnKey)
{
    const SarnControlLayout layout = read(R"({
        "cardOrder": ["c1"], "groupOrder": ["g1"], "itemOrder": {"g1": ["k1", "k2"]},
        "hiddenCards": ["c2"], "shownCards": ["c3"], "hiddenGroups": ["g2"],
        "shownGroups": ["g3"], "hiddenItems": ["k3"], "cardLabels": {"c1": "Card"},
        "groupLabels": {"g1": "Group"}, "itemLabels": {"k1": "Item"}, "unknown": ["x"]})");

    // Every id is used for one purpose, so a key read into the wrong member breaks the comparison
    // of the whole layouts. The "unknown" key must leave no trace, since equality would not show
    // it but the written object below would.
    SarnControlLayout expected;
    expected.cardOrder = {u"c1"_s};
    expected.groupOrder = {u"g1"_s};
    expected.itemOrder = {{u"g1"_s, {u"k1"_s, u"k2"_s}}};
    expected.hiddenCards = {u"c2"_s};
    expected.shownCards = {u"c3"_s};
    expected.hiddenGroups = {u"g2"_s};
    expected.shownGroups = {u"g3"_s};
    expected.hiddenItems = {u"k3"_s};
    expected.cardLabels = {{u"c1"_s, u"Card"_s}};
    expected.groupLabels = {{u"g1"_s, u"Group"_s}};
    expected.itemLabels = {{u"k1"_s, u"Item"_s}};
    EXPECT_EQ(layout, expected);

    // Writing gives back every known member and nothing else.
    QJsonObject written = parsed(R"({
        "cardOrder": ["c1"], "groupOrder": ["g1"], "itemOrder": {"g1": ["k1", "k2"]},
        "hiddenCards": ["c2"], "shownCards": ["c3"], "hiddenGroups": ["g2"],
        "shownGroups": ["g3"], "hiddenItems": ["k3"], "cardLabels": {"c1": "Card"},
        "groupLabels": {"g1": "Group"}, "itemLabels": {"k1": "Item"}})");
    EXPECT_EQ(layout.jsonObject(), written);
    EXPECT_FALSE(layout.isEmpty());
}

TEST(ControlLayout, readsListElementsAsTextsAndNumberTextsOnly)
{
    struct Case
    {
        const char *json;
        QStringList cardOrder;
    };
    // Nulls, arrays and objects are left out without holding a place: the five elements of the
    // first case give four texts. Numbers turn into their short text form, so 1e21 becomes
    // "1e+21". A lone string is not wrapped into a list of one; it reads as an empty list.
    const Case cases[] = {
        // Strings stay untrimmed, empty strings and repeats stay.
        {R"({"cardOrder": ["card", 7, null, "", "card"]})", {u"card"_s, u"7"_s, u""_s, u"card"_s}},
        {R"({"cardOrder": [" a ", 2.5, -3, 1e21, [1], {"a": 1}]})",
         {u" a "_s, u"2.5"_s, u"-3"_s, u"1e+21"_s}},
        // JSON booleans arrive as the numbers 1 and 0.
        {R"({"cardOrder": [true, false]})", {u"1"_s, u"0"_s}},
        {R"({"cardOrder": "card"})", {}},
        {R"({"cardOrder": {"a": "card"}})", {}},
        {R"({"cardOrder": null})", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.json).cardOrder, c.cardOrder) << c.json;
}

TEST(ControlLayout, readsItemOrderDroppingEntriesThatComeOutEmpty)
{
    struct Case
    {
        const char *json;
        QMap<QString, QStringList> itemOrder;
    };
    // An entry is judged by what is left of its list after filtering. "C" has two elements, but
    // neither is a text or number, so it goes like the empty "B"; "D" and "E" are no lists. In the
    // second case the list holds one empty string, which counts as an element, so the entry stays,
    // even under an empty key.
    const Case cases[] = {
        {R"({"itemOrder": {"A": ["x", 4, false], "B": [], "C": [null, {}], "D": "x", "E": ""}})",
         {{u"A"_s, {u"x"_s, u"4"_s, u"0"_s}}}},
        {R"({"itemOrder": {"": [""]}})", {{u""_s, {u""_s}}}},
        {R"({"itemOrder": [["x"]]})", {}},
        {R"({"itemOrder": "A"})", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.json).itemOrder, c.itemOrder) << c.json;
}

TEST(ControlLayout, readsLabelMapsOfTextsAndNumberTexts)
{
    struct Case
    {
        const char *json;
        QMap<QString, QString> groupLabels;
    };
    // Only the kind of value decides here, not whether the text is blank: "e" keeps its empty
    // label and "a" its padding, while the null and the list are dropped from the map.
    const Case cases[] = {
        {R"({"groupLabels": {"a": "  Padded  ", "b": 12, "c": null, "d": ["x"], "e": "",
                             "f": true}})",
         {{u"a"_s, u"  Padded  "_s}, {u"b"_s, u"12"_s}, {u"e"_s, u""_s}, {u"f"_s, u"1"_s}}},
        {R"({"groupLabels": ["a", "b"]})", {}},
        {R"({"groupLabels": "a"})", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.json).groupLabels, c.groupLabels) << c.json;
}

TEST(ControlLayout, readsPostEffectsAndContradictionsAsTheyAre)
{
    const SarnControlLayout layout = read(R"({
        "hiddenGroups": ["Post Effects", "A"], "shownGroups": ["A"],
        "hiddenItems": ["post-effect-grain", "size"]})");
    EXPECT_EQ(layout.hiddenGroups, (QStringList{u"Post Effects"_s, u"A"_s}));
    EXPECT_EQ(layout.hiddenItems, (QStringList{u"post-effect-grain"_s, u"size"_s}));
    // "A" is listed as hidden and as shown; the hidden list decides.
    EXPECT_TRUE(layout.isGroupHidden(u"A"_s));
    EXPECT_TRUE(layout.isGroupHidden(u"Post Effects"_s));
    EXPECT_TRUE(layout.isItemHidden(u"post-effect-grain"_s));
}

TEST(ControlLayout, neverWritesPostEffectsAsHidden)
{
    SarnControlLayout layout;
    // The names are compared exactly. "Post Effects" goes both times it occurs, whereas "post
    // effects" in lower case and the item key with a trailing blank are ordinary entries and stay,
    // in their order.
    layout.hiddenGroups = {u"Post Effects"_s, u"A"_s, u"Post Effects"_s, u"post effects"_s};
    layout.hiddenItems = {u"post-effect-grain"_s, u"size"_s, u"post-effect-plastic-texture"_s,
                          u"post-effect-grain "_s};
    EXPECT_EQ(layout.persistedHiddenGroups(), (QStringList{u"A"_s, u"post effects"_s}));
    EXPECT_EQ(layout.persistedHiddenItems(), (QStringList{u"size"_s, u"post-effect-grain "_s}));
    EXPECT_EQ(layout.jsonObject(), parsed(R"({"hiddenGroups": ["A", "post effects"],
                                              "hiddenItems": ["size", "post-effect-grain "]})"));

    SarnControlLayout onlyPostEffects;
    onlyPostEffects.hiddenGroups = {u"Post Effects"_s};
    // Both iterators must belong to the same container, so postEffectItemKeys() has to give access
    // to one lasting list and not a new copy for each call.
    onlyPostEffects.hiddenItems = QStringList(SarnControlLayout::postEffectItemKeys().begin(),
                                              SarnControlLayout::postEffectItemKeys().end());
    EXPECT_EQ(SarnControlLayout::postEffectItemKeys().size(), 15);
    EXPECT_EQ(onlyPostEffects.jsonObject(), std::nullopt);
    // isEmpty() goes by what would be written, and nothing would be. Equality goes by the members
    // held, so this layout is empty and still differs from empty().
    EXPECT_TRUE(onlyPostEffects.isEmpty());
    EXPECT_NE(onlyPostEffects, SarnControlLayout::empty());
}

TEST(ControlLayout, hidesAndShowsCardsGroupsAndItems)
{
    SarnControlLayout layout =
        read(R"({"hiddenCards": ["camera", "x", "camera"], "shownCards": ["type"]})");

    // Hiding moves the id from the shown list to the end of the hidden list. The second call must
    // not add it again, and the repeated "camera" from the JSON is left alone because its id is
    // not the one being changed.
    layout.setCardHidden(u"type"_s, true);
    layout.setCardHidden(u"type"_s, true);
    EXPECT_EQ(layout.hiddenCards, (QStringList{u"camera"_s, u"x"_s, u"camera"_s, u"type"_s}));
    EXPECT_TRUE(layout.shownCards.isEmpty());

    // Showing removes both "camera" entries; removing just the first would leave the card hidden.
    // The id enters the shown list once, although the call is made twice.
    layout.setCardHidden(u"camera"_s, false);
    layout.setCardHidden(u"camera"_s, false);
    EXPECT_EQ(layout.hiddenCards, (QStringList{u"x"_s, u"type"_s}));
    EXPECT_EQ(layout.shownCards, (QStringList{u"camera"_s}));
    EXPECT_FALSE(layout.isCardHidden(u"camera"_s));
    EXPECT_TRUE(layout.isCardHidden(u"type"_s));

    // A group's card id acts on the group, never on the card lists.
    layout.setCardHidden(u"group:Colour"_s, true);
    EXPECT_EQ(layout.hiddenGroups, (QStringList{u"Colour"_s}));
    EXPECT_TRUE(layout.isCardHidden(u"group:Colour"_s));
    EXPECT_TRUE(layout.isGroupHidden(u"Colour"_s));
    // Without the prefix, "Colour" is an ordinary card id and is looked up in the card lists,
    // which do not hold it. The group name after the prefix is matched with its letter case.
    EXPECT_FALSE(layout.isCardHidden(u"Colour"_s));
    EXPECT_FALSE(layout.isCardHidden(u"group:colour"_s));
    layout.setGroupHidden(u"Colour"_s, false);
    EXPECT_FALSE(layout.isCardHidden(u"group:Colour"_s));
    EXPECT_EQ(layout.shownGroups, (QStringList{u"Colour"_s}));
    EXPECT_EQ(layout.hiddenCards, (QStringList{u"x"_s, u"type"_s}));
    EXPECT_EQ(layout.shownCards, (QStringList{u"camera"_s}));

    // "group:" alone is the card of the group with the empty name.
    layout.setGroupHidden(QString(), true);
    EXPECT_TRUE(layout.isCardHidden(u"group:"_s));
    layout.setCardHidden(u"group:"_s, false);
    EXPECT_FALSE(layout.isGroupHidden(QString()));
    // The group was named by a null QString, which compares equal to the empty string in Qt.
    EXPECT_EQ(layout.shownGroups, (QStringList{u"Colour"_s, u""_s}));

    // Items have no list of explicitly shown entries.
    layout.hiddenItems = {u"size"_s, u"speed"_s, u"size"_s};
    // "speed" is already hidden and must not be added twice, "size" loses both entries, and
    // showing an id that was not hidden changes nothing.
    layout.setItemHidden(u"speed"_s, true);
    layout.setItemHidden(u"size"_s, false);
    layout.setItemHidden(u"absent"_s, false);
    EXPECT_EQ(layout.hiddenItems, (QStringList{u"speed"_s}));
    EXPECT_TRUE(layout.isItemHidden(u"speed"_s));
    EXPECT_FALSE(layout.isItemHidden(u"size"_s));
}

TEST(ControlLayout, storesLabelsTrimmedAndCutOrRemovesThem)
{
    const QString hundred = QString(100, u'a');
    // Each flag takes four UTF-16 units, so this is 324 units and 81 characters. The expected cut
    // keeps 80 flags, or 320 units; counting units instead would keep only 20 flags.
    const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(81);
    struct Case
    {
        QString given;
        // No value means that the id must be missing from the map afterwards, not stored with an
        // empty label.
        std::optional<QString> stored;
    };
    // In the fifth case the text has 82 characters with its blanks. Trimming has to come before
    // cutting: the other order would count the leading blank and keep only 79 letters.
    const Case cases[] = {
        {u"  Colour \n"_s, u"Colour"_s},
        {u"   \t\n"_s, std::nullopt},
        {QString(), std::nullopt},
        {hundred, hundred.left(80)},
        {u" "_s + hundred.left(80) + u" "_s, hundred.left(80)},
        // A cut counts user-perceived characters: a flag is one character made of two surrogate
        // pairs.
        {flags, flags.left(80 * 4)},
    };
    for (const Case &c : cases) {
        SarnControlLayout layout;
        // The old label makes the setter replace or remove something that exists, and the second
        // id shows that other entries are untouched.
        layout.cardLabels = {{u"card"_s, u"Old"_s}, {u"other"_s, u"Kept"_s}};
        layout.groupLabels = layout.cardLabels;
        layout.itemLabels = layout.cardLabels;
        layout.setCardLabel(c.given, u"card"_s);
        layout.setGroupLabel(c.given, u"card"_s);
        layout.setItemLabel(c.given, u"card"_s);
        for (const auto *labels : {&layout.cardLabels, &layout.groupLabels, &layout.itemLabels}) {
            EXPECT_EQ(labels->value(u"other"_s), u"Kept"_s);
            if (c.stored)
                EXPECT_EQ(labels->value(u"card"_s), *c.stored) << testing::PrintToString(c.given);
            else
                EXPECT_FALSE(labels->contains(u"card"_s)) << testing::PrintToString(c.given);
        }
    }

    SarnControlLayout layout;
    // The same id may carry a label in each of the three maps without one setter reaching into
    // another map. Removing a label that was never stored adds no entry.
    layout.setCardLabel(u"Card"_s, u"id"_s);
    layout.setGroupLabel(u"Group"_s, u"id"_s);
    layout.setItemLabel(u"Item"_s, u"id"_s);
    layout.setItemLabel(u""_s, u"absent"_s);
    EXPECT_EQ(layout.cardLabels, (QMap<QString, QString>{{u"id"_s, u"Card"_s}}));
    EXPECT_EQ(layout.groupLabels, (QMap<QString, QString>{{u"id"_s, u"Group"_s}}));
    EXPECT_EQ(layout.itemLabels, (QMap<QString, QString>{{u"id"_s, u"Item"_s}}));
}

TEST(ControlLayout, showsStoredLabelsTrimmedOrTheDefault)
{
    const SarnControlLayout layout = read(R"({
        "cardLabels": {"camera": "  Webcam ", "blank": " \n ", "empty": ""},
        "groupLabels": {"Colour": "\tPalette", "blank": "  "},
        "itemLabels": {"size": " Radius", "blank": "\n"}})");
    struct Case
    {
        QString id;
        QString card, group, item;
    };
    // A label that is blank after trimming counts as missing. Cards and items then show the
    // default passed in, but groupLabel() takes none and falls back to the id, so "camera",
    // labelled only as a card, reads as "camera" there.
    const Case cases[] = {
        {u"camera"_s, u"Webcam"_s, u"camera"_s, u"default"_s},
        {u"Colour"_s, u"default"_s, u"Palette"_s, u"default"_s},
        {u"size"_s, u"default"_s, u"size"_s, u"Radius"_s},
        {u"blank"_s, u"default"_s, u"blank"_s, u"default"_s},
        {u"empty"_s, u"default"_s, u"empty"_s, u"default"_s},
        {u"absent"_s, u"default"_s, u"absent"_s, u"default"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(layout.cardLabel(c.id, u"default"_s), c.card) << testing::PrintToString(c.id);
        EXPECT_EQ(layout.groupLabel(c.id), c.group) << testing::PrintToString(c.id);
        EXPECT_EQ(layout.itemLabel(c.id, u"default"_s), c.item) << testing::PrintToString(c.id);
    }
}

} // namespace controllayout_test
