// A test that looks at pixels waits for the effect it checks, never for a fixed time: on a loaded
// machine the picture is not there yet when the time is up, and on an idle one the time is lost.
// So in tests/ and bench/ a fixed wait (the event loop run for a time, a sleep) that stands
// directly before a look at pixels (a grab, a pixel, a palette, the "shows the tool" rule, or a
// helper of the file that does one of them) fails here, unless a wait for an effect comes between
// them in the same block. A fixed wait that stays says why in a comment beside it or just above.
#include "cppsourcescan.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace fixedwaits_source_test {

using sarn::test::SourceFinding;

enum class Kind { FixedWait, EffectWait, PictureLook };

struct Mention
{
    qsizetype position = 0;
    Kind kind = Kind::FixedWait;
    QString name;
};

// A call of one of these waits for a time.
const QRegularExpression &fixedWaitCall()
{
    static const QRegularExpression pattern(
        uR"(\b(runEventLoop|qWait|qSleep|sleep|msleep|usleep|sleep_for|sleep_until)\s*\()"_s);
    return pattern;
}

// A call of one of these waits until something holds: waitUntil, waitForPicture, settled,
// waitUntilAtRest, canvasSettles, qWaitForWindowExposed and the like.
const QRegularExpression &effectWaitCall()
{
    static const QRegularExpression pattern(
        uR"(\b(\w*(?:[wW]aitUntil|[wW]aitFor|[sS]ettle[sd]?|AtRest)\w*)\s*\()"_s);
    return pattern;
}

// A call of one of these looks at pixels.
const QRegularExpression &pictureLookCall()
{
    static const QRegularExpression pattern(
        uR"(\b(grabWindow|grabToImage|grab|paletteOf|picturePaletteOf|showsTool|pixel|pixelColor)\s*\()"_s);
    return pattern;
}

struct Helper
{
    QString name;
    qsizetype namePosition = 0;
    qsizetype bodyStart = 0;
    qsizetype bodyEnd = 0;
};

// The position just after the brace that closes the one at `open`, or the end of the code.
qsizetype blockEnd(const QString &code, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code.at(i) == u'{')
            ++depth;
        else if (code.at(i) == u'}' && --depth == 0)
            return i + 1;
    }
    return code.size();
}

// The file's own functions and named lambdas, with their bodies.
QList<Helper> helpersIn(const QString &code)
{
    static const QRegularExpression function(
        uR"(\b(\w+)\s*\((?:[^;{}()]|\([^()]*\))*\)\s*(?:const\s*)?(?:override\s*)?(?:noexcept\s*)?(?:->\s*[\w:<>,\s*&]+)?\{)"_s);
    static const QRegularExpression lambda(
        uR"(\b(\w+)\s*=\s*\[[^\]]*\]\s*(?:\((?:[^()]|\([^()]*\))*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>,\s*&]+)?\{)"_s);
    static const QStringList keywords{u"if"_s,     u"for"_s,   u"while"_s,  u"switch"_s,
                                      u"catch"_s,  u"TEST"_s,  u"TEST_F"_s, u"TEST_P"_s,
                                      u"return"_s, u"sizeof"_s};
    QList<Helper> helpers;
    for (const QRegularExpression *pattern : {&function, &lambda}) {
        for (auto it = pattern->globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (keywords.contains(match.captured(1)))
                continue;
            const qsizetype open = match.capturedEnd() - 1;
            helpers.append({match.captured(1), match.capturedStart(1), open, blockEnd(code, open)});
        }
    }
    return helpers;
}

// The calls by name of a fixed wait, a wait for an effect or a look at pixels, in order.
QList<Mention> directMentionsIn(const QString &code)
{
    QList<Mention> direct;
    const auto collect = [&](const QRegularExpression &pattern, Kind kind) {
        for (auto it = pattern.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // A declaration ("void runEventLoop(int ms)") is no call.
            const QString before = code.left(match.capturedStart()).trimmed();
            if (before.endsWith(u"void"_s) || before.endsWith(u"bool"_s))
                continue;
            direct.append({match.capturedStart(), kind, match.captured(1)});
        }
    };
    collect(fixedWaitCall(), Kind::FixedWait);
    collect(effectWaitCall(), Kind::EffectWait);
    collect(pictureLookCall(), Kind::PictureLook);
    std::sort(direct.begin(), direct.end(),
              [](const Mention &a, const Mention &b) { return a.position < b.position; });
    return direct;
}

