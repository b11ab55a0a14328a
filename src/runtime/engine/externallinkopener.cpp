#include "externallinkopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class SystemBrowser final : public ExternalLinkOpener
{
public:
    void openExternally(const QUrl &url) override { QDesktopServices::openUrl(url); }
};

} // namespace

ExternalLinkOpener &ExternalLinkOpener::system()
{
    static SystemBrowser browser;
    return browser;
}
