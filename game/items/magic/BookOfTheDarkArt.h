#pragma once
// The book of dark arts: selecting it brings an open spell book into the room and the
// character to it; two seconds after the book settles the character is frozen in fright
// and lifted to where it hangs while the book is read, and the room goes dark. The player
// turns the pages with a finger; each of the three inner spreads shows a spell symbol to
// trace, and a traced symbol casts its spell on the character, which kills it.
//
// Character dragging is off while the book is out; the revival gives it back, and so does
// choosing another item. A book taken away by anything but its handler puts the character
// back where it stood before the book came.
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/Rx.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/services/Pool.h"
#include "engine/tween/Tween.h"
#include "game/items/framework/ItemTable.h"
#include "game/items/framework/Stuff.h"
#include "game/items/framework/StuffHandler.h"

namespace Engine {
class AudioSource;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
class Material;
}  // namespace Engine

namespace Thumperoo {

class DrawPatternController;
class PageCurlBook;

class BookOfTheDarkArt : public Stuff {
 public:
  // The darkness over the room (the book and the character stay lit): its object and
  // the picture whose alpha darkens.
  Engine::Ref<Engine::GameObject> _canvasDarkEffect;
  Engine::Ref<Engine::SpriteRenderer> _imgDark;
  // Where the character's root hangs while the book is read.
  Engine::Vector3 _hangPlonkoPlace;
  // The grip for turning the right-hand page.
  Engine::Ref<Engine::GameObject> _rightHotSpot;
  Engine::Ref<PageCurlBook> _book;
  // "_fade" of the book's pictures (Handle_Float).
  std::shared_ptr<Engine::Material> _matDissolve;
  Engine::Ref<Engine::ParticleSystem> _fireFX, _smokeFX;
  // The symbols, one per inner spread; put in a new random order at every reset.
  std::vector<Engine::Ref<DrawPatternController>> _drawPatterns;
  std::shared_ptr<Engine::AudioClip> _appearClip, _backgroundClip, _plonkoFlyClip, _magicActiveClip,
      _magicDisappear, _bookFlipStartClip, _bookFlipEndClip;
  Engine::Ref<Engine::AudioSource> _audioBG;
  Engine::Ref<DrawPatternController> _currentPattern;
  Engine::Ref<SimpleAudioManager> _audioManager;
  int _lastPage = 0;
  std::optional<Engine::Vector3> _plonkoPosition;
  // Timings of the entrance: the book's move, the wait before the fright, the lift and
  // the darkness's fade; and how dark the room gets.
  float moveDuration = 1.5f, frightDelay = 2, liftDuration = 2, darkDuration = 1, darkAlpha = 0.4f;

  void Handle_OnFlip();
  void Handle_BeginDrag();
  void Handle_EndDragRight();
  void Handle_EndDragLeft();
  void Handle_Float(float value);
  void Handle_IsPatternDone(bool done);
  void ResetBook();
  void ResetPage();
  void MoveToPlayPos(Engine::Vector3 p);

  // The room is dark and the pages can be turned.
  bool Reading() const { return _reading; }
  // A traced symbol's spell is under way (until the book is reset).
  bool Casting() const { return _casting; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void BeginReading();
  void DropPatternListener();
  Engine::Sequence _entrance;
  Engine::Tween _darkFade, _dissolve;
  Engine::Subscription _patternDone;
  int _spellEndListener = 0;
  Engine::Ref<class DarkSpell> _listenedSpell;
  bool _reading = false;
  bool _casting = false;
  bool _wired = false;
};

class BookOfTheDarkArtHandler : public StuffHandler {
 public:
  Engine::Template _prefab;
  Engine::Vector3 _spawnPos, _playPos;
  Engine::Ref<BookOfTheDarkArt> _book;

  // Reads the book's template and places from the item's row.
  static void SetUp(BookOfTheDarkArtHandler& h, const ItemRow& row);

  void Activate() override;
  void Deactivate() override;

 protected:
  void Start() override;
};

}  // namespace Thumperoo
