#include <runtime/renderer/scriptguard.h>

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct OutcomeCase
{
    const char *name;
    ScriptOutcome answer;
    QVariant value;
    std::optional<QString> error;
};

void PrintTo(const OutcomeCase &row, std::ostream *out)
{
    *out << row.name;
}

class GuardedOutcome : public ::testing::TestWithParam<OutcomeCase>
{};

} // namespace

TEST_P(GuardedOutcome, isTheValueOrTheReasonItFailed)
{
    const ScriptOutcome outcome = sarn::readGuardedOutcome(GetParam().answer);
    EXPECT_EQ(outcome.error(), GetParam().error);
    if (!GetParam().error) {
        EXPECT_EQ(outcome.value(), GetParam().value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GuardedOutcome,
    ::testing::Values(
        OutcomeCase{"returned",
                    ScriptOutcome::fromValue(QVariantMap{{u"ok"_s, true}, {u"value"_s, 3.0}}),
                    3.0,
                    {}},
        OutcomeCase{
            "returned nothing",
            ScriptOutcome::fromValue(QVariantMap{{u"ok"_s, true}, {u"value"_s, QVariant()}}),
            QVariant(),
            {}},
        OutcomeCase{
            "threw",
            ScriptOutcome::fromValue(QVariantMap{{u"ok"_s, false}, {u"error"_s, u"boom"_s}}),
            {},
            u"boom"_s},
        OutcomeCase{"threw without message",
                    ScriptOutcome::fromValue(QVariantMap{{u"ok"_s, false}}),
                    {},
                    u"The script failed."_s},
        OutcomeCase{"did not parse",
                    ScriptOutcome::fromValue(QVariant()),
                    {},
                    u"The script could not be evaluated."_s},
        OutcomeCase{"a page's own object",
                    ScriptOutcome::fromValue(QVariantMap{{u"ok"_s, u"yes"_s}}),
                    {},
                    u"The script could not be evaluated."_s},
        OutcomeCase{
            "engine error", ScriptOutcome::fromError(u"page closed"_s), {}, u"page closed"_s}));
