#pragma once
// What the saws did in a run, for the run report's "saws" section: the hand saws held, the
// placed saws (where, whether they run, their spin), the bouncing saws (where, how fast)
// and the cuts each kind made.
namespace Thumperoo {

enum class SawKind { Hand, Placed, Bouncing };

struct SawCuts {
  int hand = 0, placed = 0, bouncing = 0;
};

class SawReport {
 public:
  static void CountCut(SawKind kind);
  static const SawCuts& Cuts();
  // Adds the "saws" section to the run report (once; later calls do nothing).
  static void AddSection();
};

}  // namespace Thumperoo
