// The session's store of external-control binds on its own: binding, conflicts, routing, the
// press detector and the word lists.
#include <editor/externalcontrol/externalcontrolsessions.h>
#include <editor/externalcontrol/externalcontrolsessionstore.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace externalcontrolstore_test {

using Kind = SarnExternalControlBindingTargetKind;
using Target = SarnExternalControlBindingTarget;

// Two calls with the same number and device describe the same input, so a test can bind with one
// and route with another. Passing std::nullopt gives the input no device, which the matching
// treats differently from a named one.
SarnExternalControlInputDescriptor knob(int number, std::optional<QString> device = u"box"_s)
{
    return {SarnExternalControlSourceKind::Midi, device, u"Knob Box"_s, 1,
            SarnExternalControlInputKind::midiControlChange(number)};
}

SarnExternalControlEvent turn(const SarnExternalControlInputDescriptor &input, int raw)
{
    // Dividing by 127.0 keeps the fraction: raw 64 gives about 0.504 and raw 127 gives exactly 1.
    // The last argument, whether the input is engaged, turns false at raw 0.
    return SarnExternalControlEvent::make(input, raw / 127.0, raw,
                                          SarnExternalControlEventKind::Continuous, raw > 0);
}

SarnExternalControlEvent press(const SarnExternalControlInputDescriptor &input, bool down)
{
    // Value, raw reading and the engaged flag move together here, so a button event sits at one
    // end of the range or the other.
    return SarnExternalControlEvent::make(input, down ? 1 : 0, down ? 127 : 0,
                                          SarnExternalControlEventKind::Button, down);
}

TEST(ExternalControlStore, theNextInputWhileListeningBindsAndIsNotRouted)
{
    ExternalControlSessionStore store;
    QSignalSpy routed(&store, &ExternalControlSessionStore::routed);
    store.beginBind(Target::controlValue(u"speed"_s), u"Speed"_s);
    EXPECT_TRUE(store.isListening(Target::controlValue(u"speed"_s)));

    // A controller at 0 binds like any other reading.
    store.handle(turn(knob(7), 0));

    EXPECT_FALSE(store.activeBindRequest().has_value());
    ASSERT_TRUE(store.bindingForTarget(Target::controlValue(u"speed"_s)).has_value());
    // One completed bind moves the revision by one; starting to listen did not count.
    EXPECT_EQ(store.bindingsRevision(), 1);
    EXPECT_EQ(routed.count(), 0);
    // The reading is recorded in the shared sessions object even though the bind consumed it and
    // no route was signalled.
    EXPECT_EQ(ExternalControlSessions::shared().lastInput()->rawValue, 0);

    store.handle(turn(knob(7, std::nullopt), 64));
    EXPECT_EQ(routed.count(), 1) << "an input without a device matches any device";
    store.handle(turn(knob(8), 64));
    EXPECT_EQ(routed.count(), 1);
    // The sequence counts routed input: the reading that made the bind and the one from the
    // unbound knob 8 leave it alone, so it stands at 1.
    EXPECT_EQ(store.routeSequence(), 1);
}

TEST(ExternalControlStore, aWordListRequestResolvesByTheFirstReading)
{
    // A request for the words in general settles on a kind from the first reading. The middle
    // reading, 64, means a slider; a button press, or a knob reading at either end (0 or 127),
    // means next word.
    const struct
    {
        SarnExternalControlEvent event;
        Kind stored;
    } cases[] = {
        {press(knob(1), true), Kind::TextNextWord},
        {turn(knob(1), 64), Kind::TextWordSlider},
        {turn(knob(1), 127), Kind::TextNextWord},
        {turn(knob(1), 0), Kind::TextNextWord},
    };
    for (const auto &c : cases) {
        ExternalControlSessionStore store;
        store.beginBind(Target::textNextWord(u"title"_s), u"Title Next Word"_s);
        // Knob 5 takes a next-word bind first, so the size check below proves that the general
        // request, answered by knob 1, replaces a bind made on a different input.
        store.handle(turn(knob(5), 10));
        store.beginBind(Target::textWords(u"title"_s), u"Title Text Words"_s);
        store.handle(c.event);
        const QList<SarnExternalControlBinding> bound = store.bindingsForControlKey(u"title"_s);
        ASSERT_EQ(bound.size(), 1) << "the earlier word binds of the control are gone";
        EXPECT_EQ(bound.first().target.kind, c.stored) << c.event.rawValue;
        // The lookup by control key finds the binding whichever of the two kinds was stored.
        EXPECT_EQ(store.textWordBinding(u"title"_s)->target.kind, c.stored);
    }
}

