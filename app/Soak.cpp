#include "app/Soak.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)  // known once a standard header is in
#include <malloc.h>
#endif

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"

// The sanitizer runtime's count of live heap bytes, when the program runs under it: the
// quarantine of freed blocks would make the process size grow for a long while.
#if !defined(__EMSCRIPTEN__)
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
#endif

namespace Thumperoo::Soak {

using namespace Engine;

namespace {

constexpr int kCheckEvery = 10;     // frames between body checks
constexpr int kSampleEvery = 60;    // frames between heap samples
constexpr float kRoomMargin = 1.0f;  // world units past the screen edge a piece may reach (the walls)
// A heap counts as growing when each window after the warm-up stands this much (or this
// share) above the one before it, or the last this much above the first in all.
constexpr int kWindows = 4;
constexpr double kRiseBytes = 0.25 * 1024 * 1024;
constexpr double kRiseShare = 0.03;
constexpr double kTotalBytes = 8.0 * 1024 * 1024;

struct State {
  std::vector<size_t> heap;
  int checks = 0;
  size_t mostBodies = 0;
  bool failed = false;
};

State& S() {
  static State s;
  return s;
}

size_t LiveHeap() {
#if !defined(__EMSCRIPTEN__)
  if (&__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
#endif
#if defined(__GLIBC__)
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#else
  return 0;  // not measured here: the heap check then sees a flat heap
#endif
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::string Text(Vector2 v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%g, %g)", v.x, v.y);
  return buf;
}

void Fail(int code, const std::string& what) {
  State& s = S();
  if (s.failed) return;
  s.failed = true;
  Debug::LogError("soak: frame ", Time::frameCount, ": ", what);
  Application::Quit(code);
}

void CheckBodies() {
  State& s = S();
  ++s.checks;
  auto bodies = FindObjectsOfType<Rigidbody2D>();
  s.mostBodies = std::max(s.mostBodies, bodies.size());
  for (Rigidbody2D* b : bodies) {
    if (!Finite(b->Position()) || !Finite(b->Velocity()) || !std::isfinite(b->Rotation()) ||
        !std::isfinite(b->AngularVelocity()))
      return Fail(3, "the body of \"" + b->gameObject()->name + "\" is at " + Text(b->Position()) + ", moving at " +
                         Text(b->Velocity()));
  }
  Camera* cam = Camera::Main();
  auto* plonko = FindObjectOfType<PlonkoController>();
  if (!cam || !plonko) return;
  const float z = -cam->transform()->Position().z;
  const Vector3 lo = cam->ViewportToWorldPoint({0, 0, z}), hi = cam->ViewportToWorldPoint({1, 1, z});
  for (const auto& ref : plonko->Parts()) {
    BodyPart* p = ref.Get();
    if (!p || !p->gameObject()->ActiveInHierarchy()) continue;
    const Vector3 at = p->transform()->Position();
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
      return Fail(3, "the piece \"" + p->gameObject()->name + "\" has no finite position");
    if (at.x < lo.x - kRoomMargin || at.x > hi.x + kRoomMargin || at.y < lo.y - kRoomMargin ||
        at.y > hi.y + kRoomMargin)
      return Fail(3, "the piece \"" + p->gameObject()->name + "\" left the room: it is at " + Text(Vector2(at)) +
                         ", the room spans " + Text(Vector2(lo)) + " to " + Text(Vector2(hi)));
  }
}

double Mb(double bytes) { return bytes / (1024.0 * 1024.0); }

void Finish() {
  State& s = S();
  const auto& h = s.heap;
  std::string figures = "soak: " + std::to_string(Time::frameCount) + " frames, " + std::to_string(s.checks) +
                        " body checks, at most " + std::to_string(s.mostBodies) + " bodies";
  if (h.size() < 6) {
    Debug::Log(figures, "; too short a run to judge the heap");
    return;
  }
  // The first third warms up (pools fill, art and sounds load). The rest is cut into
  // windows and their medians compared, which the heap's swings within a window do not
  // move: a leak lifts every window above the one before; a one-time rise later on (a
  // picture first drawn, a pool reaching its busiest size) lifts at most two of them.
  const size_t start = h.size() / 3, width = std::max<size_t>((h.size() - start) / kWindows, 1);
  std::vector<double> medians;
  for (int w = 0; w < kWindows; ++w) {
    std::vector<size_t> window(h.begin() + static_cast<long>(start + w * width),
                               h.begin() + static_cast<long>(std::min(h.size(), start + (w + 1) * width)));
    if (window.empty()) break;
    std::nth_element(window.begin(), window.begin() + static_cast<long>(window.size() / 2), window.end());
    medians.push_back(static_cast<double>(window[window.size() / 2]));
  }
  const double peak = static_cast<double>(*std::max_element(h.begin(), h.end()));
  const double first = medians.front(), last = medians.back();
  char buf[200];
  std::snprintf(buf, sizeof buf, "; live heap %.1f MB after the warm-up, %.1f MB at the end (medians), peak %.1f MB",
                Mb(first), Mb(last), Mb(peak));
  Debug::Log(figures, buf);
  std::fflush(stdout);  // a leak report at exit ends the process without flushing
  bool everyWindowHigher = medians.size() > 1;
  for (size_t i = 1; i < medians.size(); ++i)
    everyWindowHigher = everyWindowHigher && medians[i] > medians[i - 1] + std::max(kRiseBytes, kRiseShare * medians[i - 1]);
  if (everyWindowHigher || last > first + kTotalBytes)
    Fail(4, "the live heap keeps growing: " + std::to_string(static_cast<long long>(first)) + " bytes after the warm-up, " +
                std::to_string(static_cast<long long>(last)) + " at the end (medians of " + std::to_string(medians.size()) +
                " windows)");
}

}  // namespace

void Install() {
  Application::AddHook(
      FramePhase::EndOfFrame,
      [] {
        State& s = S();
        if (s.failed) return;
        const int frame = Time::frameCount;
        if (frame % kCheckEvery == 0) CheckBodies();
        if (frame % kSampleEvery == 0) s.heap.push_back(LiveHeap());
        if (Application::options.frames > 0 && frame >= Application::options.frames) Finish();
      },
      2000, true);
}

}  // namespace Thumperoo::Soak
