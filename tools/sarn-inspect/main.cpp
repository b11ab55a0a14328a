// sarn-inspect: prints what the document model reads from a .sarn file, as one JSON object.
//
//   sarn-inspect FILE
//
// Every record appears under its field names, nested records the same way and enumerations in
// their wire form. A file that cannot be read prints {"error": "<message>"} and exits with 1.

#include "inspectjson.h"

#include <document/jsontext.h>

#include <QFile>
#include <QStringDecoder>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// The message people see for any file that is not a readable document.
const QString kNotASession = u"This file doesn't look like a Sarn session."_s;

void print(const QJsonObject &object)
{
    const auto text = sarn::documentJsonText(object);
    const QByteArray bytes = text ? text->toUtf8() : QByteArrayLiteral("{}\n");
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

int fail(const QString &message)
{
    print(QJsonObject{{u"error"_s, message}});
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: sarn-inspect FILE\n", stderr);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"The file couldn't be opened: "_s + file.errorString());
    const QByteArray bytes = file.readAll();

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return fail(kNotASession);

    const QJsonValue root = sarn::parseJson(text);
    if (!root.isObject())
        return fail(kNotASession);

    print(sarn::inspect::documentJson(root.toObject()));
    return 0;
}
