#pragma once
// HttpClients for the service clients' tests: one answered by hand, request by request, and one that
// answers from a function once runPending() runs, as a real client's callbacks wait for the event loop.

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "services/http_client.h"

namespace crestova::testing {

// Answered by hand.

class FakeHttpClient : public HttpClient {
 public:
  struct Sent {
    HttpRequestId id;
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    bool open = true;
  };
  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override {
    sent.push_back({++lastId, request, std::move(done), true});
    return lastId;
  }
  void cancel(HttpRequestId id) override {
    HttpResponse cancelled;
    cancelled.outcome = HttpOutcome::Cancelled;
    finish(id, cancelled);
  }
  bool answer(HttpRequestId id, int status, std::string body) {
    HttpResponse response;
    response.outcome = HttpOutcome::Completed;
    response.status = status;
    response.body = std::move(body);
    return finish(id, response);
  }
  bool fail(HttpRequestId id, std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    return finish(id, response);
  }
  bool finish(HttpRequestId id, const HttpResponse& response) {
    for (auto& s : sent) {
      if (s.id == id && s.open) {
        s.open = false;
        auto done = s.done;
        done(response);
        return true;
      }
    }
    return false;
  }

  std::vector<Sent> sent;
  HttpRequestId lastId = 0;
};

}  // namespace crestova::testing

namespace crestova::testing_support {

// Answered from `answer`.

class FakeHttpClient : public HttpClient {
 public:
  std::function<HttpResponse(const HttpRequest&)> answer = [](const HttpRequest&) { return HttpResponse{}; };
  std::vector<HttpRequest> requests;

  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override {
    requests.push_back(request);
    pending_.emplace_back(request, std::move(done));
    return requests.size();
  }
  void cancel(HttpRequestId) override {}

  // Runs answers until none is pending (an answer may send the next request).
  void runPending() {
    while (!pending_.empty()) {
      auto [request, done] = std::move(pending_.front());
      pending_.pop_front();
      done(answer(request));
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
    r.body = "error";
    return r;
  }
  static HttpResponse refused() { return HttpResponse{}; }

 private:
  std::deque<std::pair<HttpRequest, std::function<void(const HttpResponse&)>>> pending_;
};

}  // namespace crestova::testing_support
