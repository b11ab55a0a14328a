/*
 * Turns the JSON link graph into a hash of targets by name and checks rules over it. Both rule
 * checks walk every target, build one line of text for each violation and sort the lines; an empty
 * list means the rule holds. The level check looks at direct links only, and linkClosure is there
 * for questions about indirect ones. The functions keep no state between calls and leave the graph
 * unchanged.
 */
#include "linkgraph.h"

#include <QJsonArray>

namespace sarn::test {

LinkGraph linkGraphFromJson(const QJsonObject &root)
{
    LinkGraph graph;
    for (auto it = root.begin(); it != root.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        LinkedTarget target;
        target.folder = object.value(u"folder").toString();
        target.type = object.value(u"type").toString();
        // toInt() would give 0 for a missing level, which is a valid level. The type check keeps
        // "no level" apart from level 0.
        if (object.value(u"level").isDouble())
            target.level = object.value(u"level").toInt();
        target.file = object.value(u"file").toString();
        target.onRequest = object.value(u"onRequest").toBool();
        for (const QJsonValue link : object.value(u"links").toArray())
            target.links.append(link.toString());
        graph.insert(it.key(), target);
    }
    return graph;
}

namespace {

// The slash in the prefix keeps out a sibling folder whose name merely begins with "src".
bool isUnderSources(const LinkedTarget &target)
{
    return target.folder == u"src" || target.folder.startsWith(u"src/");
}

QString describe(const QString &name, const LinkedTarget &target)
{
    return QStringLiteral("%1 (level %2, %3)")
        .arg(name, target.level ? QString::number(*target.level) : QStringLiteral("none"),
             target.folder);
}

} // namespace

QStringList levelViolations(const LinkGraph &graph)
{
    QStringList violations;
    for (auto it = graph.begin(); it != graph.end(); ++it) {
        const LinkedTarget &target = it.value();
        if (!isUnderSources(target))
            continue;
        // Without a level of its own there is nothing to compare the target's links with, so it
        // gets this one line and its links are passed over.
        if (!target.level) {
            violations.append(describe(it.key(), target) + QStringLiteral(" has no level"));
            continue;
        }
        for (const QString &linkName : target.links) {
            const auto link = graph.constFind(linkName);
            // Passes over names that are no targets of the graph, targets without a level and
            // targets of the same folder.
            if (link == graph.constEnd() || !link->level || link->folder == target.folder)
                continue;
            if (*link->level >= *target.level)
                violations.append(describe(it.key(), target) + QStringLiteral(" links ") +
                                  describe(linkName, *link));
        }
    }
    // A QHash has no fixed iteration order, so the lines are sorted to give the same list on each
    // run.
    violations.sort();
    return violations;
}

QStringList webEngineLinkViolations(const LinkGraph &graph, const QString &engineFolder)
{
    QStringList violations;
    for (auto it = graph.begin(); it != graph.end(); ++it) {
        if (it->folder == engineFolder)
            continue;
        for (const QString &link : it->links) {
            if (link.startsWith(u"Qt6::WebEngine") || link.startsWith(u"Qt::WebEngine"))
                violations.append(it.key() + QStringLiteral(" (") + it->folder +
                                  QStringLiteral(") links ") + link);
        }
    }
    violations.sort();
    return violations;
}

// The set of reached names also ends the walk on cycles. If views links viewsplugin and model, and
// viewsplugin links views, the closure of views is viewsplugin, model and views itself.
QSet<QString> linkClosure(const LinkGraph &graph, const QString &target)
{
    QSet<QString> reached;
    QStringList pending{target};
    while (!pending.isEmpty()) {
        const QString name = pending.takeLast();
        const auto found = graph.constFind(name);
        // A name outside the graph, such as a Qt library, stays in the result but leads no
        // further.
        if (found == graph.constEnd())
            continue;
        for (const QString &link : found->links) {
            if (!reached.contains(link)) {
                reached.insert(link);
                pending.append(link);
            }
        }
    }
    return reached;
}

} // namespace sarn::test
