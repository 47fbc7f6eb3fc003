/*
 * Encodes RGBA frames into a video file on a worker thread. open() prepares the FFmpeg state,
 * writes the header to a ".part" file and hands both to an encoder, whose constructor starts
 * run(). addFrame() and finish() only change the queue and flags under mutex_ and wake the worker,
 * which converts and encodes outside the lock. After finish() the worker empties the queue, drains
 * the codec, writes the trailer, renames the file and posts the result to the object's thread.
 * cancel() and the destructor join the worker before they release the FFmpeg state.
 */
#include "platform/ffmpeg_video_encoder.h"

#include <QMetaObject>
#include <system_error>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace crestova {

namespace {

// Any format other than "mp4" is treated as WebM, here and in open().
const char* encoderName(const std::string& format) { return format == "mp4" ? "libx264" : "libvpx-vp9"; }

std::string ffmpegError(int code, const char* what) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return std::string(what) + ": " + text;
}

}  // namespace

// Everything FFmpeg holds for one file; used only by the worker once the header is written.
struct FfmpegVideoEncoder::Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  // Presentation time of the next frame, counted in frames: at 30 fps, 45 means 1.5 seconds.
  std::int64_t nextPts = 0;

  // Also runs for a half-built Output when open() fails early; the free functions accept null
  // members.
  ~Output() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      // avformat_free_context() does not close the file, and the pointer to it is lost with the
      // context. avio_closep() nulls the pointer, so a file run() has closed is not closed twice.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Sends a frame (none drains the encoder) and writes every packet that comes out.
  std::optional<std::string> encode(AVFrame* input) {
    int status = avcodec_send_frame(codec, input);
    if (status < 0) return ffmpegError(status, "encoding a frame");
    while (true) {
      status = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants more input before the next packet, EOF that draining is
      // complete; neither is an error.
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return std::nullopt;
      if (status < 0) return ffmpegError(status, "encoding a frame");
      // Packets carry times in codec units, while the muxer may have chosen others when writing
      // the header. At 30 fps, time 15 becomes 500 in a stream counting milliseconds.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves it blank, so the same packet can receive the next
      // output.
      status = av_interleaved_write_frame(format, packet);
      if (status < 0) return ffmpegError(status, "writing the video");
    }
  }

  std::optional<std::string> add(const app::VideoFrame& input) {
    const int w = input.size.width, h = input.size.height;
    // Four bytes per pixel, rows without padding: a 1920 x 1080 frame needs 8294400 bytes.
    if (w <= 0 || h <= 0 || input.rgba.size() < static_cast<std::size_t>(w) * h * 4)
      return "a frame without pixels";
    // A frame of another size is scaled to the video's.
    scale = sws_getCachedContext(scale, w, h, AV_PIX_FMT_RGBA, codec->width, codec->height, AV_PIX_FMT_YUV420P,
                                 SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scale) return "no pixel conversion for this frame";
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame its own buffer before it is overwritten.
    int status = av_frame_make_writable(frame);
    if (status < 0) return ffmpegError(status, "preparing a frame");
    const std::uint8_t* planes[1] = {input.rgba.data()};
    const int strides[1] = {w * 4};
    sws_scale(scale, planes, strides, 0, h, frame->data, frame->linesize);
    frame->pts = nextPts++;
    return encode(frame);
  }
};

FfmpegVideoEncoders::FfmpegVideoEncoders() {
  // The encoders' banners and notes are not the user's business; their errors come back as results.
  av_log_set_level(AV_LOG_ERROR);
}

std::vector<std::string> FfmpegVideoEncoders::formats() const {
  std::vector<std::string> available;
  for (const char* format : {"webm", "mp4"}) {
    // Depends on how the installed FFmpeg was built, so a format is offered only if its encoder is
    // there.
    if (avcodec_find_encoder_by_name(encoderName(format))) available.emplace_back(format);
  }
  return available;
}

