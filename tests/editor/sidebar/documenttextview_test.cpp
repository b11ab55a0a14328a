// Texts that come from the document are drawn as they are written: a card title, control labels,
// a button's title and menu options holding HTML show their tags, never markup.
#include "sidebarviewfixture.h"

#include <QFontMetricsF>

using namespace Qt::Literals::StringLiterals;

namespace documenttextview_test {

namespace {

// Places strings containing HTML in a group card's title, its control labels and a dropdown
// option, then looks through the shown item tree for text items holding those exact strings. The
// fixture fills the model before the view is shown, and the test checks each string by its text
// format and its laid-out width. The dropdown's option is checked once with the menu closed and
// again with it open.
const QString cardTitle = u"<i>Look</i>"_s;
const QString sliderLabel = u"<b>Speed</b>"_s;
const QString toggleLabel = u"<u>Shown</u>"_s;
const QString buttonLabel = u"<a href=\"https://example.com\">Go</a>"_s;
const QString option = u"<img src=\"https://example.com/x.png\">one"_s;

SarnControl makeControl(const QString &key, const QString &label, const QString &type,
                        const SarnControlValue &value)
{
    SarnControl control;
    control.key = key;
    control.label = label;
    control.type = type;
    control.value = value;
    return control;
}

// The text items of the tree showing exactly the given text.
void collectTexts(QQuickItem *root, const QString &text, QList<QQuickItem *> &found)
{
    if (!root)
        return;
    // The class is matched by name through the meta-object, so types derived from it count too.
    // The text must be equal as a whole, which keeps a label that merely contains it out of the
    // result.
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        collectTexts(child, text, found);
}

class DocumentTextView : public sarn::test::SidebarViewFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the model filled below belongs to it.
        SidebarViewFixture::SetUp();
        // The value equals the first entry of the options, so the text with tags is also the
        // current choice.
        SarnControl menu =
            makeControl(u"mode"_s, u"Mode"_s, u"dropdown"_s, SarnControlValue::fromText(option));
        menu.options = {option, u"two"_s};
        const QList<SarnControl> controls{
            makeControl(u"speed"_s, sliderLabel, u"slider"_s, SarnControlValue::fromNumber(1)),
            makeControl(u"shown"_s, toggleLabel, u"toggle"_s, SarnControlValue::fromBool(true)),
            makeControl(u"go"_s, buttonLabel, u"button"_s, {}), menu};
        const SarnSidebarCard card{SarnSidebarCard::groupCardID(u"Look"_s), cardTitle,
                                   SarnSidebarCard::Kind::Group, false,
                                   SarnControlGroup{u"Look"_s, cardTitle, controls}};
        m_model.setSectionList(sarn::test::sectionListFor(QList<SarnSidebarCard>{card}, {card.id}));
    }

    // Every item showing the text is plain and as wide as the text written out, tags included.
    void expectDrawnLiterally(const QString &text)
    {
        QList<QQuickItem *> items;
        ASSERT_TRUE(sarn::test::waitUntil(
            [&] {
                // The search appends to the list, so each new attempt must start from an empty
                // one.
                items.clear();
                collectTexts(m_view->contentItem(), text, items);
                return !items.isEmpty();
            },
            5000))
            << text.toStdString();
        for (QQuickItem *item : items) {
            // Zero is plain text. A text item left at Qt's automatic format would detect the tags
            // and render them.
            EXPECT_EQ(item->property("textFormat").toInt(), 0) << text.toStdString();
            // Measuring with the item's own font keeps the expected width right under any style.
            // Parsed as markup, "<i>Look</i>" would lay out 4 characters instead of 11 and fall
            // well short.
            const QFontMetricsF metrics(item->property("font").value<QFont>());
            EXPECT_NEAR(item->property("implicitWidth").toDouble(), metrics.horizontalAdvance(text),
                        2.0)
                << text.toStdString();
        }
    }
};

TEST_F(DocumentTextView, titlesLabelsAndOptionsHoldingHtmlShowTheirTags)
{
    ASSERT_TRUE(show());
    for (const QString &text : {cardTitle, sliderLabel, toggleLabel, buttonLabel, option})
        expectDrawnLiterally(text);

    QQuickItem *menu = find(u"control:mode"_s, u"menu"_s);
    ASSERT_TRUE(menu);
    click(menu);
    // The open entry must exist before the second check, which could otherwise be met by the text
    // already found with the menu closed.
    ASSERT_TRUE(find(u"pickerOption:0"_s));
    expectDrawnLiterally(option);
}

} // namespace

} // namespace documenttextview_test
