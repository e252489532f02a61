/*
 * Builds the spell book's object tree in code, from the item row's tuning and the named points in
 * its art. BuildBook makes the root, then the cover, the page view with its leaves and grips, the
 * symbols, the veil, the effects and the sounds, and stores references to them in the
 * BookOfTheDarkArt component that runs them. Helpers handle the repeated parts, and BuildSymbol
 * turns one JSON entry into points and lines to trace. Positions taken from art are in pixels and
 * are divided by kPixelsPerUnit.
 */
#include "game/items/magic/BookTemplates.h"

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/ItemArt.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/magic/BookOfTheDarkArt.h"
#include "game/items/magic/DrawPatternController.h"
#include "game/items/magic/PageCurlBook.h"

namespace Thumperoo {

using namespace Engine;

namespace {

constexpr const char* kArt = "art/items/magic/";
// BookOfTheDarkArt::BeginReading divides the veil's picture size by the same 100, so the two must
// change together.
constexpr float kPixelsPerUnit = 100;
// Drawing order on the "Default" layer, under the character (60 and up).
constexpr int kCover = 20, kLeaf = 21, kSymbol = 22, kLine = 23, kDot = 24, kLit = 25, kSpark = 26, kTurning = 30,
              kGrip = 32;
// The darkness lies over the room's picture and its decorations, under everything else.
constexpr int kDarkOrder = 60;

// An absent row is replaced by an empty one, so the book is still built, with default values and
// no symbols. The empty row is static because a reference to it is returned.
const ItemRow& Row() {
  static const ItemRow none;
  const ItemRow* row = ItemTable::Build().Find(BookTemplates::kItemId);
  return row ? *row : none;
}

std::string Art(const std::string& file) { return std::string(kArt) + file; }

// A path from the row is used as it stands, while the fallback gets the sounds folder in front:
// "magic/book_appear.ogg" becomes "sounds/magic/book_appear.ogg".
std::shared_ptr<AudioClip> Sound(const ItemRow& row, const char* key, const char* fallback) {
  std::string path = row.Sound(key);
  return AudioClip::Load(path.empty() ? std::string("sounds/") + fallback : path);
}

// Takes the first two numbers of an array as x and y. The key is checked before the lookup because
// indexing a constant JSON object needs the key to exist. A value of the wrong shape is logged and
// replaced by the fallback.
Vector3 PointOf(const ItemRow& row, const char* key, Vector3 fallback) {
  const auto& t = row.tuning;
  if (!t.contains(key)) return fallback;
  const auto& v = t[key];
  if (!v.is_array() || v.size() < 2 || !v[0].is_number() || !v[1].is_number()) {
    Debug::LogError("item ", row.id, ": \"", key, "\" is not a point [x, y]; the default is used");
    return fallback;
  }
  return {v[0].get<float>(), v[1].get<float>(), 0};
}

// The pivot is the spot of the picture that sits on the object's position. It is the centre by
// default; the leaves pass an edge instead, so that they meet at the spine.
SpriteRenderer* SpriteOn(GameObject* g, const std::string& path, int order, Vector2 pivot = {0.5f, 0.5f}) {
  auto* sr = g->AddComponent<SpriteRenderer>(Sprite::Load(path, pivot, kPixelsPerUnit));
  sr->sortingOrder = order;
  return sr;
}

// The position is local, so a scaled parent scales it too. A lower z lies nearer the viewer.
GameObject* Child(const std::string& name, Transform* parent, Vector2 at = {}, float z = 0) {
  auto* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition({at.x, at.y, z});
  return g;
}

// A spark burst where a point of a symbol lights.
ParticleSystem* PointSparks(Transform* parent) {
  auto* g = Child("Sparks", parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/spark.svg");
  ps->sortingOrder = kSpark;
  ps->main.duration = 0.3f;
  ps->main.loop = false;
  // Stays silent until played by its point, which holds it as _fxPoint.
  ps->main.playOnAwake = false;
  ps->main.startLifetime = MinMaxFloat(0.3f, 0.6f);
  ps->main.startSpeed = MinMaxFloat(0.6f, 1.6f);
  ps->main.startSize = MinMaxFloat(0.12f, 0.24f);
  ps->main.startColor = MinMaxColor::OneOf({Color::FromHex("#ffd6f4"), Color::FromHex("#c9b6ff"), Color::white()});
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 40;
  // No steady stream: the sparks come from the single burst below.
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(0, 10, 14)};
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 0.08f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient::Fade(Color::white(), 1, 0);
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve::Linear(1, 0.2f);
  ps->sharedMaterial = Material::Create("BookSparks");
  ps->sharedMaterial->blend = BlendMode::Additive;
  return ps;
}

// One symbol on the left page, with the picture of its spell on the right one.
DrawPatternController* BuildSymbol(const nlohmann::ordered_json& def, Transform* parent, Vector2 at, Vector2 facing,
                                   const ItemRow& row, int index) {
  // The entry must be a JSON object, and the keys read here must hold the right types, since
  // value() throws otherwise; its defaults cover missing keys alone. The scale must not be 0,
  // because it is divided by below.
  const std::string art = def.value("art", std::string("items/magic/symbol_star.svg"));
  const float scale = def.value("scale", 0.85f);
  auto* g = Child("Symbol " + std::to_string(index + 1), parent, at);
  g->transform()->SetLocalScale({scale, scale, 1});
  auto* symbol = g->AddComponent<DrawPatternController>();
  // Without a number of its own, the first entry casts spell 1, the second spell 2 and so on. The
  // book reads this number, not the place in the list, when a symbol is completed.
  symbol->_patternIndex = def.value("spell", index + 1);
  symbol->_spritePattern = SpriteOn(g, "art/" + art, kSymbol);
  symbol->_drawClip = Sound(row, "draw", "magic/book_draw_line.ogg");
  symbol->_symbolShowClip = Sound(row, "show", "magic/book_symbol_show.ogg");
  // The picture is a child of the scaled symbol, so its offset is divided by the scale. With pages
  // at x -0.88 and 0.88 and a scale of 0.85, the distance of 1.80 becomes about 2.12 in local
  // units. A missing or non-text entry leaves the right page without a picture.
  if (def.contains("picture") && def["picture"].is_string()) {
    // Under the runes of the facing page.
    auto* picture = Child("Spell Picture", g->transform(), (facing + Vector2{0.04f, -0.32f} - at) * (1 / scale));
    picture->transform()->SetLocalScale({0.85f, 0.85f, 1});
    symbol->_looks.emplace_back(SpriteOn(picture, "art/" + def["picture"].get<std::string>(), kSymbol));
  }
  // The points sit on the dots of the art, a little nearer the viewer than the page so
  // the finger finds them first.
  const ArtInfo& info = ItemArt::Of("art/" + art);
  std::vector<PointController*> points;
  static const char* const kPointNames[] = {"p0", "p1", "p2", "p3", "p4"};
  for (int i = 0; i < 5; ++i) {
    const std::string name = kPointNames[i];
    // Points must be named without gaps from p0 on: with p0, p1 and p3 in the art, two are built.
    // At most five are read.
    if (!info.HasPoint(name)) break;
    Vector2 px = info.Point(name);
    // A dot 50 pixels right of the art's origin lands at 0.5 in local units, and the symbol's
    // scale then applies to it like to the art.
    auto* p = Child("Point " + std::to_string(i), g->transform(), px * (1 / kPixelsPerUnit), -0.3f);
    symbol->_looks.emplace_back(SpriteOn(p, Art("magic_point.svg"), kDot));
    // The lit look on an object of its own over the dot.
    auto* glow = SpriteOn(Child("Lit", p->transform()), Art("magic_point_lit.svg"), kLit);
    // Starts hidden; this is the renderer the point controller is given, not the plain dot under
    // it.
    glow->SetEnabled(false);
    auto* c = p->AddComponent<CircleCollider2D>();
    c->SetRadius(0.3f);
    c->SetIsTrigger(true);
    auto* point = p->AddComponent<PointController>();
    point->_spriteRenderer = glow;
    point->_fxPoint = PointSparks(p->transform());
    points.push_back(point);
    // Both lists keep the same order, so the numbers under "main" and "lines" in the row are
    // indexes into them.
    symbol->_pointControllers.emplace_back(point);
  }
  std::vector<int> mains;
  if (def.contains("main") && def["main"].is_array())
    for (const auto& m : def["main"])
      if (m.is_number_integer()) mains.push_back(m.get<int>());
  // With no usable "main" list all points are main points. Otherwise the listed ones are, and a
  // number with no matching point has no effect.
  for (size_t i = 0; i < points.size(); ++i)
    points[i]->_isMainPoint = mains.empty() || std::find(mains.begin(), mains.end(), static_cast<int>(i)) != mains.end();
  int lines = 0;
  if (def.contains("lines") && def["lines"].is_array())
    for (const auto& pair : def["lines"]) {
      // A faulty pair is logged and skipped, and the rest of the symbol is still built.
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer()) {
        Debug::LogError("item ", row.id, ": a line of symbol ", index + 1, " is not a pair of point numbers");
        continue;
      }
      const int a = pair[0].get<int>(), b = pair[1].get<int>();
      // With five points the valid numbers are 0 to 4, so [4, 5] is refused, and so is [2, 2],
      // which would join a point to itself.
      if (a < 0 || b < 0 || a >= static_cast<int>(points.size()) || b >= static_cast<int>(points.size()) || a == b) {
        Debug::LogError("item ", row.id, ": symbol ", index + 1, " joins points it does not have (", a, ", ", b, ")");
        continue;
      }
      // Linked in both directions, so either point knows the other as a neighbour. List a pair
      // once in the row: a repeat, even reversed, is linked and counted again.
      points[static_cast<size_t>(a)]->_connectPoints.emplace_back(points[static_cast<size_t>(b)]);
      points[static_cast<size_t>(b)]->_connectPoints.emplace_back(points[static_cast<size_t>(a)]);
      ++lines;
    }
  // Counts accepted pairs alone, so a skipped entry cannot ask for a line that no two points can
  // make.
  symbol->_completedLineNum = lines;
  // One renderer is made for each line the symbol needs, so completing it never runs short.
  for (int i = 0; i < lines; ++i) {
    auto* l = Child("Line " + std::to_string(i + 1), g->transform(), {}, -0.05f);
    auto* line = l->AddComponent<LineRenderer>();
    // Line positions are local to the symbol, so they move and scale with the book.
    line->useWorldSpace = false;
    line->startWidth = line->endWidth = 0.17f;
    line->textureMode = LineTextureMode::Stretch;
    line->sortingOrder = kLine;
    line->GetMaterial().mainTexture = Art("magic_line.svg");
    // Without positions nothing is drawn until tracing adds some.
    line->SetPositionCount(0);
    symbol->_lines.emplace_back(line);
  }
  // Built hidden; the book shows a symbol when its spread is opened.
  g->SetActive(false);
  return symbol;
}

// A turning leaf has a material of its own, not the dissolving one of the resting leaves, so the
// book's fade does not reach it. It starts disabled because no page is turning yet.
PageLeafRenderer* Leaf(const std::string& name, Transform* parent, const std::string& art, int order) {
  auto* g = Child(name, parent);
  auto* leaf = g->AddComponent<PageLeafRenderer>();
  leaf->sortingOrder = order;
  leaf->sharedMaterial = Material::Create(name);
  leaf->sharedMaterial->mainTexture = art;
  leaf->SetEnabled(false);
  return leaf;
}

// Builds a corner for the finger to grab. The art is drawn for the right side and mirrored for the
// left, and the side is also stored on the grip. Its collider is a trigger, so it senses touches
// without pushing physics bodies.
GameObject* Grip(const std::string& name, Transform* parent, Vector2 at, bool right, PageCurlBook* view) {
  auto* g = Child(name, parent, at, -0.2f);
  auto* sr = SpriteOn(g, Art("book_corner.svg"), kGrip);
  sr->flipX = !right;
  auto* c = g->AddComponent<BoxCollider2D>();
  c->SetSize({0.75f, 0.75f});
  c->SetIsTrigger(true);
  auto* grip = g->AddComponent<PageGrip>();
  grip->book = view;
  grip->right = right;
  // A slow beckoning pulse on the corner.
  Tweens::Scale(g->transform(), 1.12f, 0.7f).WithEase(Ease::InOutSine).WithLoops(-1, LoopMode::PingPong);
  return g;
}

// Purple smoke where the character vanishes and turns up again.
ParticleSystem* Smoke(Transform* parent) {
  auto* g = Child("Book Smoke", parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/smoke_puff.svg");
  // Higher than the orders used for the book and for the fire, so the smoke covers them on the
  // same layer.
  ps->sortingOrder = 150;
  ps->main.duration = 0.4f;
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  ps->main.startLifetime = MinMaxFloat(0.6f, 1.0f);
  ps->main.startSpeed = MinMaxFloat(0.8f, 2.2f);
  ps->main.startSize = MinMaxFloat(0.8f, 1.4f);
  ps->main.startColor = MinMaxColor::OneOf({Color::FromHex("#7a5ad0"), Color::FromHex("#a585ff"), Color::FromHex("#4b3a7a")});
  ps->main.gravityModifier = -0.1f;
  // Puffs already in the air stay where they are when the emitter is moved, which the book does
  // before each play.
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 60;
  ps->emission.rateOverTime = 0;
  ps->emission.bursts = {ParticleBurst(0, 16, 20)};
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 0.9f;
  ps->limitVelocityOverLifetime.enabled = true;
  ps->limitVelocityOverLifetime.drag = 2.5f;
  ps->rotationOverLifetime.enabled = true;
  ps->rotationOverLifetime.angularVelocity = MinMaxFloat(-90, 90);
  ps->sizeOverLifetime.enabled = true;
  // A puff starts at half size, is full at 30 percent of its life and ends at 1.3 times: one
  // living a second is full after 0.3 seconds.
  ps->sizeOverLifetime.size = LinearCurve{{0.0f, 0.5f}, {0.3f, 1.0f}, {1.0f, 1.3f}};
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color(1, 1, 1, 0.95f)}, {0.6f, Color(1, 1, 1, 0.6f)}, {1.0f, Color(1, 1, 1, 0)}};
  return ps;
}

