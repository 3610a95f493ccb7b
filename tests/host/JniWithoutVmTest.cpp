// The JNI host link in a process where no Java VM runs (its own test binary,
// since a VM, once started, stays for the life of the process).
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "host/AppProxyManager.hpp"
#include "host/JavaRuntime.hpp"
#include "host/JniHostLink.hpp"
#include "tests/support/LogCapture.hpp"

namespace fp {
namespace {

TEST(JniWithoutVmTest, EverySendEndsInTheFailureLineAndTheGameGoesOn) {
    ASSERT_EQ(JavaRuntime::Find(), nullptr);
    LogCapture log;
    JniHostLink link;  // no class path: it never starts a VM itself
    AppProxyManager::SetHostLink(&link);
    World world;
    auto& bridge = world.CreateObject("AppProxyManager").AddComponent<AppProxyManager>();
    world.Step(0.02f);
    bridge.SendMsgToApp({{"cmd", "GetGold"}});
    world.Step(0.02f);

    size_t failures = 0;
    for (const auto& line : log.Texts()) {
        if (line.rfind("【veldt】发送数据给安卓失败 err = no Java VM is running", 0) == 0) ++failures;
    }
    EXPECT_EQ(failures, 2u);
    EXPECT_EQ(bridge.sn, "default");
    EXPECT_EQ(JavaRuntime::Find(), nullptr);
}

}  // namespace
}  // namespace fp
