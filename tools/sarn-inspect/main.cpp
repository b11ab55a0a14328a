// sarn-inspect: prints what the document model reads from a .sarn file, as one JSON object.
//
//   sarn-inspect FILE             the document, its session and what follows from them
//   sarn-inspect --payload FILE   the renderer payload text alone (decoded from its base64)
//
// The file is read by the document model's own file reader, the one the window opens files with,
// so a file that holds no document is refused as the window refuses it (one too large by its
// size, unread). Such a file prints {"title": "<the notice's title>", "error": "<its message>"},
// what the window's notice says, and exits with 1. Nothing is remembered about the file (no
// bookmark, no settings).

#include "inspectjson.h"

#include <document/jsontext.h>
#include <document/sarndocument.h>

#include <QFileInfo>

#include <cstdio>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

void print(const QJsonObject &object)
{
    const auto text = sarn::documentJsonText(object);
    write(text ? text->toUtf8() : QByteArrayLiteral("{}\n"));
}

int fail(const SarnDocumentReadError &error)
{
    print(QJsonObject{{u"title"_s, error.title()}, {u"error"_s, error.message()}});
    return 1;
}

int usage()
{
    std::fputs("usage: sarn-inspect [--payload] FILE\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    bool payload = false;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--payload") == 0 && !payload)
            payload = true;
        else if (!path)
            path = argv[i];
        else
            return usage();
    }
    if (!path)
        return usage();

    const QString fileName = QString::fromLocal8Bit(path);
    const QUrl url = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    try {
        const SarnDocument document = SarnDocument::contentsUnremembered(url);
        if (payload)
            write(QByteArray::fromBase64(document.rendererPayload()));
        else
            print(sarn::inspect::documentJson(document));
    } catch (const SarnDocumentReadError &error) {
        return fail(error);
    }
    return 0;
}
