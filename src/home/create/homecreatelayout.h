// The create page's size rules, from the width its container offers: the prompt flow's fields
// and controls, the instruction card's height from its text, the workspace's arrangement, and
// the small geometry of the cost pill, the help bubble and the variant count.
#pragma once

#include "homecreatedefinitions.h"

#include <QString>

struct HomeCreatePromptFlowSizes
{
    double width = 0;       // the flow's fixed width W
    bool isCompact = false; // fields and controls stacked
    double fieldHeight = 0; // the prompt box and the tile
    double promptWidth = 0;
    double tileWidth = 0;
    double selectorWidth = 0;
    double controlHeight = 0; // the step selector and the action button
    double actionWidth = 0;

    bool operator==(const HomeCreatePromptFlowSizes &) const = default;
};

struct HomeCreateInstructionSizes
{
    double width = 0;
    int charactersPerLine = 0;
    int lines = 0;
    double height = 0;

    bool operator==(const HomeCreateInstructionSizes &) const = default;
};

struct HomeCreateLandingSizes
{
    bool isColumn = false;
    double cardWidth = 0;
    double openAreaWidth = 0;
    double topSpace = 0;        // the column's clear space above the cards
    double openAreaCenterY = 0; // the row's open area

    bool operator==(const HomeCreateLandingSizes &) const = default;
};

struct HomeCreateFlowScreenSizes
{
    bool isCompact = false;
    double padding = 0;
    double availableWidth = 0;
    double backButtonTopPadding = 0;
    double topSpace = 0;
    double bottomSpace = 0;

    bool operator==(const HomeCreateFlowScreenSizes &) const = default;
};

struct HomeCreateBubbleGeometry
{
    double cornerRadius = 0;
    double pointerWidth = 0;
    double tipX = 0; // from the bubble's left edge

    bool operator==(const HomeCreateBubbleGeometry &) const = default;
};

namespace sarn {

HomeCreatePromptFlowSizes createPromptFlowSizes(double availableWidth);
HomeCreateInstructionSizes createInstructionSizes(double availableWidth,
                                                  const QString &instructionText,
                                                  bool hasSecondaryAction);
HomeCreateLandingSizes createLandingSizes(double width, double height);
HomeCreateFlowScreenSizes createFlowScreenSizes(double width, HomeCreateFlowKind kind);

// The red action button's cost pill: its height and its trailing padding.
double createCostPillHeight(double buttonHeight);
double createCostPillTrailingPadding(double buttonHeight);
// The help bubbles of the prompt box and of the reference tile.
double createPromptTipWidth(double boxWidth);
double createTileTipWidth(double tileWidth);
HomeCreateBubbleGeometry createBubbleGeometry(double width, double height, double pointerHeight,
                                              double cornerRadius, double pointerTrailingInset);

// The variant count shown, and what a step writes (delta -1 or +1).
int createShownVariantCount(int value, int maximumValue);
int createSteppedVariantCount(int value, int maximumValue, int delta);

} // namespace sarn
