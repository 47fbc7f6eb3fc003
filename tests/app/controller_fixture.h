#pragma once
// The set-up the controller's tests share: the real controller over a real SQLite store in a
// temporary folder, with fakes of the screen, the profile and the maps made fresh for every run. A
// test adds its own services in addParts.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/controller_fakes.h"
#include "platform/sqlite_key_value_store.h"

namespace crestova::app::testing {

template <typename ScreenFake = FakeScreen>
class ControllerFixture : public ::testing::Test {
 protected:
  ControllerFixture() { openStore(SqliteKeyValueStore::kDefaultQuotaBytes); }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(store->isOpen());
  }
  // The controller goes before the services a test added for it.
  void TearDown() override { controller.reset(); }

  void openStore(std::int64_t quota) {
    controller.reset();
    store.reset();
    store = std::make_unique<SqliteKeyValueStore>(dir.filePath("store.sqlite"), quota);
  }

  // A new run over the same store: fresh screen, profile and maps. The language is the system's
  // "en_US" unless the options name another.
  Controller& startController(StartOptions options = {}) {
    controller.reset();
    screen = std::make_unique<ScreenFake>();
    screen->wide = wide;
    profile = std::make_unique<FakeProfile>();
    map = std::make_unique<FakeMap>();
    playerMap = std::make_unique<FakePlayerMap>();
    ControllerParts parts;
    parts.store = store.get();
    parts.clock = &clock;
    parts.map = map.get();
    parts.makePlayer = [this](std::shared_ptr<const Track> track, const PlayerStart& start) {
      return std::make_unique<TrackPlayer>(*playerMap, terrain, clock, std::move(track), start);
    };
    parts.createProfile = [this]() -> ProfileView& { return *profile; };
    parts.buildScreen = [this](const ScreenEvents& e, const InitialDisplayValues& values) -> Screen& {
      events = e;
      initial = values;
      return *screen;
    };
    parts.restartInterface = [this] { ++restarts; };
    parts.clearShareLink = [this] { ++shareLinkClears; };
    parts.reportError = [this](const std::string& message) { reported.push_back(message); };
    addParts(parts);
    controller = std::make_unique<Controller>(std::move(parts));
    if (options.systemLanguage.empty()) options.systemLanguage = "en_US";
    controller->start(options);
    return *controller;
  }

  // The services of the features a test exercises.
  virtual void addParts(ControllerParts&) {}

  std::filesystem::path writeFile(const std::string& name, const std::string& content) {
    const std::filesystem::path path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // The last status shown, or none when it was cleared (or never set).
  std::optional<std::string> status() const {
    return screen->statuses.empty() ? std::nullopt : screen->statuses.back();
  }

  QTemporaryDir dir;
  std::unique_ptr<SqliteKeyValueStore> store;
  FakeClock clock;
  NoTerrain terrain;
  bool wide = true;
  std::unique_ptr<ScreenFake> screen;
  std::unique_ptr<FakeProfile> profile;
  std::unique_ptr<FakeMap> map;
  std::unique_ptr<FakePlayerMap> playerMap;
  std::unique_ptr<Controller> controller;
  ScreenEvents events;
  InitialDisplayValues initial;
  int restarts = 0;
  int shareLinkClears = 0;
  std::vector<std::string> reported;
};

}  // namespace crestova::app::testing
