// A reply body of the hosted services, read as every record the web API client takes (the
// cloud library's among them), as the gallery's and the learn articles' pages and records, and
// as a refusal's body: the service is outside input, so each reader either reads its record or
// fails with its decoding error, never anything else, and reads the same body the same way twice.
#include "fuzzsupport.h"

#include <home/gallery/galleryrecords.h>
#include <home/learn/learnrecords.h>
#include <service/desktopaccount.h>
#include <service/desktopaccounterror.h>
#include <service/desktopgenerationrecords.h>
#include <service/desktoplibraryrecords.h>
#include <service/desktopreplyobject.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The record, or none when the body is no such record.
template<class Record>
std::optional<Record> readRecord(const QByteArray &body)
{
    try {
        return sarn::DesktopReplyObject::recordFromBody<Record>(body);
    } catch (const SarnDesktopDecodingError &error) {
        (void)error.what();
        return std::nullopt;
    }
}

template<class Record>
void read(const QByteArray &body)
{
    (void)readRecord<Record>(body);
}

// For the records that compare: a second reading gives the same answer.
template<class Record>
void readTwice(const QByteArray &body, const char *name)
{
    if (readRecord<Record>(body) != readRecord<Record>(body)) {
        std::fprintf(stderr, "%s read two ways\n", name);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    sarn::fuzz::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = sarn::fuzz::inputBytes(data, size);
    read<SarnDesktopAccountResponse>(body);
    read<SarnDesktopMySarnsSyncResponse>(body);
    read<SarnDesktopGenerationJobEnvelope>(body);
    read<SarnDesktopUpdateSarnResponse>(body);
    read<SarnDesktopSkillDownloadResponse>(body);
    read<SarnDesktopMySarnMutationResponse>(body);
    read<SarnDesktopPublicLinkResponse>(body);
    read<SarnDesktopLibraryUploadResponse>(body);
    read<SarnDesktopLibraryCommitResponse>(body);
    readTwice<SarnDesktopLibraryItem>(body, "a library item");
    readTwice<SarnDesktopGenerationJob>(body, "a generation job");
    read<SarnGalleryManifest>(body);
    read<SarnGalleryTagsResponse>(body);
    readTwice<SarnGalleryItem>(body, "a gallery item");
    read<SarnLearnManifest>(body);
    read<SarnLearnPostResponse>(body);
    readTwice<SarnLearnPost>(body, "a learn article");
    // A refusal's body never fails to be read: at worst it has no words of its own.
    for (const int status : {401, 413, 500}) {
        const SarnDesktopAccountError error = SarnDesktopAccountError::fromRefusal(status, body);
        if (error.errorDescription().isEmpty()) {
            std::fprintf(stderr, "a refusal of status %d has no text\n", status);
            std::abort();
        }
        (void)error.isSarnFileTooLarge();
    }
    return 0;
}
