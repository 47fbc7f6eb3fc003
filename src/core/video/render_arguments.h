#pragma once
// The command line of a render without the window's controls:
//   --render TRACK -o OUT.webm [--size WxH] [--fps N] [--duration SECONDS] [--style NAME] [--follow MODE]

#include <optional>
#include <string>
#include <vector>

namespace crestova::video {

struct RenderRequest {
  std::string track;
  std::string output;
  std::string format = "webm";  // from the output's extension: "webm" or "mp4"
  int width = 1920;
  int height = 1080;
  int fps = 30;
  std::optional<double> durationSeconds;  // none: the animation's duration at the stored speed
  std::optional<std::string> style;       // a base style's id
  std::optional<std::string> follow;      // "chase", "topdown" or "side"
};

struct RenderArguments {
  std::optional<RenderRequest> request;
  std::string error;  // why there is none, in words for the terminal
};

// The arguments after "--render".
RenderArguments parseRenderArguments(const std::vector<std::string>& arguments);

// Whether the command line asks for a render.
bool wantsRender(const std::vector<std::string>& arguments);

inline constexpr const char* kRenderUsage =
    "Usage: crestova --render TRACK -o OUT.webm|OUT.mp4 [--size WxH] [--fps N] [--duration SECONDS]\n"
    "                [--style NAME] [--follow chase|topdown|side]\n";

}  // namespace crestova::video
