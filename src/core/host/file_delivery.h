#pragma once
// Handing a file the application made (a GPX export, a bundle, a video) to the user. The desktop has
// no share facility: every delivery is a save under a name the user confirms.

#include <functional>
#include <string>
#include <string_view>

namespace crestova::host {

struct DeliveryRequest {
  std::string bytes;
  std::string suggestedName;  // made safe by the delivery before it is offered
  std::string mediaType;      // "application/gpx+xml", "application/octet-stream", ...
};

struct DeliveryOutcome {
  enum class Kind { Saved, Cancelled, Failed };
  Kind kind = Kind::Cancelled;
  std::string message;  // why it failed, in the system's words; empty otherwise
};

class FileDelivery {
 public:
  virtual ~FileDelivery() = default;
  // Asks where to save without blocking; done runs once on the event thread. A cancelled or failed
  // delivery leaves any existing file of that name as it was.
  virtual void deliver(DeliveryRequest request, std::function<void(const DeliveryOutcome&)> done) = 0;
};

// A suggested name that stays one file inside the chosen folder: path separators, control
// characters and leading dots become safe, bidirectional controls are dropped, and the name keeps at
// most 255 bytes with its extension. A name that leaves nothing gives "download".
std::string safeFileName(std::string_view suggested);

// The n-th of several files of one safe name: "a.jpg" gives "a-2.jpg", its stem cut so that the
// whole still fits 255 bytes.
std::string numberedFileName(std::string_view safeName, int number);

}  // namespace crestova::host
