// Objects hand what happens to them on as signals, and reach their collaborators through role
// interfaces: a closure stored in an object hides who it calls, outlives what it captured and
// fails at run time where a missing collaborator would fail to compile. The scan reads every
// header under src/ for stored closures (a member or field whose type is a std::function, holds
// one, or is an alias of one) and fails on each one beyond the few below, each kept for its
// reason, and on a kept one that is gone (so the list only shrinks).
#include "cppsourcescan.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace storedclosures_source_test {

// "path: member" of each stored closure that stays, and why.
const QMap<QString, QString> &keptClosures()
{
    static const QMap<QString, QString> kept{
        // The completion of one pending request, called once when it ends and dropped then.
        {u"src/app/documents/documentloader.h: done"_s, u"a pending open's completion"_s},
        {u"src/app/documents/documentrenaming.h: done"_s, u"a pending rename's completion"_s},
        {u"src/app/window/windowdialogs.h: m_panelDone"_s, u"the open panel's completion"_s},
        {u"src/app/window/windowdialogs.h: m_alertDone"_s, u"the open alert's completion"_s},
        {u"src/capture/capturerecords.h: m_continuation"_s, u"a pending capture's completion"_s},
        {u"src/app/capture/accountcovercapture.h: m_done"_s,
         u"a pending cover capture's completion"_s},
        {u"src/app/capture/accountpreviewvideo.h: m_done"_s,
         u"a pending preview video's completion"_s},
        {u"src/runtime/renderer/capturecommands.h: answer"_s, u"a pending capture's answer"_s},
        {u"src/runtime/engine/rendererwebengine.h: m_pendingScripts"_s,
         u"the completions of the scripts the page has not answered"_s},
        {u"src/service/desktopcall.h: m_finished"_s, u"a pending call's completion"_s},
        {u"src/editor/sidebar/assetloadsequencer.h: m_waiting"_s,
         u"the completions of the loads waiting for their turn"_s},
        // A registry of commands: each feature registers its command's action and gates.
        {u"src/app/shell/commandregistry.h: action"_s, u"a registered command's action"_s},
        {u"src/app/shell/commandregistry.h: gates"_s, u"a registered command's gates"_s},
        // Scheduled work: the clock calls it once at its time.
        {u"src/runtime/editorclock.h: callback"_s, u"a scheduled call"_s},
        // A rule of an algorithm, part of a value handed to it.
        {u"src/imaging/imagedecoding.h: scaledSize"_s, u"the decode rule's size"_s},
        {u"src/runtime/controlupdatebatcher.h: m_endDrag"_s, u"what ending a drag does"_s},
    };
    return kept;
}

const QRegularExpression &aliasDefinition()
{
    static const QRegularExpression alias(uR"(\busing\s+(\w+)\s*=\s*std\s*::\s*function\s*<)"_s);
    return alias;
}

// The brackets open at `position`: only a closure outside every bracket is stored state (one
// inside is a parameter's type).
int bracketDepthAt(const QString &code, qsizetype position)
{
    int depth = 0;
    for (qsizetype i = 0; i < position; ++i) {
        if (code.at(i) == u'(')
            ++depth;
        else if (code.at(i) == u')')
            --depth;
    }
    return depth;
}

// The position just after the template argument list that opens before `from`.
qsizetype afterTemplateArguments(const QString &code, qsizetype from)
{
    int depth = 1;
    qsizetype i = from;
    for (; i < code.size() && depth > 0; ++i) {
        if (code.at(i) == u'<')
            ++depth;
        else if (code.at(i) == u'>')
            --depth;
    }
    return i;
}

