#pragma once
// The HttpClient of the tests. As with the real client, an answer never arrives inside send() or
// cancel(): requests wait until the test delivers them, in order (deliverOne, runPending) or one by
// one out of order (reply, fail, deliver), answered by `answer` when set, else by address from
// `answers`, else 404. A cancelled request is answered "cancelled" when it is delivered.

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "services/http_client.h"

namespace crestova::testing_support {

class FakeHttpClient : public HttpClient {
 public:
  std::function<HttpResponse(const HttpRequest&)> answer;
  std::map<std::string, HttpResponse> answers;
  std::vector<HttpRequest> requests;  // every request sent, in order
  std::vector<HttpRequestId> cancelled;

  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override {
    requests.push_back(request);
    const HttpRequestId id = requests.size();
    pending_.push_back({id, request, std::move(done)});
    return id;
  }
  void cancel(HttpRequestId id) override {
    cancelled.push_back(id);
    for (auto& p : pending_) {
      if (p.id == id) p.cancelled = true;
    }
  }

  std::size_t pendingCount() const { return pending_.size(); }
  // Delivers the oldest waiting request; false when none waits.
  bool deliverOne() {
    if (pending_.empty()) return false;
    Pending p = std::move(pending_.front());
    pending_.pop_front();
    p.done(p.cancelled ? cancelledAnswer() : respond(p.request));
    return true;
  }
  // Delivers until none waits (an answer may send the next request).
  void runPending() {
    while (deliverOne()) {
    }
  }

  // Out of order: request `id` gets this answer now; false when it does not wait.
  bool finish(HttpRequestId id, const HttpResponse& response) {
    const auto it =
        std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end()) return false;
    Pending p = std::move(*it);
    pending_.erase(it);
    p.done(p.cancelled ? cancelledAnswer() : response);
    return true;
  }
  bool deliver(HttpRequestId id) {
    const auto it =
        std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.id == id; });
    return it != pending_.end() && finish(id, respond(it->request));
  }
  bool reply(HttpRequestId id, int code, std::string body) {
    HttpResponse response = status(code);
    response.body = std::move(body);
    return finish(id, response);
  }
  bool fail(HttpRequestId id, std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    return finish(id, response);
  }

  static HttpResponse ok(std::string body) {
    HttpResponse r = status(200);
    r.body = std::move(body);
    return r;
  }
  static HttpResponse status(int code) {
    HttpResponse r;
    r.outcome = HttpOutcome::Completed;
    r.status = code;
    return r;
  }
  static HttpResponse refused() { return HttpResponse{}; }

 private:
  struct Pending {
    HttpRequestId id;
    HttpRequest request;
    std::function<void(const HttpResponse&)> done;
    bool cancelled = false;
  };
  static HttpResponse cancelledAnswer() {
    HttpResponse r;
    r.outcome = HttpOutcome::Cancelled;
    r.error = "cancelled";
    return r;
  }
  HttpResponse respond(const HttpRequest& request) const {
    if (answer) return answer(request);
    if (const auto it = answers.find(request.url); it != answers.end()) return it->second;
    return status(404);
  }

  std::deque<Pending> pending_;
};

}  // namespace crestova::testing_support
