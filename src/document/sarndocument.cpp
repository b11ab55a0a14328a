/*
 * Turns bytes from disk or memory into a document value that keeps the text, its parsed root and
 * the session metadata, and derives changed documents from it. Reading runs through readFile or
 * fromData into madeFromBytes. The schema, thumbnail and version edits take jsonRoot(), change
 * that copy, write it out as text and pass it to withText, which parses it again and builds a new
 * value. Editor-state rewrites return text instead, and can return the matching root with it to
 * spare that parse. The kept root serves a text only while both refer to the same buffer. Failures
 * are thrown as SarnDocumentReadError and leave the document being edited unchanged.
 */
#include "sarndocument.h"

#include "activeversion.h"
#include "controlsreader.h"
#include "documentreading.h"
#include "documentrewrite.h"
#include "editorstaterewrite.h"
#include "jsontext.h"
#include "jsonvalues.h"
#include "recordidentifier.h"
#include "sharedassettree.h"
#include "versionhistory.h"

#include <platform/regularfile.h>
#include <platform/securityscopedfileaccess.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Why the system refused the file, read right after the failing call: Qt keeps only its own
// words, which cannot tell a missing file from a forbidden one.
int systemErrorOf(const QFile &file)
{
    // Means something only if errno was cleared before the failing call, as readFile does;
    // otherwise it may be left over from earlier, unrelated work.
    const int code = errno;
    if (code != 0)
        return code;
    // With no code from the system, the path decides: a file that is still there gives a general
    // input/output error, one that has gone gives "no such file".
    return QFileInfo::exists(file.fileName()) ? EIO : ENOENT;
}

// Absent and blank titles both come out absent, so that an override of spaces cannot hide the
// title taken from the file name.
std::optional<QString> normalizedTitle(const std::optional<QString> &title)
{
    if (!title)
        return std::nullopt;
    const QString trimmed = title->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Text made in memory (a rewrite's, a service's): UTF-8, or no document.
void requireUtf8(const QByteArray &bytes)
{
    // Checked before any parse, so that bad encoding is reported as NotUTF8 and not as a fault in
    // the JSON.
    if (!QByteArrayView(bytes).isValidUtf8())
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::NotUTF8);
}

// The shared last step of readFile and fromData. Both have passed the bytes through
// requireDocumentText before calling it, and it does not repeat that check.
SarnDocument madeFromBytes(const QByteArray &bytes, const QUrl &url,
                           const SarnDocumentSource &source,
                           const std::optional<QString> &displayTitleOverride)
{
    SarnDocument document;
    document.url = url;
    document.source = source;
    document.displayName = url.fileName();
    document.displayTitleOverride = normalizedTitle(displayTitleOverride);
    const QJsonObject root = sarn::readSessionRoot(bytes);
    document.session = SarnSessionMetadata::parse(root, url.fileName());
    document.text = bytes;
    // Made from document.text, the member later handed to rootOf, so that both refer to one buffer
    // and the address comparison there succeeds. Copies of the document share that buffer and can
    // go on using the root.
    document.parsed = SarnParsedDocumentText(document.text, root);
    return document;
}

} // namespace

SarnParsedDocumentText::SarnParsedDocumentText(const QByteArray &text, QJsonObject root)
    : m_text(text)
    , m_root(sarn::sharingEqualAssets(std::move(root)))
{}

// Gives the kept root only for the text it was parsed from. Equal bytes in another buffer give
// nothing, and the caller then parses for itself. The null test keeps a default-made document,
// whose text is also null, from being answered with an empty root as if one had been parsed.
std::optional<QJsonObject> SarnParsedDocumentText::rootOf(const QByteArray &text) const
{
    // The same bytes in memory, not merely equal ones: comparing would cost as much as parsing.
    if (m_text.isNull() || m_text.constData() != text.constData() || m_text.size() != text.size())
        return std::nullopt;
    return m_root;
}

