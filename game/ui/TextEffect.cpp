/*
 * Draws a text as separate letter objects so that each can move by itself. Update rebuilds the
 * letters when the source's text, resolved size or colour changes, then Apply shifts each one up
 * or down from its home along a sine wave. The source component is disabled but is still read
 * every frame, so text set on it reaches the letters.
 */
#include "game/ui/TextEffect.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace Thumperoo {

using namespace Engine;

namespace {

// The text split into its UTF-8 characters.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length: 0xC3 shifted right by 5 is 6, so two bytes. A byte that fits
    // no pattern is taken alone, which keeps the loop moving.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A character cut off at the end of the text takes just the bytes that are left.
    n = std::min(n, text.size() - i);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

bool IsSpace(const std::string& ch) { return ch.size() == 1 && std::isspace(static_cast<unsigned char>(ch[0])); }

}  // namespace

float TextEffect::Offset(float waveSpeed, float wobbleStrength, float time, int j) {
  // Neighbouring letters are waveSpeed squared radians apart: at speed 2, that is 4. The result
  // stays within wobbleStrength either way.
  return wobbleStrength * std::sin(waveSpeed * (time + waveSpeed * static_cast<float>(j)));
}

Text* TextEffect::Letter(int j) const {
  return j >= 0 && j < static_cast<int>(_letters.size()) ? _letters[j].Get() : nullptr;
}

Vector2 TextEffect::LetterHome(int j) const {
  return j >= 0 && j < static_cast<int>(_home.size()) ? _home[j] : Vector2{};
}

void TextEffect::OnDestroy() {
  for (auto& l : _letters)
    if (Text* t = l.Get()) Object::Destroy(t->gameObject());
  _letters.clear();
}

void TextEffect::Rebuild(Text* source) {
  for (auto& l : _letters)
    if (Text* t = l.Get()) Object::Destroy(t->gameObject());
  _letters.clear();
  _home.clear();
  RectTransform* rt = source->rectTransform();
  Vector2 size = rt ? rt->GetRect().size() : Vector2{};
  const float fontSize = source->ResolvedFontSize(size);
  const std::vector<std::string> chars = Characters(source->text);
  const float total = Text::Measure(source->text, fontSize, source->bold).x;
  // The text's left edge, measured from the rect's centre, where the letters are anchored. For a
  // rect 200 wide and a text of 120, it is -100 for left, -20 for right and -60 for centred.
  float left = source->alignment == UiTextAlign::Left    ? -size.x * 0.5f
               : source->alignment == UiTextAlign::Right ? size.x * 0.5f - total
                                                         : -total * 0.5f;
  std::string prefix;
  for (const std::string& ch : chars) {
    // Each letter is placed by the width of the text before and after it, not by its own width, so
    // positions follow the measured whole. Spaces get no object but stay in the prefix and still
    // push later letters along.
    const float before = Text::Measure(prefix, fontSize, source->bold).x;
    prefix += ch;
    const float after = Text::Measure(prefix, fontSize, source->bold).x;
    if (IsSpace(ch)) continue;
    // A narrow letter counts as at least 0.3 of the font size: at size 20 that is 6, and its box
    // is 10.8 wide.
    const float width = std::max(after - before, fontSize * 0.3f);
    auto* g = GameObject::Create("Letter", source->transform());
    auto* lrt = g->AddComponent<RectTransform>();
    lrt->anchorMin = lrt->anchorMax = {0.5f, 0.5f};
    lrt->pivot = {0.5f, 0.5f};
    Vector2 home{left + (before + after) * 0.5f, 0};
    lrt->anchoredPosition = home;
    lrt->sizeDelta = {width * 1.8f, fontSize * 1.6f};
    auto* t = g->AddComponent<Text>();
    t->text = ch;
    t->fontSize = fontSize;
    t->bold = source->bold;
    t->color = source->color;
    t->raycastTarget = false;
    _letters.emplace_back(t);
    _home.push_back(home);
  }
  _builtText = source->text;
  _builtSize = fontSize;
  _builtColor = source->color;
  _offsets.assign(_letters.size(), 0.0f);
  // Only the component is switched off; the letters are children of its object and would vanish
  // with it.
  source->SetEnabled(false);  // the letters draw it now
}

void TextEffect::Update() {
  Text* source = textMesh.Get();
  if (!source) return;
  RectTransform* rt = source->rectTransform();
  const float size = source->ResolvedFontSize(rt ? rt->GetRect().size() : Vector2{});
  // A negative built size forces a build whatever the text.
  if (source->text != _builtText || size != _builtSize || !(source->color == _builtColor) || _builtSize < 0)
    Rebuild(source);
  Apply();
}

void TextEffect::Apply() {
  const float t = Time::time;
  for (size_t j = 0; j < _letters.size(); ++j) {
    Text* letter = _letters[j].Get();
    if (!letter) continue;
    const float d = Offset(waveSpeed, wobbleStrength, t, static_cast<int>(j));
    _offsets[j] = d;
    // Set from the home position and not from the current one, so the offsets never add up.
    if (auto* lrt = letter->rectTransform()) lrt->anchoredPosition = {_home[j].x, _home[j].y + d};
  }
}

}  // namespace Thumperoo
