// The hand-off between two launches over a real local socket; the second launch runs on a thread
// of its own, as it would in its own process, while the first answers from its event loop.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <QLocalSocket>
#include <cstring>
#include <future>

namespace crestova {
namespace {

class SingleInstanceTest : public testing::Test {
 protected:
  // An absolute path inside the temporary folder, so tests do not meet each other's sockets or
  // that of a running application.
  QString name() const { return folder_.path() + "/instance"; }

  // handOff from another thread while this one keeps serving events.
  bool handOffFromAnotherLaunch(const QStringList& arguments, int timeoutMs = 3000) {
    // The SingleInstance is created, used and destroyed on the worker thread, so no Qt object is
    // shared between the threads. The arguments are captured by value.
    auto result = std::async(std::launch::async, [this, arguments, timeoutMs] {
      return SingleInstance(name()).handOff(arguments, timeoutMs);
    });
    // Polls without blocking, because the first instance lives on this thread and can answer only
    // while events are processed. Waiting in get() would leave the hand-off unanswered.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result.get();
  }

  QTemporaryDir folder_;
};

TEST_F(SingleInstanceTest, TheRunningInstanceReceivesTheArgumentsOfTheSecondLaunch) {
  SingleInstance first(name());
  // For listen, nullopt means success; a value describes why it failed.
  ASSERT_EQ(first.listen(), std::nullopt);
  QSignalSpy received(&first, &SingleInstance::argumentsReceived);
  // The space and the accented letters check that the path arrives unchanged.
  const QStringList arguments{"crestova", "/home/ana/Tracks/Tour du Mont Blanc été.gpx"};
  EXPECT_TRUE(handOffFromAnotherLaunch(arguments));
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
  // And again: the instance keeps taking launches.
  EXPECT_TRUE(handOffFromAnotherLaunch({"crestova", "/tmp/b.csb"}));
  ASSERT_EQ(received.size(), 2);
  EXPECT_EQ(received.at(1).at(0).toStringList(), (QStringList{"crestova", "/tmp/b.csb"}));
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceTheLaunchGoesOnByItself) {
  // False tells the launch that nobody took its arguments and it has to open them itself.
  EXPECT_FALSE(handOffFromAnotherLaunch({"crestova", "/tmp/a.gpx"}));
}

TEST_F(SingleInstanceTest, ASecondInstanceDoesNotTakeOverARunningOne) {
  SingleInstance first(name());
  ASSERT_EQ(first.listen(), std::nullopt);
  SingleInstance second(name());
  EXPECT_NE(second.listen(), std::nullopt);
  QSignalSpy received(&first, &SingleInstance::argumentsReceived);
  // The failed listen of the second instance must not have removed or replaced the socket of the
  // first.
  EXPECT_TRUE(handOffFromAnotherLaunch({"crestova"}));
  EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, TheSocketOfAnInstanceThatDiedIsTakenOver) {
  // What a killed instance leaves: a bound socket file nobody listens on.
  const QByteArray path = QFile::encodeName(name());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The extra byte copies the terminating zero. The path has to fit into sun_path, which holds
  // only about a hundred bytes, so the temporary folder must not be nested deeply.
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
  // bind creates the socket file and close does not remove it. As listen was never called,
  // connections to it are refused.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(name()));

  // A leftover file must not pass for a running instance.
  EXPECT_FALSE(handOffFromAnotherLaunch({"crestova", "/tmp/a.gpx"}, 500));
  SingleInstance next(name());
  // The new instance has to replace the stale file, as binding to an existing path would fail.
  ASSERT_EQ(next.listen(), std::nullopt);
  QSignalSpy received(&next, &SingleInstance::argumentsReceived);
  EXPECT_TRUE(handOffFromAnotherLaunch({"crestova", "/tmp/a.gpx"}));
  EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, ABrokenMessageIsDroppedAndTheInstanceStaysUsable) {
  SingleInstance first(name());
  ASSERT_EQ(first.listen(), std::nullopt);
  QSignalSpy received(&first, &SingleInstance::argumentsReceived);
  auto garbage = std::async(std::launch::async, [this] {
    QLocalSocket socket;
    socket.connectToServer(name());
    if (!socket.waitForConnected(2000)) return false;
    // The explicit length is four size bytes plus the ten characters of the text. It does not rely
    // on the terminating zero.
    socket.write(QByteArray("\xff\xff\xff\xffnot a list", 14));  // a size beyond any message
    socket.waitForBytesWritten(2000);
    // True means that nothing came back, whether the wait timed out or the instance closed the
    // connection. A failed connect returns false above, so it cannot pass for a dropped message.
    return !socket.waitForReadyRead(300);  // no confirmation
  });
  while (garbage.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_TRUE(garbage.get());
  EXPECT_EQ(received.size(), 0);
  EXPECT_TRUE(handOffFromAnotherLaunch({"crestova", "/tmp/c.kml"}));
  EXPECT_EQ(received.size(), 1);
}

TEST(SingleInstanceArguments, FilesBecomeAbsoluteOtherArgumentsStay) {
  const QStringList given{"crestova", "walk.gpx", "../b/Tour.csb", "/abs/x.kml",
                          "https://crestova.app/#g=H4sI", "#g=H4sI", "--render"};
  // The base folder is passed in, so the process's own working directory plays no part:
  // "../b/Tour.csb" climbs from /home/ana/tracks to /home/ana/b/Tour.csb. The program name stays
  // as it is although it looks like a relative path, and so do the link, the fragment and the
  // option.
  const QStringList made = absoluteArguments(given, "/home/ana/tracks");
  EXPECT_EQ(made, (QStringList{"crestova", "/home/ana/tracks/walk.gpx", "/home/ana/b/Tour.csb", "/abs/x.kml",
                               "https://crestova.app/#g=H4sI", "#g=H4sI", "--render"}));
}

}  // namespace
}  // namespace crestova
