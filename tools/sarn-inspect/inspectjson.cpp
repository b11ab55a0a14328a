/*
 * Turns the document model's records into JSON, each function building a new object from a record
 * it only reads. documentJson is the outermost: it calls sessionJson, which in turn calls the
 * functions for the resolution, webcam capability, typography, overlays, controls and control
 * layout. Small helpers take care of optionals, label maps and control values. No state is kept
 * between calls, so any of the public functions can also be used alone on its own record.
 */
#include "inspectjson.h"

#include <document/sarndocument.h>

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace sarn::inspect {

namespace {

// An absent value becomes JSON null, so its key is still printed. The test is for presence, not
// truth: an optional holding 0, false or empty text prints that value. T has to be a type
// QJsonValue can be built from.
template<typename T>
QJsonValue optionalJson(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// An empty map gives an empty object, not null.
QJsonObject labelsJson(const QMap<QString, QString> &labels)
{
    QJsonObject object;
    for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// The switch has no default, so a compiler that checks enumerations can point out a kind added
// later. The empty text after it is reached only by a value outside the listed kinds.
QString valueKindName(SarnControlValue::Kind kind)
{
    switch (kind) {
    case SarnControlValue::Kind::Bool:
        return u"bool"_s;
    case SarnControlValue::Kind::Number:
        return u"number"_s;
    case SarnControlValue::Kind::Text:
        return u"text"_s;
    }
    return QString();
}

// Shows one value in several forms side by side: its JSON value, the text for display and the
// JavaScript literal. The kind is spelled out so that a reader need not infer it from the JSON
// type.
QJsonValue controlValueJson(const SarnControlValue &value)
{
    return QJsonObject{{u"kind"_s, valueKindName(value.kind())},
                       {u"value"_s, value.jsonValue()},
                       {u"displayText"_s, value.displayText()},
                       {u"javaScriptLiteral"_s, value.javaScriptLiteral()}};
}

// The row styles the sidebar picks from.
QJsonArray controlKinds(const SarnControl &control)
{
    // The predicates are asked independently and each one that holds adds its name, in the order
    // of the table. The result can therefore be empty or hold several names; a new predicate needs
    // a row here to be printed.
    QJsonArray kinds;
    const std::pair<bool, QString> predicates[] = {
        {control.isSlider(), u"slider"_s}, {control.isToggle(), u"toggle"_s},
        {control.isColor(), u"color"_s},   {control.isSelect(), u"select"_s},
        {control.isAsset(), u"asset"_s},   {control.isButton(), u"button"_s},
    };
    for (const auto &[holds, name] : predicates) {
        if (holds)
            kinds.append(name);
    }
    return kinds;
}

} // namespace

// The render settings and the webcam state are not fields of the document: they are built here
// from the session's resolution and webcam records. The output thus shows both the stored records,
// under session, and what the model derives from them.
QJsonObject documentJson(const SarnDocument &document)
{
    return {
        {u"displayName"_s, document.displayName},
        {u"displayTitle"_s, document.displayTitle()},
        {u"source"_s, document.source.wireName()},
        {u"session"_s, sessionJson(document.session)},
        {u"renderSettings"_s, renderSettingsJson(SarnRenderSettings(document.session.resolution))},
        {u"webcamState"_s, webcamStateJson(SarnWebcamState(document.session.webcam))},
    };
}

QJsonObject sessionJson(const SarnSessionMetadata &session)
{
    QJsonArray versions;
    for (const SarnHistoryVersion &version : session.historyVersions) {
        // title is the stored field and displayTitle what the version computes for show, so a
        // difference between the two is visible in the output.
        versions.append(QJsonObject{{u"id"_s, version.id},
                                    {u"title"_s, version.title},
                                    {u"displayTitle"_s, version.displayTitle()},
                                    {u"time"_s, version.time},
                                    {u"versionNumber"_s, version.versionNumber},
                                    {u"isActive"_s, version.isActive},
                                    {u"thumbnail"_s, optionalJson(version.thumbnail)}});
    }
    QJsonArray controls;
    for (const SarnControl &control : session.controls)
        controls.append(controlJson(control));
    // The active version's ID is null when the session has none. It is printed independently of
    // each version's isActive flag; nothing here reconciles the two.
    return {
        {u"fileBaseName"_s, session.fileBaseName},
        {u"ratio"_s, session.ratio},
        {u"resolution"_s, resolutionJson(session.resolution)},
        {u"aspectRatio"_s, session.aspectRatio},
        {u"historyVersions"_s, versions},
        {u"activeHistoryVersionID"_s, optionalJson(session.activeHistoryVersionID)},
        {u"assets"_s, session.assets.jsonObject()},
        {u"webcam"_s, webcamCapabilityJson(session.webcam)},
        {u"typography"_s, typographyJson(session.typography)},
        {u"overlays"_s, overlaysJson(session.overlays)},
        {u"controls"_s, controls},
        {u"controlLayout"_s, controlLayoutJson(session.controlLayout)},
    };
}

// The mode goes through the same modeWireName as in renderSettingsJson, so both records spell a
// mode alike.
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
    // Stays null unless the settings hold a size. A size of 1920 by 1080 gives {"width": 1920,
    // "height": 1080}, so a reader has a single value to test and never meets a width without a
    // height.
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
    // Each key keeps its own list, and the order inside a list is preserved: b, a stays b, a. The
    // keys themselves come out sorted, as QJsonObject keeps them, so only the arrays carry an
    // order.
    QJsonObject itemOrder;
    for (auto it = layout.itemOrder.constBegin(); it != layout.itemOrder.constEnd(); ++it)
        itemOrder.insert(it.key(), QJsonArray::fromStringList(it.value()));
    // Hidden and shown names are separate lists and are not merged, so a name in neither can be
    // told from a name in one of them.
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

// type is the control's stored text, while kinds comes from its predicates, so the output shows
// how a type was understood. Limits that are absent print as null, which keeps a minimum of 0
// distinct from no minimum.
QJsonObject controlJson(const SarnControl &control)
{
    QJsonArray items;
    for (const SarnAssetItem &item : control.assetItems)
        items.append(item.jsonObject());
    return {
        {u"key"_s, control.key},
        {u"label"_s, control.label},
        {u"type"_s, control.type},
        {u"group"_s, control.group},
        {u"value"_s, controlValueJson(control.value)},
        {u"min"_s, optionalJson(control.min)},
        {u"max"_s, optionalJson(control.max)},
        {u"step"_s, optionalJson(control.step)},
        {u"unit"_s, optionalJson(control.unit)},
        {u"options"_s, QJsonArray::fromStringList(control.options)},
        {u"assetKind"_s, optionalJson(control.assetKind)},
        {u"assetRole"_s, optionalJson(control.assetRole)},
        {u"assetAccept"_s, QJsonArray::fromStringList(control.assetAccept)},
        {u"assetMaxItems"_s, optionalJson(control.assetMaxItems)},
        {u"preserveTransparency"_s, optionalJson(control.preserveTransparency)},
        {u"action"_s, optionalJson(control.action)},
        {u"assetItems"_s, items},
        {u"kinds"_s, controlKinds(control)},
    };
}

QJsonObject typographyJson(const SarnTypographyState &typography)
{
    // Starts from the record's own dictionary and adds two computed entries. insert replaces a
    // value already under the same key, so these two would win over dictionary entries of the same
    // name.
    QJsonObject object = typography.dictionary();
    object.insert(u"isInUse"_s, typography.isInUse());
    object.insert(u"rendererJSON"_s, typography.rendererJSON());
    return object;
}

// Holds the webcam's initial settings; the current ones, such as enabled and active, are printed
// by webcamStateJson from the state record.
QJsonObject webcamCapabilityJson(const SarnWebcamCapability &capability)
{
    return {
        {u"required"_s, capability.required},
        {u"features"_s, QJsonArray::fromStringList(capability.features)},
        {u"hint"_s, capability.hint},
        {u"preferredFacingMode"_s, capability.preferredFacingMode},
        {u"initialEnabled"_s, capability.initialEnabled},
        {u"initialActive"_s, capability.initialActive},
        {u"initialCanvasFeedVisible"_s, capability.initialCanvasFeedVisible},
    };
}

// The persisted dictionary is nested under its own key instead of merged, so its entries cannot
// overwrite the live fields beside it.
QJsonObject webcamStateJson(const SarnWebcamState &state)
{
    return {
        {u"permission"_s, state.permission},
        {u"enabled"_s, state.enabled},
        {u"active"_s, state.active},
        {u"busy"_s, state.busy},
        {u"facingMode"_s, state.facingMode},
        {u"trackingStatus"_s, state.trackingStatus},
        {u"trackingMessage"_s, state.trackingMessage},
        {u"trackingError"_s, state.trackingError},
        {u"canvasFeedVisible"_s, state.canvasFeedVisible},
        {u"persistedDictionary"_s, state.persistedDictionary()},
    };
}

// Only the stage background is taken apart field by field. The members ending in JSON go in just
// as the overlay state returns them, with no parsing or reshaping here.
QJsonObject overlaysJson(const SarnOverlayState &overlays)
{
    return {
        {u"stageBackground"_s, stageBackgroundJson(overlays.stageBackground())},
        {u"postEffectsJSON"_s, overlays.postEffectsJSON()},
        {u"imageOverlaysJSON"_s, overlays.imageOverlaysJSON()},
        {u"textOverlaysJSON"_s, overlays.textOverlaysJSON()},
        {u"sarnInstancesJSON"_s, overlays.sarnInstancesJSON()},
        {u"overlayLayerOrder"_s, QJsonArray::fromStringList(overlays.overlayLayerOrder())},
        {u"rendererJSON"_s, overlays.rendererJSON()},
    };
}

// The color and opacity are printed even when transparent is set, so the stored values remain
// visible.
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