QString SarnDocumentSource::wireName() const
{
    switch (m_kind) {
    case Kind::MySarns:
        return u"mySarns"_s;
    case Kind::Local:
        return u"local"_s;
    case Kind::Gallery:
        return u"gallery"_s;
    }
    // Reached only if m_kind holds none of the three named values; the result is then a null
    // string.
    return QString();
}

QString SarnDocument::tooLargeReason(qint64 fileSize)
{
    // Rounded up to a tenth, so that a file just past the limit still reads as more than it.
    const double tenths = std::ceil(double(fileSize) * 10 / double(qint64(1) << 30));
    // GB here means 2^30 bytes. A file of 1073741825 bytes, one past 1 GB, gives 10.00000001
    // tenths, rounded up to 11 and shown as "1.1". The limit is shifted down to whole GB, so its
    // text is exact only for a multiple of 2^30.
    return u"it is "_s + QString::number(tenths / 10, 'f', 1) + u" GB, more than the "_s +
           QString::number(maximumFileBytes >> 30) + u" GB a document can hold"_s;
}

SarnDocument SarnDocument::load(const QUrl &url, const SarnDocumentSource &source,
                                const std::optional<QString> &displayTitleOverride)
{
    // The whole read runs inside the callback, so access to the URL is held until the bytes are in
    // memory and parsed. contentsOf does the same read without asking for access itself.
    return SecurityScopedFileAccess::withAccess(
        {url}, [&] { return contentsOf(url, source, displayTitleOverride); });
}

SarnDocument SarnDocument::contentsOf(const QUrl &url, const SarnDocumentSource &source,
                                      const std::optional<QString> &displayTitleOverride)
{
    return readFile(url, source, displayTitleOverride, true);
}

// Reads as a local file with no title override and stores no bookmark, so looking into a file this
// way does not add it to the remembered ones. Like contentsOf, it does not ask for access itself.
SarnDocument SarnDocument::contentsUnremembered(const QUrl &url)
{
    return readFile(url, SarnDocumentSource::local(), std::nullopt, false);
}

// What is wrong with a file is found in the order it costs least to find: what it is, then its
// size, unread, then its start, and only then the whole of it.
SarnDocument SarnDocument::readFile(const QUrl &url, const SarnDocumentSource &source,
                                    const std::optional<QString> &displayTitleOverride,
                                    bool remembersBookmark)
{
    QFile file;
    if (const auto refusal = sarn::openRegularFile(file, url.toLocalFile())) {
        // A refusal with a system code means the system would not give the file; one without a
        // code is reported as not being a regular file.
        if (refusal->systemCode)
            throw SarnDocumentReadError::unreadableFile(*refusal->systemCode, refusal->reason);
        throw SarnDocumentReadError::explained(SarnDocumentReadError::Kind::NotRegularFile,
                                               refusal->reason);
    }
    if (const auto over = sarn::sizeOverLimit(file, SarnDocument::maximumFileBytes))
        throw SarnDocumentReadError::explained(SarnDocumentReadError::Kind::TooLarge,
                                               SarnDocument::tooLargeReason(*over));
    sarn::refuseFileStartOfNoDocument(file);
    // systemErrorOf takes any non-zero errno as the cause of a failed read, so a value left by the
    // calls above has to be cleared first.
    errno = 0;
    const SarnLimitedRead read = sarn::readWithinLimit(file, SarnDocument::maximumFileBytes);
    if (read.outcome == SarnLimitedRead::Outcome::Failed)
        throw SarnDocumentReadError::unreadableFile(systemErrorOf(file), file.errorString());
    // It grew past the limit while it was read.
    if (read.outcome == SarnLimitedRead::Outcome::TooLarge)
        throw SarnDocumentReadError::explained(SarnDocumentReadError::Kind::TooLarge,
                                               SarnDocument::tooLargeReason(read.fileSize));
    const QByteArray &bytes = read.bytes;
    // The bytes are all in memory by now, so the file need not stay open during the parse.
    file.close();
    sarn::requireDocumentText(bytes);
    // Remembered once the bytes are known to be text, before the parse.
    if (remembersBookmark)
        SecurityScopedFileAccess::rememberBookmark(url);
    // An exception from here on leaves the bookmark already stored in place.
    return madeFromBytes(bytes, url, source, displayTitleOverride);
}

