#pragma once
// HTTP as the core sees it: asynchronous, answered later on the event thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace crestova {

enum class CachePolicy {
  Default,          // the platform's usual rules
  Revalidate,       // always ask the server; a stored copy only when it says "not modified"
  PreferCache,      // a stored copy whatever its age, else the network
};

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;
  std::string body;
  std::string contentType;
  CachePolicy cache = CachePolicy::Default;
};

enum class HttpOutcome {
  Completed,  // an answer arrived (any status)
  NetworkError,
  Cancelled,  // the caller cancelled; not a failure to report
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::NetworkError;
  int status = 0;
  std::string body;  // raw bytes
  std::map<std::string, std::string> headers;  // lower-case names
  std::string error;  // why, for NetworkError
  bool fromCache = false;

  bool ok() const { return outcome == HttpOutcome::Completed && status >= 200 && status <= 299; }
};

using HttpRequestId = std::uint64_t;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // The callback runs exactly once, later, on the event thread (also after cancel()).
  virtual HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) = 0;
  virtual void cancel(HttpRequestId id) = 0;
};

}  // namespace crestova
