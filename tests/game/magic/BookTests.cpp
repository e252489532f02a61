// The book of dark arts through the real scene and bar: it comes in, frightens the
// character and darkens the room; its pages turn under the finger; a symbol traced point
// to point casts its spell, once; dragging is off while the book is out; deselecting it
// mid-spell lets the character go whole.
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/magic/BookOfTheDarkArt.h"
#include "game/items/magic/DarkSpell.h"
#include "game/items/magic/DrawPatternController.h"
#include "game/items/magic/PageCurlBook.h"
#include "game/magic/MagicFixture.h"

using namespace Engine;
using namespace Thumperoo;

namespace {

// A walk over every line of the symbol once (the symbols have one), as point indices.
std::vector<int> LinePath(DrawPatternController* s) {
  const int n = static_cast<int>(s->_pointControllers.size());
  // Each line is kept as (smaller index, larger index), so a connection listed at both of its ends
  // is stored once.
  std::set<std::pair<int, int>> lines;
  auto index = [s](const PointController* p) {
    for (size_t i = 0; i < s->_pointControllers.size(); ++i)
      if (s->_pointControllers[i].Get() == p) return static_cast<int>(i);
    return -1;
  };
  for (int i = 0; i < n; ++i)
    for (auto& c : s->_pointControllers[static_cast<size_t>(i)]->_connectPoints)
      lines.insert({std::min(i, index(c.Get())), std::max(i, index(c.Get()))});
  std::vector<int> path;
  std::set<std::pair<int, int>> used;
  std::function<bool(int)> walk = [&](int at) {
    path.push_back(at);
    if (used.size() == lines.size()) return true;
    for (auto& l : lines) {
      if (used.count(l) || (l.first != at && l.second != at)) continue;
      used.insert(l);
      if (walk(l.first == at ? l.second : l.first)) return true;
      used.erase(l);
    }
    path.pop_back();
    return false;
  };
  for (int start = 0; start < n; ++start) {
    path.clear();
    used.clear();
    if (walk(start)) return path;
  }
  return {};
}

// The straight way from a to b touches no other point of the symbol.
bool Clear(DrawPatternController* s, int a, int b) {
  Vector2 pa(s->_pointControllers[static_cast<size_t>(a)]->transform()->Position());
  Vector2 pb(s->_pointControllers[static_cast<size_t>(b)]->transform()->Position());
  for (size_t i = 0; i < s->_pointControllers.size(); ++i) {
    if (static_cast<int>(i) == a || static_cast<int>(i) == b) continue;
    Vector2 p(s->_pointControllers[i]->transform()->Position());
    Vector2 d = pb - pa;
    // Finds the place on the segment nearest to p, as a fraction from 0 at a to 1 at b; the tiny
    // minimum avoids dividing by zero when both points coincide. With a at (0,0), b at (4,0) and p
    // at (1,0.3), t is 4/16 = 0.25, the nearest place is (1,0) and the distance 0.3, under 0.45,
    // so the way is not clear.
    float t = Mathf::Clamp01(Vector2::Dot(p - pa, d) / std::max(1e-6f, Vector2::Dot(d, d)));
    if ((pa + d * t - p).magnitude() < 0.45f) return false;
  }
  return true;
}

bool Joined(DrawPatternController* s, int a, int b) {
  return s->_pointControllers[static_cast<size_t>(a)]->ConnectsTo(s->_pointControllers[static_cast<size_t>(b)].Get());
}

}  // namespace

class BookTest : public MagicGameTest {
 protected:
  BookOfTheDarkArtHandler* Handler() {
    for (auto& h : registry()->stuffs)
      if (auto* b = dynamic_cast<BookOfTheDarkArtHandler*>(h.Get())) return b;
    return nullptr;
  }
  // Null whenever no book is out, as after a death or another choice. The tests rely on that to
  // see that it was put away, and Pages() and Symbol() pass the null on.
  BookOfTheDarkArt* Book() {
    BookOfTheDarkArtHandler* h = Handler();
    return h ? h->_book.Get() : nullptr;
  }
  PageCurlBook* Pages() { return Book() ? Book()->_book.Get() : nullptr; }
  // Also null while the book is out but the open spread has no symbol, as on the first one.
  DrawPatternController* Symbol() { return Book() ? Book()->_currentPattern.Get() : nullptr; }
  DarkSpell* Spell() { return plonko()->GetComponent<DarkSpell>(); }

