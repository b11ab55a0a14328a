// What a document transfer tells the page's owner as it goes.
#pragma once

class DocumentTransferReports
{
public:
    virtual ~DocumentTransferReports() = default;

    // A transfer began: the page no longer shows the document it has rendered.
    virtual void transferStarted() = 0;
    // The page ran the final script (whether it took the document or reported an error).
    virtual void transferDispatched() = 0;
};
