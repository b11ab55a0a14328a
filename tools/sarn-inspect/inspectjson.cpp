#include "inspectjson.h"

#include <document/controllayout.h>
#include <document/jsonvalues.h>
#include <document/renderresolution.h>
#include <document/stagebackground.h>

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace sarn::inspect {

namespace {

QJsonValue optionalJson(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonObject labelsJson(const QMap<QString, QString> &labels)
{
    QJsonObject object;
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

QJsonObject documentJson(const QJsonObject &root)
{
    // Until the session reader settles a document's ratio, the root's own "ratio" stands in.
    const QString ratio =
        normalizedAspectRatio(jsonStringValue(root.value(u"ratio")).value_or(QString()));
    const SarnRenderResolution resolution = SarnRenderResolution::fromObject(
        root.value(u"resolution"), SarnRenderResolution::defaultValue(), ratio);
    return {
        {u"resolution"_s, resolutionJson(resolution)},
        {u"renderSettings"_s, renderSettingsJson(SarnRenderSettings(resolution))},
        {u"controlLayout"_s,
         controlLayoutJson(SarnControlLayout::fromObject(root.value(u"controlLayout")))},
        {u"stageBackground"_s,
         stageBackgroundJson(SarnStageBackgroundState::fromStage(root.value(u"stage")))},
    };
}

QJsonObject resolutionJson(const SarnRenderResolution &resolution)
{
    return {
        {u"mode"_s, SarnRenderResolution::modeWireName(resolution.mode)},
        {u"width"_s, resolution.width},
        {u"height"_s, resolution.height},
        {u"aspectLocked"_s, resolution.aspectLocked},
        {u"previousRatio"_s, resolution.previousRatio},
    };
}

QJsonObject renderSettingsJson(const SarnRenderSettings &settings)
{
    QJsonValue outputSize(QJsonValue::Null);
    if (settings.outputSize) {
        outputSize = QJsonObject{{u"width"_s, settings.outputSize->width},
                                 {u"height"_s, settings.outputSize->height}};
    }
    return {
        {u"mode"_s, SarnRenderResolution::modeWireName(settings.mode)},
        {u"outputSize"_s, outputSize},
        {u"devicePixelRatioOverride"_s, optionalJson(settings.devicePixelRatioOverride)},
    };
}

QJsonObject controlLayoutJson(const SarnControlLayout &layout)
{
    QJsonObject itemOrder;
    for (auto it = layout.itemOrder.constBegin(); it != layout.itemOrder.constEnd(); ++it)
        itemOrder.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return {
        {u"cardOrder"_s, QJsonArray::fromStringList(layout.cardOrder)},
        {u"groupOrder"_s, QJsonArray::fromStringList(layout.groupOrder)},
        {u"itemOrder"_s, itemOrder},
        {u"hiddenCards"_s, QJsonArray::fromStringList(layout.hiddenCards)},
        {u"shownCards"_s, QJsonArray::fromStringList(layout.shownCards)},
        {u"hiddenGroups"_s, QJsonArray::fromStringList(layout.hiddenGroups)},
        {u"shownGroups"_s, QJsonArray::fromStringList(layout.shownGroups)},
        {u"hiddenItems"_s, QJsonArray::fromStringList(layout.hiddenItems)},
        {u"cardLabels"_s, labelsJson(layout.cardLabels)},
        {u"groupLabels"_s, labelsJson(layout.groupLabels)},
        {u"itemLabels"_s, labelsJson(layout.itemLabels)},
    };
}

QJsonObject stageBackgroundJson(const SarnStageBackgroundState &background)
{
    return {
        {u"transparent"_s, background.transparent},
        {u"color"_s, background.color},
        {u"opacity"_s, background.opacity},
        {u"source"_s, background.source},
    };
}

} // namespace sarn::inspect