  // Leaves the book open on its first spread. An ASSERT that fails in here ends only this helper,
  // not the test that called it.
  void OpenAndRead() {
    BootAndSelect("book");
    ASSERT_NE(Book(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Book()->Reading(); }, 10)) << "the room goes dark and the book is read";
    // Lets the darkness finish lifting to its dim level, which takes about a second after reading
    // begins.
    Seconds(1.2f);
  }
  Vector3 Grip() { return Book()->_rightHotSpot->transform()->Position(); }
  // Pulls the right-hand page `fraction` of the way over (from its corner) and lets go.
  void PullPage(float fraction) {
    PageCurlBook* view = Pages();
    const Vector3 from = Grip();
    // Twice the leaf length, scaled to world units, is the width of the open spread. With a leaf
    // of 2 at scale 1 the span is 4, and a fraction of 0.8 drags the corner 3.2 to the left.
    const float span = 2 * view->leafLength * view->transform()->LossyScale().x;
    Slide({from, from + Vector3{-span * fraction, 0.15f, 0}}, 24, 0.1f);
  }
  // Turns to the next spread and waits until its symbol can be traced.
  void NextSpread() {
    // Read before the pull, since the wait below compares against it. A spread is two pages, so
    // one turn adds 2.
    const int page = Pages()->currentPage;
    PullPage(0.8f);
    ASSERT_TRUE(RunUntil([this, page] { return Pages()->currentPage == page + 2; }, 2)) << "the page turns";
    ASSERT_TRUE(RunUntil([this] { return Symbol() && Symbol()->_pointControllers[0]->EnableInteract.Value(); }, 2))
        << "its symbol fades in and can be traced";
  }
  // Needs a symbol on the open spread: Symbol() is used without a check.
  Vector3 PointAt(int i) { return Symbol()->_pointControllers[static_cast<size_t>(i)]->transform()->Position(); }
  void Trace(const std::vector<int>& points) {
    std::vector<Vector3> at;
    for (int i : points) at.push_back(PointAt(i));
    Slide(at, 10, 0.08f);
  }
  // Traces the whole symbol; the spell it casts is under way.
  void Cast() {
    // LinePath gives an empty list when no single walk covers all lines; tracing that would do
    // nothing, so it is ruled out first.
    std::vector<int> path = LinePath(Symbol());
    ASSERT_FALSE(path.empty());
    Trace(path);
    ASSERT_TRUE(Book()->Casting()) << "the traced symbol casts";
  }
};

TEST_F(BookTest, TheBookAndTheDollStandOnTheStuffTabInTheirPlaces) {
  const ItemTable& table = ItemTable::Build();
  struct Place {
    const char* id;
    int place;
    const char* handler;
  };
  for (const Place& p : {Place{"voodoo_doll", 2, "VodooDollHandler"}, Place{"book", 3, "BookOfTheDarkArtHandler"}}) {
    const ItemRow* row = table.Find(p.id);
    ASSERT_NE(row, nullptr) << p.id;
    EXPECT_EQ(row->tab, "stuff") << p.id;
    EXPECT_EQ(row->place, p.place) << p.id;
    EXPECT_EQ(row->handler, p.handler) << p.id;
  }
  Boot(StuffCatalog::Items());
  EXPECT_NE(button("voodoo_doll"), nullptr);
  EXPECT_NE(button("book"), nullptr);
}

