// One open document: its file, where it came from, its whole text and the session parsed from
// that text. A value that never changes: every edit makes a new document from new text.
#pragma once

#include "documenterror.h"
#include "sessionmetadata.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// Where a document came from: a cloud-library item (with its identifier), a local file or the
// public gallery.
class SarnDocumentSource
{
public:
    enum class Kind { MySarns, Local, Gallery };

    static SarnDocumentSource mySarns(const QString &itemID) { return {Kind::MySarns, itemID}; }
    static SarnDocumentSource local() { return {Kind::Local, QString()}; }
    static SarnDocumentSource gallery() { return {Kind::Gallery, QString()}; }

    Kind kind() const { return m_kind; }
    // The cloud-library item identifier; empty unless the kind is MySarns.
    const QString &itemID() const { return m_itemID; }
    // "mySarns", "local" or "gallery".
    QString wireName() const;

    bool operator==(const SarnDocumentSource &) const = default;

private:
    SarnDocumentSource(Kind kind, QString itemID)
        : m_kind(kind)
        , m_itemID(std::move(itemID))
    {}

    Kind m_kind;
    QString m_itemID;
};

// What a document's text was parsed into when the document was made, kept so that the renderer
// payload and the rewrites of a large document do not parse it again. It belongs to the very
// bytes it was parsed from: text set or changed afterwards is parsed anew. Derived from the text,
// it takes no part in comparing documents. The asset items the text holds more than once are
// kept once (sharedassettree.h).
class SarnParsedDocumentText
{
public:
    SarnParsedDocumentText() = default;
    SarnParsedDocumentText(const QByteArray &text, QJsonObject root);

    // The root object parsed from exactly these bytes; nothing for any other text.
    std::optional<QJsonObject> rootOf(const QByteArray &text) const;

    bool operator==(const SarnParsedDocumentText &) const { return true; }

private:
    QByteArray m_text; // shares the document's bytes; no copy
    QJsonObject m_root;
};

struct SarnDocument
{
    using ReadError = SarnDocumentReadError;

    QUrl url;
    SarnDocumentSource source = SarnDocumentSource::local();
    QString displayName;
    std::optional<QString> displayTitleOverride;
    QByteArray text; // the whole document text as UTF-8, exactly as read or as last written
    SarnSessionMetadata session;
    SarnParsedDocumentText parsed;

    bool operator==(const SarnDocument &) const = default;

    // The document type: MIME type, and the extension open and save dialogs filter on.
    static QString mimeTypeName() { return QStringLiteral("application/x-sarn"); }
    static QString fileExtension() { return QStringLiteral("sarn"); }

    // The largest document file read: far beyond any real document (assets are limited to
    // 90 MiB per load), yet it keeps a hostile file from taking all memory.
    static constexpr qint64 maximumFileBytes = qint64(1) << 30;
    // Why a file of this size (over the limit) is no document: "it is 1.5 GB, more than the
    // 1 GB a document can hold".
    static QString tooLargeReason(qint64 fileSize);

    // Reads a regular file (never a pipe, device or folder) of at most maximumFileBytes,
    // inside its bookmarked access; a larger file is refused by its size, unread, and one whose
    // start cannot begin a document is refused without reading further. Each kind of file that
    // holds no document throws ReadError of its own kind (documentreading.h).
    static SarnDocument load(const QUrl &url, const SarnDocumentSource &source,
                             const std::optional<QString> &displayTitleOverride = std::nullopt);
    // The same reading without the access bracket. Throws ReadError.
    static SarnDocument
    contentsOf(const QUrl &url, const SarnDocumentSource &source,
               const std::optional<QString> &displayTitleOverride = std::nullopt);
    // The same reading of a local file, remembering nothing of it (no bookmark), for tools that
    // look at files. Throws ReadError.
    static SarnDocument contentsUnremembered(const QUrl &url);
    // A document from bytes already read (no file access, no bookmark), told apart as a file's
    // would be. Throws ReadError.
    static SarnDocument fromData(const QByteArray &bytes, const QUrl &url,
                                 const SarnDocumentSource &source,
                                 const std::optional<QString> &displayTitleOverride = std::nullopt);

