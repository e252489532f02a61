/*
 * Keeps named values in two maps, one for floats, vectors and colours and one for texture offset
 * and scale. Setters create or overwrite an entry and bump the version; getters leave the maps
 * untouched and return a fallback when the name is absent.
 */
#include "engine/render/Material.h"

namespace Engine {

namespace {
// The main texture answers to both of its common names.
const std::string& Slot(const std::string& prop) {
  // Static because the function returns a reference. In the other case the reference is to the
  // caller's own string, so it must not outlive that argument.
  static const std::string main = "_MainTex";
  return prop == "_BaseMap" ? main : prop;
}
}  // namespace

bool Material::HasProperty(const std::string& prop) const {
  // The main texture slot counts as present even before an offset or scale is stored.
  return _vectors.count(prop) || _textures.count(Slot(prop)) || prop == "_MainTex" || prop == "_BaseMap";
}

void Material::SetFloat(const std::string& prop, float v) {
  // Replaces all four components, so a float written over a colour clears its g, b and a.
  _vectors[prop] = Vector4(v, 0, 0, 0);
  ++_version;
}

float Material::GetFloat(const std::string& prop, float fallback) const {
  auto it = _vectors.find(prop);
  return it != _vectors.end() ? it->second.x : fallback;
}

void Material::SetVector(const std::string& prop, Vector4 v) {
  _vectors[prop] = v;
  ++_version;
}

Vector4 Material::GetVector(const std::string& prop, Vector4 fallback) const {
  auto it = _vectors.find(prop);
  return it != _vectors.end() ? it->second : fallback;
}

void Material::SetColor(const std::string& prop, Color c) { SetVector(prop, Vector4(c.r, c.g, c.b, c.a)); }

Color Material::GetColor(const std::string& prop, Color fallback) const {
  auto it = _vectors.find(prop);
  if (it == _vectors.end()) return fallback;
  return {it->second.x, it->second.y, it->second.z, it->second.w};
}

void Material::SetTextureOffset(const std::string& prop, Vector2 offset) {
  // A new slot starts at offset (0,0) and scale (1,1); an existing one keeps its scale.
  auto it = _textures.try_emplace(Slot(prop), Vector4(0, 0, 1, 1)).first;
  it->second.x = offset.x;
  it->second.y = offset.y;
  ++_version;
}

Vector2 Material::GetTextureOffset(const std::string& prop) const {
  auto it = _textures.find(Slot(prop));
  return it != _textures.end() ? Vector2(it->second.x, it->second.y) : Vector2();
}

void Material::SetTextureScale(const std::string& prop, Vector2 scale) {
  auto it = _textures.try_emplace(Slot(prop), Vector4(0, 0, 1, 1)).first;
  it->second.z = scale.x;
  it->second.w = scale.y;
  ++_version;
}

Vector2 Material::GetTextureScale(const std::string& prop) const {
  auto it = _textures.find(Slot(prop));
  return it != _textures.end() ? Vector2(it->second.z, it->second.w) : Vector2(1, 1);
}

}  // namespace Engine
