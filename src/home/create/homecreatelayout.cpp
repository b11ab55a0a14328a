/*
 * Sizes come from plain arithmetic on the width, height or text given: breakpoints choose between
 * stacked and side-by-side arrangements, and clamps keep results in range. The functions hold no
 * state, so equal inputs give equal sizes and the order of calls is free. createFlowScreenSizes
 * caps its availableWidth at 780 or 340, the same upper bounds that createPromptFlowSizes and
 * createInstructionSizes clamp to, so change those limits together.
 */
#include "homecreatelayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace sarn {

HomeCreatePromptFlowSizes createPromptFlowSizes(double availableWidth)
{
    HomeCreatePromptFlowSizes sizes;
    const double w = std::clamp(availableWidth, 260.0, 780.0);
    sizes.width = w;
    sizes.isCompact = w < 620;
    if (sizes.isCompact) {
        sizes.fieldHeight = std::clamp(0.58 * w, 168.0, 210.0);
        sizes.tileWidth = w;
        sizes.promptWidth = w;
        sizes.selectorWidth = w;
        sizes.controlHeight = 58;
        sizes.actionWidth = w;
    } else {
        sizes.fieldHeight = 220;
        // Tile and prompt share the width with a gap of 18: at 780 the tile is 220 (222.3 before
        // the clamp) and the prompt 542.
        sizes.tileWidth = std::clamp(0.285 * w, 176.0, 220.0);
        sizes.promptWidth = std::max(w - sizes.tileWidth - 18, 0.0);
        sizes.selectorWidth = 180;
        sizes.controlHeight = 74;
        sizes.actionWidth = std::max(w - 180 - 18, 0.0);
    }
    return sizes;
}

HomeCreateInstructionSizes createInstructionSizes(double availableWidth,
                                                  const QString &instructionText,
                                                  bool hasSecondaryAction)
{
    HomeCreateInstructionSizes sizes;
    sizes.width = std::clamp(availableWidth, 260.0, 340.0);
    sizes.charactersPerLine = std::max(int(std::max(sizes.width - 56, 1.0) / 7), 24);
    for (const QString &piece : instructionText.split(u'\n')) {
        const int count = int(piece.size());
        // Division rounded up: at 340 wide a line holds (340 - 56) / 7 = 40 characters, so 81
        // characters take 3 lines. A blank piece still counts as one.
        sizes.lines += std::max((count + sizes.charactersPerLine - 1) / sizes.charactersPerLine, 1);
    }
    const double base = hasSecondaryAction ? 229 : 193;
    // With a secondary action, 6 lines come to 343 and are raised to 344, while 7 give 362.
    sizes.height = std::max(std::ceil(19.0 * sizes.lines + base), 344.0);
    return sizes;
}

HomeCreateLandingSizes createLandingSizes(double width, double height)
{
    HomeCreateLandingSizes sizes;
    sizes.isColumn = width < 654;
    if (sizes.isColumn) {
        sizes.cardWidth = std::max(width - 72, 260.0);
        sizes.openAreaWidth = sizes.cardWidth;
    } else {
        sizes.cardWidth = 194;
        sizes.openAreaWidth = 340;
    }
    sizes.topSpace = std::clamp(0.14 * height, 126.0, 184.0);
    sizes.openAreaCenterY = std::max(height - 126, 0.0);
    return sizes;
}

HomeCreateFlowScreenSizes createFlowScreenSizes(double width, HomeCreateFlowKind kind)
{
    HomeCreateFlowScreenSizes sizes;
    const bool isPrompt = kind == HomeCreateFlowKind::Prompt;
    // Separate from the prompt flow's own isCompact: a Prompt width of 800 is compact here but
    // leaves 764, which createPromptFlowSizes still lays out side by side.
    sizes.isCompact = width < (isPrompt ? 946 : 570);
    sizes.padding = sizes.isCompact ? 18 : 34;
    const double reserved = sizes.isCompact ? 0 : 70;
    const double limit = isPrompt ? 780 : 340;
    sizes.availableWidth = std::min(std::max(width - 2 * sizes.padding - reserved, 260.0), limit);
    sizes.backButtonTopPadding = isPrompt ? 0 : 6;
    sizes.topSpace = sizes.isCompact ? 118 : 148;
    sizes.bottomSpace = sizes.isCompact ? 88 : 116;
    return sizes;
}

double createCostPillHeight(double buttonHeight)
{
    return std::clamp(buttonHeight - 28, 26.0, 30.0);
}

double createCostPillTrailingPadding(double buttonHeight)
{
    return std::max(10.0, buttonHeight * 0.2);
}

double createPromptTipWidth(double boxWidth)
{
    return std::clamp(boxWidth - 64, 190.0, 244.0);
}

double createTileTipWidth(double tileWidth)
{
    // The minimum can exceed the tile: a tile of 176 gets a tip of 178.
    return std::min(std::max(tileWidth - 24, 178.0), 220.0);
}

HomeCreateBubbleGeometry createBubbleGeometry(double width, double height, double pointerHeight,
                                              double cornerRadius, double pointerTrailingInset)
{
    HomeCreateBubbleGeometry geometry;
    const double r =
        std::min({cornerRadius, width / 2, std::max(0.0, (height - pointerHeight) / 2)});
    geometry.cornerRadius = r;
    geometry.pointerWidth = std::min(24.0, 0.16 * width);
    const double h = geometry.pointerWidth / 2;
    const double lo = r + h + 4;
    const double hi = width - r - h - 4;
    // In a narrow bubble lo can pass hi, a case std::clamp does not allow, so lo wins: width 40
    // with radius 16 gives lo 23.2, hi 16.8 and tipX 23.2.
    geometry.tipX = std::min(std::max(lo, hi), std::max(lo, width - pointerTrailingInset));
    return geometry;
}

int createShownVariantCount(int value, int maximumValue)
{
    return std::min(std::max(1, maximumValue), std::max(1, value));
}

int createSteppedVariantCount(int value, int maximumValue, int delta)
{
    // Steps start from the shown count, so a stored 9 with a maximum of 4 steps down to 3, not 8.
    // A delta of 0 or more steps up by one.
    const int shown = createShownVariantCount(value, maximumValue);
    if (delta < 0)
        return std::max(shown - 1, 1);
    return std::min(shown + 1, std::max(maximumValue, 1));
}

} // namespace sarn
