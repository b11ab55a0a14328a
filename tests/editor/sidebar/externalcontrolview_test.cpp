// The external-control side of a group card's rows in the panel's QML, over a session's store:
// binding a row through its menu (the listening panel, the badge, the rebind and remove entries),
// the colour channels' entries, and a text control's word list with its chips.
#include "sidebarviewfixture.h"

#include <editor/externalcontrol/externalcontrolsessionstore.h>

#include <QQuickItem>

using namespace Qt::Literals::StringLiterals;

namespace externalcontrolview_test {

// Runs the panel's rows against a real session store that the model and the tests share. A binding
// takes two steps: a target starts listening, from the row's menu or directly on the store, and
// then a made-up knob event is handed to the store to complete it. The outcome is read from both
// sides, as store state and as menu entries, badge and chips in the view. Changes reach the view
// with a delay, so most checks that follow an action poll for it.
SarnControl namedControl(const QString &key, const QString &type, const SarnControlValue &value)
{
    SarnControl control;
    control.key = key;
    control.label = key;
    control.type = type;
    control.value = value;
    return control;
}

// Each event comes from the same input, controller 7 on channel 1 of one MIDI device; only the
// position differs. The raw value runs from 0 to 127 and is also passed scaled to 0..1, so 20
// becomes about 0.157.
SarnExternalControlEvent knob(int raw)
{
    const SarnExternalControlInputDescriptor input{
        SarnExternalControlSourceKind::Midi, u"box"_s, u"Knob Box"_s, 1,
        SarnExternalControlInputKind::midiControlChange(7)};
    return SarnExternalControlEvent::make(input, raw / 127.0, raw,
                                          SarnExternalControlEventKind::Continuous, true);
}

// Shows one group card with a slider, a colour and a text row, the three kinds whose menus offer
// different binding entries.
class ExternalControlRowsView : public sarn::test::SidebarViewFixture
{
protected:
    void SetUp() override
    {
        SidebarViewFixture::SetUp();
        const QList<SarnControl> controls{
            sarn::test::sliderControl(u"speed"_s, 1),
            namedControl(u"tint"_s, u"color"_s, SarnControlValue::fromText(u"#FF0000"_s)),
            namedControl(u"title"_s, u"text"_s, SarnControlValue::fromText(u" Hello "_s))};
        const SarnSidebarCard card{SarnSidebarCard::groupCardID(u"Look"_s), u"Look"_s,
                                   SarnSidebarCard::Kind::Group, false,
                                   SarnControlGroup{u"Look"_s, u"Look"_s, controls}};
        QMap<QString, SarnControlValue> values;
        for (const SarnControl &control : controls)
            values.insert(control.key, control.value);
        m_model.setSectionList(sarn::test::sectionListFor({card}, {card.id}), values);
        // The model gets a pointer to the fixture's own store, so what a test does to the store
        // shows in the rows, and the reverse.
        m_model.externalControls()->setStore(&m_store);
    }

    // What the row's menu offers, read while it is open; it is closed again after.
    QStringList menuTexts(const QString &rowKey)
    {
        openMenu(rowKey);
        QObject *menu = find(u"item:"_s + rowKey)->findChild<QObject *>(u"itemMenu"_s);
        // A menu that never opens yields a marker text instead of a list, so the caller's
        // comparison fails with a readable reason.
        if (!menu ||
            !sarn::test::waitUntil([&] { return menu->property("opened").toBool(); }, 5000))
            return {u"no menu"_s};
        QStringList texts;
        for (int i = 0; i < menu->property("count").toInt(); ++i) {
            QQuickItem *entry = nullptr;
            // The menu is held as a plain QObject, so its method is called by name.
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry),
                                      Q_ARG(int, i));
            // Entries with no height or no text are left out, so the result lists only what can be
            // read in the menu.
            if (entry && entry->height() > 0 && !entry->property("text").toString().isEmpty())
                texts.append(entry->property("text").toString());
        }
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        // Waits for the menu to be invisible, not merely no longer opened, since a popup can still
        // be on screen while it closes and would get in the way of the next click.
        if (!sarn::test::waitUntil([&] { return !menu->property("visible").toBool(); }, 5000))
            return {u"the menu stayed open"_s};
        return texts;
    }

    void openMenu(const QString &rowKey)
    {
        QQuickItem *row = find(u"item:"_s + rowKey);
        ASSERT_TRUE(row);
        // The point is given in the row's own coordinates, near its top left, and converted to the
        // scene for the mouse event.
        QTest::mouseClick(m_view.get(), Qt::RightButton, {}, scenePoint(row, {40, 8}));
    }

    // GoogleTest builds a new fixture for each test, so each one starts with an empty store.
    ExternalControlSessionStore m_store;
};

