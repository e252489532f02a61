#pragma once
// The animation library in one include.
#include "engine/anim/AnimationBindings.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
