#pragma once
// The book of dark arts as the pool builds it, from its item's row (its scale, where the
// character hangs, its sounds and its symbols: each symbol's art, the spell it casts and
// the pairs of its points that are joined; the points themselves are the art's).
#include "engine/services/Pool.h"

namespace Thumperoo {

struct BookTemplates {
  static constexpr const char* kItemId = "book";
  static const Engine::Template& Book();
};

}  // namespace Thumperoo
