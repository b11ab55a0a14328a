// The capsule menu picker: its title, the check marks of its menu, what a choice reports, how a
// disabled picker looks and refuses to open, and a menu of very many options that makes only the
// entries in view.
#include "sidebarviewfixture.h"

#include <QSignalSpy>

// Named after the file, so files compiled together keep their helpers apart.
namespace editormenupicker_test {

using namespace Qt::Literals::StringLiterals;

// Drives a single picker created from inline QML, with its choices passed as a list of value and
// label maps. List order is kept and values may repeat, so the entry at position i is the item
// named "pickerOption:" followed by i. The tests set the picker's state through properties, open
// it with a real click, and read back its title, its entries and the choice it signals.
QVariantList options(const QList<std::pair<QString, QString>> &pairs)
{
    QVariantList list;
    for (const auto &[value, label] : pairs)
        list.append(QVariantMap{{u"value"_s, value}, {u"label"_s, label}});
    return list;
}

class EditorMenuPickerView : public sarn::test::SidebarViewFixture
{
protected:
    // The properties are set after the item has been created, so the title and look checked later
    // have to follow property changes. A null item is handed back as it is, for the caller to
    // assert on.
    QQuickItem *showPicker(const QVariantList &choices, const QString &selection,
                           bool isDisabled = false)
    {
        QQuickItem *picker = showItem(
            "import QtQuick\nimport Sarn.Sidebar\nEditorMenuPicker { x: 20; y: 20; width: 240 }");
        if (picker) {
            picker->setProperty("options", choices);
            picker->setProperty("selection", selection);
            picker->setProperty("isDisabled", isDisabled);
        }
        return picker;
    }

    // Walks the visual tree of the whole window rather than the picker's own, so entries are
    // counted wherever the open menu places them.
    int entriesMade() const { return countEntries(m_view->contentItem()); }
    static int countEntries(QQuickItem *root)
    {
        int count = root->objectName().startsWith(u"pickerOption:"_s) ? 1 : 0;
        for (QQuickItem *child : root->childItems())
            count += countEntries(child);
        return count;
    }

    QString title(QQuickItem *picker)
    {
        return sarn::test::findItem(picker, u"pickerTitle"_s)->property("text").toString();
    }
};

// One row of the title table: the picker's inputs and the title they must give. The name only
// labels a failure.
struct TitleCase
{
    const char *name;
    QVariantList options;
    QString selection;
    QString title;
};

// A match counts only if its label has text: value "a" with an empty label gives "Select", not
// "a". With no match the selection itself is shown, so "storm" stays "storm", and an empty
// selection falls through to "Select". When two options share the value "a", the first label,
// "One", wins over "Uno".
TEST_F(EditorMenuPickerView, titleIsTheFirstMatchingLabelElseTheSelectionElseSelect)
{
    const QVariantList soft = options({{u"soft"_s, u"Soft"_s}, {u"hard"_s, u"Hard"_s}});
    const TitleCase cases[] = {
        {"matching", soft, u"hard"_s, u"Hard"_s},
        {"firstOfTwoWithOneValue", options({{u"a"_s, u"One"_s}, {u"a"_s, u"Uno"_s}}), u"a"_s,
         u"One"_s},
        {"noMatchShowsTheSelection", soft, u"storm"_s, u"storm"_s},
        {"emptyWithoutMatch", soft, u""_s, u"Select"_s},
        {"noOptions", {}, u""_s, u"Select"_s},
        {"noOptionsWithASelection", {}, u"x"_s, u"x"_s},
        {"emptyLabel", options({{u"a"_s, u""_s}}), u"a"_s, u"Select"_s},
    };
    for (const TitleCase &row : cases) {
        QQuickItem *picker = showPicker(row.options, row.selection);
        ASSERT_TRUE(picker) << row.name;
        EXPECT_EQ(title(picker), row.title) << row.name;
    }
}

TEST_F(EditorMenuPickerView, everyMatchingOptionIsCheckedAndAChoiceIsReportedNotKept)
{
    QQuickItem *picker =
        showPicker(options({{u"a"_s, u"One"_s}, {u"a"_s, u"Uno"_s}, {u"b"_s, u"Two"_s}}), u"a"_s);
    ASSERT_TRUE(picker);
    // The picker is known here only as a QQuickItem, so its signal has to be named by string.
    QSignalSpy picked(picker, SIGNAL(picked(QString)));
    click(picker);
    ASSERT_TRUE(picker->property("isMenuOpen").toBool());

    QStringList marks;
    for (int i = 0; i < 3; ++i) {
        QQuickItem *option = find(u"pickerOption:"_s + QString::number(i));
        ASSERT_TRUE(option) << i;
        // Joins label and symbol so that one comparison covers both. An unchecked entry has an
        // empty symbol and ends in the bar, as in "Two|".
        marks.append(option->property("text").toString() + u'|' +
                     option->property("symbolName").toString());
    }
    EXPECT_EQ(marks, (QStringList{u"One|checkmark"_s, u"Uno|checkmark"_s, u"Two|"_s}));

    chooseMenuEntry(find(u"pickerOption:2"_s));
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0), u"b"_s);
    // Choosing "b" leaves the selection at "a": the picker only signals, and whoever owns the
    // value has to write the new selection back.
    EXPECT_EQ(picker->property("selection"), u"a"_s);
}

