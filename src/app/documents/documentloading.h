// What a document load asks of the editor besides the document itself.
#pragma once

#include "documentfilework.h"

#include <editor/session/editorsession.h>

#include <QByteArray>
#include <QUuid>

#include <functional>

// How a document enters the editor.
struct SarnDocumentStateOptions
{
    bool isDirty = false;
    bool openSidebar = false;
    bool exitFullscreen = false;
    QUuid loadID;
    // A switch to another saved version, with what it knew of the file.
    std::optional<SarnSessionLoad::VersionSwitch> versionSwitch = std::nullopt;
};

// What of the window's document road other flows (switching versions) build on.
class DocumentStateHost
{
public:
    virtual ~DocumentStateHost() = default;

    // The document's text with the editor's live state written into it. Throws on failure.
    virtual QByteArray documentTextWithCurrentState(const SarnDocument &document) const = 0;
    // The document with the editor's unsaved edits written into it, then changed (when a change
    // is given), and its renderer payload, made off the window's thread in turn with the file
    // work; done runs on the window's thread later, unless the window's flows are gone by then.
    virtual void prepareDocument(const SarnDocument &document, const SarnDocumentChange &change,
                                 std::function<void(const SarnDocumentPreparation &)> done) = 0;
    // Opens the document's session under the options' load id, handing the renderer the payload
    // made for it.
    virtual void applyDocumentState(const SarnDocument &document,
                                    const SarnDocumentStateOptions &options,
                                    const SarnRendererPayload &rendererPayload) = 0;
    // Arms the load time-out for a load id.
    virtual void startPreviewLoadTimeout(const QUuid &loadID) = 0;
};