// The spell's fire: violet and pink flames licking up round the character, with sparks.
ParticleSystem* Fire(Transform* parent) {
  auto* g = Child("Spell Fire", parent);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->particleSprite = Sprite::Load("art/fx/circle_soft.svg");
  ps->sortingOrder = 140;
  ps->sharedMaterial = Material::Create("SpellFire");
  ps->sharedMaterial->blend = BlendMode::Additive;
  ps->main.duration = 2.4f;
  ps->main.loop = false;
  ps->main.playOnAwake = false;
  ps->main.startLifetime = MinMaxFloat(0.5f, 0.9f);
  ps->main.startSpeed = MinMaxFloat(1.2f, 2.6f);
  ps->main.startSize = MinMaxFloat(0.35f, 0.7f);
  ps->main.startColor = MinMaxColor::OneOf({Color::FromHex("#b36bff"), Color::FromHex("#ff6bd8"), Color::FromHex("#7c5cff")});
  // Negative gravity makes the flames rise.
  ps->main.gravityModifier = -0.3f;
  ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
  ps->main.maxParticles = 160;
  // Over 2.4 seconds this makes about 120 flames, and with lives of at most 0.9 seconds some 45
  // are alive at once, well under the limit of 160.
  ps->emission.rateOverTime = 50;
  ps->shape.shapeType = ParticleSystemShapeType::Circle;
  ps->shape.radius = 1.3f;
  // Keeps the flames to the outer part of the circle instead of filling its middle.
  ps->shape.radiusThickness = 0.3f;
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = LinearCurve{{0.0f, 0.6f}, {0.4f, 1.0f}, {1.0f, 0.1f}};
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color = ColorGradient{{0.0f, Color(1, 1, 1, 0)}, {0.15f, Color(1, 1, 1, 0.9f)}, {1.0f, Color(1, 1, 1, 0)}};
  auto* sparkObj = Child("Sparks", g->transform());
  auto* sparks = sparkObj->AddComponent<ParticleSystem>();
  sparks->particleSprite = Sprite::Load("art/fx/star.svg");
  sparks->sortingOrder = 141;
  // Copies duration, looping, lifetime and world space from the flames, so both stop together. The
  // lines below then replace what differs; put before the copy, they would be overwritten.
  sparks->main = ps->main;
  sparks->main.startSize = MinMaxFloat(0.15f, 0.3f);
  sparks->main.startColor = MinMaxColor::OneOf({Color::white(), Color::FromHex("#ffe9a8"), Color::FromHex("#ffc6f2")});
  sparks->main.startSpeed = MinMaxFloat(2, 4);
  // Positive, so the sparks drop while the flames climb.
  sparks->main.gravityModifier = 0.2f;
  sparks->main.maxParticles = 60;
  sparks->emission.rateOverTime = 14;
  sparks->shape = ps->shape;
  sparks->rotationOverLifetime.enabled = true;
  sparks->rotationOverLifetime.angularVelocity = MinMaxFloat(-300, 300);
  sparks->colorOverLifetime = ps->colorOverLifetime;
  return ps;
}

