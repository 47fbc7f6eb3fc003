// The hand-off between two launches over a real local socket; the second launch runs on a thread
// of its own, as it would in its own process, while the first answers from its event loop.
#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace crestova {
namespace {

// A temporary folder for each test gives it a socket of its own, out of reach of other tests and
// of a running application.
class SingleInstanceTest : public testing::Test {
 protected:
  // A full path, so that the socket file lies exactly here; the test of a dead instance creates
  // and looks for it under this name.
  QString name() const { return folder_.path() + "/instance"; }

  // handOff from another thread while this one keeps serving events.
  bool handOffFromAnotherLaunch(const QStringList& arguments, int timeoutMs = 3000) {
    // The SingleInstance is made inside the thread, because Qt objects belong to the thread that
    // creates them.
    auto result = std::async(std::launch::async, [this, arguments, timeoutMs] {
      return SingleInstance(name()).handOff(arguments, timeoutMs);
    });
    // A plain get() would block this thread, and the first instance could not answer from its
    // event loop until the hand-off had timed out. A wait of 0 ms merely asks whether the thread
    // is done.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return result.get();
  }

  QTemporaryDir folder_;
};

TEST_F(SingleInstanceTest, TheRunningInstanceReceivesTheArgumentsOfTheSecondLaunch) {
  SingleInstance first(name());
  // listen() answers nullopt on success and a value when the name could not be taken.
  ASSERT_EQ(first.listen(), std::nullopt);
  QSignalSpy received(&first, &SingleInstance::argumentsReceived);
  // The spaces and the accented letters must come through the socket unchanged.
  const QStringList arguments{"crestova", "/home/ana/Tracks/Tour du Mont Blanc été.gpx"};
  EXPECT_TRUE(handOffFromAnotherLaunch(arguments));
  // No events run after the hand-off has ended, so the signal must have been emitted by the time
  // the second launch was told true.
  ASSERT_EQ(received.size(), 1);
  EXPECT_EQ(received.at(0).at(0).toStringList(), arguments);
  // And again: the instance keeps taking launches.
  EXPECT_TRUE(handOffFromAnotherLaunch({"crestova", "/tmp/b.csb"}));
  ASSERT_EQ(received.size(), 2);
  EXPECT_EQ(received.at(1).at(0).toStringList(), (QStringList{"crestova", "/tmp/b.csb"}));
}

TEST_F(SingleInstanceTest, WithoutARunningInstanceTheLaunchGoesOnByItself) {
  EXPECT_FALSE(handOffFromAnotherLaunch({"crestova", "/tmp/a.gpx"}));
}

TEST_F(SingleInstanceTest, ASecondInstanceDoesNotTakeOverARunningOne) {
  SingleInstance first(name());
  ASSERT_EQ(first.listen(), std::nullopt);
  SingleInstance second(name());
  EXPECT_NE(second.listen(), std::nullopt);
  QSignalSpy received(&first, &SingleInstance::argumentsReceived);
  // The refused listen() must also leave the first instance's socket in place, so a launch still
  // reaches it.
  EXPECT_TRUE(handOffFromAnotherLaunch({"crestova"}));
  EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, TheSocketOfAnInstanceThatDiedIsTakenOver) {
  // What a killed instance leaves: a bound socket file nobody listens on.
  const QByteArray path = QFile::encodeName(name());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The extra byte copies the terminating NUL that QByteArray keeps after its data.
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()) + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFileInfo::exists(name()));

  // The file alone must not pass for a running instance: nobody accepts the connection, so the
  // launch goes on by itself.
  EXPECT_FALSE(handOffFromAnotherLaunch({"crestova", "/tmp/a.gpx"}, 500));
  SingleInstance next(name());
  // Binding to a path that exists fails, so listen() has to clear the leftover file first.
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
    // The length of 14 is the four size bytes and the ten characters of "not a list".
    socket.write(QByteArray("\xff\xff\xff\xffnot a list", 14));  // a size beyond any message
    socket.waitForBytesWritten(2000);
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

// Sets variables for one test and puts back what was there.
class Environment {
 public:
  // Runs as well when a failed ASSERT leaves the test early, so later tests see the variables as
  // they were.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        qputenv(name.constData(), *value);
      else
        qunsetenv(name.constData());
    }
  }
  void set(const char* name, const QString& value) {
    remember(name);
    qputenv(name, value.toUtf8());
  }
  void unset(const char* name) {
    remember(name);
    qunsetenv(name);
  }

 private:
  // Keeps the first value met for a name. After DISPLAY is set to :0 and then :1, the entry still
  // holds what was there before the test, not :0.
  void remember(const char* name) {
    for (const auto& entry : saved_)
      if (entry.first == name) return;
    // An unset variable and an empty one both read as empty through qgetenv(), so the difference
    // is kept as nullopt and decides between qunsetenv() and qputenv() at the end.
    saved_.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
  }
  std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// Without a runtime folder, as on a machine where several sessions of one user share /tmp.
