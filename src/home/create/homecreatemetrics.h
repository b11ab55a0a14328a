// The create page's size rules for its QML views, as maps of the rule's fields.
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class HomeCreateMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // width, isCompact, fieldHeight, promptWidth, tileWidth, selectorWidth, controlHeight,
    // actionWidth.
    Q_INVOKABLE QVariantMap promptFlow(double availableWidth) const;
    // width, height.
    Q_INVOKABLE QVariantMap instructionCard(double availableWidth, const QString &flowID) const;
    // isColumn, cardWidth, openAreaWidth, topSpace, openAreaCenterY.
    Q_INVOKABLE QVariantMap landing(double width, double height) const;
    // isCompact, padding, availableWidth, backButtonTopPadding, topSpace, bottomSpace.
    Q_INVOKABLE QVariantMap flowScreen(double width, bool isPrompt) const;
    Q_INVOKABLE double costPillHeight(double buttonHeight) const;
    Q_INVOKABLE double costPillTrailingPadding(double buttonHeight) const;
    Q_INVOKABLE double promptTipWidth(double boxWidth) const;
    Q_INVOKABLE double tileTipWidth(double tileWidth) const;
    // cornerRadius, pointerWidth, tipX.
    Q_INVOKABLE QVariantMap bubble(double width, double height, double pointerHeight,
                                   double cornerRadius, double pointerTrailingInset) const;
    Q_INVOKABLE int shownVariantCount(int value, int maximumValue) const;
};
