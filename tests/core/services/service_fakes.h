/*
 * Both fakes record each call and queue its callback, and nothing is answered until the test
 * drains the queue on its own thread. Answers and file texts are looked up at delivery, not at the
 * call, so a test may still change them while a request waits. Queues run oldest first, and an
 * entry is taken out before its callback runs, so a callback can add more work.
 */
#pragma once
// Fakes for the services' asynchronous edges: answers are held until the test delivers them, so
// overlapping calls and cancellations can be staged.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/hike_library.h"
#include "services/http_client.h"

namespace crestova::testing_support {

class QueuedHttp : public HttpClient {
 public:
  // Answer by address; an address not listed answers 404.
  std::map<std::string, HttpResponse> answers;
  std::vector<HttpRequest> sent;
  // Holds the ids passed to cancel, including ones that are no longer waiting.
  std::vector<HttpRequestId> cancelled;

  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override {
    sent.push_back(request);
    const HttpRequestId id = nextId_++;
    pending_.push_back({id, request.url, std::move(done)});
    return id;
  }
  // Only marks the entry. It stays in the queue and in pendingCount, and its callback still runs
  // at its turn with the Cancelled outcome, even if an answer is listed for its address.
  void cancel(HttpRequestId id) override {
    cancelled.push_back(id);
    for (auto& p : pending_) {
      if (p.id == id) p.cancelled = true;
    }
  }
  std::size_t pendingCount() const { return pending_.size(); }
  // Delivers the oldest pending answer; false when none waits.
  bool deliverOne() {
    if (pending_.empty()) return false;
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    HttpResponse response;
    if (p.cancelled) {
      response.outcome = HttpOutcome::Cancelled;
    } else if (auto it = answers.find(p.url); it != answers.end()) {
      response = it->second;
    } else {
      response.outcome = HttpOutcome::Completed;
      response.status = 404;
    }
    p.done(response);
    return true;
  }
  // Also delivers requests sent by the callbacks themselves, so a callback that sends again each
  // time would keep this loop from ending.
  void deliverAll() {
    while (deliverOne()) {
    }
  }

  static HttpResponse ok(std::string body) {
    HttpResponse r;
    r.outcome = HttpOutcome::Completed;
    r.status = 200;
    r.body = std::move(body);
    return r;
  }
  static HttpResponse status(int code) {
    HttpResponse r;
    r.outcome = HttpOutcome::Completed;
    r.status = code;
    return r;
  }

 private:
  struct Pending {
    HttpRequestId id;
    std::string url;
    std::function<void(const HttpResponse&)> done;
    bool cancelled = false;
  };
  // Ids start at 1 and are not reused, so 0 is never handed out.
  HttpRequestId nextId_ = 1;
  std::deque<Pending> pending_;
};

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