TEST_F(ExternalControlRowsView, aRowBindsThroughItsMenuAndShowsItsBadge)
{
    ASSERT_TRUE(show());
    EXPECT_EQ(menuTexts(u"speed"_s),
              (QStringList{u"Hide"_s, u"Rename"_s, u"Bind External Control"_s}));

    openMenu(u"speed"_s);
    chooseMenuEntry(find(u"bind:controlValue"_s));
    // The store must be listening for exactly this row's value before the knob event is sent, as
    // that event is what completes the binding.
    ASSERT_TRUE(sarn::test::waitUntil(
        [&] {
            return m_store.isListening(SarnExternalControlBindingTarget::controlValue(u"speed"_s));
        },
        5000));
    QQuickItem *status = find(u"externalControlBindStatus"_s);
    ASSERT_TRUE(status) << "the listening panel is up";
    EXPECT_EQ(find(u"externalControlBindStatus"_s, u"bindStatusTitle"_s)->property("text"),
              u"speed"_s);
    QQuickItem *badge = find(u"item:speed"_s, u"externalControlBadge"_s);
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->property("isListening").toBool());

    // Stands in for a device: the event goes straight to the store, which binds its input to the
    // listening target.
    m_store.handle(knob(20));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !status->isVisible(); }, 5000))
        << "binding ends the listening";
    EXPECT_TRUE(badge->isVisible());
    EXPECT_FALSE(badge->property("isListening").toBool());
    QObject *tooltip = badge->findChild<QObject *>(u"badgeTooltip"_s);
    ASSERT_TRUE(tooltip);
    // The text is built from the bound input's device name, channel and controller number, which
    // ties the badge to the event sent above.
    EXPECT_EQ(tooltip->property("text"), u"Knob Box - Ch 1 - CC 7"_s);
    EXPECT_EQ(menuTexts(u"speed"_s),
              (QStringList{u"Hide"_s, u"Rename"_s, u"Rebind External Control"_s,
                           u"Remove External Binds"_s}));

    openMenu(u"speed"_s);
    chooseMenuEntry(find(u"removeExternalBinds"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !badge->isVisible(); }, 5000));
    EXPECT_EQ(m_store.bindingCount(), 0);
}

TEST_F(ExternalControlRowsView, aColourRowOffersItsThreeChannels)
{
    ASSERT_TRUE(show());
    // Starts listening on the store directly, as the menu path is already covered by the slider's
    // test.
    m_store.beginBind(SarnExternalControlBindingTarget::colorHue(u"tint"_s), u"tint Hue"_s);
    m_store.handle(knob(3));
    // Only hue is bound, and it is the plain entry that turns to "Rebind"; saturation and
    // brightness still offer a first binding. The remove entry appears as soon as one channel is
    // bound.
    EXPECT_EQ(
        menuTexts(u"tint"_s),
        (QStringList{u"Hide"_s, u"Rename"_s, u"Rebind External Control"_s, u"Bind Saturation"_s,
                     u"Bind Brightness"_s, u"Remove External Binds"_s}));
}

TEST_F(ExternalControlRowsView, aTextRowEditsItsWordListInThePopover)
{
    ASSERT_TRUE(show());
    EXPECT_EQ(menuTexts(u"title"_s), (QStringList{u"Hide"_s, u"Rename"_s, u"Edit Word List..."_s,
                                                  u"Bind Text Words..."_s}));
    openMenu(u"title"_s);
    chooseMenuEntry(find(u"editWordList"_s));
    QQuickItem *popover = find(u"textWordListPopover"_s);
    ASSERT_TRUE(popover);
    // Nothing has been typed yet: opening the popover makes the first word from the control's
    // value, " Hello ".
    EXPECT_EQ(m_store.wordList(u"title"_s), QStringList{u"Hello"_s}) << "the seed, trimmed";
    ASSERT_TRUE(find(u"textWordListPopover"_s, u"wordChip:Hello"_s));

    QQuickItem *field = find(u"textWordListPopover"_s, u"wordField"_s);
    ASSERT_TRUE(field);
    click(field);
    // Typed key by key as a user would, with spaces on both sides; the chip looked up below
    // carries the word without them.
    for (const QChar c : u"  Bonjour "_s)
        QTest::keyClick(m_view.get(), c.toLatin1());
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return m_store.wordList(u"title"_s).size() == 2; }, 5000));
    EXPECT_EQ(field->property("text"), QString()) << "the field is emptied";
    QQuickItem *chip = find(u"textWordListPopover"_s, u"wordChip:Bonjour"_s);
    ASSERT_TRUE(chip);
    // The chips are laid out in the frame after the word comes.
    EXPECT_TRUE(sarn::test::waitUntil([&] { return chip->x() > 0; }, 5000))
        << "the second chip sits beside the first";

    // Emptied first, so an entry found afterwards can only come from the click on the chip.
    valueLog.clear();
    click(sarn::test::findItem(chip, u"wordChipText"_s));
    ASSERT_TRUE(sarn::test::waitUntil([&] { return !valueLog.isEmpty(); }, 5000));
    EXPECT_EQ(valueLog.last().second, SarnControlValue::fromText(u"Bonjour"_s));
    // Indexes count from 0: "Hello" is 0 and the added "Bonjour" is 1.
    EXPECT_EQ(m_store.activeWordIndex(u"title"_s), 1);

    // The remove button is looked up inside the chip, since each chip may have one of the same
    // name.
    click(sarn::test::findItem(chip, u"removeWord"_s));
    ASSERT_TRUE(
        sarn::test::waitUntil([&] { return m_store.wordList(u"title"_s).size() == 1; }, 5000));
}

} // namespace externalcontrolview_test
