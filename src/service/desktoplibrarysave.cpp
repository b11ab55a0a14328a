#include "desktoplibrarysave.h"

#include <QBuffer>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<QIODevice> bytesDevice(const QByteArray &bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace

void SarnDesktopLibrarySave::start(const SarnDesktopAccountClient &client,
                                   SarnDesktopSaveInput input, const QString &token,
                                   QObject *context,
                                   SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done)
{
    (new SarnDesktopLibrarySave(client, std::move(input), token, context, std::move(done)))->run();
}

SarnDesktopLibrarySave::SarnDesktopLibrarySave(
    const SarnDesktopAccountClient &client, SarnDesktopSaveInput input, QString token,
    QObject *context, SarnDesktopCallback<SarnDesktopMySarnMutationResponse> done)
    : QObject(context)
    , m_client(client)
    , m_input(std::move(input))
    , m_token(std::move(token))
    , m_done(std::move(done))
{}

void SarnDesktopLibrarySave::finish(
    const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &result)
{
    const auto done = std::move(m_done);
    deleteLater();
    if (done)
        done(result);
}

void SarnDesktopLibrarySave::run()
{
    m_size = m_input.document.size();
    if (m_size < 0) {
        finish(SarnDesktopAccountError::encoding(u"The document could not be read."_s));
        return;
    }
    // Refused before any traffic, the account included.
    if (m_size > SarnDesktopAccountClient::documentSizeLimit) {
        finish(SarnDesktopAccountError::server(413, std::nullopt));
        return;
    }
    const bool coversUploadable =
        (!m_input.coverImage || sarn::coverImageExtension(m_input.coverImage->contentType)) &&
        (!m_input.coverVideo || sarn::coverVideoExtension(m_input.coverVideo->contentType));
    if (!coversUploadable) {
        saveInline();
        return;
    }
    m_client.fetchAccount(m_token, 1, std::nullopt, this,
                          [this](const SarnDesktopResult<SarnDesktopAccountResponse> &account) {
                              if (!account.ok())
                                  finish(account.error());
                              else
                                  uploadDocument(account.value().account.clerkUserId);
                          });
}

void SarnDesktopLibrarySave::uploadDocument(const QString &userID)
{
    const QString key =
        m_input.itemID.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
    m_folder = u"library/"_s + userID + u'/' + key;
    m_client.uploadBlob(m_token, m_input.document.open(), m_folder + u"/source.sarn"_s,
                        u"application/json"_s, this, [this](const SarnDesktopResult<bool> &sent) {
                            if (!sent.ok())
                                finish(sent.error());
                            else if (!sent.value())
                                saveInline();
                            else
                                uploadCover(false);
                        });
}

void SarnDesktopLibrarySave::uploadCover(bool isVideo)
{
    const auto &media = isVideo ? m_input.coverVideo : m_input.coverImage;
    if (!media) {
        if (isVideo)
            commit();
        else
            uploadCover(true);
        return;
    }
    const QString extension = (isVideo ? sarn::coverVideoExtension(media->contentType)
                                       : sarn::coverImageExtension(media->contentType))
                                  .value_or(QString());
    const QString path = m_folder + u"/cover."_s + extension;
    m_client.uploadBlob(m_token, bytesDevice(media->data), path, media->contentType, this,
                        [this, isVideo, path](const SarnDesktopResult<bool> &sent) {
                            if (!sent.ok()) {
                                finish(sent.error());
                                return;
                            }
                            if (!sent.value()) {
                                saveInline();
                                return;
                            }
                            (isVideo ? m_coverVideoPath : m_coverImagePath) = path;
                            if (isVideo)
                                commit();
                            else
                                uploadCover(true);
                        });
}

void SarnDesktopLibrarySave::commit()
{
    SarnDesktopLibraryCommitRequest request;
    request.title = m_input.title;
    request.sarnBlobPath = m_folder + u"/source.sarn"_s;
    request.coverImagePath = m_coverImagePath;
    request.coverVideoPath = m_coverVideoPath;
    request.aspectRatio = m_input.aspectRatio;
    request.sizeBytes = m_size;
    m_client.commit(m_token, m_input.itemID, request, this,
                    [this](const SarnDesktopResult<SarnDesktopLibraryCommitResponse> &committed) {
                        if (!committed.ok())
                            finish(committed.error());
                        else
                            rename(m_input.itemID.value_or(committed.value().id));
                    });
}

void SarnDesktopLibrarySave::rename(const QString &itemID)
{
    m_client.renameMySarn(
        m_token, itemID, m_input.title, this,
        [this, itemID](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &renamed) {
            // The document is stored by now: a failed rename says where, so a retry updates
            // that item instead of adding a second one.
            if (!renamed.ok())
                finish(renamed.error().withStoredItem(itemID));
            else
                finish(renamed);
        });
}

void SarnDesktopLibrarySave::saveInline()
{
    std::optional<QByteArray> document = m_input.document.readAll();
    if (!document) {
        finish(SarnDesktopAccountError::encoding(u"The document could not be read."_s));
        return;
    }
    SarnDesktopSaveMySarnRequest request;
    request.title = m_input.title;
    request.sarnTextUTF8 = std::move(*document);
    if (m_input.coverImage) {
        request.coverImageBase64 = m_input.coverImage->data.toBase64();
        request.coverImageContentType = m_input.coverImage->contentType;
    }
    if (m_input.coverVideo) {
        request.coverVideoBase64 = m_input.coverVideo->data.toBase64();
        request.coverVideoContentType = m_input.coverVideo->contentType;
    }
    request.aspectRatio = m_input.aspectRatio;
    m_client.saveInline(m_token, m_input.itemID, request, this,
                        [this](const SarnDesktopResult<SarnDesktopMySarnMutationResponse> &saved) {
                            finish(saved);
                        });
}
