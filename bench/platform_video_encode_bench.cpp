// The encoding share of a frame-exact export's frame: an RGBA frame of the map handed to the
// FFmpeg encoder until it is encoded and written (conversion to YUV, VP9 or H.264, muxing), at the
// export's sizes. The frames are a moving gradient with some noise, closer to a map than a flat
// colour, or, with CRESTOVA_BENCH_FILM naming an exported video, that video's own frames at its
// size (bench/render_full.sh passes the film it made).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/ffmpeg_video_encoder.h"

namespace {

crestova::app::VideoFrame pictureFrame(int width, int height, int shift) {
  crestova::app::VideoFrame frame;
  frame.size = {width, height};
  frame.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  std::minstd_rand noise(static_cast<unsigned>(shift));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &frame.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>((x + shift) * 255 / width);
      p[1] = static_cast<std::uint8_t>((y + shift) * 255 / height);
      p[2] = static_cast<std::uint8_t>(noise() & 0x3F);
      p[3] = 255;
    }
  }
  return frame;
}

constexpr int kFramesPerFile = 30;

// Up to `count` decoded frames of a video as RGBA, or none.
std::vector<crestova::app::VideoFrame> filmFrames(const char* file, int count) {
  std::vector<crestova::app::VideoFrame> frames;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, file, nullptr, nullptr) < 0) return frames;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* decoder = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  if (decoder && avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0 &&
      avcodec_open2(codec, decoder, nullptr) >= 0) {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const auto drain = [&] {
      while (static_cast<int>(frames.size()) < count && avcodec_receive_frame(codec, frame) == 0) {
        crestova::app::VideoFrame rgba;
        rgba.size = {frame->width, frame->height};
        rgba.rgba.resize(static_cast<std::size_t>(frame->width) * frame->height * 4);
        SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         frame->width, frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
        std::uint8_t* planes[1] = {rgba.rgba.data()};
        const int strides[1] = {frame->width * 4};
        sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
        sws_freeContext(sws);
        frames.push_back(std::move(rgba));
      }
    };
    while (static_cast<int>(frames.size()) < count && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index && avcodec_send_packet(codec, packet) == 0) drain();
      av_packet_unref(packet);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return frames;
}

// One second of video per iteration: 30 frames handed over, then the file finished, so the time
// covers every frame's conversion, encoding and muxing, whatever the encoder keeps in its queue.
void BM_EncodeFrame(benchmark::State& state, const char* format) {
  int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  QTemporaryDir dir;
  crestova::FfmpegVideoEncoders encoders;
  std::vector<crestova::app::VideoFrame> frames;
  if (const char* film = std::getenv("CRESTOVA_BENCH_FILM")) {
    frames = filmFrames(film, kFramesPerFile);
    if (frames.empty()) {
      state.SkipWithError("no frames in CRESTOVA_BENCH_FILM");
      return;
    }
    width = frames.front().size.width;
    height = frames.front().size.height;
  } else {
    for (int i = 0; i < 8; ++i) frames.push_back(pictureFrame(width, height, i * 7));
  }
  int files = 0;
  for (auto _ : state) {
    std::string error;
    const std::string file = (dir.path() + "/bench" + QString::number(files++) + "." + format).toStdString();
    auto encoder = encoders.open({{width, height}, 30, format, file}, error);
    if (!encoder) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (int i = 0; i < kFramesPerFile; ++i) encoder->addFrame(frames[static_cast<std::size_t>(i) % frames.size()]);
    bool done = false;
    encoder->finish([&done](std::optional<std::string> failure) {
      done = true;
      if (failure) std::fprintf(stderr, "%s\n", failure->c_str());
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  state.counters["seconds_per_frame"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFramesPerFile, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(std::string(format) + " " + std::to_string(width) + "x" + std::to_string(height) +
                 (std::getenv("CRESTOVA_BENCH_FILM") ? " (the film's frames)" : ""));
}

BENCHMARK_CAPTURE(BM_EncodeFrame, webm, "webm")
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
