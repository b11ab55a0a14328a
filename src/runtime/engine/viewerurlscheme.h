// The private URL scheme the viewer page is served from. It is a secure scheme (the camera needs
// a secure context) with a host part, so the page has an origin of its own that no file, web
// site or tool frame shares.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace sarn {

// "sarn-viewer".
const QByteArray &viewerSchemeName();
// "sarn-viewer://viewer": the origin of the viewer page and of the files beside it.
const QUrl &viewerOrigin();
// "sarn-viewer://viewer/index.html": the one address the top frame may show.
const QUrl &viewerPageUrl();

bool isViewerOrigin(const QUrl &url);
// The page address exactly (no query, no fragment).
bool isViewerPage(const QUrl &url);

// "sarn-viewer://viewer/documents/<token>": where the viewer page reads one offered document.
QUrl viewerDocumentUrl(const QString &token);
// The token of a document address (letters and digits only), else nothing.
std::optional<QString> viewerDocumentToken(const QUrl &url);

// Registers the scheme with the web engine. Call once, before the application object exists.
void registerViewerUrlScheme();

// The file a viewer address names, relative to the viewer folder: one plain file name (letters,
// digits, ".", "_", "-", not starting with a dot). Nothing for the page itself, another origin,
// a query, a fragment, a sub-folder or anything that could climb out of the folder.
std::optional<QString> viewerResourceName(const QUrl &url);

} // namespace sarn