TEST(ExternalControlStore, anInputBoundElsewhereWarnsAndKeepsListening)
{
    ExternalControlSessionStore store;
    store.beginBind(Target::colorHue(u"accent"_s), u"Accent Hue"_s);
    store.handle(turn(knob(7), 10));
    store.beginBind(Target::colorSaturation(u"accent"_s), u"Accent Saturation"_s);
    store.handle(turn(knob(7), 20));

    // The refused input leaves the request open, so moving another control can still complete it.
    EXPECT_TRUE(store.isListening(Target::colorSaturation(u"accent"_s)));
    EXPECT_EQ(store.bindWarningMessage(), u"Already bound to Hue. Move another control."_s);
    EXPECT_EQ(store.bindingCount(), 1);

    // Binding it again to the target it drives replaces the binding without a warning.
    store.beginBind(Target::colorHue(u"accent"_s), u"Accent Hue"_s);
    store.handle(turn(knob(7), 30));
    EXPECT_FALSE(store.bindWarningMessage().has_value());
    // The first hue bind made 1 and binding it again makes 2; the refused saturation bind in
    // between added nothing.
    EXPECT_EQ(store.bindingsRevision(), 2);

    // Next word and word slider of one control may share an input, next word first.
    store.beginBind(Target::textNextWord(u"title"_s), u"t"_s);
    store.handle(turn(knob(9), 1));
    store.beginBind(Target::textWordSlider(u"title"_s), u"t"_s);
    store.handle(turn(knob(9), 2));
    // The event carries raw 3 while the binds were made at 1 and 2: matching goes by the input,
    // not by its reading.
    const QList<SarnExternalControlBinding> reached = store.bindingsMatching(turn(knob(9), 3));
    ASSERT_EQ(reached.size(), 2);
    EXPECT_EQ(reached.at(0).target.kind, Kind::TextNextWord);
    EXPECT_EQ(reached.at(1).target.kind, Kind::TextWordSlider);
}

TEST(ExternalControlStore, removalsAndTheClearAction)
{
    ExternalControlSessionStore store;
    store.beginBind(Target::colorHue(u"accent"_s), u"h"_s);
    store.handle(turn(knob(1), 1));
    store.beginBind(Target::colorSaturation(u"accent"_s), u"s"_s);
    store.handle(turn(knob(2), 1));
    store.setColorState({0.5, 0.5, 0.5}, u"accent"_s);
    const qint64 revision = store.bindingsRevision();

    // Neither removal finds anything: brightness has no binding and the key "nothing" is unknown.
    // Both must leave the revision and the colour state as they were.
    store.removeBindings(Target::colorBrightness(u"accent"_s));
    store.removeAllBindings(u"nothing"_s);
    EXPECT_EQ(store.bindingsRevision(), revision);
    EXPECT_TRUE(store.colorState(u"accent"_s).has_value());

    store.removeBindings(Target::colorHue(u"accent"_s));
    // Removing one bound channel drops the colour state of the whole key, although the saturation
    // binding is still there.
    EXPECT_FALSE(store.colorState(u"accent"_s).has_value());
    EXPECT_TRUE(store.hasBindings(u"accent"_s));
    EXPECT_EQ(store.bindingsRevision(), revision + 1);

    store.ensureWordList(u"title"_s, QString());
    store.beginBind(Target::controlValue(u"speed"_s), u"Speed"_s);
    EXPECT_TRUE(store.hasSessionBindings());
    const qint64 sequence = store.routeSequence();
    store.clearSessionBindings();
    EXPECT_FALSE(store.hasSessionBindings());
    EXPECT_FALSE(store.activeBindRequest().has_value());
    // Clearing advances the route sequence by one although no input was routed.
    EXPECT_EQ(store.routeSequence(), sequence + 1);
    // One step for the hue removal and one for the whole clear. The word list and the open request
    // made in between do not move the revision.
    EXPECT_EQ(store.bindingsRevision(), revision + 2);
}

TEST(ExternalControlStore, anEmptySeedStillCountsAsASessionWordList)
{
    ExternalControlSessionStore store;
    // The blanks trim away to an empty list, but the key now has a list, and that alone makes the
    // session count as having something to clear.
    store.ensureWordList(u"title"_s, u"  "_s);
    EXPECT_TRUE(store.hasSessionBindings());
    EXPECT_TRUE(store.wordList(u"title"_s).isEmpty());
    store.ensureWordList(u"title"_s, u"Hello"_s);
    EXPECT_TRUE(store.wordList(u"title"_s).isEmpty()) << "the seed is used once";
}

TEST(ExternalControlStore, momentaryTriggerFiresOnceAPressUntilARelease)
{
    ExternalControlSessionStore store;
    const Target target = Target::textNextWord(u"title"_s);
    // Value and engaged flag are set apart, unlike in turn(), so a release can be tested while the
    // value stays high.
    const auto level = [](double value, bool engaged) {
        return SarnExternalControlEvent::make(knob(1), value, int(value * 127),
                                              SarnExternalControlEventKind::Continuous, engaged);
    };
    // The steps build on each other: 0.49 is under the threshold, 0.5 fires, 0.7 is the same press
    // still held, 0.7 disengaged releases it without firing, and 0.6 then fires as a new press.
    const std::pair<SarnExternalControlEvent, bool> levels[] = {
        {level(0.49, true), false}, {level(0.5, true), true}, {level(0.7, true), false},
        {level(0.7, false), false}, {level(0.6, true), true},
    };
    for (std::size_t step = 0; step < std::size(levels); ++step)
        EXPECT_EQ(store.momentaryTrigger(target, levels[step].first), levels[step].second) << step;
    // A different target and input, because the last level above left the first press held.
    const Target button = Target::textNextWord(u"other"_s);
    const std::pair<SarnExternalControlEvent, bool> presses[] = {
        {press(knob(2), true), true},
        {press(knob(2), true), false},
        {press(knob(2), false), false},
        {press(knob(2), true), true},
    };
    for (std::size_t step = 0; step < std::size(presses); ++step)
        EXPECT_EQ(store.momentaryTrigger(button, presses[step].first), presses[step].second)
            << step;
}

