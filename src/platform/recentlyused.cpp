#include "platform/recentlyused.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto bookmarkNamespace = "http://www.freedesktop.org/standards/desktop-bookmarks"_L1;
constexpr auto mimeNamespace = "http://www.freedesktop.org/standards/shared-mime-info"_L1;
constexpr auto metadataOwner = "http://freedesktop.org"_L1;
constexpr auto applicationName = "Sarn.Kelm"_L1;
constexpr auto applicationExec = "sarn-viewer %u"_L1;
constexpr auto mimeType = "application/x-sarn"_L1;

// One node of the list as read, kept whole so that what this program does not know about is
// written back as it was.
struct XmlNode
{
    enum class Kind { Element, Text, Comment, ProcessingInstruction, DTD };

    Kind kind = Kind::Element;
    QString qualifiedName;
    QString namespaceUri;
    QString name;
    QXmlStreamNamespaceDeclarations namespaces;
    QXmlStreamAttributes attributes;
    // Text, comment, DTD or processing-instruction data; a processing instruction's target.
    QString text;
    QString target;
    bool isCData = false;
    QList<XmlNode> children;

    XmlNode *child(QStringView uri, QStringView localName)
    {
        for (XmlNode &node : children) {
            if (node.kind == Kind::Element && node.namespaceUri == uri && node.name == localName)
                return &node;
        }
        return nullptr;
    }
    QString attribute(QStringView attributeName) const
    {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.namespaceUri().isEmpty() && attribute.name() == attributeName)
                return attribute.value().toString();
        }
        return {};
    }
    void setAttribute(const QString &attributeName, const QString &value)
    {
        for (QXmlStreamAttribute &attribute : attributes) {
            if (attribute.namespaceUri().isEmpty() && attribute.name() == attributeName) {
                attribute = QXmlStreamAttribute(attributeName, value);
                return;
            }
        }
        attributes.append(attributeName, value);
    }
    XmlNode &appendElement(const QString &prefix, const QString &uri, const QString &localName)
    {
        XmlNode node;
        node.qualifiedName = prefix.isEmpty() ? localName : prefix + u':' + localName;
        node.namespaceUri = uri;
        node.name = localName;
        children.append(node);
        return children.last();
    }
};

struct XmlList
{
    QList<XmlNode> prolog;
    XmlNode root;
    QList<XmlNode> epilog;
};

XmlNode leafNode(XmlNode::Kind kind, const QString &text, const QString &target = QString())
{
    XmlNode node;
    node.kind = kind;
    node.text = text;
    node.target = target;
    return node;
}

