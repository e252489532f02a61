#pragma once
// `--soak`: the run watches itself while a script (the monkey's) plays. Every few
// frames it checks that every body has a finite position and speed and that every
// piece of the character is inside the room; once a second it samples the live heap.
// The first fault is logged as "soak: ..." and ends the run with exit code 3; a heap
// that keeps growing after the warm-up ends it with exit code 4 on the last frame. The
// last frame also logs one "soak: ..." line of figures.
namespace Thumperoo::Soak {

void Install();

}  // namespace Thumperoo::Soak
