// The typography choices of the typography card: a family, a face and a font source resolved into
// the complete state the renderer is given. The functions compute the next state; the main window
// commits it (see typographyCommit).
#pragma once

#include <document/typographystate.h>
#include <runtime/typographyfontinventory.h>

#include <QString>

#include <optional>

namespace sarn {

// The complete state for a family, a source ("local" looks the family up in the inventory; any
// other source uses the built-in faces) and a requested face key ("basic:" prefix allowed). Axes
// start at their defaults. Reads the installed font of a local face for its axes.
SarnTypographyState resolvedTypographyState(const QString &family, const QString &source,
                                            const QString &faceKey,
                                            const SarnTypographyFontInventory &inventory,
                                            const SarnTypographyState &current);

// The basic set with the current family when it is one of them (any case), else its first family.
SarnTypographyState activatingBasicFonts(const SarnTypographyState &current,
                                         const SarnTypographyFontInventory &inventory);
// After the installed fonts were read: the current family as the inventory spells it, else the
// inventory's first, in the local source when installed.
SarnTypographyState afterLoadingLocalFonts(const SarnTypographyState &current,
                                           const SarnTypographyFontInventory &loaded);
// Local only while local fonts are active and the family is installed; keeps the face key.
SarnTypographyState selectingTypographyFamily(const SarnTypographyState &current,
                                              const SarnTypographyFontInventory &inventory,
                                              const QString &family);
SarnTypographyState selectingTypographyFace(const SarnTypographyState &current,
                                            const SarnTypographyFontInventory &inventory,
                                            const QString &faceKey);

// What a commit sends to the renderer: nothing when the state did not change (then there is no
// undo step and no dirty refresh either), else an update of the new state.
std::optional<SarnTypographyUpdate> typographyCommit(const SarnTypographyState &next,
                                                     const SarnTypographyState &current);

} // namespace sarn