TEST(ExternalControlStore, wordListsAddRemoveAdvanceAndPick)
{
    ExternalControlSessionStore store;
    const QString key = u"title"_s;
    store.ensureWordList(key, u"  Hello \n"_s);
    EXPECT_EQ(store.wordList(key), QStringList{u"Hello"_s});
    EXPECT_EQ(store.activeWordIndex(key), 0);

    // Words are trimmed and compared without regard to case, so " hello " duplicates "Hello"; the
    // tab trims to nothing and is not added.
    store.addWord(u" hello "_s, key);
    store.addWord(u"\t"_s, key);
    store.addWord(u" World "_s, key);
    store.addWord(u"Again"_s, key);
    EXPECT_EQ(store.wordList(key), (QStringList{u"Hello"_s, u"World"_s, u"Again"_s}));
    EXPECT_EQ(store.activeWordIndex(key), 0);

    // Advancing returns the word it moves to and wraps at the end: index 0 to 1, 1 to 2, then back
    // to 0.
    EXPECT_EQ(store.advanceWord(key), u"World"_s);
    EXPECT_EQ(store.advanceWord(key), u"Again"_s);
    EXPECT_EQ(store.advanceWord(key), u"Hello"_s);

    // Three words split the range into thirds: 0.34 is just past the first third and picks index
    // 1, 0.999 picks index 2. Exactly 1.0 stays on the last word instead of running past it, while
    // a negative position and NaN fall back to the first.
    const struct
    {
        double position;
        const char *word;
    } positions[] = {{0, "Hello"},     {0.34, "World"},
                     {0.999, "Again"}, {1.0, "Again"},
                     {-0.3, "Hello"},  {std::numeric_limits<double>::quiet_NaN(), "Hello"}};
    for (const auto &p : positions)
        EXPECT_EQ(store.activateWordAtPosition(key, p.position), QString::fromUtf8(p.word))
            << p.position;

    // With the last word active at index 2, removing it must pull the index back to 1, inside the
    // two words left.
    store.activateWord(u"Again"_s, key);
    store.removeWord(u"Again"_s, key);
    EXPECT_EQ(store.activeWordIndex(key), 1) << "the new last word";
    store.removeWord(u"Hello"_s, key);
    store.removeWord(u"World"_s, key);
    EXPECT_TRUE(store.wordList(key).isEmpty());
    EXPECT_FALSE(store.activeWordIndex(key).has_value());
    EXPECT_FALSE(store.advanceWord(key).has_value());
    EXPECT_FALSE(store.activateWordAtPosition(u"none"_s, 0.5).has_value());
}

TEST(ExternalControlStore, aWordAddedToAnEmptiedListBecomesTheActiveOne)
{
    ExternalControlSessionStore store;
    store.addWord(u"a"_s, u"k"_s);
    store.addWord(u"b"_s, u"k"_s);
    store.removeWord(u"a"_s, u"k"_s);
    store.removeWord(u"b"_s, u"k"_s);
    store.addWord(u"x"_s, u"k"_s);
    store.addWord(u"y"_s, u"k"_s);
    EXPECT_EQ(store.activeWordIndex(u"k"_s), 0) << "the first word added to an emptied list";
    // Getting "y" shows that "x" was already active and that adding "y" did not move the index.
    EXPECT_EQ(store.advanceWord(u"k"_s), u"y"_s);
}

TEST(ExternalControlStore, theSettingsCountEveryOpenSessionAndClearThemAll)
{
    ExternalControlSessions &sessions = ExternalControlSessions::shared();
    // The sessions object is shared by the whole process, so the count is compared with what was
    // there before, not with zero.
    const qsizetype before = sessions.bindingCount();
    ExternalControlSessionStore first;
    ExternalControlSessionStore second;
    first.beginBind(Target::controlValue(u"a"_s), u"a"_s);
    first.handle(turn(knob(1), 1));
    second.beginBind(Target::controlValue(u"b"_s), u"b"_s);
    second.handle(turn(knob(2), 1));
    EXPECT_EQ(sessions.bindingCount(), before + 2);
    sessions.clearSessionBindings();
    // The stores are asked directly, which shows that the shared clear reached both of them and
    // did not merely reset a total.
    EXPECT_EQ(first.bindingCount() + second.bindingCount(), 0);
}

} // namespace externalcontrolstore_test
