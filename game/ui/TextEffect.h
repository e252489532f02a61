#pragma once
// Makes the letters of a text bob up and down in a travelling wave. The text element
// itself stops drawing; each visible letter is drawn by a child placed where the text
// would put it, and every frame each letter is set afresh at its place plus
//   d(j) = wobbleStrength * sin(waveSpeed * (game time + waveSpeed * j))
// for the j-th visible letter (0-based; spaces do not count), so nothing accumulates.
// A change of the text's words, size or colour is picked up on the next frame.
#include <string>
#include <vector>

#include "engine/async/MonoBehaviour.h"
#include "engine/ui/Ui.h"

namespace Thumperoo {

class TextEffect : public Engine::MonoBehaviour {
 public:
  Engine::Ref<Engine::Text> textMesh;
  float waveSpeed = 5;
  float wobbleStrength = 2;

  static float Offset(float waveSpeed, float wobbleStrength, float time, int j);
  // This frame's offsets, one per visible letter.
  const std::vector<float>& LetterOffsets() const { return _offsets; }
  int VisibleCount() const { return static_cast<int>(_letters.size()); }
  // The drawn letter j (for tests).
  Engine::Text* Letter(int j) const;
  // Where letter j sits before its offset, in its parent's units.
  Engine::Vector2 LetterHome(int j) const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Rebuild(Engine::Text* source);
  void Apply();
  std::string _builtText;
  float _builtSize = -1;
  Engine::Color _builtColor;
  std::vector<Engine::Ref<Engine::Text>> _letters;
  std::vector<Engine::Vector2> _home;
  std::vector<float> _offsets;
};

}  // namespace Thumperoo
