/*
 * Checks how an opened document is turned into a request for the preview media it lacks. Cover
 * addresses are first reduced to two flags, one for the image and one for the video. These flags,
 * the document's source and text, and the standalone switch then decide whether there is a
 * candidate and which of its three needs are set. The table at the end compares whole candidates,
 * so it relies on the equality that the smaller tests pin down.
 */
#include <app/shell/previewbackfill.h>

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes a JSON document that either carries a thumbnail as a data URL under meta or has no meta at
// all; the source is passed through unchanged.
SarnDocument document(const SarnDocumentSource &source, bool embedsPreview)
{
    SarnDocument result;
    result.source = source;
    result.text =
        embedsPreview
            ? QByteArrayLiteral(
                  R"({"code":"","meta":{"thumbnail":"data:image/png;base64,iVBORw0KGgo="}})")
            : QByteArrayLiteral(R"({"code":""})");
    return result;
}

// The order is that of the candidate's own flags, and the table fills them by position:
// Flags{true, false, false} asks for the embedded thumbnail alone.
struct Flags
{
    bool needsEmbeddedThumbnail = false;
    bool needsCloudCoverImage = false;
    bool needsCloudCoverVideo = false;
};

} // namespace

TEST(SarnOpenedPreviewMediaState, countsACoverOnlyWhenItsAddressIsNotBlank)
{
    // No value, an empty text and mere white space all count as no cover, while blanks around a
    // real address do not hide it.
    const struct
    {
        std::optional<QString> image;
        std::optional<QString> video;
        SarnOpenedPreviewMediaState expected;
    } rows[] = {
        {std::nullopt, std::nullopt, {false, false}},
        {u"   "_s, u"\n\t "_s, {false, false}},
        {u""_s, u" https://example.com/cover.mp4 "_s, {false, true}},
        {u"https://example.com/cover.png"_s, std::nullopt, {true, false}},
        // The text is not checked as an address.
        {u"not an address"_s, u"%%"_s, {true, true}},
    };
    // A missing address is printed as (none), which tells it apart from a blank one in a failure
    // message.
    for (const auto &row : rows) {
        EXPECT_EQ(SarnOpenedPreviewMediaState::forCoverURLs(row.image, row.video), row.expected)
            << row.image.value_or(u"(none)"_s).toStdString() << " / "
            << row.video.value_or(u"(none)"_s).toStdString();
    }
}

TEST(SarnPreviewBackfillCandidate, needsBackfillWhenAnyOfItsThreeFlagsIsSet)
{
    // The flags are left out here, so this also checks that a candidate starts with all three
    // unset.
    SarnPreviewBackfillCandidate candidate{QUuid::createUuid(), SarnDocumentSource::local()};
    EXPECT_FALSE(candidate.needsBackfill());
    // Pointers to members let one loop set each flag alone on a fresh copy. That shows each flag
    // is enough by itself, and that each takes part in the comparison.
    for (bool SarnPreviewBackfillCandidate::*flag :
         {&SarnPreviewBackfillCandidate::needsEmbeddedThumbnail,
          &SarnPreviewBackfillCandidate::needsCloudCoverImage,
          &SarnPreviewBackfillCandidate::needsCloudCoverVideo}) {
        SarnPreviewBackfillCandidate one = candidate;
        one.*flag = true;
        EXPECT_TRUE(one.needsBackfill());
        EXPECT_NE(one, candidate);
    }
}

TEST(SarnPreviewBackfillCandidate, isEqualOnlyForTheSameLoadSourceAndFlags)
{
    const QUuid load = QUuid::createUuid();
    const SarnPreviewBackfillCandidate base{load, SarnDocumentSource::mySarns(u"item-1"_s), false,
                                            true, false};
    EXPECT_EQ(base, (SarnPreviewBackfillCandidate{load, SarnDocumentSource::mySarns(u"item-1"_s),
                                                  false, true, false}));
    // Each entry differs from base in one respect: the load id, the item within the same kind of
    // source, or the kind of source.
    for (const SarnPreviewBackfillCandidate &other : {
             SarnPreviewBackfillCandidate{
                 QUuid::createUuid(), SarnDocumentSource::mySarns(u"item-1"_s), false, true, false},
             SarnPreviewBackfillCandidate{load, SarnDocumentSource::mySarns(u"item-2"_s), false,
                                          true, false},
             SarnPreviewBackfillCandidate{load, SarnDocumentSource::gallery(), false, true, false},
         }) {
        EXPECT_NE(base, other);
    }
}

