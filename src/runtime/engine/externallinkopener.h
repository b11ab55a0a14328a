// Where web addresses a page may not show go: the system browser, unless a test hands its own.
#pragma once

class QUrl;

class ExternalLinkOpener
{
public:
    virtual ~ExternalLinkOpener() = default;

    virtual void openExternally(const QUrl &url) = 0;

    // The desktop's browser.
    static ExternalLinkOpener &system();
};
