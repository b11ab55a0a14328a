// What the window's document flows share with the parts they are made of (the loader, the saver):
// the window they run in and its state, panels, notice, preferences, file tags and clock; the one
// worker on which their reads, preparations and writes queue; the record of the open document's
// file; the folders the panels start in. The flows own all of it and outlive their parts.
#pragma once

#include "documentflowswindow.h"
#include "documentpanelfolders.h"
#include "filetagaccess.h"
#include "opendocumentfile.h"

#include <runtime/editorclock.h>

#include <QDateTime>

class FileFlowHost;
class MainWindowState;
class QThreadPool;
class SarnErrorNotice;
class SarnPreferencesStore;

struct DocumentFlowsContext
{
    MainWindowState &state;
    FileFlowHost &host;
    SarnErrorNotice &notice;
    SarnPreferencesStore &preferences;
    const DocumentFlowsWindow &window;
    const FileTagAccess &fileTags;
    EditorClock &clock;
    // Runs one job at a time, in the order asked, so that a save and the reload after it, or two
    // saves of one file, cannot overtake each other.
    QThreadPool &fileWork;
    OpenDocumentFile &file;
    DocumentPanelFolders &panelFolders;

    bool isStandaloneMode() const { return window.standaloneConfiguration().has_value(); }
    QDateTime now() const { return clock.currentDateTime(); }
};
