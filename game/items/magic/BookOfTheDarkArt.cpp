/*
 * Runs the spell book from its arrival to its removal. The handler spawns it, which resets the
 * book and brings the character to it, and then starts an entrance: the book slides in, the
 * character is frightened and lifted, and reading begins. From then on the page view's events
 * choose the symbol on show, and a completed symbol casts a spell. Tweens and listeners can
 * outlive a use of the book, so callbacks check that it still exists, and OnDisable stops what is
 * under way.
 */
#include "game/items/magic/BookOfTheDarkArt.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/BodyPart.h"
#include "game/character/PlonkoController.h"
#include "game/character/PlonkoEmotion.h"
#include "game/frame/Report.h"
#include "game/items/framework/ItemRegistry.h"
#include "game/items/framework/StuffManager.h"
#include "game/items/magic/DarkSpell.h"
#include "game/items/magic/DrawPatternController.h"
#include "game/items/magic/PageCurlBook.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// A missing audio manager or clip means silence, so callers need no checks of their own.
void Play(SimpleAudioManager* audio, const std::shared_ptr<AudioClip>& clip) {
  if (audio && clip) audio->PlayerAudio(clip);
}

// Falls back from the torso to the character's root, and to the origin when there is no character.
Vector3 TorsoAt(PlonkoController* p) {
  BodyPart* torso = p ? p->Torso() : nullptr;
  return torso ? torso->transform()->Position() : (p ? p->transform()->Position() : Vector3{});
}

Vector3 Flat(Vector3 v) { return {v.x, v.y, 0}; }

}  // namespace

// ---- the book

void BookOfTheDarkArt::Awake() {
  Stuff::Awake();
  // A manager already assigned to the book wins over the one inherited from Stuff.
  if (!_audioManager) _audioManager = audioManager;
  // The smoke and the spell's fire live in the room, not on the book: a book put away
  // (the smoke of a deselection, the fire of a spell that kills) must not cut them off.
  for (ParticleSystem* fx : {_smokeFX.Get(), _fireFX.Get()})
    if (fx) fx->transform()->SetParent(nullptr);
}

// Awake took both effects out of the book's hierarchy, so destroying the book would not take them
// along.
void BookOfTheDarkArt::OnDestroy() {
  for (ParticleSystem* fx : {_smokeFX.Get(), _fireFX.Get()})
    if (fx) Object::Destroy(fx->gameObject());
}

// The order matters here. ResetBook records where the character stands, the smoke is played at the
// torso's old place, and the character is moved to the book last. Moving it earlier would make the
// recorded position and the smoke wrong.
void BookOfTheDarkArt::OnEnable() {
  Stuff::OnEnable();
  if (PageCurlBook* view = _book.Get(); view && !_wired) {
    // The page view's events, once: the view lives as long as the book.
    _wired = true;
    Ref<BookOfTheDarkArt> self = this;
    view->OnFlip.AddListener([self] {
      if (BookOfTheDarkArt* b = self.Get()) b->Handle_OnFlip();
    });
    view->OnBeginDrag.AddListener([self] {
      if (BookOfTheDarkArt* b = self.Get()) b->Handle_BeginDrag();
    });
    view->OnEndDragRight.AddListener([self] {
      if (BookOfTheDarkArt* b = self.Get()) b->Handle_EndDragRight();
    });
    view->OnEndDragLeft.AddListener([self] {
      if (BookOfTheDarkArt* b = self.Get()) b->Handle_EndDragLeft();
    });
  }
  if (StuffManager* registry = StuffManager::Instance.Get()) registry->RemoveAllStuffs(this, true);
  ResetBook();
  PlonkoController* p = plonko.Get();
  if (!p) return;
  // The listener's number is kept with the spell it was added to, because OnDisable needs both to
  // remove it. Without that, each new use of the book would add another vanishing sound.
  if (DarkSpell* spell = DarkSpell::Of(p)) {
    _listenedSpell = spell;
    Ref<BookOfTheDarkArt> self = this;
    _spellEndListener = spell->OnEndSpellCompleted.AddListener([self] {
      if (BookOfTheDarkArt* b = self.Get(); b && b->IsActiveAndEnabled()) Play(b->_audioManager.Get(), b->_magicDisappear);
    });
  }
  p->StopDragging();
  if (ParticleSystem* smoke = _smokeFX.Get()) {
    smoke->transform()->SetPosition(Flat(TorsoAt(p)));
    smoke->Play();
  }
  p->transform()->SetPosition(Flat(transform()->Position()));
}

