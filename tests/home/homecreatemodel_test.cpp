// The create page's tables: the three flows and their texts, the draft and the request made of
// it, the size rules of its views, and the flow model's submission and variant rules.
#include <chrome/brandpicture.h>
#include <home/create/homecreatedefinitions.h>
#include <home/create/homecreatedraft.h>
#include <home/create/homecreateflowmodel.h>
#include <home/create/homecreatelayout.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace homecreatemodel_test {

// Walks the table by index and looks each flow up by ID as well, so a reordered table and a lookup
// that returns the wrong row both fail here. The list order is part of the rule, since the text
// checks further down address the flows as 0, 1 and 2.
TEST(HomeCreateDefinitions, theTableHoldsTheThreeFlowsInOrderWithTheirTexts)
{
    const QList<HomeCreateFlowDefinition> &all = HomeCreateFlowDefinition::all();
    // Asserted, not merely expected, because the loop and the text checks index up to 2 and would
    // run past the end of a shorter list.
    ASSERT_EQ(all.size(), 3);
    const HomeCreateFlowID ids[] = {HomeCreateFlowID::Credits, HomeCreateFlowID::ClaudeMCP,
                                    HomeCreateFlowID::Skill};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i].id, ids[i]);
        EXPECT_EQ(HomeCreateFlowDefinition::definition(ids[i]).id, ids[i]);
        // Comparing two booleans covers both directions in one line: Skill must have a secondary
        // action and the other two must have none.
        EXPECT_EQ(all[i].secondaryActionTitle.has_value(), ids[i] == HomeCreateFlowID::Skill);
        // Credits is the one flow with a prompt form. The three checks that follow tie its kind to
        // its texts: a prompt flow has no instruction text and no footer symbol, and an
        // instruction flow has both.
        const bool isCredits = ids[i] == HomeCreateFlowID::Credits;
        EXPECT_EQ(all[i].kind == HomeCreateFlowKind::Prompt, isCredits);
        EXPECT_EQ(all[i].instructionText.isEmpty(), isCredits);
        EXPECT_EQ(all[i].footerSymbolName.has_value(), !isCredits);
        // Each method's icon is a picture the app ships, drawn in its own colours.
        EXPECT_FALSE(
            sarn::renderBrandPicture(all[i].iconResourceName, u"svg"_s, QSize(42, 42)).isNull())
            << all[i].iconResourceName.toStdString();
    }
    // The lengths pin the wording without repeating it. QString counts UTF-16 units, and a line
    // break counts as one. The two instruction texts also feed the card heights tested below, so a
    // changed wording has to be carried into the line counts and heights there.
    EXPECT_EQ(all[0].compactTitle.size(), 29);
    EXPECT_EQ(all[1].compactTitle.size(), 22);
    EXPECT_EQ(all[2].compactTitle.size(), 19);
    EXPECT_EQ(all[1].instructionText.size(), 349);
    EXPECT_EQ(all[2].instructionText.size(), 392);
    // The compact Credits title differs from the expanded one just by a line break where the other
    // has a space. The other two titles are the same in both layouts.
    EXPECT_EQ(QString(all[0].compactTitle).replace(u'\n', u' '), all[0].expandedTitle);
    EXPECT_EQ(all[1].compactTitle, all[1].expandedTitle);
    EXPECT_EQ(all[2].compactTitle, all[2].expandedTitle);
    EXPECT_TRUE(all[1].instructionText.endsWith(u"\"Use Sarn.kelm MCP to create...\""_s));
}

TEST(HomeCreateDefinitions, flowIDsAreMadeOnlyFromTheirExactRawValues)
{
    // Matching is by the whole string and by case. A capital letter or a trailing space gives no
    // flow at all, not the nearest one, so callers have to handle nullopt.
    EXPECT_EQ(sarn::createFlowID(u"credits"_s), HomeCreateFlowID::Credits);
    EXPECT_EQ(sarn::createFlowID(u"claudeMCP"_s), HomeCreateFlowID::ClaudeMCP);
    EXPECT_EQ(sarn::createFlowID(u"Credits"_s), std::nullopt);
    EXPECT_EQ(sarn::createFlowID(u"skill "_s), std::nullopt);
    // The three IDs for one flow share its raw value as their ending and differ in the part before
    // it, so card, icon and title cannot be mistaken for one another.
    EXPECT_EQ(sarn::createMatchedCardID(HomeCreateFlowID::Skill), u"home-create-card-skill"_s);
    EXPECT_EQ(sarn::createMatchedIconID(HomeCreateFlowID::Skill), u"home-create-icon-skill"_s);
    EXPECT_EQ(sarn::createMatchedTitleID(HomeCreateFlowID::Skill), u"home-create-title-skill"_s);
}

