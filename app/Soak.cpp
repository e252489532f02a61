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
// A heap counts as growing when it stands this much (or this share) higher at the end.
constexpr double kGrowthBytes = 1.0 * 1024 * 1024;
constexpr double kGrowthShare = 0.10;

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
  // The first third warms up (pools fill, art and sounds load). Of the rest, the first
  // quarter and the last are compared: a heap that grows stands higher all through the
  // last than anywhere in the first, however it swings within each.
  const size_t start = h.size() / 3, quarter = std::max<size_t>((h.size() - start) / 4, 1);
  const auto first = h.begin() + static_cast<long>(start), last = h.end() - static_cast<long>(quarter);
  const double midMax = static_cast<double>(*std::max_element(first, first + static_cast<long>(quarter)));
  const double lateMin = static_cast<double>(*std::min_element(last, h.end()));
  const double peak = static_cast<double>(*std::max_element(h.begin(), h.end()));
  char buf[200];
  std::snprintf(buf, sizeof buf, "; live heap %.1f MB after the warm-up (most), %.1f MB at the end (least), peak %.1f MB",
                Mb(midMax), Mb(lateMin), Mb(peak));
  Debug::Log(figures, buf);
  std::fflush(stdout);  // a leak report at exit ends the process without flushing
  if (lateMin > midMax + std::max(kGrowthBytes, kGrowthShare * midMax))
    Fail(4, "the live heap keeps growing: " + std::to_string(static_cast<long long>(midMax)) + " bytes at most after the warm-up, " +
                std::to_string(static_cast<long long>(lateMin)) + " at least at the end");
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
