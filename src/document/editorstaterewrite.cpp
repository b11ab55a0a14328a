// Rewrites that put the editor's state into a document: the live state before a save, the
// control schema the renderer reports, and a captured preview image.

#include "activeversion.h"
#include "documentrewrite.h"
#include "jsontext.h"
#include "sarndocument.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

using Kind = SarnDocumentReadError::Kind;

void writeLayout(const SarnControlLayout &layout, QJsonObject &root)
{
    if (const auto object = layout.jsonObject()) {
        setInRootAndActiveEntry(root, u"controlLayout"_s, QJsonValue(*object));
        return;
    }
    bool held = root.contains(u"controlLayout");
    if (const auto entry = activeHistoryEntry(root))
        held = held || entry->contains(u"controlLayout");
    if (held)
        setInRootAndActiveEntry(root, u"controlLayout"_s, QJsonValue(QJsonValue::Null));
    else
        setInRootAndActiveEntry(root, u"controlLayout"_s, std::nullopt);
}

void writeSharedState(QJsonObject &root, const SarnDocument::EditorState &state)
{
    if (state.ratio && !state.ratio->trimmed().isEmpty())
        setInRootAndActiveEntry(root, u"ratio"_s, state.ratio->trimmed());
    setInRootAndActiveEntry(root, u"resolution"_s, state.resolution.jsonObject());
    applyControlValuesToCfg(state.controlValues, root);
    writeLayout(state.controlLayout, root);
    writeOverlayState(state.overlays, root);
}

void writeTypographyAndCamera(QJsonObject &root, const SarnDocument::EditorState &state)
{
    if (state.typography && state.typography->isInUse())
        setInRootAndActiveEntry(root, u"typographyUi"_s, state.typography->persistedDictionary());
    if (state.camera && state.camera->capability.isRequested())
        setInRootAndActiveEntry(root, u"webcamUi"_s, state.camera->persistedDictionary());
}

} // namespace

std::optional<QJsonObject> cfgMergingControlValues(const QMap<QString, SarnControlValue> &values,
                                                   const QJsonValue &cfg,
                                                   const QJsonValue &toolSchema)
{
    QJsonObject merged = cfg.isObject() ? cfg.toObject() : QJsonObject();
    QHash<QString, SarnControl> declared;
    for (const SarnControl &control :
         SarnSessionMetadata::parseControls(cfg, toolSchema, SarnAssetState::defaultState()))
        declared.insert(control.key, control);

    bool stored = false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const auto control = declared.constFind(it.key());
        const bool isDeclared = control != declared.constEnd();
        if (isDeclared && (control->isAsset() || control->isButton()))
            continue;
        const bool hadEntry = merged.contains(it.key());
        QJsonObject entry = merged.value(it.key()).toObject();
        if (!hadEntry && isDeclared) {
            entry.insert(u"type"_s, control->type);
            entry.insert(u"label"_s, control->label);
            entry.insert(u"group"_s, control->group);
            if (control->min)
                entry.insert(u"min"_s, *control->min);
            if (control->max)
                entry.insert(u"max"_s, *control->max);
            if (control->step)
                entry.insert(u"step"_s, *control->step);
            if (control->unit)
                entry.insert(u"unit"_s, *control->unit);
            if (!control->options.isEmpty())
                entry.insert(u"options"_s, QJsonArray::fromStringList(control->options));
        }
        entry.insert(u"value"_s, it.value().jsonValue());
        merged.insert(it.key(), entry);
        stored = true;
    }
    if (!stored)
        return std::nullopt;
    return merged;
}