TEST_F(BookTest, TheBookComesInFrightensAndLiftsTheCharacterAndTheRoomGoesDark) {
  // Cleared before the boot, so that the counts of sounds below cover the book's whole entrance.
  Audio::ClearRecorded();
  BootAndSelect("book");
  BookOfTheDarkArt* book = Book();
  ASSERT_NE(book, nullptr);
  PlonkoController* p = plonko();
  EXPECT_FALSE(p->Dragger()->IsActiveAndEnabled()) << "no dragging while the book is out";
  EXPECT_LT((p->transform()->Position() - Handler()->_spawnPos).magnitude(), 0.01f) << "the character goes to the book";
  EXPECT_FALSE(book->_canvasDarkEffect->ActiveSelf()) << "no darkness before the book has settled";

  ASSERT_TRUE(RunUntil([p] { return p->Torso()->RgBody2D()->BodyType() == RigidbodyType2D::Static; }, 5))
      << "two seconds after the book settles the character is frozen";
  EXPECT_LT((book->transform()->Position() - Handler()->_playPos).magnitude(), 0.01f) << "the book has settled";
  // The hold is counted on each piece and not just on the torso, since a finger may land on any of
  // them.
  for (auto& part : p->Parts()) EXPECT_EQ(part->Catched(), 1) << "no finger can grab a frozen piece";
  EXPECT_TRUE(Spell()->IsPlaying(DarkSpell::SCARY)) << "frightened";
  EXPECT_EQ(Heard("book_plonko_fly"), 1);

  ASSERT_TRUE(RunUntil([book] { return book->Reading(); }, 3));
  EXPECT_LT((p->transform()->Position() - book->_hangPlonkoPlace).magnitude(), 0.01f) << "lifted to hang before the book";
  EXPECT_TRUE(book->_canvasDarkEffect->ActiveSelf());
  EXPECT_GT(book->_imgDark->color.a, 0.9f) << "the darkness falls all at once";
  // The dark image starts near full alpha and has come down to 0.4 by now, so the two checks on
  // either side of this wait see both ends of the fade.
  Seconds(1.1f);
  EXPECT_NEAR(book->_imgDark->color.a, 0.4f, 0.01f) << "then lifts to a dimness";
  EXPECT_TRUE(book->_audioBG->IsPlaying()) << "the dark music plays";
  EXPECT_EQ(Heard("book_appear"), 1);
}

TEST_F(BookTest, TheSpreadsEachShowASymbolAndTheLastHasNoPageToTurn) {
  OpenAndRead();
  EXPECT_EQ(Symbol(), nullptr) << "the first spread has none";
  Audio::ClearRecorded();
  std::set<int> spells;
  std::vector<DrawPatternController*> shown;
  // Three turns take the page from 0 through 2 and 4 to 6, the last spread.
  for (int spread = 1; spread <= 3; ++spread) {
    NextSpread();
    ASSERT_NE(Symbol(), nullptr);
    EXPECT_TRUE(Symbol()->gameObject()->ActiveSelf());
    spells.insert(Symbol()->_patternIndex);
    // Kept in the order shown: shown[2] belongs to the last spread and shown[1] to the one before
    // it, which the turns back below depend on.
    shown.push_back(Symbol());
  }
  EXPECT_EQ(spells, (std::set<int>{1, 2, 3})) << "three symbols, one for each spell";
  EXPECT_EQ(Heard("book_symbol_show"), 3) << "each turn shows the next symbol only, not the last one again";
  EXPECT_EQ(Heard("book_flip_end"), 3);
  EXPECT_EQ(Pages()->currentPage, 6);
  EXPECT_FALSE(Book()->_rightHotSpot->ActiveSelf()) << "no page follows the last spread";
  ASSERT_TRUE(Pages()->leftGrip->ActiveSelf()) << "but the pages can be turned back";
  // Taken while the pages lie still and used for both drags, since the page let fall back returns
  // the grip to the same place.
  const Vector3 left = Pages()->leftGrip->transform()->Position();
  const float span = 2 * Pages()->leafLength * Pages()->transform()->LossyScale().x;
  {
    SCOPED_TRACE("a left page let fall back");
    // A quarter of the span is too short a pull to turn the page, so it falls back and the page
    // number stays 6; the 0.8 further down carries it over to 4.
    Slide({left, left + Vector3{span * 0.25f, 0.15f, 0}}, 24, 0.1f);
    ASSERT_TRUE(RunUntil([this] { return !Pages()->Turning(); }, 2));
    EXPECT_EQ(Pages()->currentPage, 6);
    EXPECT_TRUE(shown[2]->gameObject()->ActiveSelf()) << "its spread's symbol comes back";
  }
  {
    SCOPED_TRACE("a page turned back");
    Slide({left, left + Vector3{span * 0.8f, 0.15f, 0}}, 24, 0.1f);
    ASSERT_TRUE(RunUntil([this] { return Pages()->currentPage == 4 && !Pages()->Turning(); }, 2));
    EXPECT_EQ(Symbol(), shown[1]) << "the spread before shows its own symbol again";
    EXPECT_FALSE(shown[2]->gameObject()->ActiveSelf());
    EXPECT_TRUE(Book()->_rightHotSpot->ActiveSelf());
  }
}