namespace {

struct CandidateCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    bool isStandaloneMode;
    SarnDocumentSource source;
    bool embedsPreview;
    // No value means the covers are not known, which is different from {false, false}, known to
    // have none.
    std::optional<SarnOpenedPreviewMediaState> openedMedia;
    // No value means that no candidate may be made at all, not a candidate with its flags unset.
    std::optional<Flags> expected;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as CandidateCase.
void PrintTo(const CandidateCase &row, std::ostream *out)
{
    *out << row.name;
}

} // namespace

class MakePreviewBackfillCandidate : public testing::TestWithParam<CandidateCase>
{};

TEST_P(MakePreviewBackfillCandidate, asksOnlyForTheMediaTheDocumentLacks)
{
    const CandidateCase &row = GetParam();
    const QUuid load = QUuid::createUuid();
    const auto candidate = sarn::makePreviewBackfillCandidate(
        row.isStandaloneMode, document(row.source, row.embedsPreview), load, row.openedMedia);
    if (!row.expected) {
        EXPECT_EQ(candidate, std::nullopt);
        return;
    }
    // ASSERT ends the test here, as the next check would dereference an empty optional.
    ASSERT_TRUE(candidate.has_value());
    EXPECT_EQ(*candidate,
              (SarnPreviewBackfillCandidate{load, row.source, row.expected->needsEmbeddedThumbnail,
                                            row.expected->needsCloudCoverImage,
                                            row.expected->needsCloudCoverVideo}));
}

namespace {

const SarnDocumentSource local = SarnDocumentSource::local();
const SarnDocumentSource mySarns = SarnDocumentSource::mySarns(u"item-7"_s);
const SarnDocumentSource gallery = SarnDocumentSource::gallery();
constexpr SarnOpenedPreviewMediaState noCovers{false, false};
constexpr SarnOpenedPreviewMediaState imageOnly{true, false};
constexpr SarnOpenedPreviewMediaState bothCovers{true, true};

} // namespace

// Local files are asked only for the embedded thumbnail and ignore the cover state. The mySarns
// source is asked only for covers, whatever its text embeds, and only when their state is known:
// imageOnly {true, false} leads to Flags{false, false, true}. The gallery and standalone rows give
// no candidate although media are missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakePreviewBackfillCandidate,
    testing::Values(
        CandidateCase{"localFileWithoutPreview", false, local, false, std::nullopt,
                      Flags{true, false, false}},
        CandidateCase{"localFileWithPreview", false, local, true, std::nullopt, std::nullopt},
        CandidateCase{"localFileIgnoresMediaState", false, local, true, noCovers, std::nullopt},
        CandidateCase{"mySarnsWithoutMediaState", false, mySarns, false, std::nullopt,
                      std::nullopt},
        CandidateCase{"mySarnsWithoutCovers", false, mySarns, true, noCovers,
                      Flags{false, true, true}},
        CandidateCase{"mySarnsWithImageOnly", false, mySarns, false, imageOnly,
                      Flags{false, false, true}},
        CandidateCase{"mySarnsWithBothCovers", false, mySarns, false, bothCovers, std::nullopt},
        CandidateCase{"galleryWithoutCovers", false, gallery, false, noCovers, std::nullopt},
        CandidateCase{"standaloneLocalFile", true, local, false, std::nullopt, std::nullopt},
        CandidateCase{"standaloneMySarns", true, mySarns, false, noCovers, std::nullopt}),
    [](const testing::TestParamInfo<CandidateCase> &row) { return std::string(row.param.name); });
