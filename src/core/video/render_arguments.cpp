/*
 * Turns the words of a render command line into one checked request or one message saying why
 * there is none. A single left-to-right pass takes a word without a leading dash as the track and
 * otherwise consumes an option together with the word after it. The first failure ends the parse,
 * so a request never comes back half filled. Track and output are checked after the loop because
 * they may stand anywhere among the options.
 */
#include "video/render_arguments.h"

#include <charconv>
#include <cmath>

#include "player/follow_mode.h"
#include "scene/base_styles.h"
#include "track/decimal_number.h"

namespace crestova::video {
namespace {

// Succeeds only if the number uses up the whole text: "30" gives 30, while "30fps", "+30", an
// empty text and a value too large for int give none.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The text must be longer than the ending, so a bare ".mp4" does not count as a file name.
bool endsWith(const std::string& text, std::string_view end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool wantsRender(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--render") return true;
  }
  return false;
}

RenderArguments parseRenderArguments(const std::vector<std::string>& arguments) {
  RenderRequest request;
  const auto fail = [](std::string why) { return RenderArguments{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" is too short to be an option and is taken as the track.
    const bool option = argument.size() > 1 && argument[0] == '-';
    if (!option) {
      if (!request.track.empty()) return fail("more than one track: " + argument);
      request.track = argument;
      continue;
    }
    if (i + 1 >= arguments.size()) return fail(argument + " needs a value");
    // The value is taken as it stands, even with a leading dash, and the index moves past it so
    // that it is not read again as a track. A repeated option overwrites the earlier value.
    const std::string& value = arguments[++i];
    if (argument == "-o" || argument == "--output") {
      request.output = value;
    } else if (argument == "--size") {
      // "1280x720" splits at index 4 into 1280 and 720; in "1280x720x2" the second part is
      // "720x2", which wholeNumber refuses.
      const std::size_t x = value.find('x');
      const auto width =
          x == std::string::npos ? std::nullopt : wholeNumber(std::string_view(value).substr(0, x));
      const auto height =
          x == std::string::npos ? std::nullopt : wholeNumber(std::string_view(value).substr(x + 1));
      if (!width || !height || *width < 16 || *height < 16 || *width > 7680 || *height > 4320) {
        return fail("--size takes WIDTHxHEIGHT between 16x16 and 7680x4320, not " + value);
      }
      request.width = *width;
      request.height = *height;
    } else if (argument == "--fps") {
      const auto fps = wholeNumber(value);
      if (!fps || *fps < 1 || *fps > 120)
        return fail("--fps takes a whole number from 1 to 120, not " + value);
      request.fps = *fps;
    } else if (argument == "--duration") {
      const auto seconds = parseWholeDecimal(value);
      // Written as a negation so that NaN, which fails every comparison, would be refused too.
      if (!seconds || !(*seconds > 0) || *seconds > 24 * 3600) {
        return fail("--duration takes a number of seconds above 0, not " + value);
      }
      request.durationSeconds = *seconds;
    } else if (argument == "--style") {
      if (!isBaseStyle(value)) {
        std::string known;
        for (const BaseStyle& style : baseStyles())
          known += std::string(known.empty() ? "" : ", ") + style.id;
        return fail("unknown style " + value + " (known: " + known + ")");
      }
      request.style = value;
    } else if (argument == "--follow") {
      if (!findFollowMode(value)) {
        std::string known;
        for (const FollowModeName& mode : kFollowModes)
          known += std::string(known.empty() ? "" : ", ") + std::string(mode.code);
        return fail("unknown follow mode " + value + " (known: " + known + ")");
      }
      request.follow = value;
    } else {
      return fail("unknown option " + argument);
    }
  }
  if (request.track.empty()) return fail("no track to render");
  if (request.output.empty()) return fail("no output file (-o OUT.webm)");
  // The comparison is case-sensitive, so "OUT.MP4" is refused; a ".webm" output keeps the
  // request's default format.
  if (endsWith(request.output, ".mp4")) {
    request.format = "mp4";
  } else if (!endsWith(request.output, ".webm")) {
    return fail("the output must end in .webm or .mp4: " + request.output);
  }
  return {request, {}};
}

}  // namespace crestova::video
