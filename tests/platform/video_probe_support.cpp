/*
 * Opens a video with FFmpeg, notes its container, codec, size and duration, then decodes the whole
 * video stream to count the frames and keep the first and last as RGB. A file that cannot be
 * opened, has no video stream or has no usable decoder gives no probe and an error text. Each of
 * those exits releases what was allocated up to that point.
 */
#include "platform/video_probe_support.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace crestova::testing_support {

namespace {

// Gives tightly packed pixels, 3 bytes each with no padding between rows: a 640x360 frame becomes
// 691,200 bytes in rows of 1,920. The result is empty when no converter can be made.
std::vector<std::uint8_t> toRgb(const AVFrame* frame) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(frame->width) * frame->height * 3);
  SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
  if (!sws) return {};
  std::uint8_t* planes[1] = {rgb.data()};
  const int strides[1] = {frame->width * 3};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(sws);
  return rgb;
}

}  // namespace

std::optional<VideoProbe> probeVideo(const std::filesystem::path& file, std::string& error) {
  AVFormatContext* format = nullptr;
  const std::string name = file.string();
  // FFmpeg frees the context itself when opening fails, so nothing is closed here.
  if (avformat_open_input(&format, name.c_str(), nullptr, nullptr) < 0) {
    error = "cannot open " + name;
    return std::nullopt;
  }
  VideoProbe probe;
  avformat_find_stream_info(format, nullptr);
  probe.container = format->iformat->name;
  // Durations count in millionths of a second: 2,500,000 gives 2.5. An unknown duration is
  // negative and leaves the field untouched.
  if (format->duration > 0) probe.durationSeconds = format->duration / double(AV_TIME_BASE);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    error = "no video stream";
    avformat_close_input(&format);
    return std::nullopt;
  }
  const AVCodecParameters* parameters = format->streams[index]->codecpar;
  probe.codec = avcodec_get_name(parameters->codec_id);
  probe.width = parameters->width;
  probe.height = parameters->height;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, parameters);
  if (!decoder || avcodec_open2(codec, decoder, nullptr) < 0) {
    error = "no decoder for " + probe.codec;
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return std::nullopt;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // One packet can yield no frame or several, so frames are taken until the decoder has none
  // ready. That also frees it to accept the next packet.
  const auto drain = [&] {
    while (avcodec_receive_frame(codec, frame) == 0) {
      if (probe.decodedFrames == 0) probe.firstRgb = toRgb(frame);
      ++probe.decodedFrames;
      probe.lastRgb = toRgb(frame);
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && avcodec_send_packet(codec, packet) == 0) drain();
    // Runs for packets of other streams too, since each read hands over a new reference.
    av_packet_unref(packet);
  }
  // A null packet marks the end and releases frames the decoder still holds back. Without it the
  // count could fall short and lastRgb could show an earlier frame.
  avcodec_send_packet(codec, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return probe;
}

}  // namespace crestova::testing_support