// The data URL and the bare base64 are separate fields with different contents, which lets the
// request test tell which of the two went where. The preview is a null image, as no rule tested
// with this reference needs its pixels.
HomeCreateReferenceAsset pastedReference()
{
    return {u"clipboard-reference.png"_s, u"image/png"_s, u"data:image/png;base64,iVBO"_s,
            u"iVBO"_s, QImage()};
}

TEST(HomeCreateDraftRules, contentIsAPromptThatIsNotBlankOrAReference)
{
    // Two fresh drafts must compare equal, because the submission test further down recognises a
    // reset draft by comparing it with a new one.
    EXPECT_EQ(HomeCreateDraft(), HomeCreateDraft());
    EXPECT_EQ(HomeCreateDraft().assets, SarnAssetState::defaultState());
    EXPECT_EQ(HomeCreateDraft().variantCount, 1);
    struct Row
    {
        const char *name;
        QString prompt;
        bool withReference;
        bool hasContent;
    };
    // The blank row mixes plain spaces, tabs and breaks with U+00A0 and U+2028, so a check that
    // strips just ASCII blanks would wrongly find content there. A reference counts as content
    // whatever the prompt holds.
    const Row rows[] = {
        {"empty", {}, false, false},
        {"spaces, tabs and line breaks", u" \t\n\r\u00A0\u2028 "_s, false, false},
        {"the same with a reference", u" \t\n "_s, true, true},
        {"a reference alone", {}, true, true},
        {"one letter", u"a"_s, false, true},
    };
    // Each row starts from a new draft, so a reference set for one row cannot make the next one
    // pass.
    for (const Row &row : rows) {
        HomeCreateDraft draft;
        draft.prompt = row.prompt;
        if (row.withReference)
            draft.reference = pastedReference();
        EXPECT_EQ(draft.hasContent(), row.hasContent) << row.name;
    }
}

// Covers what a draft turns into when it is sent: first the bounds on the count, then the JSON of
// a draft without a reference, then the two forms in which a reference travels.
TEST(HomeCreateDraftRules, theRequestKeepsThePromptBoundsTheCountAndSendsTheReferenceTwice)
{
    struct Row
    {
        int count;
        int maximum;
        qint64 sent;
    };
    // The count is held between 1 and the maximum when the request is made, whatever the draft
    // stores: 0 of 3 is sent as 1, 7 of 3 as 3, and 2 of 1 as 1.
    for (const Row row : {Row{0, 3, 1}, Row{1, 3, 1}, Row{3, 3, 3}, Row{7, 3, 3}, Row{2, 1, 1}}) {
        HomeCreateDraft draft;
        draft.variantCount = row.count;
        EXPECT_EQ(draft.generateValue(row.maximum).variantCount, row.sent)
            << row.count << " of " << row.maximum;
    }

    HomeCreateDraft draft;
    draft.prompt = u"  a dial \n"_s;
    // The request is read back from its serialized body, where the fields sit under "value". That
    // way the test sees which keys are really written, not just which members are set.
    const QJsonObject plain =
        QJsonDocument::fromJson(
            SarnDesktopCreateGenerationJobRequest{draft.generateValue(3)}.body())
            .object()[u"value"_s]
            .toObject();
    // Blanks at the ends of the prompt are sent as typed. They matter to whether a draft has
    // content, but the text itself is not trimmed.
    EXPECT_EQ(plain[u"prompt"_s].toString(), u"  a dial \n"_s);
    // Without a reference both keys are absent, not present as null. The session assets are still
    // written, with the mode "none".
    EXPECT_FALSE(plain.contains(u"reference"_s));
    EXPECT_FALSE(plain.contains(u"sessionSource"_s));
    EXPECT_EQ(plain[u"sessionAssets"_s].toObject()[u"mode"_s].toString(), u"none"_s);

    draft.reference = pastedReference();
    const SarnDesktopGenerateValue value = draft.generateValue(3);
    // Both optionals are dereferenced below, so a missing one has to stop the test here.
    ASSERT_TRUE(value.reference && value.sessionSource);
    EXPECT_EQ(value.reference->kind, u"image"_s);
    // The reference carries the complete data URL, while the session source carries the bare
    // base64 of the same picture. Swapping them would still give two non-empty strings, which is
    // why each is compared by value.
    EXPECT_EQ(value.reference->data, u"data:image/png;base64,iVBO"_s);
    EXPECT_EQ(value.sessionSource->mode, u"image"_s);
    EXPECT_EQ(value.sessionSource->data, u"iVBO"_s);
    EXPECT_EQ(value.reference->name, value.sessionSource->name);
    EXPECT_EQ(value.reference->mime, value.sessionSource->mime);
}