QRegularExpression callOf(const QString &name)
{
    return QRegularExpression(u"\\b"_s + name + uR"(\s*\()"_s);
}

// What a call of each of the file's helpers does, by its body: it waits for an effect when the
// body does anywhere, else it looks at pixels when the body does, else it waits for a time when
// the body does. Its body may call another helper.
QHash<QString, Kind> helperKindsIn(const QString &code, const QList<Helper> &helpers,
                                   const QList<Mention> &direct)
{
    QHash<QString, Kind> kinds;
    for (int pass = 0; pass < 4; ++pass) {
        QHash<QString, Kind> next;
        for (const Helper &helper : helpers) {
            if (effectWaitCall().match(helper.name).hasMatch())
                continue;
            const QString body = code.mid(helper.bodyStart, helper.bodyEnd - helper.bodyStart);
            const auto bodyDoes = [&](Kind wanted) {
                for (const Mention &mention : direct)
                    if (mention.kind == wanted && mention.position > helper.bodyStart &&
                        mention.position < helper.bodyEnd)
                        return true;
                for (auto it = kinds.cbegin(); it != kinds.cend(); ++it)
                    if (it.value() == wanted && it.key() != helper.name &&
                        callOf(it.key()).match(body).hasMatch())
                        return true;
                return false;
            };
            for (const Kind kind : {Kind::EffectWait, Kind::PictureLook, Kind::FixedWait}) {
                if (bodyDoes(kind)) {
                    next.insert(helper.name, kind);
                    break;
                }
            }
        }
        if (next == kinds)
            break;
        kinds = next;
    }
    return kinds;
}

// The direct mentions and the calls of the file's helpers, in order.
QList<Mention> mentionsIn(const QString &code)
{
    const QList<Mention> direct = directMentionsIn(code);
    const QList<Helper> helpers = helpersIn(code);
    const QHash<QString, Kind> kinds = helperKindsIn(code, helpers, direct);
    QList<Mention> all = direct;
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        for (auto calls = callOf(it.key()).globalMatch(code); calls.hasNext();) {
            const qsizetype at = calls.next().capturedStart();
            const bool isDefinition =
                std::any_of(helpers.cbegin(), helpers.cend(),
                            [&](const Helper &helper) { return helper.namePosition == at; });
            if (!isDefinition)
                all.append({at, it.value(), it.key()});
        }
    }
    std::sort(all.begin(), all.end(),
              [](const Mention &a, const Mention &b) { return a.position < b.position; });
    return all;
}

// Each fixed wait whose next mention in its block, before any wait for an effect, looks at pixels.
QList<SourceFinding> fixedWaitsBeforePictures(const QString &code)
{
    const QList<Mention> mentions = mentionsIn(code);
    QList<SourceFinding> found;
    for (qsizetype i = 0; i < mentions.size(); ++i) {
        if (mentions[i].kind != Kind::FixedWait)
            continue;
        // The block the wait stands in ends where the depth drops below the wait's.
        int depth = 0;
        qsizetype at = mentions[i].position;
        for (qsizetype j = i + 1; j < mentions.size(); ++j) {
            for (; at < mentions[j].position && depth >= 0; ++at) {
                if (code.at(at) == u'{')
                    ++depth;
                else if (code.at(at) == u'}')
                    --depth;
            }
            if (depth < 0)
                break;
            if (mentions[j].position == mentions[i].position)
                continue;
            if (mentions[j].kind == Kind::PictureLook)
                found.append(
                    {mentions[i].position, mentions[i].name + u" before "_s + mentions[j].name});
            break;
        }
    }
    return found;
}

