/*
 * Computes the typography state that follows from choosing a family or a face, or from switching
 * between basic and installed fonts. The functions work on values: they take the current state and
 * the font inventory and return a new state, which typographyCommit turns into an update only if
 * it differs. Nearly all choices settle a family, a source and a face key first and then pass
 * through resolvedTypographyState, which derives the remaining fields from them. The family memory
 * at the end lets a caller restore a family that such a switch replaced.
 */
#include "typographyselection.h"

#include "fontlisting.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// The pattern is not anchored, so a name that merely contains one of the words matches too: "Book
// Italic" counts as regular. The expression is static to be built only once.
bool isRegularFaceName(const QString &name)
{
    static const QRegularExpression regular(u"regular|roman|book|normal"_s,
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::UseUnicodePropertiesOption);
    return regular.match(name).hasMatch();
}

// The exact key, else the regular one, else the first.
template<typename T, typename Key, typename Name>
std::optional<T> selected(const QList<T> &items, const QString &requested, Key key, Name name)
{
    if (items.isEmpty())
        return std::nullopt;
    // The whole list is searched for the key before names are considered, so an exact match late
    // in the list beats an earlier regular face. With "Bold" and "Regular" and an unknown key, the
    // second pass returns "Regular".
    for (const T &item : items) {
        if (key(item) == requested)
            return item;
    }
    for (const T &item : items) {
        if (isRegularFaceName(name(item)))
            return item;
    }
    return items.first();
}

// What a face selection contributes to the state. Its defaults stand when a family has no faces:
// empty key and label, the CSS values of an empty face name and no axes, so nothing of the
// previous face remains.
struct FaceChoice
{
    QString key;
    QString label;
    SarnTypographyFaceCSS css = SarnTypographyFaceCSS::fromFaceName(QString());
    QList<SarnTypographyAxis> axes;
};

// The installed fonts are read on request only, and a document that is applied starts without
// them. Until they are read again, a local state's own faces are all that is known of its family,
// so a face of that family is chosen among them rather than among none.
bool choosesAmongStoredFaces(const SarnTypographyState &current,
                             const SarnTypographyFontInventory &inventory, const QString &family)
{
    // All four conditions are needed: as soon as an inventory exists it takes precedence, and the
    // stored faces say nothing about a family other than the state's own.
    return inventory.families.isEmpty() && current.usesLocalFonts() && !current.faces.isEmpty() &&
           sameFontName(family, current.family);
}

// The axes of a stored face: those the state holds for its own face, back at their defaults as
// after any resolution; for another face, those of the installed font of that name.
QList<SarnTypographyAxis> storedFaceAxes(const SarnTypographyState &current,
                                         const SarnTypographyFace &face, const QString &family)
{
    // The state holds axes for its current face only, so those of another face have to be read
    // from the font itself.
    if (face.key != current.faceKey)
        return variationAxes({face.key, family, face.label, face.label, face.key});
    // Ranges and names stay; only the values go back. An axis with default 400 that was moved to
    // 650 returns to 400.
    QList<SarnTypographyAxis> axes = current.axes;
    for (SarnTypographyAxis &axis : axes)
        axis.value = axis.defaultValue;
    return axes;
}

// Compares whole names without regard to case; surrounding spaces are not removed.
bool isBasicFamily(const QString &family)
{
    const QStringList &basic = basicTypographyFamilies();
    return std::any_of(basic.cbegin(), basic.cend(),
                       [&](const QString &name) { return name.toLower() == family.toLower(); });
}

} // namespace

// Tells that the state uses local fonts while no inventory has been read.
// selectingTypographyFamily then cannot ask the inventory whether a family is installed.
bool familyChoiceNeedsInstalledFonts(const SarnTypographyState &current,
                                     const SarnTypographyFontInventory &inventory)
{
    return current.usesLocalFonts() && inventory.families.isEmpty();
}

