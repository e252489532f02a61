#pragma once
// Everything game code needs from the physics library in one include.
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Effectors.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
