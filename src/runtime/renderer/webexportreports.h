// Where the answers of web exports go: the page's owner hands each to its asker on a later turn.
#pragma once

class QJsonObject;

class WebExportReports
{
public:
    virtual ~WebExportReports() = default;

    // The answer for a request: {requestID, content, fileName, mime, error}, as the page posts it.
    virtual void exportAnswerReady(const QJsonObject &answer) = 0;
};