// The in-memory counterpart of readFile: the same text check and the same construction, but no
// file is opened, no bookmark is stored and maximumFileBytes is not compared here. The URL serves
// to name and place the document.
SarnDocument SarnDocument::fromData(const QByteArray &bytes, const QUrl &url,
                                    const SarnDocumentSource &source,
                                    const std::optional<QString> &displayTitleOverride)
{
    sarn::requireDocumentText(bytes);
    return madeFromBytes(bytes, url, source, displayTitleOverride);
}

SarnDocument SarnDocument::withText(const QByteArray &newText, const std::optional<QUrl> &newURL,
                                    const std::optional<SarnDocumentSource> &newSource,
                                    const std::optional<QString> &newTitle) const
{
    requireUtf8(newText);
    // The root is parsed from the very text that is stored with it, which is what withParsedText
    // relies on.
    return withParsedText(newText, sarn::readDocumentRoot(newText), newURL, newSource, newTitle);
}

// Skips both the UTF-8 check and the parse, so written.root must be the root of written.text. The
// public writingEditorState returns such a pair; a pair made with keepsRoot false has an empty
// root and must not be passed here.
SarnDocument SarnDocument::withWrittenText(const WrittenText &written,
                                           const std::optional<QUrl> &newURL,
                                           const std::optional<SarnDocumentSource> &newSource,
                                           const std::optional<QString> &newTitle) const
{
    return withParsedText(written.text, written.root, newURL, newSource, newTitle);
}

// Builds a document from a text and its root, which must belong together. An explicit source wins;
// a new URL without a source makes the document a local file; with neither, the place stays as it
// was.
SarnDocument SarnDocument::withParsedText(const QByteArray &newText, const QJsonObject &root,
                                          const std::optional<QUrl> &newURL,
                                          const std::optional<SarnDocumentSource> &newSource,
                                          const std::optional<QString> &newTitle) const
{
    SarnDocument document;
    document.url = newURL.value_or(url);
    if (newSource) {
        document.source = *newSource;
        document.displayTitleOverride = titleUnder(*newSource, newTitle);
    } else if (newURL) {
        document.source = SarnDocumentSource::local();
        // The old override is not consulted: a document moved to a new local file is titled by
        // that file's name unless a title comes with the move.
        document.displayTitleOverride = normalizedTitle(newTitle);
    } else {
        document.source = source;
        document.displayTitleOverride = titleUnder(source, newTitle);
    }
    // Uses document.url, so it has to follow the choice of URL above.
    document.session = SarnSessionMetadata::parse(root, document.url.fileName());
    document.displayName = document.url.fileName();
    document.text = newText;
    document.parsed = SarnParsedDocumentText(document.text, root);
    return document;
}

// Changes only where the document is held and its title. Text, parsed root and session are copied
// along, so nothing is parsed again.
SarnDocument SarnDocument::heldBy(const SarnDocumentSource &newSource,
                                  const std::optional<QString> &newTitle) const
{
    SarnDocument document = *this;
    document.source = newSource;
    document.displayTitleOverride = titleUnder(newSource, newTitle);
    return document;
}

// A given title decides alone, and a blank one clears the override. Without one, the present
// override carries over to a place that is not local and is dropped for a local file, which goes
// by its file name.
std::optional<QString> SarnDocument::titleUnder(const SarnDocumentSource &place,
                                                const std::optional<QString> &newTitle) const
{
    if (newTitle)
        return normalizedTitle(newTitle);
    return place.kind() != SarnDocumentSource::Kind::Local ? normalizedTitle(displayTitleOverride)
                                                           : std::nullopt;
}

