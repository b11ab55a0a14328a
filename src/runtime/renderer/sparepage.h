// A second viewer page, loaded and made ready while the window is idle, so that the next document
// goes into a page that is there already instead of waiting for one to load. It lives in a web
// view of its own (its own process, hidden) that its owner makes and swaps in; this object loads
// the viewer page into it and tells when the page is ready to take a document.
#pragma once

#include "rendererrecords.h"
#include "scripthost.h"
#include "scriptrunner.h"
#include "viewerreadiness.h"

#include <runtime/editorclock.h>

#include <QString>

#include <memory>

class QObject;

class SparePage
{
public:
    SparePage(EditorClock &clock, QObject *context);

    // Loads the viewer page into the host's view; a page loading or ready before is dropped.
    void load(ScriptHost *host, const QString &resourceRoot, RendererAppearance appearance);
    // The engine's events of the spare's view.
    void navigationFinished();
    void navigationFailed();
    void processEnded();
    // Ready to take a document: the viewer page loaded and answered its probe.
    bool isReady() const { return m_host && m_isReady; }
    bool hasPage() const { return m_host != nullptr; }
    // Hands the ready page's host over and forgets it; null when none is ready.
    ScriptHost *take();
    // Forgets the page (its view is going away).
    void clear();

private:
    ScriptRunner m_runner;
    ViewerReadiness m_readiness;
    ScriptHost *m_host = nullptr;
    bool m_isLoading = false;
    bool m_isReady = false;
};
