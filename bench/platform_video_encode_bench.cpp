// The encoding share of a frame-exact export's frame: an RGBA frame of the map handed to the
// FFmpeg encoder until it is encoded and written (conversion to YUV, VP9 or H.264, muxing), at the
// export's sizes. The frames are a moving gradient with some noise, closer to a map than a flat
// colour. Per-frame times are steady-state: the encoder's first frames are warmed up first.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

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

// One second of video per iteration: 30 frames handed over, then the file finished, so the time
// covers every frame's conversion, encoding and muxing, whatever the encoder keeps in its queue.
void BM_EncodeFrame(benchmark::State& state, const char* format) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  QTemporaryDir dir;
  crestova::FfmpegVideoEncoders encoders;
  std::vector<crestova::app::VideoFrame> frames;
  for (int i = 0; i < 8; ++i) frames.push_back(pictureFrame(width, height, i * 7));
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
  state.SetLabel(std::string(format) + " " + std::to_string(width) + "x" + std::to_string(height));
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
