#include <runtime/engine/webengineenvironment.h>

#include <gtest/gtest.h>

TEST(ChromiumFlags, turnOffTheSandboxOnlyForRootAndAlwaysContainTheTool)
{
    struct Case
    {
        const char *existing;
        bool root;
        const char *expected;
    };
    // What every process is given after the blocklist switch.
#define CONTAINED "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"
#define HEAP "--js-flags=--max-old-space-size=2048"
    const Case cases[] = {
        {"", false, "--ignore-gpu-blocklist " CONTAINED " " HEAP},
        {"--ignore-gpu-blocklist", false, "--ignore-gpu-blocklist " CONTAINED " " HEAP},
        {"--enable-logging", false, "--enable-logging --ignore-gpu-blocklist " CONTAINED " " HEAP},
        {"", true, "--ignore-gpu-blocklist " CONTAINED " " HEAP " --no-sandbox"},
        {" --ignore-gpu-blocklist ", true,
         "--ignore-gpu-blocklist " CONTAINED " " HEAP " --no-sandbox"},
        {"--no-sandbox", true, "--no-sandbox --ignore-gpu-blocklist " CONTAINED " " HEAP},
        {"--no-sandboxing", true,
         "--no-sandboxing --ignore-gpu-blocklist " CONTAINED " " HEAP " --no-sandbox"},
        // The user's own script-engine flags stand.
        {"--js-flags=--expose-gc", false,
         "--js-flags=--expose-gc --ignore-gpu-blocklist " CONTAINED},
    };
#undef CONTAINED
#undef HEAP
    for (const Case &c : cases) {
        EXPECT_EQ(sarn::chromiumFlags(QByteArray(c.existing), c.root), QByteArray(c.expected))
            << c.existing << " root=" << c.root;
    }
}