// The common step behind the functions below: it picks the face, then rebuilds the dependent
// fields around it. An unknown face key is not an error; it leads to the regular face or else the
// first one.
SarnTypographyState resolvedTypographyState(const QString &family, const QString &source,
                                            const QString &faceKey,
                                            const SarnTypographyFontInventory &inventory,
                                            const SarnTypographyState &current)
{
    const QString trimmedFamily = family.trimmed();
    // Only this exact text selects installed fonts; with any other source the faces come from
    // builtInFaces.
    const bool local = source == u"local";
    const QList<SarnTypographyFontRecord> records =
        local ? recordsInFamily(inventory, trimmedFamily) : QList<SarnTypographyFontRecord>();
    // Strips the six characters of "basic:" in any case, so "Basic:bold" asks for "bold". The rest
    // keeps its case, because keys are compared exactly.
    const QString requested = faceKey.toLower().startsWith(u"basic:") ? faceKey.mid(6) : faceKey;

    QList<SarnTypographyFace> faces;
    FaceChoice choice;
    // Has to come before the general local branch, which with an empty inventory would look for
    // records there instead of using the faces the state still knows.
    if (local && choosesAmongStoredFaces(current, inventory, trimmedFamily)) {
        faces = current.faces;
        const auto face = selected(
            faces, requested, [](const auto &item) { return item.key; },
            [](const auto &item) { return item.label; });
        if (face)
            choice = {face->key, face->label, SarnTypographyFaceCSS::fromFaceName(face->label),
                      storedFaceAxes(current, *face, trimmedFamily)};
    } else if (local) {
        for (const SarnTypographyFontRecord &record : records)
            faces.append({record.key, record.style, std::nullopt, std::nullopt, std::nullopt});
        const auto record = selected(
            records, requested, [](const auto &item) { return item.key; },
            [](const auto &item) { return item.style; });
        // An installed face is described by its style name alone, so the CSS values are derived
        // from that text. Reading the axes opens the font file, which makes this branch dearer
        // than the built-in one.
        if (record)
            choice = {record->key, record->style,
                      SarnTypographyFaceCSS::fromFaceName(record->style), variationAxes(*record)};
    } else {
        faces = SarnTypographyFace::builtInFaces(trimmedFamily);
        const auto face = selected(
            faces, requested, [](const auto &item) { return item.key; },
            [](const auto &item) { return item.label; });
        if (face)
            choice = {face->key, face->label, SarnTypographyFaceCSS::fromFace(face, QString()), {}};
    }

    // Starting from a copy lets every field not assigned below pass through unchanged.
    SarnTypographyState state = current;
    // Naming a family switches typography on; an empty one leaves the flag as it was and never
    // switches it off.
    state.enabled = current.enabled || !trimmedFamily.isEmpty();
    state.family = trimmedFamily;
    state.faceKey = choice.key;
    state.faceLabel = choice.label;
    // An empty family overrides the requested source, even "local". Otherwise a source other than
    // "local" is stored just as it was given.
    state.source = trimmedFamily.isEmpty() ? u"fallback"_s : local ? u"local"_s : source;
    // Settled before the stack on the next line, which is built from it.
    state.fallbackFamily = current.fallbackFamily.isEmpty() ? u"serif"_s : current.fallbackFamily;
    state.familyStack = cssFontFamilyStack(trimmedFamily, state.fallbackFamily);
    state.fontWeight = choice.css.fontWeight;
    state.fontStyle = choice.css.fontStyle;
    state.fontStretch = choice.css.fontStretch;
    state.fontVariationSettingsText = SarnTypographyState::fontVariationSettings(choice.axes);
    // Adjustments belong to the previous face's axes and are dropped; the settings text above is
    // made from the newly chosen axes.
    state.variationValues.clear();
    state.faces = faces;
    state.axes = choice.axes;
    // An empty inventory (a document was just applied) keeps what the state knew of local fonts.
    if (!inventory.families.isEmpty()) {
        state.localFontsLoaded = true;
        state.localFonts = inventory.families;
    }
    // Counted after the possible replacement above, so that the number agrees with the list in
    // either case.
    state.localFontsCount = state.localFonts.size();
    state.localFontsBusy = false;
    state.localFontsSupported = true;
    state.axisError.clear();
    return state;
}

SarnTypographyState activatingBasicFonts(const SarnTypographyState &current,
                                         const SarnTypographyFontInventory &inventory,
                                         const QString &chosenFamily)
{
    const QString display = current.displayFamily();
    // The chosen family comes first, then the displayed one, each only if it belongs to the basic
    // set; otherwise the set's first family is used. If an installed font is both chosen and
    // displayed, the result is that first family.
    const QString family = isBasicFamily(chosenFamily) ? chosenFamily
                           : isBasicFamily(display)    ? display
                                                       : basicTypographyFamilies().first();
    // The current key is passed on so that a face with the same key in the new family stays
    // selected.
    return resolvedTypographyState(family, u"default"_s, current.faceKey, inventory, current);
}

