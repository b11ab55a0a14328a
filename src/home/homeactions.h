// What the home screen asks of its window: the window carries it out, with its own editor
// state, notices, stores and account sheet (a dropped document is the window's own drop target's).
// A role interface, so a missing part fails to compile.
#pragma once

class QString;
class QUrl;
struct SarnGalleryItem;

class HomeActions
{
public:
    virtual ~HomeActions() = default;

    // Downloads the item's document and opens it in the editor (after the unsaved-changes
    // question); failures become the window's notice.
    virtual void openGalleryItem(const SarnGalleryItem &item) = 0;
    // The cloud library's item actions, on an item of the library's list: opened as a cloud
    // document, renamed (a name already trimmed and not empty), duplicated, deleted (already
    // confirmed), its public link copied, its document downloaded to a file the user picks.
    // Failures become the window's notice.
    virtual void openLibraryItem(const SarnGalleryItem &item) = 0;
    virtual void renameLibraryItem(const SarnGalleryItem &item, const QString &title) = 0;
    virtual void duplicateLibraryItem(const SarnGalleryItem &item) = 0;
    virtual void deleteLibraryItem(const SarnGalleryItem &item) = 0;
    virtual void copyPublicLink(const SarnGalleryItem &item) = 0;
    virtual void downloadLibraryItem(const SarnGalleryItem &item) = 0;
    // The window's Open command.
    virtual void openFile() = 0;
    virtual void openSettings() = 0;
    // The updater's check the user asks for, with its own dialogs.
    virtual void checkForUpdates() = 0;
    // Whether a hosted account can be used in this run, whether someone is signed in, and the
    // sheet that signs in.
    virtual bool hasAccountService() const = 0;
    virtual bool isSignedIn() const = 0;
    virtual void presentAccountSheet() = 0;
    // An outside page in the desktop's browser (already checked: https or mailto, or an http(s)
    // page a learn article links).
    virtual void openOutsideLink(const QUrl &url) = 0;
};
