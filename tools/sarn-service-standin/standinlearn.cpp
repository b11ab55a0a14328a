#include "standinlearn.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// One run object for each text, in order. A list item is such an array too, so the items of a list
// are arrays inside an array.
QJsonArray runs(std::initializer_list<QString> texts)
{
    QJsonArray array;
    for (const QString &text : texts)
        array.append(QJsonObject{{u"text"_s, text}});
    return array;
}

QJsonObject paragraph(const QString &text)
{
    return {{u"type"_s, u"paragraph"_s}, {u"children"_s, runs({text})}};
}

// Every kind of block the article view draws, a step holding a step, and one kind it does not.
QJsonArray everyBlock()
{
    // Built first because it goes into the body of step 1 below, after that step's own paragraph.
    QJsonObject innerStep{{u"type"_s, u"step"_s},
                          {u"number"_s, u"2a"_s},
                          {u"title"_s, u"A step inside a step"_s},
                          {u"body"_s, QJsonArray{paragraph(u"Steps nest."_s)}}};
    // Some entries are edge cases: the second linkCard holds a file: address, which addressed()
    // leaves as it is; the second sarnEmbed has a still but no htmlUrl; and the last type is
    // Paragraph with a capital, which does not equal the paragraph of the first block. Changing
    // that spelling would lose the unknown kind.
    return QJsonArray{
        QJsonObject{{u"type"_s, u"paragraph"_s},
                    {u"children"_s, QJsonArray{QJsonObject{{u"text"_s, u"Every tool is "_s}},
                                               QJsonObject{{u"text"_s, u"a web page"_s},
                                                           {u"marks"_s, QJsonArray{u"bold"_s}}},
                                               QJsonObject{{u"text"_s, u" with controls."_s}}}}},
        QJsonObject{{u"type"_s, u"heading"_s}, {u"level"_s, 2}, {u"text"_s, u"Controls"_s}},
        QJsonObject{{u"type"_s, u"heading"_s}, {u"level"_s, 3}, {u"text"_s, u"Sliders"_s}},
        QJsonObject{{u"type"_s, u"list"_s},
                    {u"style"_s, u"number"_s},
                    {u"items"_s, QJsonArray{runs({u"Open a tool"_s}),
                                            runs({u"Move a "_s, u"slider"_s}), runs({u"Save"_s})}}},
        QJsonObject{{u"type"_s, u"list"_s},
                    {u"items"_s, QJsonArray{runs({u"Colours"_s}), runs({u"Texts"_s})}}},
        QJsonObject{{u"type"_s, u"image"_s},
                    {u"src"_s, u"media:picture.png"_s},
                    {u"alt"_s, u"A picture of a tool"_s}},
        QJsonObject{{u"type"_s, u"video"_s},
                    {u"src"_s, u"media:loop.webm"_s},
                    {u"poster"_s, u"media:poster.png"_s},
                    {u"alt"_s, u"A tool moving"_s}},
        QJsonObject{{u"type"_s, u"code"_s},
                    {u"language"_s, u"js"_s},
                    {u"code"_s, u"const size = controls.value('size');\nconsole.log(size);"_s}},
        QJsonObject{{u"type"_s, u"callout"_s},
                    {u"title"_s, u"Tip"_s},
                    {u"tone"_s, u"info"_s},
                    {u"children"_s, runs({u"Hold Shift for fine steps."_s})}},
        QJsonObject{{u"type"_s, u"quote"_s},
                    {u"author"_s, u"A designer"_s},
                    {u"children"_s, runs({u"The controls are the design."_s})}},
        QJsonObject{
            {u"type"_s, u"step"_s},
            {u"number"_s, u"1"_s},
            {u"title"_s, u"Open the sample"_s},
            {u"body"_s, QJsonArray{paragraph(u"Choose a sample on the home."_s), innerStep}},
            {u"media"_s, QJsonObject{{u"type"_s, u"divider"_s}}}},
        QJsonObject{{u"type"_s, u"copyField"_s}, {u"value"_s, u"sarn://sample/type-poster"_s}},
        QJsonObject{{u"type"_s, u"download"_s},
                    {u"label"_s, u"Download the sample"_s},
                    {u"detail"_s, u"type-poster.sarn"_s},
                    {u"href"_s, u"https://downloads.example.com/type-poster.sarn"_s}},
        QJsonObject{{u"type"_s, u"linkCard"_s},
                    {u"title"_s, u"Read the guide"_s},
                    {u"description"_s, u"All the controls, one by one"_s},
                    {u"href"_s, u"https://www.example.com/learn/guide"_s}},
        QJsonObject{{u"type"_s, u"linkCard"_s},
                    {u"title"_s, u"A local file"_s},
                    {u"href"_s, u"file:///etc/passwd"_s}},
        QJsonObject{{u"type"_s, u"divider"_s}},
        QJsonObject{{u"type"_s, u"sarnEmbed"_s},
                    {u"htmlUrl"_s, u"embed:embed.html"_s},
                    {u"thumbnailUrl"_s, u"media:picture.png"_s},
                    {u"alt"_s, u"A live tool"_s}},
        QJsonObject{{u"type"_s, u"sarnEmbed"_s},
                    {u"thumbnailUrl"_s, u"media:picture.png"_s},
                    {u"alt"_s, u"A tool's still"_s}},
        QJsonObject{{u"type"_s, u"Paragraph"_s}, {u"children"_s, runs({u"Never drawn"_s})}},
    };
}

