// Each class of ours is defined in one .cpp: a reader finds all of a class's code in the file
// named after it, and a class that grows a second file is a class that should be two. The scan
// reads the definitions at the top level of every .cpp under src/ ("Type Class::member(" at the
// start of a line, the formatter's place for them) and names each class met in more than one.
#include "cppsourcescan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace classfiles_source_test {

// The names the code opens as namespaces ("namespace sarn::test {" gives both).
QSet<QString> namespacesOf(const QString &code)
{
    static const QRegularExpression namespaceName(uR"(\bnamespace\s+([\w:]+)\s*\{)"_s);
    QSet<QString> names;
    for (auto it = namespaceName.globalMatch(code); it.hasNext();)
        for (const QString &part : it.next().captured(1).split(u"::"_s))
            names.insert(part);
    return names;
}

// Whether the function whose argument list opens at `open` is defined there: its closing bracket
// is followed by its body or its initialisers, or by "= default", before any semicolon.
bool isDefinition(const QString &code, qsizetype open)
{
    qsizetype close = open;
    for (int depth = 0; close < code.size(); ++close) {
        if (code[close] == u'(')
            ++depth;
        else if (code[close] == u')' && --depth == 0)
            break;
    }
    const qsizetype body = code.indexOf(u'{', close);
    const qsizetype end = code.indexOf(u';', close);
    if (end < 0)
        return body >= 0;
    if (body >= 0 && body < end)
        return true;
    static const QRegularExpression defaulted(
        uR"(^\)\s*(?:const\s*)?(?:noexcept\s*)?=\s*default\s*$)"_s);
    return defaulted.match(code.mid(close, end - close)).hasMatch();
}

// The classes whose members the code defines, by their qualified names ("Outer::Inner"), the
// namespaces left out.
QSet<QString> definedClasses(const QString &code, const QSet<QString> &namespaces)
{
    // A definition starts a line: an optional return type, then Class::member( with the member a
    // name, a destructor or an operator.
    static const QRegularExpression definition(
        uR"(^(?:[\w:<>,*&]+[ \t]+)*[*&]*((?:\w+(?:<[^<>;{}()]*>)?::)+)(~?\w+|operator\s*[^\s(]+|operator\s*\(\))\s*\()"_s,
        QRegularExpression::MultilineOption);
    static const QRegularExpression templateArguments(uR"(<[^<>]*>)"_s);
    QSet<QString> classes;
    for (auto it = definition.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!isDefinition(code, match.capturedEnd() - 1))
            continue;
        QStringList scope;
        for (QString part : match.captured(1).split(u"::"_s, Qt::SkipEmptyParts)) {
            part.remove(templateArguments);
            if (!namespaces.contains(part))
                scope.append(part);
        }
        if (!scope.isEmpty())
            classes.insert(scope.join(u"::"_s));
    }
    return classes;
}

// For each class defined in more than one of the files: "Class: file, file".
QStringList classesInSeveralFiles(const QMap<QString, QString> &codeByFile)
{
    QSet<QString> namespaces;
    for (const QString &code : codeByFile)
        namespaces.unite(namespacesOf(code));
    QMap<QString, QStringList> filesByClass;
    for (auto it = codeByFile.cbegin(); it != codeByFile.cend(); ++it)
        for (const QString &name : definedClasses(it.value(), namespaces))
            filesByClass[name].append(it.key());
    QStringList found;
    for (auto it = filesByClass.cbegin(); it != filesByClass.cend(); ++it)
        if (it.value().size() > 1) {
            QStringList files = it.value();
            files.sort();
            found.append(it.key() + u": "_s + files.join(u", "_s));
        }
    return found;
}

TEST(ClassFileSources, theScanFindsAClassWhoseMembersAreDefinedInTwoFiles)
{
    const struct
    {
        const char *name;
        QMap<QString, QString> files;
        QStringList found;
    } cases[] = {
        {"a class split over two files",
         {{u"a.cpp"_s, u"Flow::Flow(int x)\n    : m_x(x)\n{\n}\n\nvoid Flow::start()\n{\n}\n"_s},
          {u"b.cpp"_s, u"bool Flow::stop(const QString &why) const\n{\n    return true;\n}\n"_s}},
         {u"Flow: a.cpp, b.cpp"_s}},
        {"nested classes, destructors, operators and templates",
         {{u"a.cpp"_s,
           u"Outer::Inner::~Inner() = default;\nbool Outer::Inner::operator==(const Inner &o) "
           u"const\n{\n}\n"_s},
          {u"b.cpp"_s, u"template<typename T>\nT Box<T>::value() const\n{\n}\nOuter::Inner "
                       u"&Outer::Inner::operator=(const Inner &)\n{\n}\n"_s},
          {u"c.cpp"_s, u"QString Box<int>::name()\n{\n}\n"_s},
          {u"d.cpp"_s, u"Flow::~Flow() = default;\n"_s},
          {u"e.cpp"_s, u"void Flow::start()\n{\n}\n"_s}},
         {u"Box: b.cpp, c.cpp"_s, u"Flow: d.cpp, e.cpp"_s, u"Outer::Inner: a.cpp, b.cpp"_s}},
        {"namespaces, calls and declarations are not classes",
         {{u"a.cpp"_s, u"namespace sarn {\nQString a() {}\n} // namespace sarn\n"
                       u"void Flow::start()\n{\n    Other::make(1);\n}\n"_s},
          {u"b.cpp"_s, u"namespace sarn::detail {\n}\nint sarn::detail::c(int x)\n{\n}\n"
                       u"Q_DECLARE_METATYPE(Other::Thing);\nstatic auto made = Other::make(2);\n"
                       u"Other::Thing thing(Other::make(3));\n"_s},
          {u"c.cpp"_s, u"void Other::make(int n)\n{\n}\nQString sarn::b()\n{\n}\n"_s}},
         {}},
    };
    for (const auto &row : cases) {
        QMap<QString, QString> code;
        for (auto it = row.files.cbegin(); it != row.files.cend(); ++it)
            code.insert(it.key(), sarn::test::cppCodeOnly(it.value()));
        EXPECT_EQ(classesInSeveralFiles(code), row.found) << row.name;
    }
}

TEST(ClassFileSources, noClassOfOursIsDefinedInMoreThanOneFile)
{
    const QDir root(QStringLiteral(SARN_SOURCE_DIR));
    QMap<QString, QString> codeByFile;
    for (QDirIterator it(root.filePath(u"src"_s), {u"*.cpp"_s}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        codeByFile.insert(root.relativeFilePath(file.fileName()),
                          sarn::test::cppCodeOnly(QString::fromUtf8(file.readAll())));
    }
    EXPECT_GT(codeByFile.size(), 200);
    const QStringList found = classesInSeveralFiles(codeByFile);
    EXPECT_TRUE(found.isEmpty()) << "give each class one .cpp:\n"
                                 << found.join(u'\n').toStdString();
}

} // namespace classfiles_source_test
