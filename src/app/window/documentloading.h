// What a document load asks of the editor besides the document itself.
#pragma once

#include <QUuid>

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
