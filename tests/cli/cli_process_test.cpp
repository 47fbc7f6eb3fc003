// Runs the built crestova-cli as a user's shell would: real streams, real exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "codec/base64.h"
#include "codec/gzip.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = CRESTOVA_SOURCE_DIR "/tests/fixtures/cli/";

// Wraps an argument in single quotes for the shell. A quote inside closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. Without this, spaces would split an
// argument and the # of a share link could start a shell comment.
std::string quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int status;
  std::string out;
  std::string err;
};

class CliProcess : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }

  // Both streams go to files in the scratch folder, which the shell empties on each run. They are
  // read only after std::system has returned, when the program has ended.
  Result run(const std::vector<std::string>& args) {
    std::string command = quote(CRESTOVA_CLI);
    for (const auto& a : args) command += " " + quote(a);
    command += " >" + quote((dir_ / "out").string()) + " 2>" + quote((dir_ / "err").string());
    const int raw = std::system(command.c_str());
    // The value from std::system is a wait status, not an exit code. WEXITSTATUS means something
    // only when WIFEXITED holds; a failure here is recorded, but the run goes on.
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    return {WEXITSTATUS(raw), slurp(dir_ / "out"), slurp(dir_ / "err")};
  }

  crestova::testing_support::ScratchFolder scratch_;
  fs::path dir_;
};

// The broken file comes first, so the output shows that one failure does not stop the files after
// it.
TEST_F(CliProcess, InfoExitsTwoAfterPrintingTheReadableFiles) {
  const Result r = run({"info", kFixtures + "broken.gpx", kFixtures + "two_days.gpx"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(nlohmann::json::parse(r.out)["name"], "Two days");
  EXPECT_TRUE(r.err.starts_with(kFixtures + "broken.gpx: ")) << r.err;
}

// The status must be exactly 2, which tells an orderly refusal from a crash on the deep nesting.
// The whole error line is compared, including the command and the path.
TEST_F(CliProcess, ADeeplyNestedBundleExitsTwoWithTheReason) {
  const fs::path deep = dir_ / "deep.csb";
  std::ofstream(deep) << "{\"version\": " + std::string(30000, '[') + std::string(30000, ']') + "}";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"bundle-info", deep.string()}, {"bundle-extract", deep.string(), (dir_ / "x").string()}}) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err,
              "crestova-cli: " + args[0] + ": " + deep.string() + ": Bundle file is nested too deeply\n");
  }
}

TEST_F(CliProcess, GpxToStandardOutput) {
  const Result r = run({"gpx", kFixtures + "two_days.gpx"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << r.out;
  EXPECT_TRUE(r.out.ends_with("</gpx>\n"));
  EXPECT_EQ(r.err, "");
}

TEST_F(CliProcess, ShareDecodeIsByteExact) {
  const std::string text = slurp(kFixtures + "two_days.gpx");
  // The link is built here from the codecs and not by share-encode, so decoding is tested on its
  // own.
  const Result ok =
      run({"share-decode", "#g=" + crestova::codec::encodeBase64Url(crestova::codec::gzip(text))});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, text);

  // Five characters cannot be valid base64: after a group of four, the single one left holds six
  // bits, less than a byte.
  const Result bad = run({"share-decode", "#g=AAAAA"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_FALSE(bad.err.empty());
}

// The same usage text is an error without arguments and a normal answer to --help, so both the
// stream and the status differ.
TEST_F(CliProcess, UsageAndHelp) {
  const Result none = run({});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("Usage: crestova-cli"), std::string::npos);

  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: crestova-cli"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// Every write to /dev/full fails as if the disk were full. Output may sit in a buffer first, so
// the program can report this only if it checks after flushing. The command is put together here
// because run() sends standard output to a file.
TEST_F(CliProcess, WriteErrorOnAFullDevice) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const std::string command = quote(CRESTOVA_CLI) + " gpx " + quote(kFixtures + "two_days.gpx") +
                              " >/dev/full 2>" + quote((dir_ / "err").string());
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_EQ(slurp(dir_ / "err"), "crestova-cli: cannot write to standard output\n");
}

}  // namespace
