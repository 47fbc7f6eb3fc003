#pragma once
// Finished videos go to the user's video folder; the user is told where.

#include <functional>

#include "app/video_ports.h"

namespace crestova {

class MoviesFolderDelivery : public app::VideoDelivery {
 public:
  // tell shows a message to the user; folder overrides the user's video folder when not empty.
  explicit MoviesFolderDelivery(std::function<void(const std::string& message)> tell,
                                std::filesystem::path folder = {});

  std::filesystem::path target(const std::string& fileName) override;
  void delivered(const std::filesystem::path& file) override;

 private:
  std::function<void(const std::string&)> tell_;
  std::filesystem::path folder_;
};

}  // namespace crestova
