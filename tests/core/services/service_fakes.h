#pragma once
// Fakes for the services' asynchronous edges: answers are held until the test delivers them, so
// overlapping calls and cancellations can be staged. The HTTP client is the tests' one.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/services/fake_http_client.h"
#include "services/hike_library.h"

namespace crestova::testing_support {

class QueuedLibraryFiles : public LibraryFiles {
 public:
  std::map<std::string, std::string> files;  // path -> text; others fail with 404
  std::vector<std::string> reads;

  void read(const std::string& path, std::function<void(const Result&)> done) override {
    reads.push_back(path);
    tasks_.push_back([this, path, done = std::move(done)] {
      Result result;
      if (auto it = files.find(path); it != files.end()) result.text = it->second;
      done(result);
    });
  }
  // Shares one queue with read, so tasks and file answers run in the order they were asked for.
  void later(std::function<void()> task) override { tasks_.push_back(std::move(task)); }
  void runAll() {
    while (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      task();
    }
  }

 private:
  std::deque<std::function<void()>> tasks_;
};

}  // namespace crestova::testing_support