SarnTypographyState activatingBasicFonts(const SarnTypographyState &current,
                                         const SarnTypographyFontInventory &inventory,
                                         const QString &chosenFamily,
                                         const SarnTypographyState &documentState)
{
    // The document's face comes back only if it was not a local font, names a family, and that
    // family is the one chosen. Otherwise the plain overload decides.
    const bool documentFaceReturns = !documentState.usesLocalFonts() &&
                                     !documentState.family.isEmpty() &&
                                     sameFontName(chosenFamily, documentState.family);
    if (!documentFaceReturns)
        return activatingBasicFonts(current, inventory, chosenFamily);
    // The document's own face as it was opened, with what is known of this machine's fonts.
    SarnTypographyState state = documentState;
    // The font list is a fact about the machine, not the document, and may have been read after
    // the document was opened. Without these lines the switch would put back the older knowledge
    // in documentState.
    state.localFontsLoaded = current.localFontsLoaded;
    state.localFonts = current.localFonts;
    state.localFontsCount = current.localFontsCount;
    state.localFontsSupported = current.localFontsSupported;
    state.localFontsBusy = false;
    state.axisError.clear();
    return state;
}

// Called with a fresh inventory: it looks for an installed family to show and resolves the state
// against it. If nothing was loaded, the displayed family is kept.
SarnTypographyState afterLoadingLocalFonts(const SarnTypographyState &current,
                                           const SarnTypographyFontInventory &loaded,
                                           const QString &chosenFamily)
{
    const QString display = current.displayFamily();
    QString family = display;
    if (!loaded.families.isEmpty()) {
        const auto installed = [&](const QString &wanted) {
            return std::find_if(loaded.families.cbegin(), loaded.families.cend(),
                                [&](const QString &name) { return sameFontName(name, wanted); });
        };
        // The chosen family is tried before the displayed one, so a choice that a switch to the
        // basic set had replaced can return. The name is taken from the inventory, in its
        // spelling; with neither installed, the first loaded family is used.
        auto found = installed(chosenFamily);
        if (found == loaded.families.cend())
            found = installed(display);
        family = found != loaded.families.cend() ? *found : loaded.families.first();
    }
    // A family missing from the loaded list keeps its current source rather than being marked as
    // local.
    const QString source = containsFamily(loaded, family) ? u"local"_s : current.source;
    return resolvedTypographyState(family, source, current.faceKey, loaded, current);
}

// For callers without a remembered choice: the displayed family stands in for the chosen one.
SarnTypographyState activatingBasicFonts(const SarnTypographyState &current,
                                         const SarnTypographyFontInventory &inventory)
{
    return activatingBasicFonts(current, inventory, current.displayFamily());
}

SarnTypographyState afterLoadingLocalFonts(const SarnTypographyState &current,
                                           const SarnTypographyFontInventory &loaded)
{
    return afterLoadingLocalFonts(current, loaded, current.displayFamily());
}

SarnTypographyState selectingTypographyFamily(const SarnTypographyState &current,
                                              const SarnTypographyFontInventory &inventory,
                                              const QString &family)
{
    // Choosing a family while the basic set is active never switches to local fonts. Before the
    // installed fonts are read, only the state's own family is known to be installed.
    const bool installed = familyChoiceNeedsInstalledFonts(current, inventory)
                               ? sameFontName(family.trimmed(), current.family)
                               : containsFamily(inventory, family);
    // Both conditions count: an installed family chosen while basic fonts are active stays
    // "default", and one not known to be installed leaves local mode.
    const bool local = current.usesLocalFonts() && installed;
    return resolvedTypographyState(family, local ? u"local"_s : u"default"_s, current.faceKey,
                                   inventory, current);
}

// Family and source are passed on as they are, so only the face and what depends on it change.
SarnTypographyState selectingTypographyFace(const SarnTypographyState &current,
                                            const SarnTypographyFontInventory &inventory,
                                            const QString &faceKey)
{
    return resolvedTypographyState(current.displayFamily(), current.source, faceKey, inventory,
                                   current);
}

std::optional<SarnTypographyUpdate> typographyCommit(const SarnTypographyState &next,
                                                     const SarnTypographyState &current)
{
    // Compares the whole state, so choosing again what is already in force produces no update.
    if (next == current)
        return std::nullopt;
    return SarnTypographyUpdate(next);
}

} // namespace sarn

// Returns the family chosen before a switch for as long as the state still shows the switch's
// result. If A was chosen and the switch gave B, the answer is A while the family is B; once it is
// C, the displayed family counts again.
QString SarnTypographyFamilyMemory::familyToKeep(const SarnTypographyState &current) const
{
    if (m_hasSwitched && current.family == m_switchedFamily)
        return m_chosenFamily;
    return current.displayFamily();
}

// Records the family the switch actually produced, which may differ from the chosen one;
// familyToKeep compares against it to notice a later change.
void SarnTypographyFamilyMemory::switched(const QString &chosen, const SarnTypographyState &next)
{
    m_chosenFamily = chosen;
    m_switchedFamily = next.family;
    m_hasSwitched = true;
}

// Replacing the whole object clears both names and the flag together, so no name is left behind
// without its flag.
void SarnTypographyFamilyMemory::forget()
{
    *this = {};
}