// Unlike withText, this keeps the text, the parsed root and the session metadata as they are. An
// override survives the move unless the new place is local.
SarnDocument SarnDocument::relocated(const QUrl &newURL, const SarnDocumentSource &newSource) const
{
    SarnDocument document = *this;
    document.url = newURL;
    document.source = newSource;
    document.displayName = newURL.fileName();
    if (newSource.kind() == SarnDocumentSource::Kind::Local)
        document.displayTitleOverride.reset();
    return document;
}

QString SarnDocument::displayTitle() const
{
    if (displayTitleOverride) {
        // Trimmed again because the field can be set directly, without normalizedTitle; a blank
        // one falls through to the file name.
        const QString title = displayTitleOverride->trimmed();
        if (!title.isEmpty())
            return title;
    }
    const QString fileName = url.fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // Only the last extension goes: "a.b.sarn" gives "a.b". A dot in first place does not count,
    // so ".sarn" stays whole and does not become an empty title.
    const QString withoutExtension = dot > 0 ? fileName.left(dot) : fileName;
    if (!withoutExtension.isEmpty())
        return withoutExtension;
    // Reached only when the URL has no file name at all.
    QString name = displayName;
    name.remove(u".sarn"_s, Qt::CaseSensitive);
    return name;
}

std::optional<QString> SarnDocument::mySarnsItemID() const
{
    if (source.kind() != SarnDocumentSource::Kind::MySarns)
        return std::nullopt;
    return source.itemID();
}

std::optional<QUrl> SarnDocument::localFileURL() const
{
    if (source.kind() != SarnDocumentSource::Kind::Local)
        return std::nullopt;
    return url;
}

std::optional<QUrl> SarnDocument::localFolderURL() const
{
    const std::optional<QUrl> file = localFileURL();
    // A document can be marked local and still have a URL that is not a file URL; such a document
    // has no folder.
    if (!file || !file->isLocalFile())
        return std::nullopt;
    return QUrl::fromLocalFile(QFileInfo(file->toLocalFile()).absolutePath());
}

// The result is the caller's to change: QJsonObject copies on write, so edits do not reach the
// kept root. Without a kept root for this text, it is parsed anew on each call.
QJsonObject SarnDocument::jsonRoot() const
{
    if (std::optional<QJsonObject> root = parsed.rootOf(text))
        return *std::move(root);
    return sarn::readDocumentRoot(text);
}

QByteArray SarnDocument::rendererPayload() const
{
    return rendererPayloadBytes().toBase64();
}

// Writes the document object for the active version as JSON. A text whose root is not an object,
// or a result that cannot be written, falls back to the stored text unchanged.
QByteArray SarnDocument::rendererPayloadBytes() const
{
    std::optional<QJsonObject> root = parsed.rootOf(text);
    if (!root) {
        const QJsonValue value = sarn::parseJson(text);
        if (value.isObject())
            root = value.toObject();
    }
    if (root) {
        if (const auto written = sarn::documentJsonBytes(sarn::activeVersionDocumentObject(*root)))
            return sarn::asciiJsonBytes(*written);
    }
    return text;
}

QString SarnDocument::toolCode() const
{
    const QJsonValue code = SarnSessionMetadata::activeVersionObject(jsonRoot()).value(u"code");
    // A missing code, or one that is not a string, gives an empty text and no error.
    return code.isString() ? code.toString() : QString();
}