// Checks both sides of the switch from the compact to the wide form and the limits of the width.
// Expected sizes are listed in the order of the struct's own fields, so a reordered struct needs
// reordered rows.
TEST(HomeCreateLayout, thePromptFlowFollowsItsWidth)
{
    struct Row
    {
        double available;
        HomeCreatePromptFlowSizes sizes;
    };
    // 619 is compact and 620 is wide. Outside 260 to 780 the width is held: 100 gives 260 and 1000
    // gives 780. In the wide form the tile takes 0.285 of the width up to 220, and a gap of 18
    // separates the columns. At 780 the share would be 222.3, so the tile is 220, the prompt 780 -
    // 220 - 18 = 542 and the action 780 - 180 - 18 = 582.
    const Row rows[] = {
        {619, {619, true, 210, 619, 619, 619, 58, 619}},
        {620, {620, false, 220, 620 - 0.285 * 620 - 18, 0.285 * 620, 180, 74, 422}},
        {300, {300, true, 174, 300, 300, 300, 58, 300}},
        {1000, {780, false, 220, 542, 220, 180, 74, 582}},
        {100, {260, true, 168, 260, 260, 260, 58, 260}},
    };
    for (const Row &row : rows) {
        const HomeCreatePromptFlowSizes s = sarn::createPromptFlowSizes(row.available);
        EXPECT_EQ(s.isCompact, row.sizes.isCompact) << row.available;
        EXPECT_DOUBLE_EQ(s.width, row.sizes.width) << row.available;
        // These three can come from multiplying by a fraction, so they are compared with a small
        // tolerance and not bit for bit.
        EXPECT_NEAR(s.fieldHeight, row.sizes.fieldHeight, 1e-9) << row.available;
        EXPECT_NEAR(s.promptWidth, row.sizes.promptWidth, 1e-9) << row.available;
        EXPECT_NEAR(s.tileWidth, row.sizes.tileWidth, 1e-9) << row.available;
        EXPECT_DOUBLE_EQ(s.selectorWidth, row.sizes.selectorWidth) << row.available;
        EXPECT_DOUBLE_EQ(s.controlHeight, row.sizes.controlHeight) << row.available;
        EXPECT_DOUBLE_EQ(s.actionWidth, row.sizes.actionWidth) << row.available;
    }
}

// The height is estimated from the text's length and line breaks at a given width. The third
// argument is true for the Skill text, whose flow is the one with a secondary action.
TEST(HomeCreateLayout, anInstructionCardIsAsHighAsItsTextNeeds)
{
    const QString &mcp =
        HomeCreateFlowDefinition::definition(HomeCreateFlowID::ClaudeMCP).instructionText;
    const QString &skill =
        HomeCreateFlowDefinition::definition(HomeCreateFlowID::Skill).instructionText;
    const HomeCreateInstructionSizes wideMCP = sarn::createInstructionSizes(400, mcp, false);
    // The 400 offered is held to 340, which fits 40 characters a line. The 349 characters would
    // fill 9 lines if they ran on, so the count of 12 shows that breaks within the text cost lines
    // too.
    EXPECT_EQ(wideMCP.width, 340);
    EXPECT_EQ(wideMCP.charactersPerLine, 40);
    EXPECT_EQ(wideMCP.lines, 12);
    EXPECT_EQ(wideMCP.height, 421);
    const HomeCreateInstructionSizes wideSkill = sarn::createInstructionSizes(400, skill, true);
    EXPECT_EQ(wideSkill.lines, 13);
    EXPECT_EQ(wideSkill.height, 476);
    // Less width means more wrapped lines, so both cards grow: from 421 to 478 and from 476 to
    // 571.
    EXPECT_EQ(sarn::createInstructionSizes(200, mcp, false).height, 478);
    EXPECT_EQ(sarn::createInstructionSizes(200, skill, true).height, 571);
    // A single short line still takes 344, just 77 less than twelve lines do, so the height does
    // not shrink in proportion to the text.
    EXPECT_EQ(sarn::createInstructionSizes(400, u"One line."_s, false).height, 344);
}

