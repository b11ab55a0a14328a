// Showing a web page to the user: the desktop's browser, unless a test hands its own.
#pragma once

class QUrl;

class SarnPageOpener
{
public:
    virtual ~SarnPageOpener() = default;

    // False when the page could not be shown.
    virtual bool openPage(const QUrl &url) = 0;

    // The desktop's browser.
    static SarnPageOpener &desktop();
};
