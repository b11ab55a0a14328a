// A tool's large media reach its frame apart from the frame's document (the engine copies that
// document on the GUI thread), and are in place before the tool's first script reads them.
#include "rendererviewharness.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace enginetest;

namespace {

// A PNG of noise, stored without compression, as a data URL: about 14 KB of text.
QString noisePictureDataUrl()
{
    QImage image(60, 60, QImage::Format_RGB888);
    QRandomGenerator generator(7);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            line[x] = uchar(generator.generate());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return u"data:image/png;base64,"_s + QString::fromLatin1(bytes.toBase64());
}

// A tool that reads its picture field at load, as a script at the top of its page does.
QByteArray payloadWithPicture(const QString &dataUrl)
{
    const QString code =
        u"<!DOCTYPE html><html><head><title>Grüße ✓</title></head><body><script>(function () {"
        " var item = window.sarn.cfg.photo[0];"
        " var field = window.__SARN_ASSET_RUNTIME.getField('photo').items[0];"
        " var image = new Image();"
        " image.onload = function () {"
        "   console.log('MEDIA-DECODED ' + image.naturalWidth + 'x' + image.naturalHeight); };"
        " image.onerror = function () { console.log('MEDIA-DECODED failed'); };"
        " image.src = item.dataUrl;"
        " console.log('MEDIA-AT-LOAD ' + item.dataUrl.length + ' ' + field.dataUrl.length + ' ' +"
        "   (item.dataUrl === field.dataUrl) + ' ' + document.title + ' ' + window.origin);"
        " })();</script></body></html>"_s;
    const QJsonObject picture{{u"id"_s, u"p"_s},
                              {u"kind"_s, u"image"_s},
                              {u"name"_s, u"p.png"_s},
                              {u"mime"_s, u"image/png"_s},
                              {u"dataUrl"_s, dataUrl}};
    const QJsonObject field{{u"kind"_s, u"image"_s}, {u"items"_s, QJsonArray{picture}}};
    const QJsonObject control{{u"type"_s, u"asset"_s}, {u"key"_s, u"photo"_s}};
    const QJsonObject document{
        {u"code"_s, code},
        {u"toolSchema"_s, QJsonObject{{u"controls"_s, QJsonArray{control}}}},
        {u"assets"_s, QJsonObject{{u"mode"_s, u"single-image"_s},
                                  {u"items"_s, QJsonArray{picture}},
                                  {u"fields"_s, QJsonObject{{u"photo"_s, field}}}}}};
    return QJsonDocument(document).toJson(QJsonDocument::Compact).toBase64();
}

// Whether the page can still read the address: it lives as long as the frame.
QString addressState(RendererViewHarness &harness, const QString &address)
{
    static int asked = 0;
    const QString marker = u"ADDRESS-"_s + QString::number(++asked) + u' ';
    harness.evaluate(u"fetch('"_s + address + u"').then(function () { console.log('"_s + marker +
                     u"open'); }, function () { console.log('"_s + marker + u"released'); })"_s);
    return harness.waitForConsole(marker).value_or(marker).mid(marker.size());
}

} // namespace

TEST(ToolFrameMedia, aToolReadsItsLargePictureAtLoadThoughNoSrcdocCarriesIt)
{
    const QString dataUrl = noisePictureDataUrl();
    ASSERT_GT(dataUrl.size(), 8192);
    RendererViewHarness harness;
    ASSERT_TRUE(harness.loadViewerPage());
    const QString loadId = harness.loadDocument(payloadWithPicture(dataUrl));
    ASSERT_FALSE(loadId.isEmpty());
    ASSERT_TRUE(harness.waitForMessage(u"document-rendered"_s, loadId));

    const QString length = QString::number(dataUrl.size());
    EXPECT_EQ(harness.waitForConsole(u"MEDIA-AT-LOAD "_s),
              u"MEDIA-AT-LOAD "_s + length + u' ' + length + u" true Grüße ✓ null"_s);
    EXPECT_EQ(harness.waitForConsole(u"MEDIA-DECODED "_s), u"MEDIA-DECODED 60x60"_s);

    // The frame has no srcdoc: its document came by an address of the page's own.
    const RendererWebEngine::ScriptResult frame = harness.evaluate(
        u"(function () { var frame = document.querySelector('.sarn-frame');"
        " return [frame.hasAttribute('srcdoc'), frame.getAttribute('src')]; })()"_s);
    ASSERT_FALSE(frame.error) << frame.error->toStdString();
    const QVariantList found = frame.value.toList();
    ASSERT_EQ(found.size(), 2);
    EXPECT_FALSE(found[0].toBool());
    const QString address = found[1].toString();
    EXPECT_TRUE(address.startsWith(u"blob:sarn-viewer://viewer/"_s)) << address.toStdString();

    // The address is let go with its frame, when the next document comes.
    EXPECT_EQ(addressState(harness, address), u"open"_s);
    const QString next = harness.loadDocument(QByteArray(R"({"code":"<p>next</p>"})").toBase64());
    ASSERT_TRUE(harness.waitForMessage(u"document-rendered"_s, next));
    EXPECT_EQ(addressState(harness, address), u"released"_s);
}