// Undoes whatever stage the book had reached. The tweens are killed before the values they drive
// are set, so none can write over them afterwards.
void BookOfTheDarkArt::OnDisable() {
  Stuff::OnDisable();
  _entrance.Kill();
  _darkFade.Kill();
  _dissolve.Kill();
  // The dissolve may have been stopped halfway; this leaves the material whole.
  Handle_Float(1);
  if (GameObject* dark = _canvasDarkEffect.Get()) dark->SetActive(false);
  DropPatternListener();
  if (AudioSource* bg = _audioBG.Get()) bg->Stop();
  _reading = false;
  if (PageCurlBook* view = _book.Get()) view->interactable = false;
  // The listener is removed while the reference to the spell is still held; the reset below drops
  // it.
  if (DarkSpell* spell = _listenedSpell.Get()) {
    spell->StopAnim();
    spell->OnEndSpellCompleted.RemoveListener(_spellEndListener);
  }
  _listenedSpell.Reset();
  // Uses the position ResetBook last recorded; it is empty if no character was there at any reset.
  if (_plonkoPosition)
    if (PlonkoController* p = plonko.Get()) p->transform()->SetPosition(*_plonkoPosition);
}

// Starts the entrance as one sequence. With the default timings the book moves for 1.5 seconds,
// waits 2, frightens the character, lifts it for 2 and begins reading at 5.5 seconds. Call it
// after the book is enabled, because ResetBook kills the entrance and the tweens on both
// transforms.
void BookOfTheDarkArt::MoveToPlayPos(Vector3 at) {
  Play(_audioManager.Get(), _appearClip);
  _entrance.Kill();
  Ref<BookOfTheDarkArt> self = this;
  PlonkoController* p = plonko.Get();
  Transform* root = p ? p->transform() : nullptr;
  // The book takes shape as it comes.
  Handle_Float(0);
  // Runs from the 0 just set up to 1 in the same time as the move, so the book is whole when it
  // arrives.
  _dissolve.Kill();
  _dissolve = Tweens::Value<float>([self] { return self && self->_matDissolve ? self->_matDissolve->Fade() : 1.0f; },
                                   [self](float v) {
                                     if (BookOfTheDarkArt* b = self.Get()) b->Handle_Float(v);
                                   },
                                   1.0f, moveDuration, this);
  Sequence s = Tweens::NewSequence().Then(Tweens::Move(transform(), at, moveDuration)).Wait(frightDelay);
  s.ThenCall([self] {
    BookOfTheDarkArt* b = self.Get();
    // The book may have been put away or the character lost during the wait; then the fright is
    // skipped.
    PlonkoController* c = b && b->IsActiveAndEnabled() ? b->plonko.Get() : nullptr;
    if (!c) return;
    c->StopMoving();
    if (PlonkoEmotionController* e = c->Emotion()) e->PlaySadEmotion();
    if (DarkSpell* spell = DarkSpell::Of(c)) spell->Play_Scary();
    Play(b->_audioManager.Get(), b->_plonkoFlyClip);
  });
  // Without a character the lift is left out, and reading follows the fright step at once.
  if (root) s.Then(Tweens::Move(root, _hangPlonkoPlace, liftDuration));
  s.ThenCall([self] {
    if (BookOfTheDarkArt* b = self.Get(); b && b->IsActiveAndEnabled()) b->BeginReading();
  });
  // Kept so that OnDisable and ResetBook can stop the whole chain with one Kill.
  _entrance = s;
}