// Five rounds of ten blocks, each a heading, four paragraphs, a picture and four more paragraphs.
// The article's title says fifty in words, so the count and the title have to change together.
QJsonArray longRead()
{
    QJsonArray blocks;
    for (int index = 0; index < 50; ++index) {
        // Index 20 gives the heading Part 3, from 20 / 10 + 1. Paragraphs are numbered by their
        // place among all the blocks, so index 1 is Paragraph 2, and there is no Paragraph 6
        // because index 5 is a picture.
        if (index % 10 == 0)
            blocks.append(
                QJsonObject{{u"type"_s, u"heading"_s},
                            {u"text"_s, QString(u"Part "_s + QString::number(index / 10 + 1))}});
        else if (index % 10 == 5)
            blocks.append(QJsonObject{{u"type"_s, u"image"_s},
                                      {u"src"_s, u"media:picture.png"_s},
                                      {u"alt"_s, u"A picture"_s}});
        else
            blocks.append(paragraph(
                QString(u"Paragraph "_s + QString::number(index + 1) +
                        u". A tool is a web page with controls: the sidebar edits what the page "
                        "declares, and every edit reaches the canvas at once."_s)));
    }
    return blocks;
}

// A picture of one colour with a lighter band whose place tells pictures apart (no text: the
// stand-in runs without a GUI and so without fonts).
QByteArray picture(const QColor &colour, const QSize &size, int variant)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.lighter(150));
    // The modulo keeps the whole band inside the picture. At 640 wide the band is 80 and its start
    // wraps at 560: variant 3 starts at 240, and variant 8 at 640 % 560 = 80, where variant 1
    // starts too. There are seven places, so from then on the colour has to tell pictures apart.
    const int band = size.width() / 8;
    painter.drawRect(QRect((variant * band) % (size.width() - band), 0, band, size.height()));
    // Painting has to end before the image is saved; the painter would otherwise stay active on it
    // until the function returns.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const char *embedPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>embedded tool</title>
<style>html,body{margin:0;height:100%;background:transparent}
div{width:80px;height:80px;margin:140px auto;background:#e85d3a;border-radius:18px;
animation:spin 2s linear infinite}@keyframes spin{to{transform:rotate(360deg)}}</style>
</head><body><div></div></body></html>)";

// Tries what an embedded page must not do and writes what happened into its title.
const char *probePage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>probing</title></head><body>
<script>
const port = location.port;
const result = {};
async function reach(name, url) {
  try {
    const controller = new AbortController();
    setTimeout(() => controller.abort(), 8000);
    const reply = await fetch(url, {signal: controller.signal, mode: 'no-cors'});
    result[name] = 'reached';
  } catch (error) {
    result[name] = 'refused';
  }
}
(async () => {
  result.parent = (window.parent === window && window.top === window) ? 'none' : 'reached';
  result.bridge = (typeof qt === 'undefined' && typeof window.sarnBridge === 'undefined' &&
                   typeof window.webkit === 'undefined') ? 'none' : 'reached';
  await reach('loopback', 'http://127.0.0.1:' + port + '/learn/probe/loopback');
  await reach('localhost', 'http://localhost:' + port + '/learn/probe/localhost');
  await reach('localNetwork', 'http://lan-probe.test:' + port + '/learn/probe/lan');
  result.popup = window.open('/learn/probe/popup') ? 'reached' : 'none';
  document.title = 'probes ' + JSON.stringify(result);
  setTimeout(() => { location.href = '/learn/probe/navigated'; }, 50);
})();
</script></body></html>)";

} // namespace

