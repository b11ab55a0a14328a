#include "pageopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class DesktopBrowser final : public SarnPageOpener
{
public:
    bool openPage(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

SarnPageOpener &SarnPageOpener::desktop()
{
    static DesktopBrowser browser;
    return browser;
}
