#include "assetedits.h"

#include "assetloader.h"

#include <QMimeDatabase>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

void appendGlobs(QStringList &globs, const QMimeType &type)
{
    for (const QString &glob : type.globPatterns()) {
        if (!globs.contains(glob))
            globs.append(glob);
    }
}

// Every type the database knows under one top-level media type ("image/", "video/", …),
// subclasses included, so the panel offers what the loader takes for that kind.
QStringList globsConformingTo(QStringView prefix)
{
    QList<QMimeType> types = QMimeDatabase().allMimeTypes();
    std::sort(types.begin(), types.end(),
              [](const QMimeType &a, const QMimeType &b) { return a.name() < b.name(); });
    QStringList globs;
    for (const QMimeType &type : std::as_const(types)) {
        if (sarn::mimeTypeConformsTo(type, prefix))
            appendGlobs(globs, type);
    }
    return globs;
}

// The globs of the type of an extension; fallback when the database knows none.
QStringList extensionGlobs(const QString &extension, const QStringList &fallback)
{
    const std::optional<QMimeType> type = sarn::assetTypeForFileName(u"file."_s + extension);
    if (!type || type->globPatterns().isEmpty())
        return fallback;
    QStringList globs;
    appendGlobs(globs, *type);
    return globs;
}

QString nameFilter(const QString &label, const QStringList &globs)
{
    return label + u" ("_s + globs.join(u' ') + u")"_s;
}

// A control's kind wins, then the field's as stored.
QString fieldKind(const std::optional<SarnControl> &control,
                  const std::optional<SarnAssetFieldState> &field, const QString &fallback)
{
    if (control && control->assetKind)
        return *control->assetKind;
    return field ? field->kind : fallback;
}

std::optional<QString> fieldLabel(const std::optional<SarnControl> &control,
                                  const std::optional<SarnAssetFieldState> &field)
{
    if (control)
        return control->label;
    return field ? field->label : std::nullopt;
}

std::optional<QString> fieldRole(const std::optional<SarnControl> &control,
                                 const std::optional<SarnAssetFieldState> &field)
{
    if (control && control->assetRole)
        return control->assetRole;
    return field ? field->role : std::nullopt;
}

