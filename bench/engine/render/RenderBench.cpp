// The renderer's cost per frame at 1280x720 headless: 2,000 sprites, 20 particle systems
// of 200 particles and a trail of 200 points through the engine, against the same quads
// drawn with direct SDL_Renderer calls in the same run. Also the time to rasterise and
// cache every SVG in assets/ at the size 1280x720 shows it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Render.h"

using namespace Engine;

namespace {

using Clock = std::chrono::steady_clock;

// kParticles counts per system, so a frame holds 20 * 200 = 4,000 particles beside the 2,000
// sprites.
constexpr int kSprites = 2000, kSystems = 20, kParticles = 200, kTrailPoints = 200;

// Borrowed pointers to components that live in the engine's scene; nothing here frees them, and
// they are of no use once the application is reset.
struct Scene {
  Camera* camera = nullptr;
  std::vector<SpriteRenderer*> sprites;
  std::vector<ParticleSystem*> systems;
  TrailRenderer* trail = nullptr;
};

// Resets the application before creating anything, so objects of an earlier benchmark don't add to
// the load, and sets up the headless renderer before the first frame draws.
Scene Build() {
  Application::ResetForTests();
  Graphics::InitHeadless(1280, 720);
  Scene s;
  auto* cam = GameObject::Create("cam");
  cam->transform()->SetPosition({0, 0, -10});
  s.camera = cam->AddComponent<Camera>();
  // A fixed seed gives the same layout on every run. All random placement draws from this one
  // sequence, so an extra call shifts every value after it.
  Rng rng(7);
  const char* paths[] = {"engine/gallery/crate.svg", "engine/gallery/star.svg", "engine/gallery/ball.svg",
                         "engine/gallery/card.svg"};
  for (int i = 0; i < kSprites; ++i) {
    auto* go = GameObject::Create("sprite");
    // At 72 pixels per unit the view reaches about 8.9 units sideways and 5 up and down, so every
    // sprite's centre is on screen.
    go->transform()->SetPosition({rng.Range(-8.5f, 8.5f), rng.Range(-4.7f, 4.7f), 0});
    // Half stand upright, half are turned: most game sprites are one or the other.
    if (i % 2) go->transform()->SetEulerAngles({0, 0, rng.Range(0.0f, 360.0f)});
    go->transform()->SetLocalScale({0.5f, 0.5f, 1});
    // i % 4 runs in step with the i % 2 above: crates and balls are always upright, stars and
    // cards always turned.
    auto* sr = go->AddComponent<SpriteRenderer>(Sprite::Load(paths[i % 4]));
    // Stays below the particles' 20 and the trail's 30, which gives the layer order DrawDirect
    // follows: sprites, particles, trail.
    sr->sortingOrder = rng.Range(0, 10);
    s.sprites.push_back(sr);
  }
  for (int i = 0; i < kSystems; ++i) {
    auto* go = GameObject::Create("particles");
    go->transform()->SetPosition({-8 + 0.8f * static_cast<float>(i), rng.Range(-3.0f, 3.0f), 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    // No emission over time, no speed and a huge lifetime: the single Emit below sets the particle
    // count, and it stays the same for the whole run.
    ps->emission.rateOverTime = 0;
    ps->main.startLifetime = 1e6f;
    ps->main.startSpeed = 0;
    ps->main.startSize = MinMaxFloat(0.1f, 0.3f);
    ps->main.startColor = MinMaxColor(Color(1, 0.3f, 0.2f, 0.8f), Color(1, 0.9f, 0.3f, 0.8f));
    ps->shape.shapeType = ParticleSystemShapeType::Circle;
    ps->shape.radius = 1;
    ps->sortingOrder = 20;
    ps->Emit(kParticles);
    s.systems.push_back(ps);
  }
  auto* tgo = GameObject::Create("trail");
  s.trail = tgo->AddComponent<TrailRenderer>();
  // Points must outlast the run, and with emitting off the trail holds just the points added by
  // hand below.
  s.trail->time = 1e6f;
  s.trail->emitting = false;
  s.trail->startWidth = 0.2f;
  s.trail->endWidth = 0.05f;
  s.trail->sortingOrder = 30;
  for (int i = 0; i < kTrailPoints; ++i) {
    float t = static_cast<float>(i) / kTrailPoints;
    s.trail->AddPosition({-8 + 16 * t, 3 * std::sin(t * 12), 0});
  }
  Application::RunFrame(1.0f / 60.0f);  // rasterise once, outside the timing
  return s;
}

SDL_Color Sdl(Color c) {
  // Clamping comes first because a value outside 0 to 255 would not survive the cast to Uint8. An
  // alpha of 0.8 becomes 204.
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// The same picture with plain SDL calls: each sprite a copy (upright) or a textured quad
// (turned), each particle a tinted copy of the dot, the trail one triangle strip.
void DrawDirect(const Scene& s) {
  SDL_Renderer* r = Graphics::Renderer();
  // The camera sits at x = 0, y = 0, so the world origin falls on the middle of the 1280x720
  // target. World y points up and screen y down, hence the subtractions of y below.
  const float ppu = s.camera->PixelsPerUnit(), cx = 640, cy = 360;
  SDL_SetRenderDrawColor(r, 48, 77, 120, 255);
  SDL_RenderClear(r);
  for (SpriteRenderer* sr : s.sprites) {
    Transform* t = sr->transform();
    Vector3 p = t->Position();
    float scale = t->LocalScale().x;
    // The art has 100 pixels per unit, so at 72 pixels per unit and scale 0.5 the texture asked
    // for is 0.36 of the art's size.
    const SpriteTexture* tex = sr->sprite->TextureFor(ppu / 100 * scale);
    Vector2 size = sr->sprite->Size() * scale * ppu;
    float x = cx + p.x * ppu, y = cy - p.y * ppu;
    float angle = t->LocalEulerAngles().z;
    if (angle == 0) {
      SDL_FRect dst{x - size.x / 2, y - size.y / 2, size.x, size.y};
      SDL_RenderCopyF(r, tex->texture, nullptr, &dst);
    } else {
      float a = angle * Mathf::Deg2Rad, c = std::cos(a), sn = std::sin(a);
      float hx = size.x / 2, hy = size.y / 2;
      // Rotates in world axes, then flips y. At 90 degrees the offset (hx, 0) lands at (x, y -
      // hx), straight up on screen.
      auto corner = [&](float lx, float ly) { return SDL_FPoint{x + lx * c - ly * sn, y - (lx * sn + ly * c)}; };
      SDL_Color w{255, 255, 255, 255};
      SDL_Vertex v[4] = {{corner(-hx, -hy), w, {0, 1}}, {corner(hx, -hy), w, {1, 1}}, {corner(hx, hy), w, {1, 0}},
                         {corner(-hx, hy), w, {0, 0}}};
      static const int idx[6] = {0, 1, 2, 0, 2, 3};
      SDL_RenderGeometry(r, tex->texture, v, 4, idx, 6);
    }
  }
  // One texture serves all particles and the tint is state on it, so it is set before each copy
  // and put back to white afterwards, or later users of the dot would inherit the last particle's
  // colour.
  SDL_Texture* dot = Graphics::SoftDotTexture()->texture;
  for (ParticleSystem* ps : s.systems) {
    Vector3 o = ps->transform()->Position();
    for (const Particle& p : ps->Particles()) {
      float x = cx + (o.x + p.position.x) * ppu, y = cy - (o.y + p.position.y) * ppu, size = p.startSize * ppu;
      SDL_Color c = Sdl(p.startColor);
      SDL_SetTextureColorMod(dot, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(dot, c.a);
      SDL_FRect dst{x - size / 2, y - size / 2, size, size};
      SDL_RenderCopyF(r, dot, nullptr, &dst);
    }
  }
  SDL_SetTextureColorMod(dot, 255, 255, 255);
  SDL_SetTextureAlphaMod(dot, 255);
  std::vector<SDL_Vertex> strip;
  std::vector<int> idx;
  int n = s.trail->PositionCount();
  for (int i = 0; i < n; ++i) {
    Vector3 p = s.trail->GetPosition(i), q = s.trail->GetPosition(std::min(i + 1, n - 1));
    // The last point has no successor, so it carries on the direction of the segment before it;
    // otherwise q would equal p and give no direction.
    if (i == n - 1) q = p + (p - s.trail->GetPosition(i - 1));
    Vector2 d = Vector2(q - p).normalized(), nrm(-d.y, d.x);
    // Widens from 0.05 at the first point to 0.2 at the last, matching endWidth and startWidth.
    // The division by n - 1 needs at least two points.
    float half = 0.5f * (0.05f + 0.15f * static_cast<float>(i) / static_cast<float>(n - 1)) * ppu;
    SDL_Color c{255, 255, 255, static_cast<Uint8>(255 * i / (n - 1))};
    float x = cx + p.x * ppu, y = cy - p.y * ppu;
    strip.push_back({{x + nrm.x * half, y - nrm.y * half}, c, {0, 0}});
    strip.push_back({{x - nrm.x * half, y + nrm.y * half}, c, {0, 0}});
    if (i > 0) {
      // Each point adds two vertices, so b is the first of the previous pair. For i = 1 the
      // triangles are 0, 1, 3 and 0, 3, 2.
      int b = 2 * (i - 1);
      for (int k : {b, b + 1, b + 3, b, b + 3, b + 2}) idx.push_back(k);
    }
  }
  SDL_RenderGeometry(r, nullptr, strip.data(), static_cast<int>(strip.size()), idx.data(), static_cast<int>(idx.size()));
  SDL_RenderPresent(r);
  SDL_RenderFlush(r);
}

void BM_RenderFrame(benchmark::State& state) {
  Scene s = Build();
  SDL_Renderer* r = Graphics::Renderer();
  double engine = 0, direct = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Application::RunFrame(1.0f / 60.0f);
    // SDL may queue draw commands; flushing before the clock is read charges the engine's work to
    // the engine and not to DrawDirect.
    SDL_RenderFlush(r);
    auto t1 = Clock::now();
    DrawDirect(s);
    auto t2 = Clock::now();
    double e = std::chrono::duration<double>(t1 - t0).count(), d = std::chrono::duration<double>(t2 - t1).count();
    engine += e;
    direct += d;
    state.SetIterationTime(e);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["direct_ms"] = direct / n * 1e3;
  state.counters["ratio"] = direct > 0 ? engine / direct : 0;
  state.counters["renderers"] = Graphics::LastFrameStats().renderers;
  state.counters["draw_calls"] = Graphics::LastFrameStats().drawCalls;
  Application::ResetForTests();
}
// Manual time makes the reported time the engine's frame alone, as set by SetIterationTime; the
// direct drawing shows up only in the counters.
BENCHMARK(BM_RenderFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every SVG under assets/, rasterised from scratch at the size it takes on a 1280x720
// screen with the default camera (72 pixels per unit, 100 pixels per unit in the art).
void BM_RasteriseAllSvgs(benchmark::State& state) {
  Graphics::InitHeadless(1280, 720);
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  fs::path root = Assets::Root();
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().extension() == ".svg") paths.push_back(fs::relative(e.path(), root).string());
  size_t made = 0;
  for (auto _ : state) {
    // Empties the sprite cache so that each pass rasterises again instead of finding the last
    // pass's textures.
    Sprite::ForgetAll();
    Log::Clear();
    for (auto& p : paths)
      if (const SpriteTexture* t = Sprite::Load(p)->TextureFor(0.72f); t && t->texture) ++made;
  }
  state.counters["svgs"] = static_cast<double>(paths.size());
  state.counters["ms_per_svg"] = benchmark::Counter(static_cast<double>(state.iterations() * paths.size()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert) ;
  benchmark::DoNotOptimize(made);
  Sprite::ForgetAll();
}
BENCHMARK(BM_RasteriseAllSvgs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