TEST_F(BookTest, TracingASymbolDrawsItsLinesOnlyFromPointToJoinedPoint) {
  OpenAndRead();
  NextSpread();
  DrawPatternController* s = Symbol();
  ASSERT_NE(s, nullptr);
  const int n = static_cast<int>(s->_pointControllers.size());
  // Two points not joined with a clear way between them, and a third joined to the first.
  int a = -1, b = -1, c = -1;
  // The test on a in all three loops ends the whole search at the first match. The way from b to c
  // must be clear too, because a later trace starts on b and must not brush another point before
  // it reaches c.
  for (int i = 0; i < n && a < 0; ++i)
    for (int j = 0; j < n && a < 0; ++j)
      for (int k = 0; k < n && a < 0; ++k)
        if (i != j && k != i && k != j && !Joined(s, i, j) && Joined(s, i, k) && Clear(s, i, j) && Clear(s, j, k))
          a = i, b = j, c = k;
  ASSERT_GE(a, 0) << "the symbol has points that are not joined";

  {
    SCOPED_TRACE("out of order: across a point not joined to the start");
    Trace({a, b});
    EXPECT_EQ(s->DrawnLines(), 0) << "nothing is drawn between points that are not joined";
    EXPECT_EQ(s->_lastPoint.Get(), s->_pointControllers[static_cast<size_t>(a)].Get()) << "the start stays";
    // The finger came up on the point it crossed to; it goes on from there.
    Trace({b, c});
    EXPECT_EQ(s->DrawnLines(), 1) << "the trace goes on from its start: lifting the finger does not break it";
    EXPECT_EQ(s->_lines[0]->PositionCount(), 2) << "a glowing line from point to point";
    EXPECT_FALSE(s->IsPatternDone.Value());
  }
  {
    SCOPED_TRACE("a page let fall back shows the symbol again, empty");
    const Vector3 from = Grip();
    float t = Now() + 0.02f;
    // Started and not played to its end, because the checks that follow have to look at the symbol
    // while the page is still in the air.
    Start(SlideScript({from, from + Vector3{-1.2f, 0.15f, 0}}, t, 24, 0.1f));
    ASSERT_TRUE(RunUntil([this] { return Pages()->Turning(); }, 1));
    EXPECT_FALSE(s->gameObject()->ActiveSelf()) << "grabbing the page hides the symbol";
    ASSERT_TRUE(RunUntil([this, s] { return s->gameObject()->ActiveSelf() && !Pages()->Turning(); }, 2));
    EXPECT_EQ(Pages()->currentPage, 2) << "the page fell back";
    EXPECT_EQ(s->DrawnLines(), 0) << "its drawing is gone";
    EXPECT_EQ(s->_lines[0]->PositionCount(), 0);
    // The symbol is back but still fading in; the next trace has to wait until its points take the
    // finger again.
    ASSERT_TRUE(RunUntil([s] { return s->_pointControllers[0]->EnableInteract.Value(); }, 2));
  }
  {
    SCOPED_TRACE("a line drawn twice counts once");
    // Goes along the line from a to c and straight back, so the second leg has only an already
    // drawn line to follow.
    Trace({a, c, a});
    EXPECT_EQ(s->DrawnLines(), 1);
    EXPECT_EQ(s->_lines[1]->PositionCount(), 0) << "no second line is drawn";
    EXPECT_FALSE(s->IsPatternDone.Value());
    EXPECT_FALSE(Book()->Casting());
  }
  {
    SCOPED_TRACE("in order along every line: the spell, once");
    int deaths = 0;
    plonko()->OnPlonkoDie.AddListener([&deaths] { ++deaths; });
    Audio::ClearRecorded();
    Cast();
    EXPECT_EQ(s->DrawnLines(), s->_completedLineNum);
    EXPECT_TRUE(s->IsPatternDone.Value());
    // The clip name ends in the symbol's index: symbol 2 must play Anim_Spell_02.
    const std::string clip = "Anim_Spell_0" + std::to_string(s->_patternIndex);
    EXPECT_TRUE(Spell()->IsPlaying(clip)) << "the symbol's own spell";
    EXPECT_EQ(Heard("book_magic_active"), 1);
    EXPECT_TRUE(Book()->_fireFX->IsPlaying());
    // Tracing it all again casts nothing more.
    Trace(LinePath(s));
    EXPECT_TRUE(Spell()->IsPlaying(clip));
    EXPECT_EQ(Heard("book_magic_active"), 1);
    ASSERT_TRUE(RunUntil([] { return plonko()->IsDead(); }, 6)) << "the spell kills";
    EXPECT_EQ(Heard("book_magic_disappear"), 1) << "a second after the spell";
    // Runs on past the death, so that a second death event would be caught by the count.
    Seconds(1);
    EXPECT_EQ(deaths, 1);
  }
}