std::optional<XmlNode> readElement(QXmlStreamReader &reader)
{
    XmlNode element;
    element.qualifiedName = reader.qualifiedName().toString();
    element.namespaceUri = reader.namespaceUri().toString();
    element.name = reader.name().toString();
    element.namespaces = reader.namespaceDeclarations();
    element.attributes = reader.attributes();
    bool hasChildElements = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (auto child = readElement(reader)) {
                element.children.append(*child);
                hasChildElements = true;
            }
            break;
        case QXmlStreamReader::EndElement:
            // Layout between elements is written anew; text in mixed content stays.
            if (hasChildElements) {
                element.children.removeIf([](const XmlNode &node) {
                    return node.kind == XmlNode::Kind::Text && !node.isCData &&
                           node.text.trimmed().isEmpty();
                });
            }
            return element;
        case QXmlStreamReader::Characters: {
            XmlNode text = leafNode(XmlNode::Kind::Text, reader.text().toString());
            text.isCData = reader.isCDATA();
            element.children.append(text);
            break;
        }
        case QXmlStreamReader::Comment:
            element.children.append(leafNode(XmlNode::Kind::Comment, reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            element.children.append(leafNode(XmlNode::Kind::ProcessingInstruction,
                                             reader.processingInstructionData().toString(),
                                             reader.processingInstructionTarget().toString()));
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

// The whole list, or nothing when it is no well-formed bookmark list.
std::optional<XmlList> readList(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    XmlList list;
    bool hasRoot = false;
    while (!reader.atEnd()) {
        QList<XmlNode> &outside = hasRoot ? list.epilog : list.prolog;
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const auto root = readElement(reader);
            if (!root)
                return std::nullopt;
            list.root = *root;
            hasRoot = true;
            break;
        }
        case QXmlStreamReader::Comment:
            outside.append(leafNode(XmlNode::Kind::Comment, reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            outside.append(leafNode(XmlNode::Kind::ProcessingInstruction,
                                    reader.processingInstructionData().toString(),
                                    reader.processingInstructionTarget().toString()));
            break;
        case QXmlStreamReader::DTD:
            outside.append(leafNode(XmlNode::Kind::DTD, reader.text().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !hasRoot || list.root.name != u"xbel" ||
        !list.root.namespaceUri.isEmpty())
        return std::nullopt;
    return list;
}

void writeNode(QXmlStreamWriter &writer, const XmlNode &node)
{
    switch (node.kind) {
    case XmlNode::Kind::Text:
        if (node.isCData)
            writer.writeCDATA(node.text);
        else
            writer.writeCharacters(node.text);
        return;
    case XmlNode::Kind::Comment:
        writer.writeComment(node.text);
        return;
    case XmlNode::Kind::ProcessingInstruction:
        writer.writeProcessingInstruction(node.target, node.text);
        return;
    case XmlNode::Kind::DTD:
        writer.writeDTD(node.text);
        return;
    case XmlNode::Kind::Element:
        break;
    }
    // Names are written as they were spelled, with their declarations as plain attributes, so
    // every prefix stays bound as in the file that was read.
    if (node.children.isEmpty())
        writer.writeEmptyElement(node.qualifiedName);
    else
        writer.writeStartElement(node.qualifiedName);
    for (const QXmlStreamNamespaceDeclaration &declaration : node.namespaces) {
        const QString prefix = declaration.prefix().toString();
        writer.writeAttribute(prefix.isEmpty() ? u"xmlns"_s : u"xmlns:"_s + prefix,
                              declaration.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute &attribute : node.attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    if (node.children.isEmpty())
        return;
    for (const XmlNode &child : node.children)
        writeNode(writer, child);
    writer.writeEndElement();
}

QByteArray listText(const XmlList &list)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    for (const XmlNode &node : list.prolog)
        writeNode(writer, node);
    writeNode(writer, list.root);
    for (const XmlNode &node : list.epilog)
        writeNode(writer, node);
    writer.writeEndDocument();
    return bytes;
}

XmlList emptyList()
{
    XmlList list;
    list.root.qualifiedName = list.root.name = u"xbel"_s;
    list.root.attributes.append(u"version"_s, u"1.0"_s);
    return list;
}

// The prefix the root binds to a namespace; declared there when missing.
QString prefixOf(XmlNode &root, const QString &uri, const QString &preferred)
{
    for (const QXmlStreamNamespaceDeclaration &declaration : root.namespaces) {
        if (declaration.namespaceUri() == uri && !declaration.prefix().isEmpty())
            return declaration.prefix().toString();
    }
    QString prefix = preferred;
    for (int suffix = 1;; ++suffix) {
        const bool taken = std::any_of(root.namespaces.cbegin(), root.namespaces.cend(),
                                       [&](const QXmlStreamNamespaceDeclaration &declaration) {
                                           return declaration.prefix() == prefix;
                                       });
        if (!taken)
            break;
        prefix = preferred + QString::number(suffix);
    }
    root.namespaces.append(QXmlStreamNamespaceDeclaration(prefix, uri));
    return prefix;
}

XmlNode &childOrNew(XmlNode &parent, const QString &prefix, const QString &uri,
                    const QString &localName)
{
    if (XmlNode *existing = parent.child(uri, localName))
        return *existing;
    return parent.appendElement(prefix, uri, localName);
}

XmlNode &bookmarkOf(XmlNode &root, const QString &path, const QString &stamp)
{
    for (XmlNode &node : root.children) {
        if (node.kind == XmlNode::Kind::Element && node.namespaceUri.isEmpty() &&
            node.name == u"bookmark" && QUrl(node.attribute(u"href")).toLocalFile() == path)
            return node;
    }
    XmlNode &bookmark = root.appendElement(QString(), QString(), u"bookmark"_s);
    bookmark.setAttribute(u"href"_s, QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()));
    bookmark.setAttribute(u"added"_s, stamp);
    return bookmark;
}

XmlNode &freedesktopMetadata(XmlNode &bookmark)
{
    XmlNode &info = childOrNew(bookmark, QString(), QString(), u"info"_s);
    for (XmlNode &node : info.children) {
        if (node.kind == XmlNode::Kind::Element && node.namespaceUri.isEmpty() &&
            node.name == u"metadata" && node.attribute(u"owner") == metadataOwner)
            return node;
    }
    XmlNode &metadata = info.appendElement(QString(), QString(), u"metadata"_s);
    metadata.setAttribute(u"owner"_s, metadataOwner);
    return metadata;
}

void recordUse(XmlNode &root, const QString &path, const QDateTime &when)
{
    const QString bookmarkPrefix = prefixOf(root, bookmarkNamespace, u"bookmark"_s);
    const QString mimePrefix = prefixOf(root, mimeNamespace, u"mime"_s);
    const QString stamp = when.toUTC().toString(Qt::ISODateWithMs);

    XmlNode &bookmark = bookmarkOf(root, path, stamp);
    bookmark.setAttribute(u"modified"_s, stamp);
    bookmark.setAttribute(u"visited"_s, stamp);
    XmlNode &metadata = freedesktopMetadata(bookmark);
    childOrNew(metadata, mimePrefix, mimeNamespace, u"mime-type"_s)
        .setAttribute(u"type"_s, mimeType);

    XmlNode &applications =
        childOrNew(metadata, bookmarkPrefix, bookmarkNamespace, u"applications"_s);
    XmlNode *application = nullptr;
    for (XmlNode &node : applications.children) {
        if (node.kind == XmlNode::Kind::Element && node.namespaceUri == bookmarkNamespace &&
            node.name == u"application" && node.attribute(u"name") == applicationName)
            application = &node;
    }
    if (!application) {
        application =
            &applications.appendElement(bookmarkPrefix, bookmarkNamespace, u"application"_s);
        application->setAttribute(u"name"_s, applicationName);
    }
    bool counted = false;
    const int count = application->attribute(u"count").toInt(&counted);
    application->setAttribute(u"exec"_s, applicationExec);
    application->setAttribute(u"modified"_s, stamp);
    application->setAttribute(u"count"_s, QString::number(counted && count > 0 ? count + 1 : 1));
    // The older form of the entry dates it in seconds; kept current where a writer used it.
    if (!application->attribute(u"timestamp").isEmpty())
        application->setAttribute(u"timestamp"_s, QString::number(when.toSecsSinceEpoch()));
}

} // namespace

namespace sarn {

QString recentlyUsedListPath()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + u"/.local/share"_s;
    return QDir(dataHome).filePath(u"recently-used.xbel"_s);
}

bool addToRecentlyUsed(const QString &listPath, const QUrl &fileURL, const QDateTime &when)
{
    if (!fileURL.isLocalFile() || fileURL.toLocalFile().isEmpty() || !when.isValid())
        return false;
    const QString path = QDir::cleanPath(QFileInfo(fileURL.toLocalFile()).absoluteFilePath());

    XmlList list = emptyList();
    const QFileInfo listInfo(listPath);
    const bool isNew = !listInfo.exists();
    if (isNew) {
        if (!listInfo.absoluteDir().exists())
            return false;
    } else {
        QFile file(listPath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const auto read = readList(file.readAll());
        if (!read)
            return false;
        list = *read;
    }
    recordUse(list.root, path, when);

    QSaveFile output(listPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(listText(list)) < 0 || !output.commit())
        return false;
    // The list names the user's files: a new one is the user's alone.
    if (isNew)
        QFile::setPermissions(listPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool addToRecentlyUsed(const QUrl &fileURL, const QDateTime &when)
{
    return addToRecentlyUsed(recentlyUsedListPath(), fileURL, when);
}

} // namespace sarn
