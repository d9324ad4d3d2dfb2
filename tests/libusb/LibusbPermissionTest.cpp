// A printer this user may not open: named once with what to do about it, still listed, and taken in
// without a word when udev grants access shortly after it was plugged in.
//
// The tests may run as root, who opens any file. Capabilities are per thread on Linux and inherited
// by the threads a thread creates, so the test drops the file-permission overrides on the main
// thread before the bus (and with it libusb's and the bus's threads) exists.

#include "LibusbFixture.h"

#include "support/LogCapture.h"

#include "diagnostics/LogLine.h"

#include <atomic>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool setPermissionOverrides(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        const uint32_t mask = 1u << (capability % 32);
        __user_cap_data_struct &word = data[capability / 32];
        if (on)
            word.effective |= word.permitted & mask;
        else
            word.effective &= ~mask;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

class LibusbPermissionTest : public LibusbTest {
protected:
    void SetUp() override
    {
        LibusbTest::SetUp();
        ASSERT_TRUE(setPermissionOverrides(false));
    }
    void TearDown() override
    {
        m_interest.clear();
        m_matched.reset();
        m_terminated.reset();
        m_bus.reset();
        setPermissionOverrides(true);
    }
};

TEST_F(LibusbPermissionTest, APrinterWeMayNotOpenIsNamedWithWhatToDo)
{
    EmulatedPrinter *printer = plugIn(1, "1");
    ASSERT_TRUE(m_bridge->setDeviceNodeAccessible(printer, false));
    startBus();

    const QStringList problems = m_bus->accessProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("4b58:0030 at 1-1")));
    EXPECT_TRUE(problems.front().contains(QStringLiteral("60-kvx-printer-utility.rules")));
    EXPECT_TRUE(problems.front().contains(QStringLiteral("'lp' group")));

    // It is still listed, so the user sees which printer it is; what needs the device says why not.
    ASSERT_EQ(m_events.matched().size(), 1u);
    auto interface = interfaceFor(m_events.matched().front());
    ASSERT_TRUE(interface);
    EXPECT_EQ(interface->openSeize(), kIOReturnNotPrivileged);
    QByteArray id(256, '\0');
    UsbDevRequest getDeviceId{0xA1, 0, 0, 0, 256, id.data(), 0, 100, 100};
    EXPECT_EQ(interface->controlRequest(0, getDeviceId), kIOReturnNotPrivileged);

    // Once it is gone, so is the problem.
    m_bridge->detach(printer);
    ASSERT_TRUE(waitUntil([&] { return m_events.terminated().size() == 1; }));
    EXPECT_TRUE(m_bus->accessProblems().isEmpty());
}

TEST_F(LibusbPermissionTest, APrinterThatGetsAccessShortlyAfterArrivingIsTakenIn)
{
    LogCapture log;
    startBus();

    // The printer arrives before udev made its node usable. The testbed is written with the
    // overrides back on this thread only; the bus's threads keep running without them.
    ASSERT_TRUE(setPermissionOverrides(true));
    ASSERT_TRUE(m_bridge->setBusNodesAccessible(1, false));
    EmulatedPrinter *printer = plugIn(1, "2");
    ASSERT_TRUE(setPermissionOverrides(false));
    ASSERT_TRUE(printer);

    // The bus looks again a little later instead of giving up; by then udev has done its part.
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("trying again shortly")); }));
    EXPECT_TRUE(m_events.matched().empty());
    ASSERT_TRUE(m_bridge->setBusNodesAccessible(1, true));
    ASSERT_TRUE(waitForMatched(1));
    EXPECT_TRUE(m_bus->accessProblems().isEmpty());
    auto interface = interfaceFor(m_events.matched().front());
    ASSERT_TRUE(interface);
    EXPECT_EQ(interface->openSeize(), kIOReturnSuccess);
    EXPECT_EQ(interface->close(), kIOReturnSuccess);
}
