/*
 * Builds the viewer page's HTML from files on disk. prepareViewerPage locates the module list,
 * viewer script and style sheet, reads them as UTF-8, joins the runtime modules and sets
 * everything inline in one page, with the font faces as a JSON table. When one of these files is
 * missing or unreadable, it returns the fallback page with an empty resource folder, which
 * SparePage::load takes as a page that cannot hold a document. A bundled font that cannot be read
 * is merely left out.
 */
#include "viewerpage.h"

#include <document/typefacestandins.h>
#include <platform/programname.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// A backslash between "<" and "/tag", whatever the letter case of the tag.
QString escapingClosingTag(const QString &text, const QString &tag)
{
    // The tag enters the pattern unescaped, so it must hold no regular expression characters; the
    // callers pass only script and style.
    const QRegularExpression closing(u"</"_s + tag, QRegularExpression::CaseInsensitiveOption);
    QString escaped;
    escaped.reserve(text.size());
    qsizetype copied = 0;
    for (auto it = closing.globalMatch(text); it.hasNext();) {
        const qsizetype start = it.next().capturedStart();
        // The slice ends just after the opening bracket. With a match at index 5, characters 0 to
        // 5 are copied, the backslash follows, and copied becomes 6, so the slash begins the next
        // piece.
        escaped += QStringView(text).sliced(copied, start + 1 - copied);
        escaped += u'\\';
        copied = start + 1;
    }
    escaped += QStringView(text).sliced(copied);
    return escaped;
}

// Callers must test error, not text: an empty file gives an empty text and no error.
struct ReadText
{
    QString text;
    std::optional<QString> error;
};

ReadText readUtf8File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    const QByteArray bytes = file.readAll();
    // A read that fails midway would look like a shorter file, so the error state is asked after
    // readAll.
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString is what makes the decoder run; with auto it would be put off, and
    // hasError would be asked too early.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return {{}, QFileInfo(path).fileName() + u" is not UTF-8 text"_s};
    return {text, {}};
}

QString missingResourcesLine()
{
    return u"loadLocalViewer missing viewer resources"_s;
}

QString readFailedLine(const QString &error)
{
    return u"loadLocalViewer read failed: "_s + error;
}

} // namespace

std::optional<QString> locateViewerResource(const QString &resourceRoot, const QString &name,
                                            const QString &extension)
{
    // An empty path would make QDir mean the current directory, and files could be picked up from
    // wherever the program was started.
    if (resourceRoot.isEmpty())
        return std::nullopt;
    const QDir root(resourceRoot);
    const QString fileName = name + u'.' + extension;
    // The viewer subfolder wins when both places hold the file.
    for (const QString &candidate :
         {root.filePath(u"viewer/"_s + fileName), root.filePath(fileName)}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

QString buildViewerShellPage(const QString &styleSheet, const QString &runtimeScript,
                             const QString &viewerScript, RendererAppearance appearance,
                             const QString &faceTable)
{
    // JSON reads a backslash before a slash as the plain slash, so the escaped table still parses
    // to the same values.
    const QString table = faceTable.isEmpty()
                              ? QString()
                              : u"<script type=\"application/json\" id=\"sarn-face-table\">"_s +
                                    escapingClosingTag(faceTable, u"script"_s) + u"</script>\n"_s;
    // Inline scripts run in document order: the face table and the runtime script stand before the
    // viewer script, so both are there when it starts.
    return u"<!DOCTYPE html>\n<html lang=\"en\" data-sarn-appearance=\""_s +
           appearanceRawValue(appearance) + u"\" style=\"color-scheme: "_s +
           appearanceColorScheme(appearance) +
           u";\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Sarn.Kelm</title>\n<style>\n"_s +
           escapingClosingTag(styleSheet, u"style"_s) +
           u"\n</style>\n</head>\n<body>\n<main id=\"app\" class=\"app-shell\">"
           "<section class=\"preview-loading-surface\" role=\"status\" "
           "aria-label=\"Loading Sarn\"></section></main>\n"_s +
           table + u"<script>\n"_s + escapingClosingTag(runtimeScript, u"script"_s) +
           u"\n</script>\n<script>\n"_s + escapingClosingTag(viewerScript, u"script"_s) +
           u"\n</script>\n</body>\n</html>\n"_s;
}

QString faceTableJson(const QString &folder)
{
    // A face's file is read once per run: every page built carries it.
    static QMutex mutex;
    static QHash<QString, QString> encoded;
    QJsonArray standIns;
    for (const SarnFamilyStandIn &entry : basicFamilyStandIns()) {
        QJsonArray faces;
        for (const SarnLocalFaceNames &face : entry.faces)
            faces.append(
                QJsonObject{{u"weight"_s, face.weight},
                            {u"italic"_s, face.italic},
                            {u"localNames"_s, QJsonArray::fromStringList(face.localNames)}});
        standIns.append(QJsonObject{
            {u"family"_s, entry.family}, {u"standIn"_s, entry.standIn}, {u"faces"_s, faces}});
    }
    QJsonArray bundled;
    for (const SarnBundledFace &face : bundledFaces()) {
        const QString path = QDir(folder).filePath(face.fileName);
        QString base64;
        {
            const QMutexLocker locker(&mutex);
            auto found = encoded.constFind(path);
            if (found == encoded.cend()) {
                QFile file(path);
                const QByteArray bytes =
                    file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                // A file that could not be read is stored as an empty string: it is not tried
                // again in this run, and the face is skipped below each time.
                found = encoded.insert(path, QString::fromLatin1(bytes.toBase64()));
            }
            // The text is taken out while the lock is held, because an insert from another thread
            // could invalidate the iterator.
            base64 = *found;
        }
        if (base64.isEmpty())
            continue;
        bundled.append(QJsonObject{{u"family"_s, face.family},
                                   {u"weight"_s, face.weightRange},
                                   {u"stretch"_s, face.stretchRange},
                                   {u"style"_s, face.styleRange},
                                   {u"base64"_s, base64}});
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"standIns"_s, standIns}, {u"bundled"_s, bundled}})
            .toJson(QJsonDocument::Compact));
}

