// The exported tool's icon: the picked or captured picture (or the application's own icon)
// framed in a rounded square with a soft shadow on a 1024-pixel canvas, and the package's
// "icon.png" made from it. Pure image work: safe on any thread.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

class SarnStandaloneIcon
{
public:
    SarnStandaloneIcon() = delete;

    static constexpr int canvasSide = 1024;
    static constexpr int frameOrigin = 96;
    static constexpr int frameSide = 832;

    // The picture of a picked file, read by the one image decoding rule; absent for a file that
    // cannot be read or is no picture.
    static std::optional<QImage> readIconFile(const QString &path);
    // The framed master image. Throws SarnStandaloneExportError::invalidIcon for a missing or
    // empty picture.
    static QImage renderBaseIcon(const std::optional<QImage> &source);
    // The image scaled to an n × n PNG. Throws invalidIcon when it cannot be encoded.
    static QByteArray renderIconPNG(const QImage &image, int side);
    // Writes "icon.png" (atomically) into the package folder and returns its name. Throws
    // SarnStandaloneExportError on a file failure.
    static QString writePackageIcon(const QByteArray &png, const QString &packageFolder);
};
