/*
 * Hands the layout rules to QML: each method calls one sarn function and returns its number, or
 * copies the fields of its result into a map. No sizes are computed or kept here, so a view has to
 * call again when its inputs change. Only the instruction card needs a lookup first, to turn a
 * flow's ID into the text that is measured.
 */
#include "homecreatemetrics.h"

#include "homecreatelayout.h"

using namespace Qt::Literals::StringLiterals;

QVariantMap HomeCreateMetrics::promptFlow(double availableWidth) const
{
    const HomeCreatePromptFlowSizes s = sarn::createPromptFlowSizes(availableWidth);
    // The keys are plain strings that views read by name, so renaming one breaks its readers
    // without a compile error.
    return {{u"width"_s, s.width},
            {u"isCompact"_s, s.isCompact},
            {u"fieldHeight"_s, s.fieldHeight},
            {u"promptWidth"_s, s.promptWidth},
            {u"tileWidth"_s, s.tileWidth},
            {u"selectorWidth"_s, s.selectorWidth},
            {u"controlHeight"_s, s.controlHeight},
            {u"actionWidth"_s, s.actionWidth}};
}

QVariantMap HomeCreateMetrics::instructionCard(double availableWidth, const QString &flowID) const
{
    // An ID that createFlowID does not recognise falls back to one fixed flow, so the card still
    // gets a size.
    const HomeCreateFlowDefinition &row = HomeCreateFlowDefinition::definition(
        sarn::createFlowID(flowID).value_or(HomeCreateFlowID::ClaudeMCP));
    // The secondary action counts only by its presence: having a title adds 36 to the base height.
    const HomeCreateInstructionSizes s = sarn::createInstructionSizes(
        availableWidth, row.instructionText, row.secondaryActionTitle.has_value());
    // The line estimate stays in C++; only the resulting size goes out.
    return {{u"width"_s, s.width}, {u"height"_s, s.height}};
}

QVariantMap HomeCreateMetrics::landing(double width, double height) const
{
    const HomeCreateLandingSizes s = sarn::createLandingSizes(width, height);
    return {{u"isColumn"_s, s.isColumn},
            {u"cardWidth"_s, s.cardWidth},
            {u"openAreaWidth"_s, s.openAreaWidth},
            {u"topSpace"_s, s.topSpace},
            {u"openAreaCenterY"_s, s.openAreaCenterY}};
}

QVariantMap HomeCreateMetrics::flowScreen(double width, bool isPrompt) const
{
    // QML passes a bool in place of the enum, and false selects the narrower Instructions limits.
    const HomeCreateFlowScreenSizes s = sarn::createFlowScreenSizes(
        width, isPrompt ? HomeCreateFlowKind::Prompt : HomeCreateFlowKind::Instructions);
    return {{u"isCompact"_s, s.isCompact},
            {u"padding"_s, s.padding},
            {u"availableWidth"_s, s.availableWidth},
            {u"backButtonTopPadding"_s, s.backButtonTopPadding},
            {u"topSpace"_s, s.topSpace},
            {u"bottomSpace"_s, s.bottomSpace}};
}

double HomeCreateMetrics::costPillHeight(double buttonHeight) const
{
    return sarn::createCostPillHeight(buttonHeight);
}

double HomeCreateMetrics::costPillTrailingPadding(double buttonHeight) const
{
    return sarn::createCostPillTrailingPadding(buttonHeight);
}

double HomeCreateMetrics::promptTipWidth(double boxWidth) const
{
    return sarn::createPromptTipWidth(boxWidth);
}

double HomeCreateMetrics::tileTipWidth(double tileWidth) const
{
    return sarn::createTileTipWidth(tileWidth);
}

QVariantMap HomeCreateMetrics::bubble(double width, double height, double pointerHeight,
                                      double cornerRadius, double pointerTrailingInset) const
{
    const HomeCreateBubbleGeometry g = sarn::createBubbleGeometry(
        width, height, pointerHeight, cornerRadius, pointerTrailingInset);
    return {{u"cornerRadius"_s, g.cornerRadius},
            {u"pointerWidth"_s, g.pointerWidth},
            {u"tipX"_s, g.tipX}};
}

int HomeCreateMetrics::shownVariantCount(int value, int maximumValue) const
{
    // The result is at least 1, even for a maximum of 0.
    return sarn::createShownVariantCount(value, maximumValue);
}