QString viewerFallbackPage()
{
    // The program's name is ours, never markup.
    return u"<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n"
           "<body style=\"font-family: system-ui, sans-serif; padding: 32px; background: #101113; "
           "color: white;\">\n<h1>Preview unavailable</h1>\n<p>"_s +
           sarn::programName().toHtmlEscaped() +
           u" could not load the preview files. Reopen the app and try again.</p>\n"
           "</body>\n</html>\n"_s;
}

// A list that is absent, names no module, or names one that is refused or not there counts as
// missing; a file that is there but cannot be read or decoded is a read error. One bad line gives
// up the whole script, never a part of it.
RuntimeCoreScript readRuntimeCoreScript(const QString &folder)
{
    const QDir dir(folder);
    const QString listPath = dir.filePath(u"runtime-modules.txt"_s);
    if (!QFileInfo(listPath).isFile())
        return {{}, true, {}};
    const ReadText list = readUtf8File(listPath);
    if (list.error)
        return {{}, false, list.error};
    QStringList parts;
    for (const QString &line : list.text.split(u'\n')) {
        // Trimming also takes off the carriage return of a list saved with Windows line ends.
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        // Only files of this folder: the list is ours, but a path in it must not reach out.
        const QString path = dir.filePath(name);
        if (name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\') ||
            !QFileInfo(path).isFile())
            return {{}, true, {}};
        ReadText part = readUtf8File(path);
        if (part.error)
            return {{}, false, part.error};
        parts.push_back(part.text);
    }
    if (parts.isEmpty())
        return {{}, true, {}};
    // The modules keep the order of the list, and the line break keeps a comment on one module's
    // last line from swallowing the start of the next.
    return {parts.join(u'\n'), false, {}};
}

ViewerPageLoad prepareViewerPage(const QString &resourceRoot, RendererAppearance appearance)
{
    const auto listPath = locateViewerResource(resourceRoot, u"runtime-modules"_s, u"txt"_s);
    const auto viewerPath =
        listPath ? locateViewerResource(resourceRoot, u"viewer"_s, u"js"_s) : std::nullopt;
    const auto stylePath =
        viewerPath ? locateViewerResource(resourceRoot, u"viewer"_s, u"css"_s) : std::nullopt;
    if (!listPath || !viewerPath || !stylePath)
        return {viewerFallbackPage(), {}, missingResourcesLine()};

    // Modules and fonts are looked for beside the list, wherever it was found; the viewer script
    // and style sheet are located on their own and may come from the other place.
    const QString folder = QFileInfo(*listPath).absolutePath();
    const ReadText style = readUtf8File(*stylePath);
    if (style.error)
        return {viewerFallbackPage(), {}, readFailedLine(*style.error)};
    const RuntimeCoreScript runtime = readRuntimeCoreScript(folder);
    if (runtime.missing)
        return {viewerFallbackPage(), {}, missingResourcesLine()};
    if (runtime.readError)
        return {viewerFallbackPage(), {}, readFailedLine(*runtime.readError)};
    const ReadText viewer = readUtf8File(*viewerPath);
    if (viewer.error)
        return {viewerFallbackPage(), {}, readFailedLine(*viewer.error)};
    return {buildViewerShellPage(style.text, runtime.text, viewer.text, appearance,
                                 faceTableJson(folder)),
            folder, u"loadLocalViewer inline resourcesURL="_s + folder};
}

} // namespace sarn
