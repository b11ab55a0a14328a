// Draws an application icon, an SVG file, as the square PNG of each size the desktop's icon
// theme holds: sarn-icon-render IN.svg OUT-FOLDER NAME SIZE... writes
// OUT-FOLDER/SIZExSIZE/apps/NAME.png for each size.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// Returns 2 for bad arguments, 1 for an unreadable SVG or a failed write, and 0 once every size is
// written. Sizes are handled in turn, so PNGs written before a failure stay.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // The program's own name counts as one, so five means IN.svg, OUT-FOLDER, NAME and at least
    // one SIZE.
    if (arguments.size() < 5) {
        std::fputs("usage: sarn-icon-render IN.svg OUT-FOLDER NAME SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(arguments.at(1));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "sarn-icon-render: %s is no SVG picture\n",
                     qPrintable(arguments.at(1)));
        return 1;
    }
    for (const QString &text : arguments.mid(4)) {
        bool isNumber = false;
        const int size = text.toInt(&isNumber);
        if (!isNumber || size < 1 || size > 1024) {
            std::fprintf(stderr, "sarn-icon-render: %s is no icon size\n", qPrintable(text));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialized pixels; whatever the SVG leaves uncovered has to be
        // cleared first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The view box is mapped onto the whole square, so a picture that is not square is
        // stretched.
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString folder = arguments.at(2) + u'/' + text + u'x' + text + u"/apps"_s;
        const QString file = folder + u'/' + arguments.at(3) + u".png"_s;
        // mkpath creates missing parents and also succeeds when the folder exists.
        if (!QDir().mkpath(folder) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "sarn-icon-render: %s could not be written\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
