/*
 * Checks how a data folder and a display are turned into the path of a socket, which must differ
 * between seats and stay the same for one seat. The folder holding it is chosen separately, from
 * the runtime folder or the temporary one.
 */
#include "host/instance_name.h"

#include <gtest/gtest.h>

#include <set>

namespace crestova {
namespace {

// Fixes the runtime folder, temporary folder and user number, so that seats differ only in the two
// parts given.
InstanceSeat seat(std::string data, std::string display) {
  return {std::move(data), std::move(display), std::string("/run/user/1000"), "/tmp", 1000};
}

TEST(InstancePlace, EachDataFolderAndDisplayHasItsOwnSocket) {
  const InstanceSeat seats[] = {
      seat("/home/ana/.local/share/Crestova", "DISPLAY=:0"),
      seat("/home/ana/.local/share/Crestova", "DISPLAY=:1"),
      seat("/home/ana/other/Crestova", "DISPLAY=:0"),
      seat("/home/ana/other/Crestova", "WAYLAND_DISPLAY=wayland-0"),
      seat("/home/ana/.local/share/Crestova", ""),
      // The two parts cannot run into each other.
      seat("/a", "b"),
      seat("/ab", ""),
  };
  std::set<std::string> sockets;
  for (const auto& s : seats) sockets.insert(instancePlace(s).socket);
  // A set keeps equal paths once, so a single clash makes it smaller than the list of seats.
  EXPECT_EQ(sockets.size(), std::size(seats));
  // The same seat finds the same socket, whatever trailing slash its folder was written with.
  EXPECT_EQ(instancePlace(seat("/home/ana/x/", "DISPLAY=:0")).socket,
            instancePlace(seat("/home/ana/x", "DISPLAY=:0")).socket);
}

TEST(InstancePlace, TheRuntimeFolderElseAPrivateFolderOfTheUsersOwn) {
  const InstancePlace runtime = instancePlace(seat("/d", "DISPLAY=:0"));
  EXPECT_EQ(runtime.folder, "/run/user/1000");
  EXPECT_FALSE(runtime.makeFolder);
  EXPECT_EQ(runtime.socket.rfind("/run/user/1000/crestova-", 0), 0u) << runtime.socket;
  EXPECT_TRUE(runtime.socket.ends_with(".instance")) << runtime.socket;

  InstanceSeat noRuntime = seat("/d", "DISPLAY=:0");
  noRuntime.runtimeDir.reset();
  // The slash at the end must not be doubled in the folder's path.
  noRuntime.tempDir = "/var/tmp/";
  const InstancePlace made = instancePlace(noRuntime);
  EXPECT_EQ(made.folder, "/var/tmp/crestova-1000");
  EXPECT_TRUE(made.makeFolder);
  EXPECT_EQ(made.socket.rfind("/var/tmp/crestova-1000/crestova-", 0), 0u) << made.socket;
  // The key does not depend on where the socket lies.
  EXPECT_EQ(made.socket.substr(made.folder.size()), runtime.socket.substr(runtime.folder.size()));
}

}  // namespace
}  // namespace crestova