TEST(HomeCreateLayout, theWorkspaceArrangesItsLandingAndFlowsByWidth)
{
    // 654 is the narrowest width that keeps the cards in a row. One less stacks them, and each
    // card then takes the width less 72: 653 - 72 = 581.
    const HomeCreateLandingSizes row = sarn::createLandingSizes(654, 800);
    EXPECT_FALSE(row.isColumn);
    EXPECT_EQ(row.cardWidth, 194);
    EXPECT_EQ(row.openAreaWidth, 340);
    const HomeCreateLandingSizes column = sarn::createLandingSizes(653, 600);
    EXPECT_TRUE(column.isColumn);
    EXPECT_EQ(column.cardWidth, 581);
    EXPECT_EQ(column.openAreaWidth, 581);
    EXPECT_EQ(column.topSpace, 126);
    EXPECT_EQ(sarn::createLandingSizes(300, 1100).cardWidth, 260);
    // The space on top is 0.14 of the height within limits: 1100 gives 154, while 1400 would give
    // 196 and stops at 184. The 126 for a height of 600 is the lower limit, as the share alone
    // would be 84.
    EXPECT_NEAR(sarn::createLandingSizes(300, 1100).topSpace, 154, 1e-9);
    EXPECT_EQ(sarn::createLandingSizes(300, 1400).topSpace, 184);
    // With a height of just 100 the centre stops at 0 and does not become negative, which would
    // put the area above the top edge.
    EXPECT_EQ(sarn::createLandingSizes(800, 100).openAreaCenterY, 0);

    struct Row
    {
        double width;
        HomeCreateFlowKind kind;
        bool compact;
        double available;
    };
    // Each kind has its own switching width, 946 for prompts and 570 for instructions. The width
    // left for the flow is the whole less 36, held to 260 to 780 for prompts and to at most 340
    // for instructions: 700 gives 664, and 280 gives 260 instead of 244.
    const Row rows[] = {
        {946, HomeCreateFlowKind::Prompt, false, 780},
        {945, HomeCreateFlowKind::Prompt, true, 780},
        {700, HomeCreateFlowKind::Prompt, true, 664},
        {280, HomeCreateFlowKind::Prompt, true, 260},
        {570, HomeCreateFlowKind::Instructions, false, 340},
        {569, HomeCreateFlowKind::Instructions, true, 340},
        {300, HomeCreateFlowKind::Instructions, true, 264},
    };
    for (const Row &r : rows) {
        const HomeCreateFlowScreenSizes s = sarn::createFlowScreenSizes(r.width, r.kind);
        EXPECT_EQ(s.isCompact, r.compact) << r.width;
        EXPECT_EQ(s.availableWidth, r.available) << r.width;
    }
}