// Last step of the entrance. Pages can be grabbed as soon as the fade starts, while the music
// waits for the fade to end.
void BookOfTheDarkArt::BeginReading() {
  if (GameObject* dark = _canvasDarkEffect.Get()) {
    // Over the whole view, wherever the book lies.
    SpriteRenderer* veil = _imgDark.Get();
    Camera* cam = Camera::Main();
    if (cam && veil && veil->sprite && Screen::height > 0) {
      // Full view height plus a tenth as margin: an orthographic size of 5 gives 11 units, and a
      // 16:9 screen then makes the width about 19.6.
      const float h = 2 * cam->orthographicSize * 1.1f;
      const float w = h * static_cast<float>(Screen::width) / static_cast<float>(Screen::height);
      const Vector2 art = veil->sprite->SourceSize() * (1.0f / 100);
      const Vector3 c = cam->transform()->Position();
      // The veil is a child of the book, so the book's scale is divided out. A view height of 11
      // over a picture 2 units high and a book scale of 1.3 needs a local scale of about 4.23. The
      // lower limit prevents a division by zero.
      const float parent = std::max(1e-4f, transform()->LocalScale().x);
      dark->transform()->SetPosition({c.x, c.y, 0});
      if (art.x > 0 && art.y > 0) dark->transform()->SetLocalScale({w / art.x / parent, h / art.y / parent, 1});
    }
    dark->SetActive(true);
  }
  SpriteRenderer* img = _imgDark.Get();
  // The veil starts opaque and eases down to darkAlpha, 0.4 by default, rather than rising from
  // clear.
  if (img) img->color = img->color.WithAlpha(1);
  Ref<BookOfTheDarkArt> self = this;
  Ref<SpriteRenderer> r = img;
  _darkFade.Kill();
  _darkFade = Tweens::Alpha([r] { return r ? r->color : Color::black(); },
                            [r](Color c) {
                              if (SpriteRenderer* s = r.Get()) s->color = c;
                            },
                            darkAlpha, darkDuration, img)
                  .OnComplete([self] {
                    BookOfTheDarkArt* b = self.Get();
                    if (!b || !b->IsActiveAndEnabled()) return;
                    if (AudioSource* bg = b->_audioBG.Get()) {
                      bg->clip = b->_backgroundClip;
                      bg->loop = true;
                      if (SimpleAudioManager* a = b->_audioManager.Get()) {
                        bg->outputAudioMixerGroup = a->mixer;
                        // The music plays at 60 percent of the base volume; without an audio
                        // manager the source keeps its own volume and mixer group.
                        bg->volume = 0.6f * a->baseVolume;
                      }
                      bg->Play();
                    }
                  });
  // The pages turn once the room is dark and the character hangs before the book.
  _reading = true;
  if (PageCurlBook* view = _book.Get()) view->interactable = true;
}

// Brings the book back to its closed-off starting state: first page, no symbol, no spell, no
// darkness. OnEnable uses it before an entrance and the handler when the book is put away. The
// character's position is read first, before anything below can change it.
void BookOfTheDarkArt::ResetBook() {
  PlonkoController* p = plonko.Get();
  if (p) _plonkoPosition = p->transform()->Position();
  _lastPage = 0;
  _reading = false;
  // The one place that ends a cast, so after a spell no other can be cast until the book is reset.
  _casting = false;
  if (PageCurlBook* view = _book.Get()) {
    view->ResetPage();
    view->interactable = false;
  }
  if (GameObject* dark = _canvasDarkEffect.Get()) dark->SetActive(false);
  if (SpriteRenderer* img = _imgDark.Get()) img->color = img->color.WithAlpha(1);
  _darkFade.Kill();
  if (p) p->ResetPlonkoToNormalState();
  DropPatternListener();
  // The old choice is void once the list is shuffled. The shuffle walks down from the end: with
  // three symbols, slot 2 swaps with one of slots 0 to 2, then slot 1 with slot 0 or 1.
  _currentPattern.Reset();
  // A fresh order of the symbols over the three spreads.
  for (int i = static_cast<int>(_drawPatterns.size()) - 1; i > 0; --i)
    std::swap(_drawPatterns[static_cast<size_t>(i)], _drawPatterns[static_cast<size_t>(Random::Range(0, i + 1))]);
  for (auto& ref : _drawPatterns)
    if (DrawPatternController* d = ref.Get()) {
      d->audioManager = _audioManager;
      d->Hide();
    }
  if (p)
    for (auto& part : p->Parts())
      if (BodyPart* b = part.Get()) b->Recover();
  _entrance.Kill();
  // Stops a lift still in progress, along with other tweens on the character's root, so nothing
  // pulls it away after the reset.
  if (p) Tweens::KillTarget(p->transform());
  Tweens::KillTarget(transform());
  if (AudioSource* bg = _audioBG.Get()) bg->Stop();
  if (GameObject* hot = _rightHotSpot.Get()) hot->SetActive(true);
}

