// What the window knows of the file under its open document, for its loads and saves alike. A
// generation moves on whenever the editor takes another document or none: work begun for the one
// before (a save, a page rebuilt after its process ended) that finishes under another generation
// leaves the editor as it is. The stamp is the file as the window last read or wrote it: a save
// over a file whose stamp has moved on since would silently replace another program's change.
#pragma once

#include "documentfilestamp.h"

#include <document/sarndocument.h>

#include <QUrl>
#include <QtGlobal>

#include <optional>

class OpenDocumentFile
{
public:
    quint64 generation() const { return m_generation; }
    // The editor takes another document, or none.
    void documentReplaced() { ++m_generation; }

    // The file as a read or a save just left it; a rename moves the file with its stamp.
    void rememberStamp(const std::optional<SarnFileStamp> &stamp) { m_stamp = stamp; }
    void forgetStamp() { m_stamp.reset(); }
    // Whether writing the document to the destination replaces a change another program made:
    // the destination is the document's own file, and its stamp has moved on since the window
    // read or wrote it. A file that is gone holds no one's changes.
    bool isChangedElsewhere(const SarnDocument &document, const QUrl &destination) const;

private:
    quint64 m_generation = 0;
    std::optional<SarnFileStamp> m_stamp;
};