TEST_F(BookTest, DraggingIsOffWhileTheBookIsOutAndTheRevivalGivesItBack) {
  OpenAndRead();
  NextSpread();
  const Vector3 before = Handler()->_spawnPos;  // where the book put the character
  Cast();
  ASSERT_TRUE(RunUntil([] { return plonko()->IsDead(); }, 6));
  PlonkoController* p = plonko();
  EXPECT_FALSE(p->Dragger()->IsActiveAndEnabled()) << "the book's death leaves dragging off";
  EXPECT_EQ(Book(), nullptr) << "the death put the book away";
  Select("candy");
  EXPECT_FALSE(p->Dragger()->IsActiveAndEnabled()) << "choosing while dead changes nothing yet";
  // The revive button belongs to the death canvas, so the tap waits until that canvas is shown.
  ASSERT_TRUE(RunUntil([] { return ui()->DeathCanvasShown(); }, 2));
  TapControl(ui()->reviveButton.Get(), 0.5f);
  ExpectWholeAndFree(p, "revived");
  EXPECT_EQ(DarkSpell::Of(p)->SpellUnderWay(), false);
  (void)before;
  // The enabled flag alone would not prove that dragging works, so a finger takes hold of the
  // torso and pulls it.
  ExpectDraggable(p);
}

TEST_F(BookTest, DeselectingItMidSpellLeavesTheCharacterWholeFreeAndDraggable) {
  OpenAndRead();
  NextSpread();
  Cast();
  Seconds(0.8f);
  PlonkoController* p = plonko();
  // Remembered so that a jump back to some starting place, when the spell is cut short, would
  // show.
  const Vector3 mid = p->transform()->Position();
  // Makes sure that a spell really is running; without it the checks after the switch would pass
  // for nothing.
  ASSERT_TRUE(Spell()->SpellUnderWay());
  Select("candy");
  EXPECT_EQ(Book(), nullptr) << "the book is put away";
  EXPECT_FALSE(Spell()->SpellUnderWay()) << "and its spell with it";
  EXPECT_LT((p->transform()->Position() - mid).magnitude(), 0.01f) << "the character stays where it was";
  ExpectWholeAndFree(p, "at once");
  // Runs past the moment the spell would have killed, so a death still pending from it would show
  // in the second check.
  Seconds(3);
  ExpectWholeAndFree(p, "when the spell would have killed");
  ExpectDraggable(p);
}
