#include "viewerpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace sarn {

namespace {

// A backslash between "<" and "/tag", whatever the letter case of the tag.
QString escapingClosingTag(const QString &text, const QString &tag)
{
    const QRegularExpression closing(u"</"_s + tag, QRegularExpression::CaseInsensitiveOption);
    QString escaped;
    escaped.reserve(text.size());
    qsizetype copied = 0;
    for (auto it = closing.globalMatch(text); it.hasNext();) {
        const qsizetype start = it.next().capturedStart();
        escaped += QStringView(text).sliced(copied, start + 1 - copied);
        escaped += u'\\';
        copied = start + 1;
    }
    escaped += QStringView(text).sliced(copied);
    return escaped;
}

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
    if (file.error() != QFileDevice::NoError)
        return {{}, file.errorString()};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return {{}, QFileInfo(path).fileName() + u" is not UTF-8 text"_s};
    return {text, {}};
}

} // namespace

std::optional<QString> locateViewerResource(const QString &resourceRoot, const QString &name,
                                            const QString &extension)
{
    if (resourceRoot.isEmpty())
        return std::nullopt;
    const QDir root(resourceRoot);
    const QString fileName = name + u'.' + extension;
    for (const QString &candidate :
         {root.filePath(u"viewer/"_s + fileName), root.filePath(fileName)}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

QString buildViewerShellPage(const QString &styleSheet, const QString &runtimeScript,
                             const QString &viewerScript, RendererAppearance appearance)
{
    return u"<!DOCTYPE html>\n<html lang=\"en\" data-sarn-appearance=\""_s +
           appearanceRawValue(appearance) + u"\" style=\"color-scheme: "_s +
           appearanceColorScheme(appearance) +
           u";\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>Sarn.Kelm</title>\n<style>\n"_s +
           escapingClosingTag(styleSheet, u"style"_s) +
           u"\n</style>\n</head>\n<body>\n<main id=\"app\" class=\"app-shell\">"
           "<section class=\"preview-loading-surface\" role=\"status\" "
           "aria-label=\"Loading Sarn\"></section></main>\n<script>\n"_s +
           escapingClosingTag(runtimeScript, u"script"_s) + u"\n</script>\n<script>\n"_s +
           escapingClosingTag(viewerScript, u"script"_s) + u"\n</script>\n</body>\n</html>\n"_s;
}

const QString &viewerFallbackPage()
{
    static const QString page =
        u"<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n"
        "<body style=\"font-family: system-ui, sans-serif; padding: 32px; background: #101113; "
        "color: white;\">\n<h1>Preview unavailable</h1>\n"
        "<p>Sarn.Kelm could not load the preview files. Reopen the app and try again.</p>\n"
        "</body>\n</html>\n"_s;
    return page;
}

ViewerPageLoad prepareViewerPage(const QString &resourceRoot, RendererAppearance appearance)
{
    const auto runtimePath =
        locateViewerResource(resourceRoot, u"editor-runtime.bundle"_s, u"js"_s);
    const auto viewerPath =
        runtimePath ? locateViewerResource(resourceRoot, u"viewer"_s, u"js"_s) : std::nullopt;
    const auto stylePath =
        viewerPath ? locateViewerResource(resourceRoot, u"viewer"_s, u"css"_s) : std::nullopt;
    if (!runtimePath || !viewerPath || !stylePath)
        return {viewerFallbackPage(), {}, u"loadLocalViewer missing viewer resources"_s};

    const QString folder = QFileInfo(*runtimePath).absolutePath();
    ReadText texts[3];
    const QString paths[3] = {*stylePath, *runtimePath, *viewerPath};
    for (int i = 0; i < 3; ++i) {
        texts[i] = readUtf8File(paths[i]);
        if (texts[i].error)
            return {viewerFallbackPage(), {}, u"loadLocalViewer read failed: "_s + *texts[i].error};
    }
    return {buildViewerShellPage(texts[0].text, texts[1].text, texts[2].text, appearance), folder,
            u"loadLocalViewer inline resourcesURL="_s + folder};
}

} // namespace sarn
