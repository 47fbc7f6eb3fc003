/*
 * Posts a query to three endpoints in turn until one gives an answer that the caller's reader
 * accepts. post() packs the shuffled order, the encoded body and both callbacks into a shared
 * Call, which tryNext() hands from one request to the next. The callbacks that use the client
 * first check alive_, which the destructor clears.
 */
#include "services/overpass_client.h"

#include <utility>

#include "services/overpass_query.h"

namespace crestova {

struct OverpassClient::Call {
  std::array<std::string, 3> order;
  std::size_t next = 0;
  std::string body;
  std::function<bool(const std::string&)> read;
  std::function<void(bool)> done;
};

OverpassClient::OverpassClient(HttpClient& http, std::array<std::string, 3> endpoints,
                               std::function<std::uint32_t()> random, OffThread offThread)
    : http_(http), endpoints_(std::move(endpoints)), random_(std::move(random)), offThread_(std::move(offThread)) {}

OverpassClient::~OverpassClient() { *alive_ = false; }

std::array<std::string, 3> OverpassClient::shuffledEndpoints() {
  std::array<std::string, 3> order = endpoints_;
  // Fisher-Yates with the injected source.
  for (std::size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[random_() % (i + 1)]);
  return order;
}

void OverpassClient::post(const std::string& query, std::function<bool(const std::string&)> read,
                          std::function<void(bool)> done) {
  auto call = std::make_shared<Call>();
  call->order = shuffledEndpoints();
  call->body = overpassFormBody(query);
  call->read = std::move(read);
  call->done = std::move(done);
  tryNext(call);
}

void OverpassClient::tryNext(const std::shared_ptr<Call>& call) {
  if (call->next >= call->order.size()) {
    call->done(false);
    return;
  }
  HttpRequest request;
  request.method = "POST";
  request.url = call->order[call->next++];
  request.body = call->body;
  request.contentType = "application/x-www-form-urlencoded";
  std::weak_ptr<bool> alive = alive_;
  http_.send(request, [this, call, alive](const HttpResponse& response) {
    const auto token = alive.lock();
    if (!token || !*token) return;
    // A cancelled request ends the call without trying another endpoint and without calling done.
    if (response.outcome == HttpOutcome::Cancelled) return;
    if (!response.ok()) {
      tryNext(call);
      return;
    }
    // Copied because the reading may run after this callback has returned and the response is
    // gone.
    auto body = std::make_shared<std::string>(response.body);
    auto readable = std::make_shared<bool>(false);
    // Captures nothing of the client, so it can run on another thread even while the client is
    // destroyed.
    auto work = [read = call->read, body, readable] { *readable = read(*body); };
    auto finish = [this, call, alive, readable] {
      const auto token = alive.lock();
      if (!token || !*token) return;
      if (*readable) {
        call->done(true);
        return;
      }
      tryNext(call);
    };
    if (offThread_) {
      offThread_(std::move(work), std::move(finish));
      return;
    }
    work();
    finish();
  });
}

}  // namespace crestova
