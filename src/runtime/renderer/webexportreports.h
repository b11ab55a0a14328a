// Where the answers of web exports go: the page's owner hands each to its asker on a later turn.
#pragma once

struct SarnWebExportEvent;

class WebExportReports
{
public:
    virtual ~WebExportReports() = default;

    // The answer for a request, its texts as the page gave them (a file of tens of megabytes is
    // shared, never copied through a JSON object on the way).
    virtual void exportAnswerReady(const SarnWebExportEvent &answer) = 0;
};
