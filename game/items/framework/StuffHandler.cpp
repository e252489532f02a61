/*
 * Looks up the services an item handler shares with its subclasses, takes the main camera on
 * Awake, and switches the item by enabling or disabling the component alone, not its object.
 */
#include "game/items/framework/StuffHandler.h"

#include "engine/render/Camera.h"
#include "game/audio/SimpleAudioManager.h"
#include "game/character/PlonkoController.h"
#include "game/input/TouchManager.h"

namespace Thumperoo {

using namespace Engine;

void StuffHandler::Inject(Container& c) {
  plonko = c.TryResolve<PlonkoController>();
  touchManager = c.TryResolve<TouchManager>();
  audioManager = c.TryResolve<SimpleAudioManager>();
}

void StuffHandler::Awake() { cam = Camera::Main(); }

void StuffHandler::Deactivate() { SetEnabled(false); }

void StuffHandler::Activate() { SetEnabled(true); }

}  // namespace Thumperoo