// Each article starts with a numbered slug, a numbered title and a picture cover, and the first
// seven then replace some of these. article() chooses blocks by slug, so a special slug changed
// here has to change there as well, or the article gets the plain blocks.
SarnStandInLearn::SarnStandInLearn()
{
    // Both lists repeat every four articles. mediaTop stands twice and so takes half of the cards:
    // index 6 gives 6 % 4 = 2, which is mediaTop and ai--tools.
    const QStringList variants{u"featureOverlay"_s, u"mediaTop"_s, u"mediaTop"_s, u"sideMedia"_s};
    const QStringList categories{u"getting-started"_s, u"controls"_s, u"ai--tools"_s, u"export"_s};
    for (int index = 0; index < articleCount; ++index) {
        QString slug = u"article-"_s + QString::number(index + 1);
        QString title = u"Learn article "_s + QString::number(index + 1);
        QJsonObject cover{
            {u"kind"_s, u"image"_s},
            {u"src"_s, QString(u"media:cover-"_s + QString::number(index + 1) + u".png"_s)},
            {u"alt"_s, QString()}};
        if (index == 0) {
            slug = u"every-block"_s;
            title = u"Every kind of block"_s;
        } else if (index == 1) {
            slug = u"looping-cover"_s;
            title = u"A cover that moves"_s;
            // Played by a contained page, so named as embedded pages are.
            cover = {{u"kind"_s, u"video"_s},
                     {u"src"_s, u"embed:loop.webm"_s},
                     {u"poster"_s, u"media:poster.png"_s},
                     {u"alt"_s, u"A moving cover"_s}};
        } else if (index == 2) {
            slug = u"live-cover"_s;
            title = u"A live page as the cover"_s;
            // The page gets the embed host and its still the base host, because their prefixes
            // differ. The still is the picture this article would have had as its plain cover.
            cover = {{u"kind"_s, u"html"_s},
                     {u"src"_s, u"embed:embed.html"_s},
                     {u"thumbnailSrc"_s, u"media:cover-3.png"_s},
                     {u"alt"_s, QString()}};
        } else if (index == 3) {
            slug = u"embedded-probe"_s;
            title = u"An embedded page that probes"_s;
        } else if (index == 4) {
            slug = u"long-read"_s;
            title = u"A long read of fifty blocks"_s;
        } else if (index == 5) {
            // Listed with a summary and a cover like the others; it fails when it is opened, where
            // answer() compares with this same constant.
            slug = failingSlug;
            title = u"An article that fails"_s;
        } else if (index == 6) {
            cover = {{u"kind"_s, u"gif"_s}, {u"label"_s, u"SARN"_s}, {u"alt"_s, QString()}};
        }
        // Dates go back one day for each place, so list order is also newest first: index 0 has
        // 2025-01-05 and index 13 has 2024-12-23. Reading times run from 3 to 7 min and start
        // again.
        m_summaries.append(
            QJsonObject{{u"id"_s, QString(u"learn-"_s + QString::number(index + 1))},
                        {u"slug"_s, slug},
                        {u"title"_s, title},
                        {u"description"_s, QString(u"What article "_s + QString::number(index + 1) +
                                                   u" teaches, in a sentence or two."_s)},
                        {u"category"_s, categories.at(index % categories.size())},
                        {u"date"_s, QDate(2025, 1, 5).addDays(-index).toString(Qt::ISODate)},
                        {u"author"_s, u"Sarn Writers"_s},
                        {u"readingTime"_s, QString(QString::number(3 + index % 5) + u" min"_s)},
                        {u"cover"_s, cover},
                        {u"learnCardVariant"_s, variants.at(index % variants.size())}});
    }
}

