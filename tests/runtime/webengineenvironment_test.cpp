/*
 * Checks how the sandbox switch is merged into existing Chromium flags: for root --no-sandbox is
 * added once, with outer spaces trimmed, and otherwise the given string comes back unchanged.
 */
#include <runtime/webengineenvironment.h>

#include <gtest/gtest.h>

TEST(ChromiumFlags, turnOffTheSandboxOnlyForRoot)
{
    struct Case
    {
        const char *existing;
        bool root;
        const char *expected;
    };
    // The last row pins whole-flag matching: --no-sandboxing merely begins with the switch, so
    // --no-sandbox is still added after it.
    const Case cases[] = {
        {"", false, ""},
        {"--ignore-gpu-blocklist", false, "--ignore-gpu-blocklist"},
        {"", true, "--no-sandbox"},
        {" --ignore-gpu-blocklist ", true, "--ignore-gpu-blocklist --no-sandbox"},
        {"--no-sandbox", true, "--no-sandbox"},
        {"--no-sandboxing", true, "--no-sandboxing --no-sandbox"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sarn::chromiumFlags(QByteArray(c.existing), c.root), QByteArray(c.expected))
            << c.existing << " root=" << c.root;
    }
}
