// A save of a document into the cloud library, one request after another: the account (for the
// user's storage folder), the document's upload, the covers' uploads, the commit and the
// rename. When the service offers no direct upload the document and its covers go inline in one
// request instead. A cover of a type the direct upload does not take sends the save inline
// before anything is uploaded, so no stored document is left behind by a save that then went
// another way.
#pragma once

#include "desktopaccountclient.h"

#include <QObject>

class SarnDesktopLibrarySave : public QObject
{
    Q_OBJECT

public:
    static void start(const SarnDesktopAccountClient &client, SarnDesktopSaveInput input,
                      const QString &token, QObject *context,
                      SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done);

private:
    SarnDesktopLibrarySave(const SarnDesktopAccountClient &client, SarnDesktopSaveInput input,
                           QString token, QObject *context,
                           SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done);

    void run();
    void uploadDocument(const QString &userID);
    void uploadCover(bool isVideo);
    void commit();
    void rename(const QString &itemID);
    void saveInline();
    void finish(const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &result);

    SarnDesktopAccountClient m_client;
    SarnDesktopSaveInput m_input;
    QString m_token;
    SarnDesktopCallback<SarnDesktopMySarnMutationResponse> m_done;
    qint64 m_size = 0;
    QString m_folder;
    std::optional<QString> m_coverImagePath;
    std::optional<QString> m_coverVideoPath;
};
