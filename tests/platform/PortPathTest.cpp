/*
 * Checks configHome, which takes XDG_CONFIG_HOME when it is absolute and otherwise HOME/.config,
 * and is empty with neither. It also checks portDevice, which maps Com N to its link under that
 * folder when one exists, else to the Nth ttyS device.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PortPath.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

namespace ventrex {
namespace {

TEST(PortPath, TheConfigFolderFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {"/xdg", "/home/op", "/xdg"},
        {"relative/xdg", "/home/op", "/home/op/.config"}, // not absolute: ignored
        {"", "/home/op", "/home/op/.config"},
        {nullptr, "/home/op", "/home/op/.config"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
        test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        test::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(configHome(), c.folder);
        // With no folder, portLinkPath is empty too; otherwise Com7's link is ventrex/ports/com7.
        EXPECT_EQ(portLinkPath(7), c.folder.empty() ? c.folder : c.folder / "ventrex/ports/com7");
    }
}

TEST(PortPath, ComNIsItsLinkWhenThereIsOneElseTheNthSerialPort) {
    test::TempDir dir;
    test::ScopedEnv xdg("XDG_CONFIG_HOME", dir.path().c_str());
    // No link exists, and ttyS devices are numbered from zero, so Com1 is ttyS0 and Com4 is ttyS3.
    EXPECT_EQ(portDevice(1), "/dev/ttyS0");
    std::filesystem::create_directories(portLinkPath(3).parent_path());
    std::filesystem::create_symlink("/dev/null", portLinkPath(3));
    // The link path itself is returned, not its target /dev/null.
    EXPECT_EQ(portDevice(3), dir / "ventrex/ports/com3");
    EXPECT_EQ(portDevice(4), "/dev/ttyS3");
}

} // namespace
} // namespace ventrex
