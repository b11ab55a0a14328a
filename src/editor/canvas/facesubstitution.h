// Whether a document's face draws as itself on this computer and, where it does not, which face
// draws in its place, as the pages resolve it: a face installed (fontconfig, as the web engine
// finds it) or shipped with the runtime draws itself; a basic family missing draws its stand-in
// (typefacestandins.h); any other missing face draws the first of its fallbacks that is there.
#pragma once

#include <QString>

struct SarnFaceSubstitution
{
    QString family;
    // Empty when the family draws as itself.
    QString drawnBy;

    bool isSubstituted() const { return !drawnBy.isEmpty(); }
    // "Verdana is not on this computer: DejaVu Sans draws instead."; empty when not substituted.
    QString notice() const;

    bool operator==(const SarnFaceSubstitution &) const = default;
};

namespace sarn {

// Whether a family is installed; the generic families' match (sans-serif → DejaVu Sans).
class FaceLookup
{
public:
    virtual ~FaceLookup() = default;
    virtual bool isInstalled(const QString &family) const = 0;
    virtual QString genericMatch(const QString &generic) const = 0;
};
// fontconfig's answers, each family asked once a run.
const FaceLookup &installedFaces();

// family: the face asked for; fallbacks: its CSS fallback list ("Arial, sans-serif"). An empty
// family is no substitution.
SarnFaceSubstitution faceSubstitution(const QString &family, const QString &fallbacks,
                                      const FaceLookup &lookup = installedFaces());

} // namespace sarn
