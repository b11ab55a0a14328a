// The typography choices of the typography card: a family, a face and a font source resolved into
// the complete state the renderer is given. The functions compute the next state; the main window
// commits it (see typographyCommit).
#pragma once

#include <document/typographystate.h>
#include <runtime/typographyfontinventory.h>

#include <QString>

#include <optional>

// The family the user chose, as the Basic and Local switches remember it. A switch to a set that
// lacks the family takes another one; switching back finds the chosen family again, as long as
// nothing but the switches changed the family in between.
class SarnTypographyFamilyMemory
{
public:
    // The family a switch should keep: the remembered choice while the state still holds what
    // the last switch gave it, else the state's display family.
    QString familyToKeep(const SarnTypographyState &current) const;
    // After a switch that kept `chosen` in mind and resolved to `next`.
    void switched(const QString &chosen, const SarnTypographyState &next);
    // The user chose a family, or another document came: nothing to remember.
    void forget();

private:
    QString m_chosenFamily;
    QString m_switchedFamily;
    bool m_hasSwitched = false;
};

namespace sarn {

// The complete state for a family, a source ("local" looks the family up in the inventory; any
// other source uses the built-in faces) and a requested face key ("basic:" prefix allowed). Axes
// start at their defaults. Reads the installed font of a local face for its axes. While the
// inventory is empty (not read for this document yet), a local state's own family keeps its
// stored faces and the axes of its face.
SarnTypographyState resolvedTypographyState(const QString &family, const QString &source,
                                            const QString &faceKey,
                                            const SarnTypographyFontInventory &inventory,
                                            const SarnTypographyState &current);

// The basic set with the chosen family when it is one of them (any case, kept as written), else
// the current family when it is, else the set's first family.
SarnTypographyState activatingBasicFonts(const SarnTypographyState &current,
                                         const SarnTypographyFontInventory &inventory,
                                         const QString &chosenFamily);
// The same, knowing the typography the document was opened with: when the chosen family is the
// document's own (and the document does not use local fonts), its own face comes back as the
// document holds it, whether the basic set has the family or not.
SarnTypographyState activatingBasicFonts(const SarnTypographyState &current,
                                         const SarnTypographyFontInventory &inventory,
                                         const QString &chosenFamily,
                                         const SarnTypographyState &documentState);
// After the installed fonts were read: the chosen family as the inventory spells it when it is
// installed, else the current family when it is, else the inventory's first; in the local source
// when installed.
SarnTypographyState afterLoadingLocalFonts(const SarnTypographyState &current,
                                           const SarnTypographyFontInventory &loaded,
                                           const QString &chosenFamily);
// As above with the current display family as the chosen one.
SarnTypographyState activatingBasicFonts(const SarnTypographyState &current,
                                         const SarnTypographyFontInventory &inventory);
SarnTypographyState afterLoadingLocalFonts(const SarnTypographyState &current,
                                           const SarnTypographyFontInventory &loaded);
// Local only while local fonts are active and the family is installed; keeps the face key.
// Under local fonts whose inventory was not read yet (see familyChoiceNeedsInstalledFonts),
// only the state's own family stays local.
SarnTypographyState selectingTypographyFamily(const SarnTypographyState &current,
                                              const SarnTypographyFontInventory &inventory,
                                              const QString &family);
SarnTypographyState selectingTypographyFace(const SarnTypographyState &current,
                                            const SarnTypographyFontInventory &inventory,
                                            const QString &faceKey);

// Whether a family choice must wait for the installed fonts: local fonts are in use but were not
// read for this document, so whether the family is installed is not known yet.
bool familyChoiceNeedsInstalledFonts(const SarnTypographyState &current,
                                     const SarnTypographyFontInventory &inventory);

// What a commit sends to the renderer: nothing when the state did not change (then there is no
// undo step and no dirty refresh either), else an update of the new state.
std::optional<SarnTypographyUpdate> typographyCommit(const SarnTypographyState &next,
                                                     const SarnTypographyState &current);

} // namespace sarn