// Each fixed wait with no comment on its line or on the line just above it.
QList<SourceFinding> fixedWaitsWithoutAReason(const QString &code, const QString &source)
{
    QList<SourceFinding> found;
    for (const Mention &mention : directMentionsIn(code)) {
        if (mention.kind != Kind::FixedWait)
            continue;
        const qsizetype lineStart = source.lastIndexOf(u'\n', mention.position) + 1;
        qsizetype lineEnd = source.indexOf(u'\n', mention.position);
        if (lineEnd < 0)
            lineEnd = source.size();
        const QString line = source.mid(lineStart, lineEnd - lineStart);
        const qsizetype aboveStart =
            lineStart > 0 ? source.lastIndexOf(u'\n', lineStart - 2) + 1 : lineStart;
        const QString above = source.mid(aboveStart, lineStart - aboveStart).trimmed();
        const bool commented = line.contains(u"//"_s) || above.startsWith(u"//"_s) ||
                               above.startsWith(u"*"_s) || above.endsWith(u"*/"_s);
        if (!commented)
            found.append({mention.position, mention.name + u" without a reason"_s});
    }
    return found;
}

QStringList whatIsFound(const QString &source)
{
    const QString code = sarn::test::cppCodeOnly(source);
    QStringList what;
    for (const SourceFinding &finding : fixedWaitsBeforePictures(code))
        what.append(QString::number(sarn::test::lineAt(code, finding.position)) + u": "_s +
                    finding.what);
    for (const SourceFinding &finding : fixedWaitsWithoutAReason(code, source))
        what.append(QString::number(sarn::test::lineAt(code, finding.position)) + u": "_s +
                    finding.what);
    return what;
}

// The scan's cases, each a piece of test code and what the scan should find in it, are kept in
// fixedwaits_cases.txt: a case opens with "=== name", its code follows, and each "--- " line is
// one finding. Outside a C++ file, the cases' fixed waits before a picture are not taken for
// real ones by a reader or another scan of the tests.
struct ScanCase
{
    QString name;
    QString source;
    QStringList found;
};

QList<ScanCase> scanCases()
{
    QFile file(QStringLiteral(SARN_SOURCE_DIR "/tests/sources/fixedwaits_cases.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<ScanCase> cases;
    QStringList lines;
    const auto finish = [&] {
        if (!cases.isEmpty())
            cases.last().source = lines.join(u'\n');
        lines.clear();
    };
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u"=== "_s)) {
            finish();
            cases.append({line.mid(4), {}, {}});
        } else if (line.startsWith(u"--- "_s) && !cases.isEmpty()) {
            cases.last().found.append(line.mid(4));
        } else if (!cases.isEmpty() && cases.last().found.isEmpty()) {
            lines.append(line);
        }
    }
    finish();
    return cases;
}

TEST(FixedWaitSources, theScanFindsAFixedWaitDirectlyBeforeALookAtPixels)
{
    const QList<ScanCase> cases = scanCases();
    ASSERT_EQ(cases.size(), 7) << "fixedwaits_cases.txt";
    for (const ScanCase &row : cases)
        EXPECT_EQ(whatIsFound(row.source), row.found) << row.name.toStdString();
}

TEST(FixedWaitSources, noTestLooksAtPixelsAfterAFixedWaitAndEachFixedWaitSaysWhy)
{
    int files = 0;
    const QStringList found = sarn::test::findingsUnderFolders(
        QStringLiteral(SARN_SOURCE_DIR), {u"tests"_s, u"bench"_s}, {},
        [](const QString &code, const QString &source) {
            QList<SourceFinding> all = fixedWaitsBeforePictures(code);
            all.append(fixedWaitsWithoutAReason(code, source));
            return all;
        },
        &files);
    EXPECT_GT(files, 300);
    EXPECT_TRUE(found.isEmpty())
        << "wait for the effect (sarn::test::waitUntil on it, waitForToolPicture or "
           "waitForPicture in tests/support/picturewait.h, waitUntilAtRest in "
           "tests/support/quickitems.h), or say beside a fixed wait why it cannot be one:\n"
        << found.join(u'\n').toStdString();
}

} // namespace fixedwaits_source_test
