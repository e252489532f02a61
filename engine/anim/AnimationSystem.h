#pragma once
// Drives every enabled Animator and ClipPlayer once a frame, after Update, routines and
// tweens, in the order they were enabled. Install is idempotent; the first animator or
// clip player to be enabled installs it too.
namespace Engine {

class Animator;
class ClipPlayer;

struct AnimationSystem {
  static void Install();

  // Bookkeeping for the components themselves.
  static void Track(Animator* a);
  static void Track(ClipPlayer* p);
};

}  // namespace Engine
