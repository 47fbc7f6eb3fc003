#pragma once
// Finished videos: written into a staging folder while they are made, then handed to the save
// dialog like every other delivered file; the user is told where the video went, or why not.

#include <functional>

#include "app/video_ports.h"
#include "platform/save_file_delivery.h"

namespace crestova {

class VideoFileDelivery : public app::VideoDelivery {
 public:
  struct Tell {
    std::function<void(const std::string& message)> saved;
    std::function<void(const std::string& message)> failed;
  };
  // staging: where videos are written before the user picks a place; a folder of the user's cache
  // when empty.
  VideoFileDelivery(SaveFileDelivery& delivery, Tell tell, std::filesystem::path staging = {});

  std::filesystem::path target(const std::string& fileName) override;
  void delivered(const std::filesystem::path& file) override;

 private:
  SaveFileDelivery& delivery_;
  Tell tell_;
  std::filesystem::path staging_;
};

}  // namespace crestova