TEST_F(EditorMenuPickerView, aDisabledPickerIsDimmedShowsNoHoverRingAndDoesNotOpen)
{
    // Running the enabled state through the same steps shows that the hover and the click do take
    // effect when nothing blocks them.
    for (const bool isDisabled : {false, true}) {
        QQuickItem *picker = showPicker(options({{u"a"_s, u"One"_s}}), u"a"_s, isDisabled);
        ASSERT_TRUE(picker);
        QQuickItem *titleText = sarn::test::findItem(picker, u"pickerTitle"_s);
        EXPECT_NEAR(titleText->property("color").value<QColor>().alphaF(), isDisabled ? 0.32 : 0.92,
                    0.01)
            << isDisabled;

        QTest::mouseMove(m_view.get(), centre(picker));
        EXPECT_TRUE(sarn::test::waitUntil(
            [&] { return picker->property("showsHoverRing").toBool() == !isDisabled; }, 5000))
            << isDisabled;
        click(picker);
        EXPECT_EQ(picker->property("isMenuOpen").toBool(), !isDisabled) << isDisabled;
    }
}

TEST_F(EditorMenuPickerView, aMenuOfManyOptionsMakesOnlyTheEntriesInViewAndOpensAtTheChoice)
{
    QList<std::pair<QString, QString>> pairs;
    // Values count from 1 and entries from 0, so "v70000" belongs to entry 69999.
    for (int i = 1; i <= 100000; ++i)
        pairs.append({u"v%1"_s.arg(i), u"Option %1"_s.arg(i)});
    QQuickItem *picker = showPicker(options(pairs), u"v70000"_s);
    ASSERT_TRUE(picker);
    EXPECT_EQ(title(picker), u"Option 70000"_s);
    QSignalSpy picked(picker, SIGNAL(picked(QString)));

    click(picker);
    ASSERT_TRUE(picker->property("isMenuOpen").toBool());
    // Finding this entry straight after opening shows that the menu starts at the choice; from the
    // top, it would be far out of view.
    QQuickItem *chosen = find(u"pickerOption:69999"_s);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->property("symbolName"), u"checkmark"_s);
    EXPECT_EQ(chosen->property("text"), u"Option 70000"_s);
    EXPECT_GT(entriesMade(), 0);
    // The bound is loose, as the number in view depends on the menu's height, yet far below the
    // 100000 options.
    EXPECT_LT(entriesMade(), 100) << "entries out of view were made";

    // The keys walk the entries from the choice; Return picks one.
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    // Down moves from entry 69999 to entry 70000, whose value is "v70001".
    QTest::keyClick(m_view.get(), Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0), u"v70001"_s);
    EXPECT_TRUE(
        sarn::test::waitUntil([&] { return !picker->property("isMenuOpen").toBool(); }, 5000));
}

} // namespace editormenupicker_test
