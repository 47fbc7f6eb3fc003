#pragma once
// An HttpClient answered by hand, for the service clients' tests.

#include <functional>
#include <string>
#include <vector>

#include "services/http_client.h"

namespace crestova::testing {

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
