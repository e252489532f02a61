#pragma once
// The forced-update screen: a full-screen card above everything, with its update
// button, decided by CheckForceUpdate once remote config is active.
namespace Thumperoo {

class CheckForceUpdate;

struct ForceUpdateScreen {
  // Above the ad cards: a demanded update blocks everything.
  static constexpr int SORTING_ORDER = 300;
  static CheckForceUpdate* Build();
};

}  // namespace Thumperoo
