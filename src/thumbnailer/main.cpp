// sarn-thumbnailer -s SIZE INPUT OUTPUT: the file manager's thumbnailer for documents. It always
// writes a picture for a document it can be given, readable or not, and exits 0; it fails only on
// a wrong command line or an output that cannot be written.
#include "thumbnailprovider.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// Far above the largest size file managers ask for (1024).
constexpr int kMaximumSize = 4096;

int fail(const QString &message, int code)
{
    std::fprintf(stderr, "sarn-thumbnailer: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    // There is no display where file managers run thumbnailers, and fonts need a platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"sarn-thumbnailer"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Writes the thumbnail of a Sarn document as a PNG."_s);
    parser.addHelpOption();
    const QCommandLineOption sizeOption(u"s"_s, u"The thumbnail's width and height in pixels."_s,
                                        u"size"_s, u"256"_s);
    parser.addOption(sizeOption);
    parser.addPositionalArgument(u"input"_s, u"The document."_s);
    parser.addPositionalArgument(u"output"_s, u"The PNG file to write."_s);
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText(), 2);
    if (parser.isSet(u"help"_s))
        parser.showHelp(0);
    const QStringList paths = parser.positionalArguments();
    if (paths.size() != 2)
        return fail(u"expected an input and an output file (see --help)"_s, 2);
    bool isNumber = false;
    const int size = parser.value(sizeOption).toInt(&isNumber);
    if (!isNumber || size < 1 || size > kMaximumSize)
        return fail(u"the size must be a whole number of pixels from 1 to %1"_s.arg(kMaximumSize),
                    2);

    // A document icon installed beside the program's data stands in for a missing cover; without
    // one the drawn page does.
    const SarnThumbnailProvider provider(QCoreApplication::applicationDirPath() +
                                         u"/../share/sarn-kelm/SarnDocumentIcon.png"_s);
    QString error;
    if (!provider.writeThumbnail(paths.at(0), QSize(size, size), paths.at(1), &error))
        return fail(u"cannot write %1: %2"_s.arg(paths.at(1), error), 1);
    return 0;
}
