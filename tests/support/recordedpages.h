// A page opener that shows nothing: it keeps the pages it was asked to show and answers as told,
// so no test opens the desktop's browser.
#pragma once

#include <platform/pageopener.h>

#include <QList>
#include <QUrl>

namespace sarn::test {

class RecordedPages final : public SarnPageOpener
{
public:
    explicit RecordedPages(bool shows = true)
        : m_shows(shows)
    {}

    bool openPage(const QUrl &url) override
    {
        opened.append(url);
        return m_shows;
    }

    QList<QUrl> opened;

private:
    bool m_shows;
};

} // namespace sarn::test