// Keeps the scheme and port of the base URL but replaces its whole path. Embedded addresses differ
// in the host alone, so the embed host must lead to the same port.
QUrl SarnStandInLearn::media(const QUrl &baseURL, const QString &name, bool embedded) const
{
    QUrl url = baseURL;
    if (embedded)
        url.setHost(m_embedHost);
    url.setPath(u"/learn/media/"_s + name);
    return url;
}

// Goes down through nested objects and arrays and replaces the strings that start with media: or
// embed:. The object comes in by value, so the caller's own, such as an entry of m_summaries, is
// not changed.
QJsonObject SarnStandInLearn::addressed(QJsonObject value, const QUrl &baseURL) const
{
    for (auto entry = value.begin(); entry != value.end(); ++entry) {
        const QJsonValue field = entry.value();
        if (field.isString()) {
            // Both prefixes are six characters long, hence mid(6): embed:loop.webm leaves
            // loop.webm. A prefix of another length needs its own number.
            const QString text = field.toString();
            if (text.startsWith(u"media:"_s))
                entry.value() = media(baseURL, text.mid(6)).toString();
            else if (text.startsWith(u"embed:"_s))
                entry.value() = media(baseURL, text.mid(6), true).toString();
        } else if (field.isObject()) {
            entry.value() = addressed(field.toObject(), baseURL);
        } else if (field.isArray()) {
            // This is a copy, so the changes take effect when it is put back after the loop.
            // Strings directly in an array, such as marks, are not looked at; a short name has to
            // be the value of a key.
            QJsonArray array = field.toArray();
            // An array inside the array is wrapped in an object under the key a, because the
            // method takes objects, and is unwrapped after the call.
            for (auto element = array.begin(); element != array.end(); ++element) {
                if (element->isObject())
                    *element = addressed(element->toObject(), baseURL);
                else if (element->isArray())
                    *element = addressed(QJsonObject{{u"a"_s, *element}}, baseURL).value(u"a"_s);
            }
            entry.value() = array;
        }
    }
    return value;
}

// The summary with all its keys, plus blocks. Slugs without blocks of their own, such as
// looping-cover, share the last branch, whose first paragraph repeats the description.
QJsonObject SarnStandInLearn::article(const QJsonObject &summary, const QUrl &baseURL) const
{
    QJsonObject post = summary;
    const QString slug = summary.value(u"slug"_s).toString();
    if (slug == u"every-block"_s)
        post.insert(u"blocks"_s, everyBlock());
    else if (slug == u"long-read"_s)
        post.insert(u"blocks"_s, longRead());
    else if (slug == u"embedded-probe"_s)
        post.insert(u"blocks"_s, QJsonArray{paragraph(u"The page below is hostile."_s),
                                            QJsonObject{{u"type"_s, u"sarnEmbed"_s},
                                                        {u"htmlUrl"_s, u"embed:probe.html"_s},
                                                        {u"alt"_s, u"A probing page"_s}}});
    else
        post.insert(u"blocks"_s,
                    QJsonArray{paragraph(summary.value(u"description"_s).toString()),
                               QJsonObject{{u"type"_s, u"heading"_s}, {u"text"_s, u"Next"_s}},
                               paragraph(u"Open a sample and move its controls."_s)});
    // Done after the blocks are in, so that one pass covers both the cover and the names inside
    // the blocks.
    return addressed(post, baseURL);
}