void BookOfTheDarkArt::ResetPage() {
  if (PageCurlBook* view = _book.Get()) view->ResetPage();
}

void BookOfTheDarkArt::DropPatternListener() {
  _patternDone.Dispose();
  _patternDone = {};
}

// Switches symbols after a page has turned. The old symbol is hidden and its subscription dropped
// before the next is chosen, so a symbol no longer on show cannot cast.
void BookOfTheDarkArt::Handle_OnFlip() {
  Play(_audioManager.Get(), _bookFlipEndClip);
  // Shown again on each flip, then hidden further down if the view cannot turn on from this page.
  if (GameObject* hot = _rightHotSpot.Get()) hot->SetActive(true);
  PageCurlBook* view = _book.Get();
  const int page = view ? view->currentPage : 0;
  DrawPatternController* current = _currentPattern.Get();
  if (page == 0) {
    _lastPage = 0;
    if (current) current->Hide();
    DropPatternListener();
    _currentPattern.Reset();
    return;
  }
  if (current) current->Hide();
  DropPatternListener();
  // Inner spreads have pages 2, 4 and 6, which give symbols 0, 1 and 2. Page 1 would give -1,
  // which becomes a huge unsigned number and fails the range check, leaving no symbol.
  const size_t index = static_cast<size_t>(page / 2 - 1);
  DrawPatternController* next = index < _drawPatterns.size() ? _drawPatterns[index].Get() : nullptr;
  if (view && !view->CanTurn(true))
    if (GameObject* hot = _rightHotSpot.Get()) hot->SetActive(false);
  _currentPattern = next;
  _lastPage = page;
  if (!next) return;
  next->Show();
  Ref<BookOfTheDarkArt> self = this;
  _patternDone = next->IsPatternDone.Subscribe([self](bool done) {
    if (BookOfTheDarkArt* b = self.Get()) b->Handle_IsPatternDone(done);
  });
}

// Hides the symbol but keeps it as the current one, so a page that falls back can show it again.
void BookOfTheDarkArt::Handle_BeginDrag() {
  if (DrawPatternController* current = _currentPattern.Get()) current->Hide();
  Play(_audioManager.Get(), _bookFlipStartClip);
}

void BookOfTheDarkArt::Handle_EndDragRight() {
  // A page let go past the middle turns on (and its flip shows the next spread's
  // symbol); only one falling back leaves the spread, whose symbol comes back empty.
  PageCurlBook* view = _book.Get();
  if (view && !view->FallingBack()) return;
  // Page 0 has no symbol to bring back.
  if (_lastPage != 0) {
    _lastPage = view ? view->currentPage : _lastPage;
    if (DrawPatternController* current = _currentPattern.Get()) current->Show();
  }
}

void BookOfTheDarkArt::Handle_EndDragLeft() {
  // A left page let go short of the middle falls back too: its spread's symbol comes back
  // as it does under a right page falling back.
  Handle_EndDragRight();
}

// Drives the material shared by the cover and the two resting leaves: 0 when the book starts to
// appear, 1 when it is whole.
void BookOfTheDarkArt::Handle_Float(float value) {
  if (_matDissolve) _matDissolve->SetFloat("_fade", value);
}

void BookOfTheDarkArt::Handle_IsPatternDone(bool done) {
  if (!done) return;
  // One spell at a time: a symbol traced while another spell plays casts nothing.
  if (_casting) return;
  DrawPatternController* symbol = _currentPattern.Get();
  PlonkoController* p = plonko.Get();
  DarkSpell* spell = p ? DarkSpell::Of(p) : nullptr;
  if (!symbol || !spell) return;
  // Set after the checks, so a missing symbol or spell does not block a later cast.
  _casting = true;
  // The symbol carries its spell number with it, so the shuffle does not change which spell it
  // casts. Numbers other than 2 and 3 cast the first spell.
  switch (symbol->_patternIndex) {
    case 3: spell->Play_Spell_03(); break;
    case 2: spell->Play_Spell_02(); break;
    default: spell->Play_Spell_01(); break;
  }
  Play(_audioManager.Get(), _magicActiveClip);
  if (ParticleSystem* fire = _fireFX.Get()) {
    fire->transform()->SetPosition(Flat(TorsoAt(p)));
    fire->Play();
  }
}