QString SarnDocument::controlValuesSnapshotJSON() const
{
    const QJsonObject root = jsonRoot();
    QJsonObject cfg;
    const auto entry = sarn::activeHistoryEntry(root);
    // The active entry's cfg comes first; the root's is used only when there is no such entry or
    // its cfg is not an object.
    if (entry && entry->value(u"cfg").isObject())
        cfg = entry->value(u"cfg").toObject();
    else if (root.value(u"cfg").isObject())
        cfg = root.value(u"cfg").toObject();

    QJsonObject snapshot;
    for (auto it = cfg.constBegin(); it != cfg.constEnd(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject control = it.value().toObject();
        // Only controls that hold a value are listed. From {"size": {"value": 5, "type": "range"},
        // "note": 3} the snapshot keeps "size" with an empty label and group, and drops "note".
        if (!control.contains(u"value"))
            continue;
        const auto orEmpty = [&control](const QString &key) {
            return control.contains(key) ? control.value(key) : QJsonValue(QString());
        };
        snapshot.insert(it.key(), QJsonObject{{u"value"_s, control.value(u"value")},
                                              {u"type"_s, orEmpty(u"type"_s)},
                                              {u"label"_s, orEmpty(u"label"_s)},
                                              {u"group"_s, orEmpty(u"group"_s)}});
    }
    // No control with a value gives an empty text, not "{}".
    if (snapshot.isEmpty())
        return QString();
    const auto written = sarn::prettyJsonText(snapshot);
    if (!written)
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot,
                                    u"the control values hold a number that cannot be written"_s);
    return *written;
}

bool SarnDocument::hasEmbeddedPreviewImage() const
{
    if (const std::optional<QJsonObject> root = parsed.rootOf(text))
        return sarn::embeddedPreviewDataURL(*root).has_value();
    const QJsonValue root = sarn::parseJson(text);
    return root.isObject() && sarn::embeddedPreviewDataURL(root).has_value();
}

// --- Rewrites with the editor's state

QByteArray SarnDocument::applyingEditorState(const EditorState &state) const
{
    return writingEditorState(state, false).text;
}

SarnDocument::WrittenText SarnDocument::writingEditorState(const EditorState &state) const
{
    return writingEditorState(state, true);
}

// Writes the state into a copy of the root and returns the text, with the matching root when
// keepsRoot is set and an empty object otherwise. The root returned must parse alike to the text,
// because withWrittenText takes it without checking.
SarnDocument::WrittenText SarnDocument::writingEditorState(const EditorState &state,
                                                           bool keepsRoot) const
{
    QJsonObject root = jsonRoot();
    sarn::writeSharedState(root, state);
    sarn::writeTypographyAndCamera(root, state);
    // A state without assets leaves those of the document as they are, which differs from a state
    // with an empty set: that one is written in their place.
    if (!state.assets) {
        QByteArray written = sarn::writeDocumentText(root);
        return {std::move(written), keepsRoot ? std::move(root) : QJsonObject()};
    }
    const SarnAssetState &assets = *state.assets;
    // Checked before anything is written, so that an item without its data stops the rewrite
    // instead of producing a document that lacks a picture.
    if (!assets.isEmpty() && !assets.allItemsHaveSource())
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::MissingEmbeddedAssetData);
    // The assets are written from the state's own data URLs, never as a second tree of them. The
    // text is about as long as the one it replaces, with room for new pictures and edits; room
    // not written to takes no memory.
    qsizetype expectedSize = text.size() + text.size() / 8 + (qsizetype(1) << 20);
    // An 8 MiB text starts at 8 + 1 + 1 = 10 MiB. The data URLs are added in full although the old
    // text may already hold the same ones, so the estimate leans high.
    for (const SarnAssetItem &item : assets.allItems())
        expectedSize += item.dataUrl.size();
    // Filled by the write below and read by the comparison after it: the value the root held at a
    // place, and the offset, length and depth of what was written there.
    QList<sarn::WrittenMember> places;
    QByteArray written = sarn::writeDocumentText(
        root, u"assets"_s, [&assets](sarn::JsonTextWriter &writer) { assets.writeJson(writer); },
        expectedSize, &places);
    // Without a root to return there is nothing to bring into line, so the comparison below is
    // spared.
    if (!keepsRoot)
        return {std::move(written), QJsonObject()};
    // The root keeps the assets it holds where they are written alike (the pictures are not
    // copied again beside the text); the state's tree is made only where they differ.
    const bool heldAlike = std::all_of(places.cbegin(), places.cend(), [&](const auto &place) {
        // Compares the stored value, as it would be written, with the bytes just written. The
        // depth matters because indented output differs with nesting, even for equal values.
        return sarn::JsonTextWriter::writesAs(
            place.stored, QByteArrayView(written).sliced(place.from, place.size),
            sarn::JsonTextWriter::Format::Indented, place.depth);
    });
    if (!heldAlike)
        sarn::setInRootAndActiveEntry(root, u"assets"_s, assets.jsonObject());
    return {std::move(written), std::move(root)};
}

