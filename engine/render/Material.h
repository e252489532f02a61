#pragma once
// Named shader-style properties that renderers read. Renderers understand:
//   "_fade"      float, 1 = fully shown, 0 = dissolved away (sprites; a noise dissolve)
//   "_MainTex"   main texture offset and scale; "_BaseMap" names the same slot
//   "_Color"     tint multiplied into the renderer's colour
//   "_EdgeColor" glow colour of the dissolve's edge; "_EdgeWidth" its width (0..1)
// Anything else is stored and read back for game code (a laser's "_Noise", say).
// Materials are shared: Renderer::sharedMaterial is the one set on the renderer;
// Renderer::GetMaterial() gives the renderer its own copy on first use.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace Engine {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_ = 0, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
  bool operator==(const Vector4&) const = default;
};

enum class BlendMode { Alpha, Additive };

class Material {
 public:
  Material() = default;
  explicit Material(std::string name_) : name(std::move(name_)) {}
  static std::shared_ptr<Material> Create(std::string name = "Material") {
    return std::make_shared<Material>(std::move(name));
  }

  std::string name;
  // The main texture, as an asset path (lines and trails draw it along their length).
  std::string mainTexture;
  BlendMode blend = BlendMode::Alpha;

  bool HasProperty(const std::string& prop) const;
  void SetFloat(const std::string& prop, float v);
  float GetFloat(const std::string& prop, float fallback = 0) const;
  void SetInt(const std::string& prop, int v) { SetFloat(prop, static_cast<float>(v)); }
  int GetInt(const std::string& prop) const { return static_cast<int>(GetFloat(prop)); }
  void SetVector(const std::string& prop, Vector4 v);
  Vector4 GetVector(const std::string& prop, Vector4 fallback = {}) const;
  void SetColor(const std::string& prop, Color c);
  Color GetColor(const std::string& prop, Color fallback = Color::white()) const;
  // Texture slots: offset defaults to (0,0), scale to (1,1).
  void SetTextureOffset(const std::string& prop, Vector2 offset);
  Vector2 GetTextureOffset(const std::string& prop) const;
  void SetTextureScale(const std::string& prop, Vector2 scale);
  Vector2 GetTextureScale(const std::string& prop) const;

  Color MainColor() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }
  Vector2 MainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(Vector2 o) { SetTextureOffset("_MainTex", o); }
  Vector2 MainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(Vector2 s) { SetTextureScale("_MainTex", s); }
  // 1 unless "_fade" was set.
  float Fade() const { return GetFloat("_fade", 1.0f); }

  // Bumped on every change, so renderers can tell their cached look went stale.
  uint32_t Version() const { return _version; }

 private:
  std::map<std::string, Vector4> _vectors;  // floats live in .x, colours as rgba
  std::map<std::string, Vector4> _textures;  // offset in xy, scale in zw
  uint32_t _version = 0;
};

}  // namespace Engine
