// What the page's checked messages tell its owner at once, before the signals they become.
#pragma once

class QJsonObject;

class RuntimePageReports
{
public:
    virtual ~RuntimePageReports() = default;

    // The page says its viewer is ready.
    virtual void viewerReported() = 0;
    // The page rendered the active load's document (true) or could not (false).
    virtual void documentRenderReported(bool rendered) = 0;
    // A "web-export" body; whether it answered the export waiting for it.
    virtual bool takeWebExportAnswer(const QJsonObject &body) = 0;
};
