// The link graph the configure step writes (link-graph.json in the build folder), and the rules
// of the library levels checked over it.
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace sarn::test {

struct LinkedTarget
{
    QString folder;           // relative to the source root
    QString type;             // CMake's: STATIC_LIBRARY, EXECUTABLE, …
    std::optional<int> level; // set for the folders under src/
    QString file;             // executables only
    bool onRequest = false;   // an executable the default build leaves out
    QStringList links;        // direct links: targets of the project or imported ones
};

using LinkGraph = QHash<QString, LinkedTarget>;

LinkGraph linkGraphFromJson(const QJsonObject &root);

// Links from a target under src/ to another folder's target at the same level or above, and
// targets under src/ without a level. Targets of one folder (a library, its QML plugin, its
// resources, a model and its views) may link each other.
QStringList levelViolations(const LinkGraph &graph);

// Direct links to Qt WebEngine from outside the one folder allowed to make them.
QStringList webEngineLinkViolations(const LinkGraph &graph, const QString &engineFolder);

// Every target a target links, directly or through others.
QSet<QString> linkClosure(const LinkGraph &graph, const QString &target);

} // namespace sarn::test
