// The faces a page may ask for by name that this computer is unlikely to have, and what draws
// them: the ten basic families, each drawn by its own face where installed, else by a free face
// of Debian's (metric-compatible where one exists), and the variable faces shipped with the
// editor runtime. The runtime maps them for every page (the tool's frame, the overlays, the web
// export); the typography and overlay font rows say when a face is not on this computer.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One face of a family as a page asks for it (weight and slant) and the full or PostScript names
// that draw it, in order: the family's own, then its stand-in's.
struct SarnLocalFaceNames
{
    int weight = 400;
    bool italic = false;
    QStringList localNames;

    bool operator==(const SarnLocalFaceNames &) const = default;
};

struct SarnFamilyStandIn
{
    QString family;
    // The free family that draws it where the family is missing.
    QString standIn;
    QList<SarnLocalFaceNames> faces;

    bool operator==(const SarnFamilyStandIn &) const = default;
};

// A variable face shipped in the runtime's folder (with its licence beside it) and its ranges as
// the page's font descriptors give them.
struct SarnBundledFace
{
    QString family;
    QString fileName;
    QString weightRange;
    QString stretchRange;
    QString styleRange;

    bool operator==(const SarnBundledFace &) const = default;
};

namespace sarn {

// The ten basic families in the order the typography card offers them.
const QList<SarnFamilyStandIn> &basicFamilyStandIns();
const QList<SarnBundledFace> &bundledFaces();
// Compared without letter case; none for any other family.
std::optional<SarnFamilyStandIn> familyStandIn(const QString &family);
std::optional<SarnBundledFace> bundledFace(const QString &family);

// The family names of a CSS font-family list, unquoted and trimmed, in order.
QStringList cssFamilyNames(const QString &familyList);
// The CSS generic families (sans-serif, serif, monospace, ...).
bool isGenericFamily(const QString &family);

} // namespace sarn
