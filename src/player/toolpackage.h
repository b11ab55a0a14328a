// A ".sarntool" package folder as the player reads it: the manifest, the embedded document's
// location and text, and the icon's location. The folder is checked in a fixed order, and the
// first failure is thrown as a SarnToolPackageError whose message the player shows.
//
// The manifest is outside input: the file names it gives must stay inside the package. A name
// that is absolute, climbs out with "..", or reaches through a symbolic link to a file outside
// the folder is treated as no file at all.
#pragma once

#include <export/standaloneconfiguration.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

class SarnToolPackageError
{
public:
    enum class Kind {
        UnsupportedFile,
        MissingManifest,
        // The manifest or the document could not be read; the message carries the system's words.
        ReadFailed,
        // The manifest is no manifest: the decoder's own words.
        InvalidManifest,
        MissingDocument,
        UnreadableDocument,
    };

    SarnToolPackageError(Kind kind, QString detail = {})
        : m_kind(kind)
        , m_detail(std::move(detail))
    {}

    Kind kind() const { return m_kind; }
    // What the user is shown.
    QString message() const;

private:
    Kind m_kind;
    QString m_detail;
};

namespace sarn {

// The package folder's extension, compared without case.
inline constexpr QStringView toolPackageExtension = u"sarntool";
bool hasToolPackageExtension(const QString &path);

// The manifest's display name, else its configuration's name, else "Sarn Tool" (trimmed).
QString resolvedDisplayName(const SarnToolPackageManifest &manifest);
// The document's name, trimmed; "Embedded.sarn" when blank.
QString resolvedDocumentFileName(const SarnToolPackageManifest &manifest);
// The manifest's icon name, else the configuration's (trimmed, blank counts as absent).
std::optional<QString> resolvedIconFileName(const SarnToolPackageManifest &manifest);

// The file a name from the manifest stands for inside the package folder: absent when the name
// is absolute, leaves the folder, or nothing is there.
std::optional<QString> fileInsidePackage(const QString &packageFolder, const QString &name);

} // namespace sarn

struct SarnToolPackage
{
    QUrl url; // the folder as the caller gave it
    SarnToolPackageManifest manifest;
    QUrl documentURL;
    QByteArray documentText; // the whole document, valid UTF-8
    std::optional<QUrl> iconURL;

    // Throws SarnToolPackageError.
    static SarnToolPackageManifest readManifest(const QUrl &url);
    static SarnToolPackage read(const QUrl &url);

    bool operator==(const SarnToolPackage &) const = default;
};

// The name and icon of a package, read without its document.
struct SarnToolPackagePreview
{
    QUrl url;
    QString displayName;
    std::optional<QUrl> iconURL;

    // Throws SarnToolPackageError.
    static SarnToolPackagePreview read(const QUrl &url);

    bool operator==(const SarnToolPackagePreview &) const = default;
};
