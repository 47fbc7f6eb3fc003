#pragma once
// Starts the fixture server on a free loopback port for the length of a test and stops it after.
// Usable from any Qt test layer: include this header and link fixture_server_support.cpp.

#include <QProcess>
#include <QString>
#include <string>
#include <string_view>

namespace crestova::testing_support {

class FixtureServer {
 public:
  // Starts CRESTOVA_FIXTURE_SERVER with --port 0 and reads the address from its first line.
  FixtureServer();
  // Stops the server with SIGTERM (then kills it if it does not end).
  ~FixtureServer();
  FixtureServer(const FixtureServer&) = delete;
  FixtureServer& operator=(const FixtureServer&) = delete;

  bool isRunning() const { return !baseUrl_.isEmpty(); }
  // Why it is not running: empty when it is.
  const QString& error() const { return error_; }
  // "http://127.0.0.1:PORT", no trailing slash.
  const QString& baseUrl() const { return baseUrl_; }
  std::string url(std::string_view path) const;
  // Requests the server has seen for the path, asked of /test/hits outside any cache; -1 on failure.
  int hits(std::string_view path) const;
  // The status of a GET of pathAndQuery (a test control such as "/test/version?set=0.2.1"), outside any
  // cache; 0 when no answer came.
  int status(std::string_view pathAndQuery) const;
  // Ends the server now (as the destructor does), for checks of what works without it.
  void stop();
  // After stop(): starts it again on the same address; false (with the error) when it could not.
  bool startAgain();

 private:
  void start(const QString& port);

  QProcess process_;
  QString baseUrl_;
  QString error_;
};

// A loopback port on which nothing listens, held for the rest of the process: connections to it are
// refused.
int closedLoopbackPort();

}  // namespace crestova::testing_support
