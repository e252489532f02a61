#pragma once
// The character's clip animations for the magic items: the fright and the three spells of
// the book of dark arts, and the voodoo doll's hurt. A component on the character's root
// object with a clip player there; the clips move the six pieces (named children of the
// root) about their rest layout. The character knows no item, so the magic family puts
// this on the character the first time it needs it (DarkSpell::Of).
//
// The spell clips end in "EndSpellAnim": a second later OnEndSpellCompleted is raised and
// a second after that the spell kills (the character is let go, then hit in the head and
// through the torso). The hurt clip freezes the pieces (static bodies) while it plays and
// ends in "EndAnim", which lets them move again.
#include <string>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/async/MonoBehaviour.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/frame/Event.h"

namespace Thumperoo {

class PlonkoController;

class DarkSpell : public Engine::MonoBehaviour {
 public:
  static constexpr const char* SCARY = "Anim_Scary";
  static constexpr const char* SPELL_01 = "Anim_Spell_01";
  static constexpr const char* SPELL_02 = "Anim_Spell_02";
  static constexpr const char* SPELL_03 = "Anim_Spell_03";
  static constexpr const char* PIN_HURT = "Anim_PinHurt_01";
  // Seconds from a spell's end to OnEndSpellCompleted, and to the death.
  static constexpr float kEndSoundAfter = 1;
  static constexpr float kDeathAfter = 2;

  Engine::Ref<Engine::ClipPlayer> anim;
  // The torso's body: the root is put where it is before the hurt clip plays.
  Engine::Ref<Engine::Rigidbody2D> body_r;
  // The pieces' bodies, frozen while the hurt clip plays.
  std::vector<Engine::Ref<Engine::Rigidbody2D>> listRigid2d;
  Event<> OnEndSpellCompleted;
  Engine::Ref<PlonkoController> _plonko;

  // The character's dark spell: the one on its root, or a new one with its clips made
  // from the character's rest layout.
  static DarkSpell* Of(PlonkoController* plonko);

  void PlayHurtAnim();
  void ResetBodyType();
  void Play_Scary();
  void Play_Spell_01();
  void Play_Spell_02();
  void Play_Spell_03();
  void PlayAnim(const std::string& name);
  // Clip events.
  void EndAnim();
  void EndSpellAnim();
  // Stops the clip player where it is and drops the end of a spell still to come (its
  // sound and the death), so a spell whose book is taken away kills nobody.
  void StopAnim();

  // A spell clip plays, or a spell's end (sound, death) is still to come.
  bool SpellUnderWay() const;
  bool IsPlaying(const std::string& name) const;
  const std::string& CurrentClip() const;

 private:
  void Setup(PlonkoController* plonko);
  Engine::Routine EndOfSpell();
  Engine::Coroutine _endOfSpell;
};

}  // namespace Thumperoo
