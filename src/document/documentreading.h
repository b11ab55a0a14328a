// How a document's bytes are told from everything else a file can hold, and each kind of broken
// file is named: the one reader of document files and of bytes read for one, so that the window,
// the previewer and the developer tools say the same of the same file.
#pragma once

#include <QByteArray>
#include <QJsonObject>

class QFile;

namespace sarn {

// Looks at the start of an open file of at most the size limit and refuses, before the rest is
// read, one that cannot hold a document: nothing or blanks only, bytes that are no text, or text
// that cannot begin a JSON object. Leaves the file at its start. Throws SarnDocumentReadError.
void refuseFileStartOfNoDocument(QFile &file);

// The bytes are text a document can be made of: neither blank nor holding bytes that are no
// text. Throws SarnDocumentReadError.
void requireDocumentText(const QByteArray &bytes);

// The root object of document text: JSON, complete, an object, and one a session could be (an
// empty object is: it opens with no tool). Throws SarnDocumentReadError naming what is wrong.
QJsonObject readSessionRoot(const QByteArray &text);

} // namespace sarn
