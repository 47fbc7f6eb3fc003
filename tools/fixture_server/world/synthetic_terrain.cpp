#include "fixture_server/world/synthetic_terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace crestova::fixture {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Local kilometres around the range centre (equirectangular is plenty at this size).
constexpr double kKmPerDegLat = 111.2;
const double kKmPerDegLon = 111.32 * std::cos(kRangeCentreLat * kPi / 180.0);

// Classic permutation-table gradient noise: a fixed shuffle of 0..255 from a fixed seed.
struct Permutation {
  std::array<std::uint8_t, 512> p{};
  Permutation() {
    std::array<std::uint8_t, 256> base{};
    for (int i = 0; i < 256; ++i) base[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint32_t state = 0x1234567u;
    for (int i = 255; i > 0; --i) {
      state = state * 1664525u + 1013904223u;
      const auto j = static_cast<std::size_t>((state >> 8) % static_cast<std::uint32_t>(i + 1));
      std::swap(base[static_cast<std::size_t>(i)], base[j]);
    }
    for (std::size_t i = 0; i < 512; ++i) p[i] = base[i & 255u];
  }
};
const Permutation kPerm;

// Eight gradient directions, all of length sqrt(2), looked up rather than branched on.
constexpr std::array<double, 8> kGradX = {1.0, 1.0, -1.0, -1.0, 1.41421356, -1.41421356, 0.0, 0.0};
constexpr std::array<double, 8> kGradY = {1.0, -1.0, 1.0, -1.0, 0.0, 0.0, 1.41421356, -1.41421356};

double grad(int h, double x, double y) {
  const auto i = static_cast<std::size_t>(h & 7);
  return kGradX[i] * x + kGradY[i] * y;
}

// std::floor is a library call on baseline x86-64; this is not.
int fastFloor(double x) {
  const int i = static_cast<int>(x);
  return x < i ? i - 1 : i;
}

double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

// Gradient noise, roughly in [-1, 1]; seed picks one of 256 unrelated planes.
double noise(double x, double y, int seed) {
  const int fx = fastFloor(x);
  const int fy = fastFloor(y);
  const double dx = x - fx;
  const double dy = y - fy;
  const int ix = fx & 255;
  const int iy = fy & 255;
  const auto& p = kPerm.p;
  const int s = p[static_cast<std::size_t>(seed & 255)];
  const int a = p[static_cast<std::size_t>(ix + s)];
  const int b = p[static_cast<std::size_t>(ix + 1 + s)];
  const int aa = p[static_cast<std::size_t>(a + iy)];
  const int ab = p[static_cast<std::size_t>(a + iy + 1)];
  const int ba = p[static_cast<std::size_t>(b + iy)];
  const int bb = p[static_cast<std::size_t>(b + iy + 1)];
  const double u = fade(dx);
  const double v = fade(dy);
  const double n00 = grad(aa, dx, dy);
  const double n10 = grad(ba, dx - 1.0, dy);
  const double n01 = grad(ab, dx, dy - 1.0);
  const double n11 = grad(bb, dx - 1.0, dy - 1.0);
  const double lo = n00 + (n10 - n00) * u;
  const double hi = n01 + (n11 - n01) * u;
  return lo + (hi - lo) * v;
}

double smoothstep(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Each octave of the ridged noise sees the plane through its own rotation, scale and offset so the
// octaves never line up; the first ones are stretched along the valleys' main direction.
constexpr int kOctaves = 10;
struct Octave {
  double m00, m01, m10, m11, ox, oy, amplitude;
};
struct OctaveTable {
  std::array<Octave, kOctaves> octaves{};
  OctaveTable() {
    const double baseKm = 14.0;  // wavelength of the first octave
    const double trend = 35.0 * kPi / 180.0;
    double frequency = 1.0 / baseKm;
    double amplitude = 1.0;
    for (int i = 0; i < kOctaves; ++i) {
      const double stretch = i < 2 ? 0.6 + 0.2 * i : 1.0;  // <1 lengthens features along the trend
      const double angle = trend + i * 1.7;
      const double c = std::cos(angle);
      const double s = std::sin(angle);
      Octave& o = octaves[static_cast<std::size_t>(i)];
      o.m00 = c * frequency * stretch;
      o.m01 = s * frequency * stretch;
      o.m10 = -s * frequency;
      o.m11 = c * frequency;
      o.ox = 17.3 * (i + 1);
      o.oy = -9.1 * (i + 1);
      o.amplitude = amplitude;
      frequency *= 2.03;
      amplitude *= 0.45;
    }
  }
};
const OctaveTable kOctaveTable;

// Ridged multifractal: sharp crests, rounded hollows. Returns the first octaves and the finer detail
// apart, so valleys can cut the broad shape while the slopes keep their texture.
struct Crest {
  double broad = 0.0;
  double detail = 0.0;
};
constexpr int kBroadOctaves = 3;

Crest ridged(double x, double y) {
  Crest c;
  double weight = 1.0;
  for (int i = 0; i < kOctaves; ++i) {
    const Octave& o = kOctaveTable.octaves[static_cast<std::size_t>(i)];
    const double px = o.m00 * x + o.m01 * y + o.ox;
    const double py = o.m10 * x + o.m11 * y + o.oy;
    const double n = noise(px, py, 101 + i);
    // The broad octaves get rounded crests, or their long ridges would show as lone creases.
    double signal = 1.0 - (i < 2 ? std::sqrt(n * n + 0.004) : std::abs(n));
    signal *= signal * weight;
    // Levels off smoothly: a plain clamp leaves kinks that hillshading shows as arcs.
    const double level = std::min(2.0 * signal, 1.0);
    weight = level * (2.0 - level);
    (i < kBroadOctaves ? c.broad : c.detail) += signal * o.amplitude;
  }
  return c;
}

double plainsHeight(double x, double y) {
  const double n = noise(x / 30.0, y / 30.0, 7) + 0.5 * noise(x / 13.0, y / 13.0, 8);
  return std::clamp(300.0 + 70.0 * n, 200.0, 400.0);
}

double weightAtKm(double x, double y) {
  const double u = x / (kRangeHalfWidthLon * kKmPerDegLon);
  const double v = y / (kRangeHalfHeightLat * kKmPerDegLat);
  const double u2 = u * u;
  const double v2 = v * v;
  // A squarish outline, frayed by noise so the foothills do not trace a clean curve.
  const double r = std::sqrt(std::sqrt(u2 * u2 + v2 * v2)) + 0.1 * noise(x / 18.0, y / 18.0, 5);
  return 1.0 - smoothstep(0.74, 1.08, r);
}

double mountainHeight(double x, double y) {
  // Warp the plane a little so valleys and ridges bend instead of following the noise lattice.
  const double wx = x + 3.0 * noise(x / 24.0, y / 24.0, 11);
  const double wy = y + 3.0 * noise(x / 24.0 + 5.2, y / 24.0 - 1.3, 12);
  const double u = x / (kRangeHalfWidthLon * kKmPerDegLon);
  const double v = y / (kRangeHalfHeightLat * kKmPerDegLat);
  const double central = std::max(0.0, 1.0 - 0.9 * (u * u + v * v));
  const Crest crest = ridged(wx, wy);
  const double t = std::clamp((crest.broad + crest.detail) / 1.5, 0.0, 1.1);
  const double relief = 700.0 + 3500.0 * std::pow(t, 1.3) * (0.65 + 0.35 * central);
  // Main valleys: the zero lines of a low noise are long winding troughs with broad floors.
  const double valleyNoise = noise(wx / 30.0 + 3.1, wy / 30.0, 21);
  const double trough = smoothstep(0.0, 0.3, std::sqrt(valleyNoise * valleyNoise + 0.0009));
  const double floor = 560.0 + 450.0 * central;
  const double h = floor + (relief - floor) * (0.08 + 0.92 * trough);
  // Soften the highest summits instead of cutting them flat.
  return h < 3500.0 ? h : 4000.0 - 500.0 * std::exp(-(h - 3500.0) / 500.0);
}

}  // namespace

double mountainWeight(double lon, double lat) {
  return weightAtKm((lon - kRangeCentreLon) * kKmPerDegLon, (lat - kRangeCentreLat) * kKmPerDegLat);
}

double variation(double lon, double lat, double wavelengthKm, int seed) {
  const double x = (lon - kRangeCentreLon) * kKmPerDegLon / wavelengthKm;
  const double y = (lat - kRangeCentreLat) * kKmPerDegLat / wavelengthKm;
  return std::clamp(noise(x, y, 200 + seed), -1.0, 1.0);
}

double heightAt(double lon, double lat) {
  const double x = (lon - kRangeCentreLon) * kKmPerDegLon;
  const double y = (lat - kRangeCentreLat) * kKmPerDegLat;
  const double w = weightAtKm(x, y);
  if (w >= 1.0) return mountainHeight(x, y);
  const double plains = plainsHeight(x, y);
  if (w <= 0.0) return plains;
  return plains + w * (mountainHeight(x, y) - plains);
}

}  // namespace crestova::fixture
