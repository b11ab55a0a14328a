// The values a web export carries from the sheet to the renderer page and back: the options, the
// request, the export waiting for its answer and the answer itself, with the proposed file name
// and the output location. Raw values are also what the runtime page receives.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

enum class SarnWebExportFormat { Html, React };
enum class SarnWebExportMode { Basic, Advanced };
enum class SarnWebExportLayout { Free, Locked };

namespace sarn {

// Html, React.
const QList<SarnWebExportFormat> &allWebExportFormats();
// "html", "react"; reading is exact, anything else is absent.
QString webExportFormatRawValue(SarnWebExportFormat format);
std::optional<SarnWebExportFormat> webExportFormatFromRawValue(const QString &text);
// "HTML", "React"
QString webExportFormatTitle(SarnWebExportFormat format);
// "html", "jsx"
QString webExportFormatFileExtension(SarnWebExportFormat format);
// The MIME type offered when saving: "text/html"; for React the type the system knows for
// ".jsx" files, else "text/plain".
QString webExportFormatContentType(SarnWebExportFormat format);
// The proposed file name: the sanitized title, "-React" for React, then the extension.
QString webExportFileName(SarnWebExportFormat format, const QString &title);
// The title with file-name-hostile characters (the nine of Windows and every control or format
// character) turned into spaces, runs of whitespace collapsed, trimmed; "Untitled" when empty.
QString sanitizedWebExportBaseName(const QString &title);
// The chosen location with the format's extension enforced: kept when its extension already
// matches (ignoring case), otherwise replaced, or appended when there is none.
QUrl normalizedWebExportURL(const QUrl &url, SarnWebExportFormat format);

// "basic", "advanced"
QString webExportModeRawValue(SarnWebExportMode mode);
std::optional<SarnWebExportMode> webExportModeFromRawValue(const QString &text);
// "free", "locked"
QString webExportLayoutRawValue(SarnWebExportLayout layout);
std::optional<SarnWebExportLayout> webExportLayoutFromRawValue(const QString &text);

} // namespace sarn

// The options chosen in the web export sheet.
struct SarnWebExportDraft
{
    SarnWebExportFormat format = SarnWebExportFormat::Html;
    SarnWebExportMode mode = SarnWebExportMode::Basic;
    SarnWebExportLayout layout = SarnWebExportLayout::Free;

    SarnWebExportDraft() = default;
    SarnWebExportDraft(SarnWebExportFormat draftFormat, SarnWebExportMode draftMode,
                       SarnWebExportLayout draftLayout);
    // The draft a sheet starts with: basic mode, the ratio locked when asked.
    SarnWebExportDraft(SarnWebExportFormat draftFormat, bool locksRatio);

    // Advanced mode includes overlays and post effects.
    bool isAdvancedMode() const { return mode == SarnWebExportMode::Advanced; }
    void setIsAdvancedMode(bool value);
    bool locksRatio() const { return layout == SarnWebExportLayout::Locked; }
    void setLocksRatio(bool value);

    bool operator==(const SarnWebExportDraft &) const = default;
};

// What the renderer page is asked to build; one per attempt.
struct SarnWebExportRequest
{
    QUuid id; // shared with the pending export and echoed by the answer
    SarnWebExportDraft draft;
    QString documentText; // the document's JSON with the editor's current state

    bool operator==(const SarnWebExportRequest &) const = default;
};

// The export whose file the page is producing.
struct SarnPendingWebExport
{
    QUuid id;
    QUrl outputURL;
    SarnWebExportDraft draft;

    bool operator==(const SarnPendingWebExport &) const = default;
};

// The page's answer, or the bridge's failure in its place.
struct SarnWebExportEvent
{
    QUuid id;
    QString content; // the exported file as the page returned it
    QString fileName;
    QString mime;
    std::optional<QString> errorMessage; // only a non-empty message

    // The answer as the renderer page posts it ({requestID, content, fileName, mime, error}):
    // a missing or malformed id becomes a fresh random one that matches no export; texts that
    // are missing or no text are empty; the error counts only when it is a non-empty text.
    static SarnWebExportEvent fromMessage(const QJsonObject &body);

    bool operator==(const SarnWebExportEvent &) const = default;
};

namespace sarn {

// The options as the page receives them: {format, mode, layout} as raw values.
QJsonObject webExportOptions(const SarnWebExportDraft &draft);
// The sheet's size estimate in bytes for a document of documentBytes UTF-8 bytes: 24,000 more,
// 1,200 more for React, and in advanced mode an eighth more (at least 8,000). Negative counts
// count as 0.
qint64 webExportEstimatedSize(qint64 documentBytes, const SarnWebExportDraft &draft);
// A file size in decimal kilobytes or megabytes, as file browsers write it: "24 KB", "1.1 MB".
QString webExportSizeText(qint64 bytes);

} // namespace sarn
