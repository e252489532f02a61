#pragma once
// What the ad layer needs of the screen, so the ads never include the screen layer: the
// screen (the item bar) implements it and tells the ad trigger it is there.
#include <string>

namespace Thumperoo {

class IAdsScreen {
 public:
  virtual ~IAdsScreen() = default;
  // A requested ad is not available: the panel that says so.
  virtual void ShowNoAdsPanel() = 0;
  // The item button tapped last, which the ad reports name.
  virtual std::string AdsReportItemId() const = 0;
};

}  // namespace Thumperoo
