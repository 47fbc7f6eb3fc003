#include "fixture_server/world/contours.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace crestova::fixture {
namespace {

// Douglas-Peucker on a closed ring, anchored at its first point and the point farthest from it.
void simplifySpan(const Ring& ring, std::size_t a, std::size_t b, double tolerance, std::vector<bool>& keep) {
  if (b <= a + 1) return;
  const GridPoint pa = ring[a];
  const GridPoint pb = ring[b % ring.size()];
  const double dx = pb.x - pa.x;
  const double dy = pb.y - pa.y;
  const double len = std::hypot(dx, dy);
  double worst = -1.0;
  std::size_t worstAt = a;
  for (std::size_t i = a + 1; i < b; ++i) {
    const double px = ring[i].x - pa.x;
    const double py = ring[i].y - pa.y;
    const double d = len > 0.0 ? std::abs(px * dy - py * dx) / len : std::hypot(px, py);
    if (d > worst) {
      worst = d;
      worstAt = i;
    }
  }
  if (worst > tolerance) {
    keep[worstAt] = true;
    simplifySpan(ring, a, worstAt, tolerance, keep);
    simplifySpan(ring, worstAt, b, tolerance, keep);
  }
}

Ring simplify(const Ring& ring, double tolerance) {
  if (ring.size() < 8 || tolerance <= 0.0) return ring;
  std::size_t far = 0;
  double farDistance = -1.0;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const double d = std::hypot(ring[i].x - ring[0].x, ring[i].y - ring[0].y);
    if (d > farDistance) {
      farDistance = d;
      far = i;
    }
  }
  std::vector<bool> keep(ring.size(), false);
  keep[0] = keep[far] = true;
  simplifySpan(ring, 0, far, tolerance, keep);
  simplifySpan(ring, far, ring.size(), tolerance, keep);
  Ring out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (keep[i]) out.push_back(ring[i]);
  }
  return out.size() >= 3 ? out : ring;
}

}  // namespace

double signedArea(const Ring& ring) {
  double sum = 0.0;
  for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
    const GridPoint& a = ring[i];
    const GridPoint& b = ring[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2.0;
}

bool ringContains(const Ring& ring, GridPoint p) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const GridPoint& a = ring[i];
    const GridPoint& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<Polygon> contourPolygons(int columns, int rows, const std::function<double(int, int)>& value,
                                     double minArea, double tolerance) {
  // Pad by one point of "outside" on every side so all rings close inside the padded grid.
  const int pc = columns + 2;
  const int pr = rows + 2;
  std::vector<double> v(static_cast<std::size_t>(pc) * static_cast<std::size_t>(pr), -1.0);
  auto at = [&](int c, int r) -> double& {
    return v[static_cast<std::size_t>(r) * pc + static_cast<std::size_t>(c)];
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) at(c + 1, r + 1) = value(c, r);
  }

  // Each crossing lies on one grid edge: horizontal edges (c,r)-(c+1,r) get even ids, vertical odd.
  std::unordered_map<std::int64_t, GridPoint> points;
  auto edgePoint = [&](int c, int r, bool vertical) {
    const std::int64_t id = (static_cast<std::int64_t>(r) * pc + c) * 2 + (vertical ? 1 : 0);
    if (points.find(id) == points.end()) {
      const double a = at(c, r);
      const double b = vertical ? at(c, r + 1) : at(c + 1, r);
      const double t = a / (a - b);
      const GridPoint p = vertical ? GridPoint{c - 1.0, r - 1.0 + t} : GridPoint{c - 1.0 + t, r - 1.0};
      // Crossings towards the padding sit on the grid's border, so regions end exactly there.
      points[id] = {std::clamp(p.x, 0.0, columns - 1.0), std::clamp(p.y, 0.0, rows - 1.0)};
    }
    return id;
  };

  std::unordered_map<std::int64_t, std::int64_t> next;  // edge id -> following edge id
  for (int r = 0; r + 1 < pr; ++r) {
    for (int c = 0; c + 1 < pc; ++c) {
      // Corners counter-clockwise from south-west: (c,r), (c+1,r), (c+1,r+1), (c,r+1).
      const double cv[4] = {at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1)};
      const bool in[4] = {cv[0] > 0, cv[1] > 0, cv[2] > 0, cv[3] > 0};
      const int mask = (in[0] ? 1 : 0) | (in[1] ? 2 : 0) | (in[2] ? 4 : 0) | (in[3] ? 8 : 0);
      if (mask == 0 || mask == 15) continue;
      // Cell edges in the same order: south, east, north, west; an edge is crossed when its ends differ.
      const std::int64_t edge[4] = {
          in[0] != in[1] ? edgePoint(c, r, false) : -1, in[1] != in[2] ? edgePoint(c + 1, r, true) : -1,
          in[3] != in[2] ? edgePoint(c, r + 1, false) : -1, in[0] != in[3] ? edgePoint(c, r, true) : -1};
      // Walking counter-clockwise around the cell, edge k runs from corner k to corner k+1: we leave the
      // inside on edge k when corner k is inside. A segment from a leaving edge to an entering edge keeps
      // the inside on its left, so outer rings come out counter-clockwise and holes clockwise.
      if (mask == 5 || mask == 10) {
        // Saddle: with the centre inside the two inside corners join and the outside corners are cut
        // off; otherwise each inside corner is cut off alone.
        const bool centreIn = (cv[0] + cv[1] + cv[2] + cv[3]) / 4.0 > 0;
        for (int k = 0; k < 4; ++k) {
          if (in[k]) next[edge[k]] = edge[centreIn ? (k + 1) % 4 : (k + 3) % 4];
        }
        continue;
      }
      std::int64_t leaving = -1;
      std::int64_t entering = -1;
      for (int k = 0; k < 4; ++k) {
        if (edge[k] < 0) continue;
        (in[k] ? leaving : entering) = edge[k];
      }
      next[leaving] = entering;
    }
  }

  // Link segments into rings.
  std::vector<Ring> rings;
  while (!next.empty()) {
    const std::int64_t first = next.begin()->first;
    Ring ring;
    std::int64_t e = first;
    while (true) {
      auto it = next.find(e);
      if (it == next.end()) break;
      ring.push_back(points[e]);
      e = it->second;
      next.erase(it);
      if (e == first) break;
    }
    if (ring.size() >= 3 && std::abs(signedArea(ring)) >= minArea) rings.push_back(simplify(ring, tolerance));
  }

  std::vector<Polygon> polygons;
  std::vector<Ring> holes;
  for (Ring& ring : rings) {
    if (signedArea(ring) > 0) {
      polygons.push_back({std::move(ring), {}});
    } else {
      holes.push_back(std::move(ring));
    }
  }
  // Each hole belongs to the smallest outer ring around it.
  for (Ring& hole : holes) {
    Polygon* owner = nullptr;
    double ownerArea = 0.0;
    for (Polygon& p : polygons) {
      const double area = signedArea(p.outer);
      if ((owner == nullptr || area < ownerArea) && ringContains(p.outer, hole[0])) {
        owner = &p;
        ownerArea = area;
      }
    }
    if (owner != nullptr) owner->holes.push_back(std::move(hole));
  }
  return polygons;
}

}  // namespace crestova::fixture