TEST(HomeCreateLayout, thePillTheTipsAndTheBubbleKeepTheirBounds)
{
    // The pill is 24 lower than its control but at most 30: 50 gives 26, while 58 and 74 both give
    // 30. Its trailing padding is a fifth of the control's height and at least 10, so a height of
    // 30 gives 10 and not 6.
    EXPECT_EQ(sarn::createCostPillHeight(58), 30);
    EXPECT_EQ(sarn::createCostPillHeight(74), 30);
    EXPECT_EQ(sarn::createCostPillHeight(50), 26);
    EXPECT_NEAR(sarn::createCostPillTrailingPadding(58), 11.6, 1e-9);
    EXPECT_NEAR(sarn::createCostPillTrailingPadding(74), 14.8, 1e-9);
    EXPECT_EQ(sarn::createCostPillTrailingPadding(50), 10);
    EXPECT_EQ(sarn::createCostPillTrailingPadding(30), 10);
    // The prompt's tip is 64 narrower than its field, within 190 to 244: 300 gives 236 and 240 is
    // raised to 190. The tile's tip is 24 narrower than the tile and stops at 220.
    EXPECT_EQ(sarn::createPromptTipWidth(382), 244);
    EXPECT_EQ(sarn::createPromptTipWidth(240), 190);
    EXPECT_EQ(sarn::createPromptTipWidth(300), 236);
    EXPECT_EQ(sarn::createTileTipWidth(202), 178);
    EXPECT_EQ(sarn::createTileTipWidth(230), 206);
    EXPECT_EQ(sarn::createTileTipWidth(244), 220);
    EXPECT_EQ(sarn::createTileTipWidth(400), 220);

    const HomeCreateBubbleGeometry wide = sarn::createBubbleGeometry(244, 80, 9, 15, 20);
    EXPECT_EQ(wide.cornerRadius, 15);
    EXPECT_EQ(wide.pointerWidth, 24);
    // The tip stays clear of the right corner by the radius, half the pointer and 4 more: 15 + 12
    // + 4 = 31.
    EXPECT_EQ(wide.tipX, 244 - 31);
    EXPECT_EQ(sarn::createBubbleGeometry(150, 80, 9, 15, 20).tipX, 150 - 31);
    // The 9 of the pointer comes off the height first, leaving a body of 21. Its corners cannot be
    // rounder than half of that, 10.5, although 15 is asked for.
    EXPECT_EQ(sarn::createBubbleGeometry(244, 30, 9, 15, 20).cornerRadius, 10.5);
    // Too narrow for both corners and the pointer: the leftmost place.
    const HomeCreateBubbleGeometry narrow = sarn::createBubbleGeometry(40, 80, 9, 15, 20);
    EXPECT_NEAR(narrow.tipX, narrow.cornerRadius + narrow.pointerWidth / 2 + 4, 1e-9);
}

TEST(HomeCreateLayout, theVariantCountStaysWithinOneAndTheMaximum)
{
    struct Row
    {
        int value, maximum, shown, minus, plus;
    };
    // A step starts from the shown count, not from the stored one: 0 of 4 shows 1, so plus gives
    // 2, and 7 of 4 shows 4, so minus gives 3. A maximum of zero or less acts as 1, which leaves
    // both steps at 1.
    const Row rows[] = {
        {0, 4, 1, 1, 2}, {7, 4, 4, 3, 4},  {3, 2, 2, 1, 2},
        {5, 0, 1, 1, 1}, {2, -3, 1, 1, 1}, {1, 3, 1, 1, 2},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(sarn::createShownVariantCount(r.value, r.maximum), r.shown) << r.value;
        EXPECT_EQ(sarn::createSteppedVariantCount(r.value, r.maximum, -1), r.minus) << r.value;
        EXPECT_EQ(sarn::createSteppedVariantCount(r.value, r.maximum, +1), r.plus) << r.value;
    }
}

// Every test starts with a model that could submit at once but for its empty draft: a sender is
// there, somebody is signed in and the Credits flow is open. A test then takes away the one
// condition it is about.
class HomeCreateFlowRules : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registered before a spy is made, because QSignalSpy keeps signal arguments as QVariants
        // and needs the type known to hand the value back.
        qRegisterMetaType<SarnDesktopGenerateValue>();
        model.setCanSubmit(true);
        model.setIsSignedIn(true);
        model.setMaxVariantCount(3);
        model.selectFlow(u"credits"_s);
    }

    HomeCreateFlowModel model;
};

// Follows one draft through each way a submission can end. The steps build on each other: the
// prompt set for the signed-out attempt is the one that is sent, fails and is sent again.
TEST_F(HomeCreateFlowRules, aSubmissionAsksOnceAndEndsAsTheSenderSays)
{
    QSignalSpy requests(&model, &HomeCreateFlowModel::submitRequested);
    QSignalSpy sheets(&model, &HomeCreateFlowModel::accountSheetRequested);

    // An empty draft is answered with an error line and leaves the sender alone.
    model.submit();
    EXPECT_EQ(model.errorLine(), u"Add a prompt or reference image first."_s);
    EXPECT_EQ(requests.count(), 0);

    model.setIsSignedIn(false);
    model.setPrompt(u"a clock"_s);
    // Signed out, a draft with content asks for the account sheet instead. The model must not
    // count as submitting here, or the submit after signing in would be ignored.
    model.submit();
    EXPECT_EQ(sheets.count(), 1);
    EXPECT_FALSE(model.isSubmitting());

    model.setIsSignedIn(true);
    model.stepVariantCount(+1);
    model.submit();
    model.submit(); // one at a time
    // Two calls to submit give one request, as the first is still open. Asserted because the spy's
    // first entry is read next.
    ASSERT_EQ(requests.count(), 1);
    EXPECT_TRUE(model.isSubmitting());
    EXPECT_EQ(model.errorLine(), QString());
    const auto value = requests.at(0).at(0).value<SarnDesktopGenerateValue>();
    EXPECT_EQ(value.prompt, u"a clock"_s);
    EXPECT_EQ(value.variantCount, 2);

    // A failure keeps the prompt and the open flow, so the same draft can be sent again without
    // typing it anew.
    model.submissionEnded(HomeCreateSubmissionOutcome::failed(u"No credits left."_s));
    EXPECT_FALSE(model.isSubmitting());
    EXPECT_EQ(model.errorLine(), u"No credits left."_s);
    EXPECT_EQ(model.prompt(), u"a clock"_s);
    EXPECT_EQ(model.selectedFlow(), u"credits"_s);

    model.submit();
    EXPECT_EQ(model.errorLine(), QString());
    // A created job is the outcome that closes the flow and clears the draft, the variant count of
    // 2 included, as the comparison with a new draft shows.
    model.submissionEnded(HomeCreateSubmissionOutcome::jobCreated());
    EXPECT_FALSE(model.isSubmitting());
    EXPECT_EQ(model.selectedFlow(), QString());
    EXPECT_EQ(model.draft(), HomeCreateDraft());
}

