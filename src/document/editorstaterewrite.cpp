// Rewrites that put the editor's state into a document: the live state before a save, the
// control schema the renderer reports, and a captured preview image.

#include "editorstaterewrite.h"

#include "activeversion.h"
#include "controlsreader.h"
#include "documentrewrite.h"
#include "jsontext.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

using Kind = SarnDocumentReadError::Kind;

// Stores the layout if there is one. If not, null is stored when the root or the active entry
// already holds the key, and no key when neither does. With the key in the entry alone, both
// places get null.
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

} // namespace

void writeSharedState(QJsonObject &root, const SarnDocument::EditorState &state)
{
    // An absent or blank ratio leaves the stored one as it is.
    if (state.ratio && !state.ratio->trimmed().isEmpty())
        setInRootAndActiveEntry(root, u"ratio"_s, state.ratio->trimmed());
    setInRootAndActiveEntry(root, u"resolution"_s, state.resolution.jsonObject());
    // Not set through setInRootAndActiveEntry like its neighbours: the root and the entry each
    // merge the values into their own "cfg".
    applyControlValuesToCfg(state.controlValues, root);
    writeLayout(state.controlLayout, root);
    writeOverlayState(state.overlays, root);
}

void writeTypographyAndCamera(QJsonObject &root, const SarnDocument::EditorState &state)
{
    // Typography that is not in use is not removed: a "typographyUi" already stored stays as it
    // is. The camera below follows the same rule.
    if (state.typography && state.typography->isInUse())
        setInRootAndActiveEntry(root, u"typographyUi"_s, state.typography->persistedDictionary());
    if (state.camera && state.camera->capability.isRequested())
        setInRootAndActiveEntry(root, u"webcamUi"_s, state.camera->persistedDictionary());
}

std::optional<QJsonObject> cfgMergingControlValues(const QMap<QString, SarnControlValue> &values,
                                                   const QJsonValue &cfg,
                                                   const QJsonValue &toolSchema)
{
    QJsonObject merged = cfg.isObject() ? cfg.toObject() : QJsonObject();
    QHash<QString, SarnControl> declared;
    // The controls are parsed for their declarations alone; the values written come from the map.
    for (const SarnControl &control :
         sarn::parseControls(cfg, toolSchema, SarnAssetState::defaultState()))
        declared.insert(control.key, control);

    bool stored = false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const auto control = declared.constFind(it.key());
        const bool isDeclared = control != declared.constEnd();
        // Skipping before stored is set means that a map of nothing but buttons and assets gives
        // no cfg at all.
        if (isDeclared && (control->isAsset() || control->isButton()))
            continue;
        // Must be asked before the insert below. An entry that is no object still counts as
        // present: a plain 5 under the key becomes {"value": 7}, without a declaration.
        const bool hadEntry = merged.contains(it.key());
        QJsonObject entry = merged.value(it.key()).toObject();
        // An entry object already there keeps its own type, label and limits; a new key that no
        // control declares holds "value" alone.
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
    // Absent rather than an unchanged copy, so that applyControlValuesToCfg leaves "cfg" alone and
    // adds no empty one.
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
        // The entry's own schema wins whenever its key is present, even as null; the root's stands
        // in for a missing key.
        const QJsonValue schema =
            entry.contains(u"toolSchema") ? entry.value(u"toolSchema") : rootSchema;
        if (const auto cfg = cfgMergingControlValues(values, entry.value(u"cfg"), schema))
            entry.insert(u"cfg"_s, *cfg);
    });
}

void writeOverlayState(const SarnOverlayState &overlays, QJsonObject &root)
{
    // Each call replaces the stored value whole, in both places, and merges nothing with what was
    // there.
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
    // The root keeps its "controlLayout"; an entry without the key stays the same.
    updateActiveHistoryEntry(root, [](QJsonObject &entry) { entry.remove(u"controlLayout"_s); });
}

} // namespace sarn