void applyControlValuesToCfg(const QMap<QString, SarnControlValue> &values, QJsonObject &root)
{
    if (values.isEmpty())
        return;
    if (const auto cfg =
            cfgMergingControlValues(values, root.value(u"cfg"), root.value(u"toolSchema")))
        root.insert(u"cfg"_s, *cfg);
    const QJsonValue rootSchema = root.value(u"toolSchema");
    updateActiveHistoryEntry(root, [&](QJsonObject &entry) {
        const QJsonValue schema =
            entry.contains(u"toolSchema") ? entry.value(u"toolSchema") : rootSchema;
        if (const auto cfg = cfgMergingControlValues(values, entry.value(u"cfg"), schema))
            entry.insert(u"cfg"_s, *cfg);
    });
}

void writeOverlayState(const SarnOverlayState &overlays, QJsonObject &root)
{
    setInRootAndActiveEntry(root, u"stage"_s, overlays.stageObject());
    setInRootAndActiveEntry(root, u"postEffects"_s, overlays.postEffectsDocumentValue());
    setInRootAndActiveEntry(root, u"imageOverlays"_s, overlays.imageOverlayObjects());
    setInRootAndActiveEntry(root, u"textOverlays"_s, overlays.textOverlayObjects());
    setInRootAndActiveEntry(root, u"sarnInstances"_s, overlays.sarnInstanceObjects());
    setInRootAndActiveEntry(root, u"overlayLayerOrder"_s,
                            QJsonArray::fromStringList(overlays.overlayLayerOrder()));
}

void removeControlLayoutFromActiveHistoryEntry(QJsonObject &root)
{
    updateActiveHistoryEntry(root, [](QJsonObject &entry) { entry.remove(u"controlLayout"_s); });
}

} // namespace sarn

QByteArray SarnDocument::applyingEditorState(const EditorState &state) const
{
    QJsonObject root = jsonRoot();
    sarn::writeSharedState(root, state);
    if (state.assets) {
        if (!state.assets->isEmpty() && !state.assets->allItemsHaveSource())
            throw SarnDocumentReadError(SarnDocumentReadError::Kind::MissingEmbeddedAssetData);
        sarn::setInRootAndActiveEntry(root, u"assets"_s, state.assets->jsonObject());
    }
    sarn::writeTypographyAndCamera(root, state);
    return sarn::writeDocumentText(root);
}

QByteArray SarnDocument::applyingEditorStateWithoutAssets(const EditorState &state) const
{
    QJsonObject root = jsonRoot();
    sarn::writeSharedState(root, state);
    root.remove(u"assets"_s);
    if (auto entries = SarnSessionMetadata::historyEntries(root)) {
        for (qsizetype i = 0; i < entries->size(); ++i) {
            QJsonObject entry = entries->at(i).toObject();
            entry.remove(u"assets"_s);
            entries->replace(i, entry);
        }
        root.insert(u"history"_s, *entries);
    }
    sarn::writeTypographyAndCamera(root, state);
    return sarn::writeDocumentText(root);
}

SarnDocument SarnDocument::replacingToolSchema(const QJsonObject &cfg,
                                               const std::optional<QJsonObject> &toolSchema) const
{
    const bool cfgUsable = !cfg.isEmpty() && sarn::isWritableJson(cfg);
    const bool schemaUsable = toolSchema && sarn::isWritableJson(*toolSchema);
    if (!cfgUsable && !schemaUsable)
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot);
    QJsonObject root = jsonRoot();
    if (cfgUsable)
        sarn::setInRootAndActiveEntry(root, u"cfg"_s, cfg);
    if (schemaUsable)
        sarn::setInRootAndActiveEntry(root, u"toolSchema"_s, *toolSchema);
    return withText(sarn::writeDocumentText(root));
}

SarnDocument SarnDocument::replacingThumbnail(const QString &dataURL) const
{
    if (!sarn::isPreviewImageDataURL(dataURL))
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot);
    QJsonObject root = jsonRoot();
    root.insert(u"thumbnail"_s, dataURL);
    root.insert(u"previewDataUrl"_s, dataURL);
    sarn::updateActiveHistoryEntry(
        root, [&](QJsonObject &entry) { entry.insert(u"thumbnail"_s, dataURL); });
    return withText(sarn::writeDocumentText(root));
}
