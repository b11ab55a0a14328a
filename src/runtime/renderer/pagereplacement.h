// Where the coordinator gets a new viewer page in place of one whose tool is to be ended: a page
// in a view of its own, not yet loaded, the view before going with its process.
#pragma once

class ScriptHost;

class PageReplacement
{
public:
    virtual ~PageReplacement() = default;

    // The new page's host, from now on the coordinator's, its view shown in place of the page
    // before, whose view and process go; null when no view can be made (nothing changes then).
    virtual ScriptHost *replaceEndedPage() = 0;
};
