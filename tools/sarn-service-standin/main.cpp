// sarn-service-standin [--port N] [--seeded SAMPLES [--items N] [--bomb-covers N [--bomb-side S]]]
// [--job-seconds S] [--two-step-user] [--embed-host NAME]: the local stand-in of the hosted
// services, for trying the account flows, the gallery, the cloud library and generation by hand,
// and the gallery against covers that are decompression bombs. It listens on 127.0.0.1 only and
// prints its address, and every code the sign-in service "sends", on standard output.
//
// The learn articles' embedded pages are contained as tools are, and a tool never reaches this
// computer: they are addressed by a name (learn-embeds.standin.test unless told), written to a
// hosts file whose path is printed with the two variables that let the app's tool network
// reach this stand-in's port, and only it, under that name.
//
// Lines on standard input change how it answers, for soaks of the app against a service that
// misbehaves: "slow MS" (every reply MS milliseconds late), "gone" (stops listening and drops
// its connections, its state kept), "answering" (back to normal, on the same port).
#include "standin.h"
#include "standinauth.h"
#include "standingallery.h"
#include "standinhostilepictures.h"
#include "standinlearn.h"
#include "standinwebapi.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Local stand-in of the hosted services (127.0.0.1 only)."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"Port to listen on (0: any free one)."_s,
                                        u"port"_s, u"0"_s);
    parser.addOption(portOption);
    const QCommandLineOption seededOption(
        u"seeded"_s, u"Serve a gallery made from the sample tools in the folder."_s, u"samples"_s);
    parser.addOption(seededOption);
    const QCommandLineOption itemsOption(
        u"items"_s, u"How many items the seeded gallery holds (150 unless told)."_s, u"count"_s,
        u"150"_s);
    parser.addOption(itemsOption);
    const QCommandLineOption bombsOption(
        u"bomb-covers"_s,
        u"List this many items first whose covers are lossless WebPs of a few bytes that "
        u"decompress to a side of --bomb-side pixels."_s,
        u"count"_s, u"0"_s);
    parser.addOption(bombsOption);
    const QCommandLineOption bombSideOption(
        u"bomb-side"_s, u"The bomb covers' side in pixels (8192 unless told, at most 16384)."_s,
        u"pixels"_s, u"8192"_s);
    parser.addOption(bombSideOption);
    const QCommandLineOption jobOption(
        u"job-seconds"_s, u"How long a generation job runs (default 5)."_s, u"seconds"_s, u"5"_s);
    parser.addOption(jobOption);
    const QCommandLineOption twoStepOption(
        u"two-step-user"_s,
        u"Also know grace@example.com, whose sign-in asks for a second step (an authenticator, "
        u"an SMS or a backup code)."_s);
    parser.addOption(twoStepOption);
    const QCommandLineOption embedOption(
        u"embed-host"_s, u"Name the learn articles' embedded pages are served under."_s, u"name"_s,
        u"learn-embeds.standin.test"_s);
    parser.addOption(embedOption);
    parser.process(app);

    SarnServiceStandIn standIn;
    if (parser.isSet(twoStepOption))
        standIn.auth().addUser({u"user_grace"_s,
                                u"grace@example.com"_s,
                                u"correct horse battery"_s,
                                u"Grace"_s,
                                u"Hopper"_s,
                                {{u"totp"_s, QString(), QString()},
                                 {u"phone_code"_s, u"phone_grace"_s, u"+1 ***42"_s},
                                 {u"backup_code"_s, QString(), QString()}}});
    if (parser.isSet(seededOption)) {
        standIn.seedGallery(parser.value(seededOption),
                            std::max(1, parser.value(itemsOption).toInt()));
        standIn.webAPI().library().seed(parser.value(seededOption));
        const int side = std::clamp(parser.value(bombSideOption).toInt(), 1, 16384);
        for (int bomb = std::max(0, parser.value(bombsOption).toInt()); bomb-- > 0;) {
            const QString id = u"bomb-"_s + QString::number(bomb + 1);
            standIn.gallery()->setFile(id + u".webp"_s,
                                       sarn::standin::webpBomb(side, side, quint8(bomb * 20)),
                                       "image/webp");
            standIn.gallery()->prependItem(QJsonObject{
                {u"id"_s, id},
                {u"slug"_s, id},
                {u"publicSlug"_s, u"seed"_s},
                {u"title"_s, QString(u"A cover of "_s + QString::number(side) + u" squared"_s)},
                {u"authorName"_s, u"Stand-in Studio"_s},
                {u"sarnUrl"_s, u"gallery/files/none.sarn"_s},
                {u"coverImageUrl"_s, QString(u"gallery/files/"_s + id + u".webp"_s)},
                {u"aspectRatio"_s, 1.0},
                {u"sortOrder"_s, 0},
                {u"tags"_s, QJsonArray()},
                {u"createdAt"_s, u"2025-03-01T09:30:00Z"_s},
                {u"updatedAt"_s, u"2025-03-01T09:30:00Z"_s}});
        }
    }
    standIn.webAPI().setJobDurationMs(std::max<qint64>(1, parser.value(jobOption).toLongLong()) *
                                      1000);
    if (!standIn.start(quint16(parser.value(portOption).toUInt()))) {
        QTextStream(stderr) << "sarn-service-standin: cannot listen on 127.0.0.1\n";
        return 1;
    }
    QTextStream out(stdout);
    out << "listening " << standIn.baseURL().toString() << Qt::endl;
    const QString embedHost = parser.value(embedOption).trimmed().toLower();
    const QString hostsPath = QDir::temp().filePath(u"sarn-service-standin-"_s +
                                                    QString::number(standIn.port()) + u".hosts"_s);
    QSaveFile hosts(hostsPath);
    if (!embedHost.isEmpty() && hosts.open(QIODevice::WriteOnly) &&
        hosts.write(QByteArray("127.0.0.1 ") + embedHost.toLatin1() + '\n') > 0 && hosts.commit()) {
        standIn.learn().setEmbedHost(embedHost);
        out << "learn's embedded pages are served as " << embedHost
            << "; to show them, start the app with SARN_TEST_TOOL_HOSTS=" << hostsPath
            << " SARN_TEST_TOOL_PUBLIC=127.0.0.1:" << standIn.port() << Qt::endl;
    }
    if (standIn.gallery())
        out << "gallery of " << standIn.gallery()->itemCount()
            << " items; any desktop key is taken (SARN_DESKTOP_KEY=standin)" << Qt::endl;
    if (parser.value(bombsOption).toInt() > 0)
        out << "the first " << parser.value(bombsOption).toInt()
            << " gallery items' covers are decompression bombs" << Qt::endl;
    out << "a prompt with the word \"fail\" in it makes a job that fails" << Qt::endl;
    out << "user ada@example.com, password \"correct horse battery\", codes 424242" << Qt::endl;
    if (parser.isSet(twoStepOption))
        out << "user grace@example.com, the same password and codes, then a second step"
            << Qt::endl;
    qsizetype printed = 0;
    QObject::connect(&standIn, &SarnServiceStandIn::requestLogged, &app,
                     [&](const SarnStandInRequest &request) {
                         out << request.method << ' ' << request.path;
                         if (!request.violation.isEmpty())
                             out << "  refused: " << request.violation;
                         out << Qt::endl;
                         const auto &codes = standIn.auth().sentCodes();
                         for (; printed < codes.size(); ++printed)
                             out << "code for " << codes[printed].address << ": "
                                 << codes[printed].code << Qt::endl;
                         // Printed is enough here: a long run would keep every upload's bytes.
                         standIn.clearLog();
                     });
    QSocketNotifier moods(0, QSocketNotifier::Read);
    QByteArray typed;
    QObject::connect(&moods, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t length = ::read(0, buffer, sizeof buffer);
        if (length <= 0) {
            moods.setEnabled(false);
            return;
        }
        typed.append(buffer, length);
        for (qsizetype end = typed.indexOf('\n'); end >= 0; end = typed.indexOf('\n')) {
            const QList<QByteArray> words = typed.left(end).simplified().split(' ');
            typed.remove(0, end + 1);
            const QByteArray mood = words.value(0);
            if (mood == "slow" && words.value(1).toLongLong() > 0) {
                standIn.listenAgain();
                standIn.setReplyDelay(words.value(1).toLongLong());
            } else if (mood == "gone") {
                standIn.stopListening();
            } else if (mood == "answering") {
                standIn.setReplyDelay(std::nullopt);
                if (!standIn.listenAgain())
                    out << "cannot listen on port " << standIn.port() << " again" << Qt::endl;
            } else if (!mood.isEmpty()) {
                out << "no mood " << mood << " (slow MS, gone, answering)" << Qt::endl;
                continue;
            }
            if (!mood.isEmpty())
                out << "mood: " << words.join(' ') << Qt::endl;
        }
    });
    return app.exec();
}
