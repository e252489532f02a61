#pragma once
// Finger dragging of the character's pieces. The controller reads whether a finger is
// dragging (the idle face turns cautious) and items may block dragging. Until the touch
// handling joins it, nothing drags and both flags stay as set.
#include "engine/async/MonoBehaviour.h"

namespace Thumperoo {

class DragPlonko : public Engine::MonoBehaviour {
 public:
  bool Dragging() const { return _dragging; }
  // Other holders of the torso (the tornado) count as dragging too.
  void SetDragging(bool value) { _dragging = value; }
  bool BlockDragging() const { return _blockDragging; }
  void SetBlockDragging(bool value) { _blockDragging = value; }

 protected:
  bool _dragging = false;
  bool _blockDragging = false;
};

}  // namespace Thumperoo