std::unique_ptr<app::VideoEncoder> FfmpegVideoEncoders::open(const app::EncoderSettings& settings,
                                                             std::string& error) {
  const int w = settings.size.width, h = settings.size.height;
  // YUV420P stores colour at half the width and height, so odd sizes are refused.
  if (w <= 0 || h <= 0 || w % 2 || h % 2 || settings.fps <= 0) {
    error = "unsupported video size";
    return nullptr;
  }
  const AVCodec* codec = avcodec_find_encoder_by_name(encoderName(settings.format));
  if (!codec) {
    error = std::string("no ") + encoderName(settings.format) + " encoder";
    return nullptr;
  }
  std::filesystem::path part = settings.file;
  // Appends to the whole name: "trip.webm" becomes "trip.webm.part". Staying in the same directory
  // keeps the final rename within one file system.
  part += ".part";
  auto out = std::make_unique<FfmpegVideoEncoder::Output>();
  const std::string partName = part.string();
  // The container is named explicitly because the ".part" ending does not reveal it.
  int status = avformat_alloc_output_context2(&out->format, nullptr,
                                              settings.format == "mp4" ? "mp4" : "webm", partName.c_str());
  if (status < 0 || !out->format) {
    error = ffmpegError(status, "creating the video file");
    return nullptr;
  }
  out->codec = avcodec_alloc_context3(codec);
  out->codec->width = w;
  out->codec->height = h;
  out->codec->time_base = AVRational{1, settings.fps};
  out->codec->framerate = AVRational{settings.fps, 1};
  out->codec->pix_fmt = AV_PIX_FMT_YUV420P;
  // At most two seconds between key frames, for example 60 frames at 30 fps.
  out->codec->gop_size = settings.fps * 2;
  out->codec->thread_count = 2;
  if (settings.format == "mp4") {
    av_opt_set(out->codec->priv_data, "preset", "medium", 0);
    av_opt_set(out->codec->priv_data, "crf", "20", 0);
  } else {
    // Constant quality; "good" at speed 5 keeps up with the map on two cores.
    out->codec->bit_rate = 0;
    av_opt_set(out->codec->priv_data, "crf", "30", 0);
    av_opt_set(out->codec->priv_data, "deadline", "good", 0);
    av_opt_set_int(out->codec->priv_data, "cpu-used", 5, 0);
    av_opt_set_int(out->codec->priv_data, "row-mt", 1, 0);
  }
  // Must be set before the codec opens: it makes the encoder put its headers into extradata, which
  // this kind of container stores once for the file.
  if (out->format->oformat->flags & AVFMT_GLOBALHEADER) out->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  status = avcodec_open2(out->codec, codec, nullptr);
  if (status < 0) {
    error = ffmpegError(status, "opening the encoder");
    return nullptr;
  }
  out->stream = avformat_new_stream(out->format, nullptr);
  // Copied after opening, when the codec's extradata exists.
  avcodec_parameters_from_context(out->stream->codecpar, out->codec);
  out->stream->time_base = out->codec->time_base;
  out->stream->avg_frame_rate = out->codec->framerate;
  status = avio_open(&out->format->pb, partName.c_str(), AVIO_FLAG_WRITE);
  if (status < 0) {
    error = ffmpegError(status, "creating the video file");
    return nullptr;
  }
  status = avformat_write_header(out->format, nullptr);
  if (status < 0) {
    error = ffmpegError(status, "writing the video");
    // Closes the file before it is removed.
    out.reset();
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return nullptr;
  }
  out->frame = av_frame_alloc();
  out->frame->format = AV_PIX_FMT_YUV420P;
  out->frame->width = w;
  out->frame->height = h;
  // Sizes the buffers from the format, width and height set just above.
  av_frame_get_buffer(out->frame, 0);
  out->packet = av_packet_alloc();
  // The constructor is private and open to this class as a friend, which std::make_unique is not.
  return std::unique_ptr<app::VideoEncoder>(new FfmpegVideoEncoder(std::move(out), settings.file, part));
}

