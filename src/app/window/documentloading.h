// The values a document load derives from the document for the editor: the preview's aspect
// ratio, the control values, the embedded cover image, and what a state change asks of the
// editor besides the document itself.
#pragma once

#include <document/controls.h>
#include <document/sarndocument.h>

#include <QImage>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

// How a document enters the editor.
struct SarnDocumentStateOptions
{
    bool isDirty = false;
    bool openSidebar = false;
    bool exitFullscreen = false;
    QUuid loadID;
};

// The two ways the editor is emptied: after a failed read, and when the document is closed.
enum class SarnDocumentReset { Failure, Close };

namespace sarn {

// Each control's key with its value, in document order; a repeated key keeps its first value.
QMap<QString, SarnControlValue> firstControlValues(const QList<SarnControl> &controls);
// The document's embedded cover image, decoded; absent when it has none or it does not decode.
std::optional<QImage> embeddedPreviewImage(const SarnDocument &document);

} // namespace sarn