// Takes the assets out of the root and of each history entry. The check that asset items have
// their source is not made here, since none of them is written.
QByteArray SarnDocument::applyingEditorStateWithoutAssets(const EditorState &state) const
{
    QJsonObject root = jsonRoot();
    sarn::writeSharedState(root, state);
    root.remove(u"assets"_s);
    if (auto entries = SarnSessionMetadata::historyEntries(root)) {
        for (qsizetype i = 0; i < entries->size(); ++i) {
            QJsonObject entry = entries->at(i).toObject();
            entry.remove(u"assets"_s);
            // at() and toObject() give copies, so the changed entry has to be put back into the
            // array, and the array back into the root below.
            entries->replace(i, entry);
        }
        root.insert(u"history"_s, *entries);
    }
    sarn::writeTypographyAndCamera(root, state);
    return sarn::writeDocumentText(root);
}

// One usable part is enough: an empty or unwritable cfg is skipped and the stored one stays, and
// likewise an unwritable schema. Only when neither can be used does it throw. An empty cfg counts
// as not given; the schema has no such test.
SarnDocument SarnDocument::replacingToolSchema(const QJsonObject &cfg,
                                               const std::optional<QJsonObject> &toolSchema) const
{
    const bool cfgUsable = !cfg.isEmpty() && sarn::isWritableJson(cfg);
    const bool schemaUsable = toolSchema && sarn::isWritableJson(*toolSchema);
    if (!cfgUsable && !schemaUsable)
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot);
    QJsonObject root = jsonRoot();
    // Written in both places because readers such as controlValuesSnapshotJSON look at the active
    // entry first; a change to the root alone would be hidden by the entry's old cfg.
    if (cfgUsable)
        sarn::setInRootAndActiveEntry(root, u"cfg"_s, cfg);
    if (schemaUsable)
        sarn::setInRootAndActiveEntry(root, u"toolSchema"_s, *toolSchema);
    return withText(sarn::writeDocumentText(root));
}

SarnDocument SarnDocument::replacingThumbnail(const QString &dataURL) const
{
    if (!sarn::isPreviewImageDataURL(dataURL))
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::InvalidRoot);
    QJsonObject root = jsonRoot();
    root.insert(u"thumbnail"_s, dataURL);
    root.insert(u"previewDataUrl"_s, dataURL);
    // The active entry gets the picture under "thumbnail" only, while the root holds it under both
    // keys.
    sarn::updateActiveHistoryEntry(
        root, [&](QJsonObject &entry) { entry.insert(u"thumbnail"_s, dataURL); });
    return withText(sarn::writeDocumentText(root));
}

// --- Versions

SarnDocument SarnDocument::selectingHistoryVersion(const QString &id) const
{
    QJsonObject root = jsonRoot();
    QJsonArray entries = sarn::usableHistory(root);
    const auto index = sarn::historyEntryIndex(id, entries);
    if (!index)
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::MissingHistoryVersion);
    // The entries are stored back along with the identifier settled on them, so that
    // activeVersionId and the entry's own id agree. Only these two members are set here; the
    // root's code and cfg are not copied from the chosen entry.
    const QString identifier = sarn::settleIdentifier(entries, *index);
    root.insert(u"history"_s, entries);
    root.insert(u"activeVersionId"_s, identifier);
    return withText(sarn::writeDocumentText(root));
}