TEST_F(HomeCreateFlowRules, withoutASenderNothingIsAsked)
{
    QSignalSpy requests(&model, &HomeCreateFlowModel::submitRequested);
    // Prompt, sign-in and flow are all in order, so the missing sender is the one thing that can
    // hold the request back.
    model.setCanSubmit(false);
    model.setPrompt(u"a clock"_s);
    model.submit();
    EXPECT_EQ(requests.count(), 0);
    EXPECT_FALSE(model.isSubmitting());
}

TEST_F(HomeCreateFlowRules, theCountFollowsTheMaximumAndTheCostFollowsTheCount)
{
    model.stepVariantCount(+1);
    model.stepVariantCount(+1);
    // The third step has no effect: the count starts at 1 and the maximum is 3.
    model.stepVariantCount(+1);
    EXPECT_EQ(model.variantCount(), 3);
    // The cost is 0 until a price for one variant is known. After that it is price times count: 10
    // * 3 = 30.
    EXPECT_EQ(model.creditCost(), 0);
    model.setGenerateCreditCost(10);
    EXPECT_EQ(model.creditCost(), 30);
    // Lowering the maximum pulls the stored count down at once, with no step needed. A maximum of
    // 0 still leaves one variant, and the cost follows to 10.
    model.setMaxVariantCount(2);
    EXPECT_EQ(model.variantCount(), 2);
    model.setMaxVariantCount(0);
    EXPECT_EQ(model.variantCount(), 1);
    EXPECT_EQ(model.creditCost(), 10);
}

TEST_F(HomeCreateFlowRules, theInstructionFlowsAskOnlyForWhatThisRunOffers)
{
    QSignalSpy connector(&model, &HomeCreateFlowModel::connectorRequested);
    QSignalSpy skill(&model, &HomeCreateFlowModel::skillDownloadRequested);
    QSignalSpy sheets(&model, &HomeCreateFlowModel::accountSheetRequested);
    QSignalSpy learn(&model, &HomeCreateFlowModel::learnRequested);
    // Neither action has been enabled yet, so nothing is asked for, not even a sign-in.
    model.performPrimaryAction(u"claudeMCP"_s);
    model.performPrimaryAction(u"skill"_s);
    EXPECT_EQ(connector.count() + skill.count() + sheets.count(), 0);
    model.setCanOpenConnector(true);
    model.setCanDownloadSkill(true);
    model.performPrimaryAction(u"claudeMCP"_s);
    model.performPrimaryAction(u"skill"_s);
    EXPECT_EQ(connector.count(), 1);
    EXPECT_EQ(skill.count(), 1);
    model.setIsSignedIn(false);
    model.performPrimaryAction(u"skill"_s);
    // With the download on offer but nobody signed in, the same action leads to the account sheet.
    EXPECT_EQ(sheets.count(), 1);
    model.performSecondaryAction(u"skill"_s);
    // The Claude flow has no secondary action in the table, so this call adds nothing and the
    // count stays at the one from the Skill flow.
    model.performSecondaryAction(u"claudeMCP"_s);
    EXPECT_EQ(learn.count(), 1);
}

} // namespace homecreatemodel_test
