#pragma once
// An HttpClient that answers from a function, later: answers wait until runPending(), as a real
// client's callbacks wait for the event loop.

#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "services/http_client.h"

namespace crestova::testing_support {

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