    // A new document from text in memory (UTF-8), taking what is not given from this one.
    // Throws ReadError for text that is not a JSON object.
    SarnDocument withText(const QByteArray &newText,
                          const std::optional<QUrl> &newURL = std::nullopt,
                          const std::optional<SarnDocumentSource> &newSource = std::nullopt,
                          const std::optional<QString> &newTitle = std::nullopt) const;
    SarnDocument withText(const QString &newText, const std::optional<QUrl> &newURL = std::nullopt,
                          const std::optional<SarnDocumentSource> &newSource = std::nullopt,
                          const std::optional<QString> &newTitle = std::nullopt) const
    {
        return withText(newText.toUtf8(), newURL, newSource, newTitle);
    }
    // The same document held by another place under a title (for any place but a local file, this
    // one's when none is given), as withText with the place and the title gives it; does not parse
    // again (a cloud save makes the document while it uploads, and learns its item at the end).
    SarnDocument heldBy(const SarnDocumentSource &newSource,
                        const std::optional<QString> &newTitle) const;
    // A copy pointed at another file; never fails, does not parse again.
    SarnDocument relocated(const QUrl &newURL, const SarnDocumentSource &newSource) const;

    // The text's root object: the one parsed when the document was made, else parsed now.
    // Throws ReadError.
    QJsonObject jsonRoot() const;

    QString displayTitle() const;
    bool isGallery() const { return source.kind() == SarnDocumentSource::Kind::Gallery; }
    std::optional<QString> mySarnsItemID() const;
    std::optional<QUrl> localFileURL() const;
    // The folder of a local document's file, where the panels that pick files for it open;
    // absent for gallery and cloud documents, whose files live in caches nobody chose.
    std::optional<QUrl> localFolderURL() const;

    // The active version for the renderer, as base64 of pretty JSON; never fails (a document
    // that cannot be reduced is sent unchanged).
    QByteArray rendererPayload() const;
    // The same payload as its JSON bytes, for a reader that takes them as they are.
    QByteArray rendererPayloadBytes() const;
    // The code the page is given: the active version's "code" (the entry's when it has one, else
    // the root's), and only when it is a text; anything else draws nothing. Throws ReadError.
    QString toolCode() const;
    // The control values of the active version's "cfg" as pretty JSON; empty when there are
    // none. Throws ReadError.
    QString controlValuesSnapshotJSON() const;
    bool hasEmbeddedPreviewImage() const;

    // The editor's live state that a save writes into the document.
    struct EditorState
    {
        QMap<QString, SarnControlValue> controlValues;
        std::optional<QString> ratio;
        SarnRenderResolution resolution;
        SarnControlLayout controlLayout;
        SarnOverlayState overlays;
        std::optional<SarnAssetState> assets;
        std::optional<SarnTypographyState> typography;
        std::optional<SarnWebcamState> camera;
    };
    // The new document text holding the state. Throws ReadError (MissingEmbeddedAssetData when
    // an asset item has neither data nor a web address).
    QByteArray applyingEditorState(const EditorState &state) const;
    // The same text with the root it was written from, which is what the text parses into.
    struct WrittenText
    {
        QByteArray text;
        QJsonObject root;
    };
    WrittenText writingEditorState(const EditorState &state) const;
    // withText of a text this document wrote: the same document, without parsing the text again
    // (a cloud save makes the open document of what it uploaded).
    SarnDocument withWrittenText(const WrittenText &written,
                                 const std::optional<QUrl> &newURL = std::nullopt,
                                 const std::optional<SarnDocumentSource> &newSource = std::nullopt,
                                 const std::optional<QString> &newTitle = std::nullopt) const;
    // The same, with no assets in the root or any version (for size-limited cloud saves).
    QByteArray applyingEditorStateWithoutAssets(const EditorState &state) const;
    // The control schema the renderer reported for a freshly loaded tool.
    SarnDocument replacingToolSchema(const QJsonObject &cfg,
                                     const std::optional<QJsonObject> &toolSchema) const;
    // A captured PNG, JPEG or WebP data URL as the document's preview image.
    SarnDocument replacingThumbnail(const QString &dataURL) const;

    // Version history edits. Throw ReadError (MissingHistoryVersion,
    // CannotDeleteLastHistoryVersion, or the reading and writing errors).
    SarnDocument selectingHistoryVersion(const QString &id) const;
    SarnDocument deletingHistoryVersion(const QString &id) const;
    // A new active version with the updated code; the control settings become its starting
    // settings unless the instruction asks for a reset.
    SarnDocument addingUpdatedVersion(const QString &code, const QString &instruction) const;

private:
    WrittenText writingEditorState(const EditorState &state, bool keepsRoot) const;
    // The title a copy held by the place has: the one given, else this one's unless the place is
    // a local file.
    std::optional<QString> titleUnder(const SarnDocumentSource &place,
                                      const std::optional<QString> &newTitle) const;
    SarnDocument withParsedText(const QByteArray &newText, const QJsonObject &root,
                                const std::optional<QUrl> &newURL,
                                const std::optional<SarnDocumentSource> &newSource,
                                const std::optional<QString> &newTitle) const;
    static SarnDocument readFile(const QUrl &url, const SarnDocumentSource &source,
                                 const std::optional<QString> &displayTitleOverride,
                                 bool remembersBookmark);
};