// ---- the handler

namespace {
// Reads a point from the item's tuning. A missing key gives the fallback silently, while a
// malformed value is logged first. Elements after the second are ignored and z is 0, so [2, 3, 9]
// gives (2, 3, 0).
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
}  // namespace

void BookOfTheDarkArtHandler::SetUp(BookOfTheDarkArtHandler& h, const ItemRow& row) {
  h._prefab = ItemRegistry::Instance().TemplateOf(row, "template");
  // With the defaults the book starts at x 6.5 and slides left to the middle at the same height.
  h._spawnPos = PointOf(row, "spawn", {6.5f, -1.4f, 0});
  h._playPos = PointOf(row, "play", {0, -1.4f, 0});
}

// Registers a report section whose function reads the state when it is called. It holds the
// handler by Ref, so a report made after the handler is gone just says the book is not out.
void BookOfTheDarkArtHandler::Start() {
  Ref<BookOfTheDarkArtHandler> self = this;
  GameReport::AddSection("book", [self]() -> nlohmann::ordered_json {
    BookOfTheDarkArtHandler* h = self.Get();
    BookOfTheDarkArt* b = h ? h->_book.Get() : nullptr;
    if (!b || !b->IsActiveAndEnabled()) return {{"out", false}};
    nlohmann::ordered_json j;
    j["out"] = true;
    PageCurlBook* view = b->_book.Get();
    j["page"] = view ? view->currentPage : 0;
    j["reading"] = b->Reading();
    j["casting"] = b->Casting();
    GameObject* dark = b->_canvasDarkEffect.Get();
    SpriteRenderer* veil = b->_imgDark.Get();
    // Reads as 0 while the veil is inactive, because its colour keeps an alpha of 1 after a reset.
    j["darkness"] = dark && dark->ActiveInHierarchy() && veil ? veil->color.a : 0.0f;
    DrawPatternController* symbol = b->_currentPattern.Get();
    j["symbol"] = symbol && symbol->IsActiveAndEnabled() ? symbol->_patternIndex : 0;
    j["lines"] = symbol ? symbol->DrawnLines() : 0;
    j["linesNeeded"] = symbol ? symbol->_completedLineNum : 0;
    PlonkoController* p = b->plonko.Get();
    DarkSpell* spell = p ? p->GetComponent<DarkSpell>() : nullptr;
    j["clip"] = spell ? spell->CurrentClip() : "";
    return j;
  });
}

void BookOfTheDarkArtHandler::Activate() {
  StuffHandler::Activate();
  Debug::Log("BookOfTheDarkArtHandler.Activate()");
  // Choosing the item again while its book is out keeps that book and its progress.
  if (BookOfTheDarkArt* out = _book.Get(); out && out->IsActiveAndEnabled()) return;
  GameObject* g = _prefab ? Stuff::Spawn(_prefab, _spawnPos, Quaternion::identity()) : nullptr;
  BookOfTheDarkArt* book = g ? g->GetComponent<BookOfTheDarkArt>() : nullptr;
  _book = book;
  if (!book) return;
  book->Handler = this;
  // Spawned at its starting place first; the entrance then carries it to the play position.
  book->MoveToPlayPos(_playPos);
}

void BookOfTheDarkArtHandler::Deactivate() {
  StuffHandler::Deactivate();
  BookOfTheDarkArt* book = _book.Get();
  // The book may already have been removed by something else. Then just the stale reference is
  // dropped, and the character is left as it is.
  if (!book || !book->IsActiveAndEnabled()) {
    _book.Reset();
    return;
  }
  PlonkoController* p = plonko.Get();
  if (p) p->ResetPlonkoToNormalState();
  book->ResetBook();
  if (p) {
    if (ParticleSystem* smoke = book->_smokeFX.Get()) {
      smoke->transform()->SetPosition(Flat(TorsoAt(p)));
      smoke->Play();
    }
    p->transform()->SetPosition(Flat(book->transform()->Position()));
  }
  Stuff::Despawn(book->gameObject());
  _book.Reset();
  // Another item was chosen: the character is the player's to drag again. After a death
  // the revival gives dragging back.
  if (p && !p->IsDead()) p->StartDragging();
}

}  // namespace Thumperoo
