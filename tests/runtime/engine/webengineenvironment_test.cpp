#include <runtime/engine/webengineenvironment.h>

#include <gtest/gtest.h>

TEST(ChromiumFlags, turnOffTheSandboxOnlyForRootAndAlwaysIgnoreTheGpuBlocklist)
{
    struct Case
    {
        const char *existing;
        bool root;
        const char *expected;
    };
    const Case cases[] = {
        {"", false, "--ignore-gpu-blocklist"},
        {"--ignore-gpu-blocklist", false, "--ignore-gpu-blocklist"},
        {"--enable-logging", false, "--enable-logging --ignore-gpu-blocklist"},
        {"", true, "--ignore-gpu-blocklist --no-sandbox"},
        {" --ignore-gpu-blocklist ", true, "--ignore-gpu-blocklist --no-sandbox"},
        {"--no-sandbox", true, "--no-sandbox --ignore-gpu-blocklist"},
        {"--no-sandboxing", true, "--no-sandboxing --ignore-gpu-blocklist --no-sandbox"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sarn::chromiumFlags(QByteArray(c.existing), c.root), QByteArray(c.expected))
            << c.existing << " root=" << c.root;
    }
}