std::optional<SarnAssetFieldState> fieldOf(const SarnAssetState &state, const QString &key)
{
    const auto found = state.fields.constFind(sarn::assetFieldKeyOf(state, key));
    if (found == state.fields.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace

namespace sarn {

SarnAssetControlTarget assetControlTarget(const SarnControl &control)
{
    SarnAssetControlTarget target;
    target.kind = control.assetKind.value_or(QString()).trimmed().toLower();
    if (target.kind.isEmpty())
        target.kind = u"image"_s;
    target.isSet = target.kind == u"image-set" || target.kind == u"multi-image";
    const qint64 fallback = target.isSet ? assetlimits::globalImageSetCount : 1;
    target.limit = std::max<qint64>(control.assetMaxItems.value_or(fallback), 1);
    target.mode = assetModeFromControlAssetKind(target.kind, target.limit);
    return target;
}

QStringList assetModeNameFilters(SarnAssetMode mode)
{
    switch (mode) {
    case SarnAssetMode::None:
        break;
    case SarnAssetMode::SingleImage:
    case SarnAssetMode::MultiImage:
        return {nameFilter(u"Images"_s, globsConformingTo(u"image/"))};
    case SarnAssetMode::Svg:
        return {nameFilter(u"SVG"_s, extensionGlobs(u"svg"_s, globsConformingTo(u"image/")))};
    case SarnAssetMode::Model3d: {
        QStringList globs = extensionGlobs(u"glb"_s, {u"*"_s});
        for (const QString &glob : extensionGlobs(u"gltf"_s, {u"*"_s})) {
            if (!globs.contains(glob))
                globs.append(glob);
        }
        return {nameFilter(u"3D models"_s, globs)};
    }
    case SarnAssetMode::Video:
        return {nameFilter(u"Videos"_s, globsConformingTo(u"video/"))};
    case SarnAssetMode::Audio:
        return {nameFilter(u"Audio"_s, globsConformingTo(u"audio/"))};
    }
    return {nameFilter(u"All files"_s, {u"*"_s})};
}

QStringList controlAcceptedMimeTypes(const SarnControl &control)
{
    const QMimeDatabase database;
    QStringList names;
    for (const QString &raw : control.assetAccept) {
        const QString entry = raw.trimmed().toLower();
        if (entry.isEmpty())
            continue;
        std::optional<QMimeType> type;
        if (entry.contains(u'/') && !entry.startsWith(u'.')) {
            const QMimeType named = database.mimeTypeForName(entry);
            if (named.isValid() && !named.isDefault() && !named.name().startsWith(u"inode/"_s))
                type = named;
        } else {
            type =
                assetTypeForFileName(u"file."_s + (entry.startsWith(u'.') ? entry.mid(1) : entry));
        }
        if (type && !names.contains(type->name()))
            names.append(type->name());
    }
    return names;
}

QStringList controlAssetNameFilters(const SarnControl &control, SarnAssetMode mode)
{
    const QMimeDatabase database;
    QStringList globs;
    for (const QString &name : controlAcceptedMimeTypes(control))
        appendGlobs(globs, database.mimeTypeForName(name));
    if (globs.isEmpty())
        return assetModeNameFilters(mode);
    return {nameFilter(u"Accepted files"_s, globs)};
}

QString controlAssetPickerMessage(const SarnControl &control)
{
    return u"Choose "_s + control.label + u" asset."_s;
}

SarnAssetState documentAssetsLoaded(const SarnAssetState &state, SarnAssetMode mode,
                                    const QList<SarnAssetItem> &items, bool append)
{
    const QList<SarnAssetItem> all = append ? state.items + items : items;
    const QString name = assetModeRawValue(adjustedAssetMode(mode, all));
    return SarnAssetState(name, name, state.revision + 1, all);
}

SarnAssetFieldEdit controlAssetsLoaded(const SarnAssetState &state, const SarnControl &control,
                                       SarnAssetMode mode, qint64 limit,
                                       const QList<SarnAssetItem> &items, bool append)
{
    const QString key = assetFieldKeyOf(state, control.key);
    const std::optional<SarnAssetFieldState> field = fieldOf(state, key);
    const QList<SarnAssetItem> all = append && field ? field->items + items : items;
    // The newest items win: the oldest are dropped first.
    const qsizetype keep = qsizetype(std::max<qint64>(limit, 1));
    QList<SarnAssetItem> kept;
    for (qsizetype index = std::max<qsizetype>(all.size() - keep, 0); index < all.size(); ++index)
        kept.append(all.at(index).withFieldKey(key));

    const QString kind =
        fieldKind(control, field, assetFieldKind(assetModeRawValue(mode), kept.size()));
    SarnAssetFieldEdit edit;
    edit.state =
        state.settingField(key, kind, control.label, fieldRole(control, field), kept, true);
    edit.controlValue = QString::number(kept.size());
    edit.dropsPlaybackState = true;
    return edit;
}

SarnAssetState clearedAssets(const SarnAssetState &state)
{
    QMap<QString, SarnAssetFieldState> fields;
    for (auto field = state.fields.cbegin(); field != state.fields.cend(); ++field) {
        fields.insert(field.key(), SarnAssetFieldState(field->key, field->kind, field->label,
                                                       field->role, field->revision + 1, {}));
    }
    return SarnAssetState(u"none"_s, assetModeRawValue(state.assetMode()), state.revision + 1, {},
                          fields);
}

std::optional<SarnAssetState> removingAssetItem(const SarnAssetState &state, qsizetype index)
{
    if (index < 0 || index >= state.items.size())
        return std::nullopt;
    QList<SarnAssetItem> remaining = state.items;
    remaining.removeAt(index);
    if (remaining.isEmpty())
        return clearedAssets(state);
    const QString name = assetModeRawValue(adjustedAssetMode(state.assetMode(), remaining));
    return SarnAssetState(name, name, state.revision + 1, remaining, state.fields);
}

SarnAssetFieldEdit clearedAssetField(const SarnAssetState &state, const QString &key,
                                     const std::optional<SarnControl> &control)
{
    SarnAssetFieldEdit edit;
    edit.state = state;
    if (key.trimmed().isEmpty())
        return edit;
    const std::optional<SarnAssetFieldState> field = fieldOf(state, key);
    edit.state =
        state.settingField(assetFieldKeyOf(state, key), fieldKind(control, field, u"image"_s),
                           fieldLabel(control, field), fieldRole(control, field), {}, true);
    edit.controlValue = u"0"_s;
    edit.dropsPlaybackState = true;
    return edit;
}

std::optional<SarnAssetFieldEdit> removingAssetFieldItem(const SarnAssetState &state,
                                                         const QString &key, qsizetype index,
                                                         const std::optional<SarnControl> &control)
{
    const std::optional<SarnAssetFieldState> field = fieldOf(state, key);
    if (!field || index < 0 || index >= field->items.size())
        return std::nullopt;
    QList<SarnAssetItem> remaining = field->items;
    remaining.removeAt(index);
    SarnAssetFieldEdit edit;
    edit.state =
        state.settingField(assetFieldKeyOf(state, key), fieldKind(control, field, field->kind),
                           fieldLabel(control, field), fieldRole(control, field), remaining, true);
    edit.controlValue = QString::number(remaining.size());
    edit.dropsPlaybackState = remaining.isEmpty();
    return edit;
}

QString assetFieldKeyOf(const SarnAssetState &state, const QString &controlKey)
{
    if (state.fields.contains(controlKey))
        return controlKey;
    const QString normalized = SarnAssetState::normalizedFieldKey(controlKey);
    return state.fields.contains(normalized) ? normalized : controlKey;
}

qint64 assetItemsByteCount(const QList<SarnAssetItem> &items)
{
    qint64 total = 0;
    for (const SarnAssetItem &item : items)
        total += std::max<qint64>(item.size, 0);
    return total;
}

} // namespace sarn