// Makes a complete new book on each call. Missing tuning falls back to the defaults given here,
// and the wiring of page events and the random order of symbols are left to the component.
GameObject* BuildBook() {
  const ItemRow& row = Row();
  auto* g = GameObject::Create("BookOfTheDarkArt");
  const float scale = row.Float("scale", 1.3f);
  // Scaled alike in x and y; the veil's sizing in BeginReading relies on that, as it divides both
  // by the x scale.
  g->transform()->SetLocalScale({scale, scale, 1});
  auto* book = g->AddComponent<BookOfTheDarkArt>();
  book->_hangPlonkoPlace = PointOf(row, "hang", {0, 1.95f, 0});
  book->darkAlpha = row.Float("darkAlpha", 0.4f);
  book->_matDissolve = Material::Create("BookDissolve");
  book->_matDissolve->SetColor("_EdgeColor", Color::FromHex("#d08cff"));

  const std::string openArt = Art("book_open.svg");
  auto* cover = Child("Cover", g->transform());
  // The cover shares this one material with both resting leaves, so a single fade value dissolves
  // them together.
  SpriteOn(cover, openArt, kCover)->sharedMaterial = book->_matDissolve;

  const ArtInfo& open = ItemArt::Of(openArt);
  auto* pages = Child("Pages", g->transform());
  auto* view = pages->AddComponent<PageCurlBook>();
  // The spine is the origin for both leaves and both grips, so a change to the art's point moves
  // them all.
  view->spine = open.Point("spine") * (1 / kPixelsPerUnit) + Vector2{0, 0.04f};
  view->leafLength = 1.8f;
  view->leafHeight = 2.12f;
  view->titleLeafArt = Art("book_leaf_title.svg");
  view->leftLeafArt = Art("book_leaf_left.svg");
  view->rightLeafArt = Art("book_leaf_right.svg");
  auto* left = Child("Left Leaf", pages->transform(), view->spine);
  // The left leaf hangs by its right edge and the right leaf by its left edge, so both meet at the
  // spine. The title art is shown first, as the book opens at page 0.
  view->leftLeaf = SpriteOn(left, view->titleLeafArt, kLeaf, {1, 0.5f});
  view->leftLeaf->sharedMaterial = book->_matDissolve;
  auto* right = Child("Right Leaf", pages->transform(), view->spine);
  view->rightLeaf = SpriteOn(right, view->rightLeafArt, kLeaf, {0, 0.5f});
  view->rightLeaf->sharedMaterial = book->_matDissolve;
  // The turning leaf has two faces: the right page's art in front and the left page's art behind,
  // which is what shows once it has turned over.
  view->turnFront = Leaf("Turning Leaf", pages->transform(), view->rightLeafArt, kTurning);
  view->turnBack = Leaf("Turning Leaf Back", pages->transform(), view->leftLeafArt, kTurning);
  // At the outer lower corners, behind the symbols' points (which the finger finds first).
  const float low = view->spine.y - view->leafHeight * 0.5f + 0.26f;
  // With a leaf 1.8 long and 2.12 high, the grips sit 1.54 to either side of the spine and 0.8
  // below it, which is 0.26 in from the edges.
  view->rightGrip = Grip("Right Grip", pages->transform(), {view->spine.x + view->leafLength - 0.26f, low}, true, view);
  view->leftGrip = Grip("Left Grip", pages->transform(), {view->spine.x - view->leafLength + 0.26f, low}, false, view);
  // Hidden at the start because there is no page to turn back to.
  view->leftGrip->SetActive(false);
  book->_book = view;
  // The same object serves as the book's hot spot, which it hides when no further page can be
  // turned.
  book->_rightHotSpot = view->rightGrip;

  // The symbols, on the left page; their spells' pictures on the right one.
  const Vector2 leftPage = open.Point("left_page", {-88, 2}) * (1 / kPixelsPerUnit);
  const Vector2 rightPage = open.Point("right_page", {88, 2}) * (1 / kPixelsPerUnit);
  // Anything but an array counts as no symbols. The result is a copy that the reference keeps
  // alive to the end of the function.
  const auto& defs = row.tuning.contains("symbols") && row.tuning["symbols"].is_array()
                         ? row.tuning["symbols"]
                         : nlohmann::ordered_json::array();
  for (size_t i = 0; i < defs.size(); ++i)
    book->_drawPatterns.emplace_back(BuildSymbol(defs[i], pages->transform(), leftPage, rightPage, row, static_cast<int>(i)));

  // The darkness, sized on the view when it comes.
  auto* dark = Child("Darkness", g->transform());
  auto* veil = SpriteOn(dark, Art("dark_veil.svg"), kDarkOrder);
  // Placed on another layer than the book, so the veil's order does not compete with the book's
  // own orders, although 60 is higher than those.
  veil->SetSortingLayerName("Background");
  // The room's lighting must not change how dark the veil looks.
  veil->receiveLight = false;
  dark->SetActive(false);
  book->_canvasDarkEffect = dark;
  book->_imgDark = veil;

  // Both effects are made as children here, but the book's Awake moves them out and its OnDestroy
  // removes them.
  book->_smokeFX = Smoke(g->transform());
  book->_fireFX = Fire(g->transform());
  book->_audioBG = g->AddComponent<AudioSource>();
  book->_appearClip = Sound(row, "appear", "magic/book_appear.ogg");
  book->_backgroundClip = Sound(row, "music", "magic/book_music_loop.ogg");
  book->_plonkoFlyClip = Sound(row, "fly", "magic/book_plonko_fly.ogg");
  book->_magicActiveClip = Sound(row, "cast", "magic/book_magic_active.ogg");
  book->_magicDisappear = Sound(row, "vanish", "magic/book_magic_disappear.ogg");
  book->_bookFlipStartClip = Sound(row, "flipStart", "magic/book_flip_start.ogg");
  book->_bookFlipEndClip = Sound(row, "flipEnd", "magic/book_flip_end.ogg");
  return g;
}

}  // namespace

const Template& BookTemplates::Book() {
  // The template is created once, on the first call, and its address stays valid. The book itself
  // is built when the template runs the function, not here.
  static const Template t{"BookOfTheDarkArt", [] { return BuildBook(); }};
  return t;
}

}  // namespace Thumperoo
