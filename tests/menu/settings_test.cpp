// The options that point fsmenu's printer ports and floppy drives elsewhere.
#include "menu/settings.h"

#include <gtest/gtest.h>

namespace fs::menu {
namespace {

// Checks that a port number n sets entry n - 1 and a drive letter of either case sets its folder,
// and that malformed options return false.
TEST(Options, PortsAndDrivesTakeANumberOrLetterAndAPath) {
  Settings s;
  EXPECT_EQ(s.ports[1], "LPT2.TXT");
  EXPECT_EQ(s.drives[0], "A");
  EXPECT_TRUE(SetPortOption(s, "2=/dev/usb/lp0"));
  EXPECT_EQ(s.ports[1], "/dev/usb/lp0");
  EXPECT_TRUE(SetDriveOption(s, "b=/media/stick"));
  EXPECT_EQ(s.drives[1], "/media/stick");
  EXPECT_EQ(DriveFolder(s, 'B'), "/media/stick");
  EXPECT_EQ(DriveFolder(s, 'a'), "A");
  // Only the single digits 1 to 4 name a port, and the path after the equals sign may not be
  // empty.
  for (const char* bad : {"", "2", "2=", "0=x", "5=x", "12=x", "x=y", "2:x"}) {
    EXPECT_FALSE(SetPortOption(s, bad)) << bad;
  }
  for (const char* bad : {"", "A", "A=", "C=x", "1=x", "AB=x"}) {
    EXPECT_FALSE(SetDriveOption(s, bad)) << bad;
  }
  // Refused options must leave the earlier settings as they were.
  EXPECT_EQ(s.ports[1], "/dev/usb/lp0");
  EXPECT_EQ(s.drives[0], "A");
}

}  // namespace
}  // namespace fs::menu