SarnStandInReply SarnStandInLearn::mediaReply(const QString &name) const
{
    SarnStandInReply reply;
    reply.headers = {{"cache-control", "max-age=3600"}};
    // The number is not compared with articleCount, so cover-99.png is drawn as well.
    static const QRegularExpression coverName(u"^cover-(\\d+)\\.png$"_s);
    if (const auto match = coverName.match(name); match.hasMatch()) {
        const int number = match.captured(1).toInt();
        // 47 and 360 share no factor, so the 14 covers all have different hues: cover 3 gets 141
        // and cover 8 gets 376 % 360 = 16. Covers 1 and 8 have their bands in the same place, so
        // the hue is what separates them.
        reply.body =
            picture(QColor::fromHsv((number * 47) % 360, 160, 170), QSize(640, 400), number);
        reply.headers.append(QPair<QByteArray, QByteArray>("content-type", "image/png"));
    } else if (name == u"picture.png"_s || name == u"poster.png"_s) {
        reply.body = picture(name == u"poster.png"_s ? QColor(40, 60, 120) : QColor(30, 110, 90),
                             QSize(800, 450), name == u"poster.png"_s ? 3 : 6);
        reply.headers.append(QPair<QByteArray, QByteArray>("content-type", "image/png"));
    } else if (name == u"loop.webm"_s) {
        // The :/ path names a Qt resource, so the clip must be registered among the program's
        // resources under this name.
        QFile file(u":/sarn-standin/learn/loop.webm"_s);
        if (file.open(QIODevice::ReadOnly))
            reply.body = file.readAll();
        reply.headers.append(QPair<QByteArray, QByteArray>("content-type", "video/webm"));
    } else if (name == u"embed.html"_s || name == u"probe.html"_s) {
        reply.body = name == u"embed.html"_s ? embedPage : probePage;
        // Replaces the whole list where the other branches append to it, so pages go out without
        // the cache-control header.
        reply.headers = {{"content-type", "text/html; charset=utf-8"}};
    } else {
        return SarnStandInReply::error(404, u"No such learn media."_s);
    }
    return reply;
}

SarnStandInReply SarnStandInLearn::answer(const SarnStandInRequest &request,
                                          const QUrl &baseURL) const
{
    // 13 is the length of /learn/media/.
    if (request.path.startsWith(u"/learn/media/"_s))
        return mediaReply(request.path.mid(13));
    if (request.path == u"/api/desktop/learn"_s) {
        // A missing or unreadable limit counts as 0 and is raised to 1, so a client that sends
        // none gets one summary per page; 250 is lowered to 100.
        const int limit = std::clamp(request.query.queryItemValue(u"limit"_s).toInt(), 1, 100);
        // The cursor is the index of the first summary to send, 0 when missing. With limit 12 the
        // first page holds 0 to 11 and gives 12 as nextCursor. The second holds the last two, and
        // as 24 is not below 14 it has no nextCursor, which marks the end.
        const int start = request.query.queryItemValue(u"cursor"_s).toInt();
        QJsonArray items;
        for (int index = start; index < std::min(start + limit, int(m_summaries.size())); ++index)
            items.append(addressed(m_summaries.at(index), baseURL));
        QJsonObject page{{u"version"_s, 1},
                         {u"generatedAt"_s, u"2025-01-06T09:00:00Z"_s},
                         {u"items"_s, items},
                         {u"totalCount"_s, int(m_summaries.size())}};
        if (start + limit < m_summaries.size())
            page.insert(u"nextCursor"_s, QString::number(start + limit));
        SarnStandInReply reply = SarnStandInReply::json(200, QJsonDocument(page).toJson());
        reply.headers.append(QPair<QByteArray, QByteArray>("cache-control", "no-store"));
        return reply;
    }
    const QString prefix = u"/api/desktop/learn/"_s;
    if (request.path.startsWith(prefix)) {
        const QString slug = request.path.mid(prefix.size());
        // Must come before the search, since this article has a summary too and the loop would
        // answer it with 200.
        if (slug == failingSlug)
            return SarnStandInReply::error(500, failingMessage);
        for (const QJsonObject &summary : m_summaries) {
            if (summary.value(u"slug"_s).toString() != slug)
                continue;
            const QJsonObject body{{u"version"_s, 1},
                                   {u"generatedAt"_s, u"2025-01-06T09:00:00Z"_s},
                                   {u"item"_s, article(summary, baseURL)}};
            SarnStandInReply reply = SarnStandInReply::json(200, QJsonDocument(body).toJson());
            reply.headers.append(QPair<QByteArray, QByteArray>("cache-control", "no-store"));
            return reply;
        }
        return SarnStandInReply::error(404, u"Post not found"_s);
    }
    // The paths the probe page fetches match no route here. A no-cors fetch resolves on a 404 as
    // well, so reached in its result means that a server answered, whatever the status.
    return SarnStandInReply::error(404, u"No such route."_s);
}