FfmpegVideoEncoder::FfmpegVideoEncoder(std::unique_ptr<Output> output, std::filesystem::path file,
                                       std::filesystem::path part)
    : output_(std::move(output)), file_(std::move(file)), part_(std::move(part)) {
  // Started in the body, once all the members run() uses have been constructed.
  worker_ = std::thread([this] { run(); });
}

FfmpegVideoEncoder::~FfmpegVideoEncoder() {
  {
    std::lock_guard lock(mutex_);
    // After finish() the destructor lets the worker complete the file and waits for it, which can
    // take as long as the queued frames need.
    if (!finishing_) {
      cancelled_ = true;
      queue_.clear();
    }
  }
  wake_.notify_one();
  // The worker must be woken first, or the join would wait for a thread asleep in run().
  stopWorker();
  // Never finished: nothing of it stays on disk.
  if (cancelled_) {
    output_.reset();
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
  }
}

void FfmpegVideoEncoder::addFrame(app::VideoFrame frame) {
  {
    std::lock_guard lock(mutex_);
    if (finishing_ || cancelled_) return;
    queue_.push_back(std::move(frame));
  }
  wake_.notify_one();
}

int FfmpegVideoEncoder::framesWaiting() const {
  std::lock_guard lock(mutex_);
  // Leaves out the frame being encoded: of three added frames, two are waiting once the worker has
  // taken the first.
  return static_cast<int>(queue_.size());
}

void FfmpegVideoEncoder::finish(std::function<void(std::optional<std::string>)> done) {
  {
    std::lock_guard lock(mutex_);
    // A repeated call, or one after cancel(), is ignored and its callback is not kept.
    if (finishing_ || cancelled_) return;
    finishing_ = true;
    done_ = std::move(done);
  }
  wake_.notify_one();
}

void FfmpegVideoEncoder::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    queue_.clear();
  }
  wake_.notify_one();
  stopWorker();
  // Only after the join, as the worker uses output_ without holding the lock.
  output_.reset();
  std::error_code ignored;
  std::filesystem::remove(part_, ignored);
}

void FfmpegVideoEncoder::stopWorker() {
  if (worker_.joinable()) worker_.join();
}

void FfmpegVideoEncoder::run() {
  std::optional<std::string> failure;
  while (true) {
    app::VideoFrame frame;
    {
      std::unique_lock lock(mutex_);
      // The condition is tested under the lock before sleeping, so a notification sent earlier is
      // not missed.
      wake_.wait(lock, [this] { return cancelled_ || finishing_ || !queue_.empty(); });
      // Cancelling skips the trailer, the rename and the callback.
      if (cancelled_) return;
      if (queue_.empty()) break;  // finishing, and every frame is in
      frame = std::move(queue_.front());
      queue_.pop_front();
    }
    // After a failure the rest is drained unencoded; the failure is reported at the end.
    if (!failure) failure = output_->add(frame);
  }
  // The encoder can hold back frames; a null frame makes it give up the rest, which must be
  // written before the trailer.
  if (!failure) failure = output_->encode(nullptr);
  if (!failure) {
    const int status = av_write_trailer(output_->format);
    if (status < 0) failure = ffmpegError(status, "writing the video");
  }
  // Closing writes out buffered data, so it comes before the file gets its final name.
  if (output_->format->pb) avio_closep(&output_->format->pb);
  std::error_code moved;
  if (!failure) {
    std::filesystem::rename(part_, file_, moved);
    if (moved) failure = "could not write " + file_.string() + ": " + moved.message();
  }
  if (failure) {
    std::error_code ignored;
    std::filesystem::remove(part_, ignored);
  }
  // Queued so that done_ runs on this object's thread, which needs a running event loop. If the
  // object is destroyed first, Qt drops the call.
  QMetaObject::invokeMethod(
      this,
      [this, failure] {
        if (done_) done_(failure);
      },
      Qt::QueuedConnection);
}

}  // namespace crestova