// The member a declaration at `from` names: "> m_name;" or " name = …" or " name{…}" (the
// closers of templates around the closure first); none for a function or an alias.
QString declaredMember(const QString &code, qsizetype from)
{
    static const QRegularExpression member(uR"(\G[\s>]*(\w+)\s*(?:;|=|\{))"_s);
    const QRegularExpressionMatch match = member.match(code, from);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The members of the code that store closures; `sharedAliases` are the aliases of other headers
// that reach this one (the global Sarn… ones).
QStringList storedClosures(const QString &code, const QSet<QString> &sharedAliases)
{
    QStringList members;
    static const QRegularExpression function(uR"(\bstd\s*::\s*function\s*<)"_s);
    for (auto it = function.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (bracketDepthAt(code, match.capturedStart()) != 0)
            continue;
        const QString name =
            declaredMember(code, afterTemplateArguments(code, match.capturedEnd()));
        if (!name.isEmpty())
            members.append(name);
    }
    QSet<QString> aliases = sharedAliases;
    for (auto it = aliasDefinition().globalMatch(code); it.hasNext();)
        aliases.insert(it.next().captured(1));
    for (const QString &alias : aliases) {
        const QRegularExpression use(u"(?<![\\w])"_s + alias + u"\\b"_s);
        for (auto it = use.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (bracketDepthAt(code, match.capturedStart()) != 0)
                continue;
            const QString name = declaredMember(code, match.capturedEnd());
            if (!name.isEmpty())
                members.append(name);
        }
    }
    return members;
}

TEST(StoredClosures, theScanFindsClosuresKeptAsMembersAndNotThosePassedOrReturned)
{
    const struct
    {
        const char *name;
        QString code;
        QStringList found;
    } cases[] = {
        {"a member and a field with an initialiser",
         u"class A {\n std::function<void(int)> m_done;\n std::function<bool()> gate = {};\n};"_s,
         {u"m_done"_s, u"gate"_s}},
        {"closures in a container",
         u"QMap<int, std::function<void()>> m_waiting;"_s,
         {u"m_waiting"_s}},
        {"a member of an alias, in a container too",
         u"using Done = std::function<void()>;\nDone m_done;\nQList<Done> m_queue{};"_s,
         {u"m_done"_s, u"m_queue"_s}},
        {"a member of another header's shared alias", u"SarnStarter m_start;"_s, {u"m_start"_s}},
        {"parameters, returned closures and the alias itself",
         u"using Done = std::function<void()>;\nvoid f(std::function<void()> done = {});\n"
         u"std::function<void()> make() const;\nvoid g(Done done, int n);"_s,
         {}},
    };
    for (const auto &row : cases)
        EXPECT_EQ(storedClosures(row.code, {u"SarnStarter"_s}), row.found) << row.name;
}

TEST(StoredClosures, onlyTheKeptOnesAreStoredInTheHeadersOfSrc)
{
    const QString root = QStringLiteral(SARN_SOURCE_DIR);
    QMap<QString, QString> codes;
    for (QDirIterator it(root + u"/src"_s, {u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        codes.insert(file.fileName().mid(root.size() + 1),
                     sarn::test::cppCodeOnly(QString::fromUtf8(file.readAll())));
    }
    ASSERT_GT(codes.size(), 100);
    QSet<QString> sharedAliases;
    for (const QString &code : std::as_const(codes)) {
        for (auto it = aliasDefinition().globalMatch(code); it.hasNext();) {
            const QString alias = it.next().captured(1);
            if (alias.startsWith(u"Sarn"_s))
                sharedAliases.insert(alias);
        }
    }
    QStringList found;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        for (const QString &member : storedClosures(it.value(), sharedAliases))
            found.append(it.key() + u": "_s + member);
    }
    found.removeDuplicates();
    QStringList unexpected;
    for (const QString &closure : std::as_const(found)) {
        if (!keptClosures().contains(closure))
            unexpected.append(closure);
    }
    EXPECT_EQ(unexpected, QStringList()) << "a signal or a role interface in their place";
    QStringList gone;
    for (const QString &closure : keptClosures().keys()) {
        if (!found.contains(closure))
            gone.append(closure);
    }
    EXPECT_EQ(gone, QStringList()) << "no longer stored: take them off the list";
}

} // namespace storedclosures_source_test
