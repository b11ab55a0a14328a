/*
 * Checks how a still, passed in as a data URL, becomes a JPEG cover with a bounded size, or no
 * cover when there is nothing to show. The images are made in memory and wrapped as base64 PNG, so
 * the cover tests need no files. The last two tests call the visibility check and the recording
 * type rule directly.
 */
#include <capture/accountcover.h>

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// PNG is lossless, so the colours and transparency a test sets are the ones the cover code
// decodes.
QString coverDataURL(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

QImage filled(QSize size, QColor colour)
{
    // A format with alpha, since the transparent case would be lost without it.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(AccountCover, isScaledDownToTheLongerSideButNeverUp)
{
    struct Case
    {
        QSize still;
        QSize cover;
    };
    // The shorter side is rounded and never reaches zero: 1000 * 960 / 3001 is 319.9 and gives
    // 320, while 3 * 960 / 4000 is 0.72 and gives 1.
    const Case cases[] = {
        {{1920, 1080}, {960, 540}}, {{1080, 1920}, {540, 960}}, {{3001, 1000}, {960, 320}},
        {{640, 360}, {640, 360}},   {{960, 960}, {960, 960}},   {{4000, 3}, {960, 1}},
    };
    for (const Case &c : cases) {
        const auto cover = sarn::makeAccountCoverImage(coverDataURL(filled(c.still, Qt::red)));
        ASSERT_TRUE(cover) << c.still.width() << "x" << c.still.height();
        EXPECT_EQ(cover->media.contentType, u"image/jpeg"_s);
        QImage jpeg;
        ASSERT_TRUE(jpeg.loadFromData(cover->media.data, "JPEG"));
        EXPECT_EQ(jpeg.size(), c.cover) << c.still.width() << "x" << c.still.height();
        // The ratio comes from the still, not from the rounded cover: 4000 by 3 stays 1333.3 and
        // does not become 960.
        EXPECT_DOUBLE_EQ(*cover->aspectRatio, double(c.still.width()) / c.still.height());
    }
}

TEST(AccountCover, staysUnderTheByteLimitEvenForNoise)
{
    QImage noise(960, 960, QImage::Format_RGB32);
    // A fixed seed gives the same noise on each run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    const auto cover = sarn::makeAccountCoverImage(coverDataURL(noise));
    // Having no cover is an accepted result here; one over the limit is not.
    if (cover) {
        EXPECT_LE(cover->media.data.size(), sarn::accountCoverMaximumBytes);
    }
}

TEST(AccountCover, givesNothingForABlankOrBrokenStill)
{
    EXPECT_FALSE(sarn::makeAccountCoverImage(coverDataURL(filled({800, 600}, Qt::black))));
    EXPECT_FALSE(sarn::makeAccountCoverImage(coverDataURL(filled({800, 600}, Qt::transparent))));
    EXPECT_FALSE(sarn::makeAccountCoverImage(u"data:image/jpeg;base64,AAAA"_s));
    EXPECT_FALSE(sarn::makeAccountCoverImage(u"data:image/png;base64,AAAA"_s));
}

TEST(ImageHasVisibleContent, seesAnyBrightChannelOrAGreyMean)
{
    struct Case
    {
        QColor colour;
        bool visible;
    };
    // The mean of the three channels counts too: a dark grey of 17 is something, a red of 11 is
    // not.
    const Case cases[] = {
        {QColor(0, 0, 0), false},  {QColor(17, 17, 17), true},  {QColor(18, 0, 0), true},
        {QColor(11, 0, 0), false}, {QColor(4, 4, 4), true},     {QColor(3, 3, 3), false},
        {QColor(0, 0, 200), true}, {QColor(0, 0, 0, 0), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sarn::imageHasVisibleContent(filled({100, 100}, c.colour)), c.visible)
            << c.colour.name(QColor::HexArgb).toStdString();
    // One bright dot in the dark is enough once sampled.
    QImage dot = filled({48, 48}, Qt::black);
    // Averaged over all 2304 pixels this dot would be about 0.1, so brightness has to be judged
    // point by point.
    dot.setPixelColor(10, 10, Qt::white);
    EXPECT_TRUE(sarn::imageHasVisibleContent(dot));
}

TEST(NormalizedRecordingMIMEType, isMP4OnlyForMP4)
{
    // The first non-empty part between semicolons decides, trimmed and in lower case. Whatever is
    // not MP4, even QuickTime or an empty type, becomes WebM.
    const std::pair<QString, QString> cases[] = {
        {u"video/mp4"_s, u"video/mp4"_s},
        {u" VIDEO/MP4 ;codecs=avc1"_s, u"video/mp4"_s},
        {u";;video/mp4"_s, u"video/mp4"_s},
        {u"video/webm;codecs=vp9"_s, u"video/webm"_s},
        {u"video/quicktime"_s, u"video/webm"_s},
        {u""_s, u"video/webm"_s},
        {u";;;"_s, u"video/webm"_s},
    };
    for (const auto &[type, normal] : cases)
        EXPECT_EQ(sarn::normalizedRecordingMIMEType(type), normal) << type.toStdString();
}