class InstanceSeats : public testing::Test {
 protected:
  void SetUp() override {
    environment_.unset("XDG_RUNTIME_DIR");
    environment_.unset("WAYLAND_DISPLAY");
    environment_.unset("XDG_SESSION_ID");
    // Qt takes its temporary folder from TMPDIR, which keeps the sockets of these tests inside
    // temp_.
    environment_.set("TMPDIR", temp_.path());
  }
  // Changes the environment for good until the next call, so a test keeps the returned name rather
  // than asking again.
  QString nameFor(const QString& home, const QString& display) {
    environment_.set("XDG_DATA_HOME", home);
    environment_.set("DISPLAY", display);
    return SingleInstance::defaultName();
  }

  Environment environment_;
  QTemporaryDir temp_;
};

TEST_F(InstanceSeats, ALaunchWithAnotherHomeOrDisplayOpensItsOwnWindow) {
  const QString here = nameFor("/home/ana/.local/share", ":0");
  EXPECT_EQ(nameFor("/home/ana/.local/share", ":0"), here);
  // Each of these differs from the first seat in one thing, the display or the home, so either
  // alone must change the name.
  const QStringList others{nameFor("/home/ana/.local/share", ":1"), nameFor("/tmp/other-home/data", ":0")};
  for (const QString& other : others) EXPECT_NE(other, here);

  SingleInstance running(here);
  ASSERT_EQ(running.listen(), std::nullopt);
  QSignalSpy received(&running, &SingleInstance::argumentsReceived);
  for (const QString& other : others) {
    auto launch = std::async(std::launch::async, [other] {
      return SingleInstance(other).handOff({"crestova", "/t/a.gpx"}, 1000);
    });
    while (launch.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(launch.get()) << other.toStdString();
    // That launch now has a window of its own, which later launches of its seat reach.
    SingleInstance own(other);
    EXPECT_EQ(own.listen(), std::nullopt) << other.toStdString();
  }
  EXPECT_EQ(received.size(), 0);
}

TEST_F(InstanceSeats, TheSocketLiesInAFolderOnlyTheUserCanRead) {
  const QString name = nameFor("/home/ana/.local/share", ":0");
  const QFileInfo folder(QFileInfo(name).path());
  // Here path() is the parent of the socket's folder, so that folder lies directly in the
  // temporary one.
  EXPECT_EQ(folder.path(), temp_.path());
  EXPECT_EQ(folder.ownerId(), ::getuid());
  EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                    QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions());
}

TEST_F(InstanceSeats, AFolderOthersCanEnterIsNotUsed) {
  // Made before us with open rights, as another user could make it in a shared /tmp.
  const QString shared = temp_.filePath("crestova-" + QString::number(::getuid()));
  ASSERT_TRUE(QDir().mkpath(shared));
  // In Qt's permission flags each hex digit is one class of users, and 7 is read, write and
  // execute, so everyone may enter and write.
  ASSERT_TRUE(QFile::setPermissions(shared, QFile::Permissions(0x7777)));
  const QString home = temp_.filePath("home");
  // A short path: a socket's path has at most 107 bytes.
  QTemporaryDir cache(QDir::rootPath() + "tmp/c-XXXXXX");
  environment_.set("XDG_CACHE_HOME", cache.path());
  const QString name = nameFor(home, ":0");
  // The slash at the end keeps a sibling folder whose name merely begins the same from counting as
  // the shared one.
  EXPECT_FALSE(name.startsWith(shared + "/")) << name.toStdString();
  const QFileInfo folder(QFileInfo(name).path());
  EXPECT_TRUE(folder.isDir()) << name.toStdString();
  EXPECT_EQ(folder.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
            QFile::Permissions());
  SingleInstance instance(name);
  // Listening for real shows that the folder chosen instead can hold a socket and that the path is
  // short enough.
  EXPECT_EQ(instance.listen(), std::nullopt);
}

TEST(SingleInstanceArguments, FilesBecomeAbsoluteOtherArgumentsStay) {
  // Files must become absolute because the running instance may have another working folder:
  // ../b/Tour.csb seen from /home/ana/tracks is /home/ana/b/Tour.csb. The program name, links,
  // fragments and options are not files and stay as given.
  const QStringList given{
      "crestova", "walk.gpx", "../b/Tour.csb", "/abs/x.kml", "https://crestova.app/#g=H4sI",
      "#g=H4sI",  "--render"};
  const QStringList made = absoluteArguments(given, "/home/ana/tracks");
  EXPECT_EQ(made, (QStringList{"crestova", "/home/ana/tracks/walk.gpx", "/home/ana/b/Tour.csb", "/abs/x.kml",
                               "https://crestova.app/#g=H4sI", "#g=H4sI", "--render"}));
}

}  // namespace
}  // namespace crestova