SarnDocument SarnDocument::deletingHistoryVersion(const QString &id) const
{
    QJsonObject root = jsonRoot();
    QJsonArray entries = sarn::usableHistory(root);
    // Tested before the lookup, so a history of one entry gives this error even for an id it does
    // not contain.
    if (entries.size() == 1)
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::CannotDeleteLastHistoryVersion);
    const auto deleted = sarn::historyEntryIndex(id, entries);
    if (!deleted)
        throw SarnDocumentReadError(SarnDocumentReadError::Kind::MissingHistoryVersion);
    const qsizetype active = *SarnSessionMetadata::activeHistoryIndex(root);
    // Taken before the removal, while the index still points at the active entry. If another entry
    // is deleted, this identifier stays right even though positions shift, because the active
    // version is stored by id.
    QString identifier = sarn::settleIdentifier(entries, active);
    entries.removeAt(*deleted);
    // The entry that moved into the gap becomes active, or the new last one if the end was
    // deleted. Of three entries, deleting active index 0 picks min(0, 1) = 0, the former second;
    // deleting index 2 picks min(2, 1) = 1.
    if (active == *deleted)
        identifier = sarn::settleIdentifier(entries, qMin(*deleted, entries.size() - 1));
    root.insert(u"activeVersionId"_s, identifier);
    root.insert(u"history"_s, entries);
    return withText(sarn::writeDocumentText(root));
}

SarnDocument SarnDocument::addingUpdatedVersion(const QString &code,
                                                const QString &instruction) const
{
    QJsonObject root = jsonRoot();
    QJsonArray history;
    if (const auto entries = SarnSessionMetadata::historyEntries(root))
        history = *entries;
    const QJsonObject state = sarn::activeHistoryEntry(root).value_or(root);
    // Without a history, the present state is recorded as the first entry, since the root's code
    // is overwritten below and would otherwise be lost.
    if (history.isEmpty())
        history.append(sarn::historyEntry(root, 0));

    const QString identifier = sarn::recordIdentifierText(sarn::newRecordIdentifier());
    // Stays null unless the instruction keeps the control values; then it is the active entry's
    // cfg, or the root's if the entry has none.
    QJsonValue carried(QJsonValue::Null);
    if (sarn::instructionKeepsControlValues(instruction)) {
        if (state.value(u"cfg").isObject())
            carried = state.value(u"cfg");
        else if (root.value(u"cfg").isObject())
            carried = root.value(u"cfg");
    }

    // Starts from the state being updated, so members not replaced below carry over as
    // historyEntry wrote them. The size is the index the new entry will have.
    QJsonObject entry = sarn::historyEntry(state, history.size());
    // The new version keeps the ratio the document shows: the active entry's, else the root's.
    if (!state.contains(u"ratio") && root.contains(u"ratio")) {
        if (const auto ratio = sarn::untrimmedStringValue(root.value(u"ratio")))
            entry.insert(u"ratio"_s, *ratio);
    }
    entry.insert(u"id"_s, identifier);
    entry.insert(u"time"_s, sarn::historyTimeLabel(QDateTime::currentDateTime()));
    // Counted before the append: a document that had no history now holds one seeded entry, so the
    // new one is titled as number 2.
    entry.insert(u"title"_s, sarn::historyVersionTitle(history.size() + 1));
    entry.insert(u"code"_s, code);
    // The new code starts without a cfg of its own; the old control values, if kept, travel in
    // "defaults" instead.
    entry.insert(u"cfg"_s, QJsonValue(QJsonValue::Null));
    entry.insert(u"defaults"_s, carried);
    entry.insert(u"thumbnail"_s, QJsonValue(QJsonValue::Null));
    history.append(entry);

    // The root repeats the new entry's code, cfg and defaults, so that it and the active version
    // describe the same state.
    root.insert(u"history"_s, history);
    root.insert(u"activeVersionId"_s, identifier);
    root.insert(u"code"_s, code);
    root.insert(u"cfg"_s, QJsonValue(QJsonValue::Null));
    root.insert(u"defaults"_s, carried);
    return withText(sarn::writeDocumentText(root));
}
