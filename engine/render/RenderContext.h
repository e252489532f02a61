#pragma once
// What renderers draw through during a frame: the camera's world-to-pixel mapping, the
// global light, and a batcher that collects triangles sharing a texture and blend into
// one SDL_RenderGeometry call.
#include <SDL.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace Engine {

class Camera;

class RenderContext {
 public:
  // Maps world points through `camera` onto a target of width x height pixels.
  void Begin(const Camera* camera, int width, int height, Color light);
  // Screen-space drawing (the UI): pixels map to themselves, no light.
  void BeginScreen(int width, int height);

  // The target is cleared to `color` before the first thing drawn on it, unless that is an
  // opaque picture covering all of it (a room's backdrop), which makes the clear useless.
  void ClearBeforeDrawing(SDL_Color color);
  // Clears now if the clear is still owed (nothing drawn yet).
  void ClearIfOwed();

  // SDL pixel coordinates (origin top-left, y down) of a world point.
  Vector2 ToPixels(Vector3 world) const {
    Vector3 d(world.x - _origin.x, world.y - _origin.y, world.z - _origin.z);
    return {_cx + Vector3::Dot(_ax, d), _cy - Vector3::Dot(_ay, d)};
  }
  float PixelsPerUnit() const { return _ppu; }
  Color Light() const { return _light; }
  // Whether Shade applies the light (renderers that ignore light turn it off).
  void SetLit(bool lit) { _lit = lit; }
  // A colour as a vertex colour, lit by the global light.
  SDL_Color Shade(Color c) const;
  static SDL_Color ToSdl(Color c);

  // True when a pixel-space box touches the target.
  bool Visible(float minX, float minY, float maxX, float maxY) const {
    return maxX >= 0 && maxY >= 0 && minX <= static_cast<float>(_width) && minY <= static_cast<float>(_height);
  }

  // Queues triangles; indices are relative to the given vertices.
  void Triangles(SDL_Texture* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                 const int* indices, int indexCount);
  // A quad of four pixel-space corners in order (bottom-left, bottom-right, top-right,
  // top-left of the picture) with their texture coordinates and colours.
  void Quad(SDL_Texture* texture, BlendMode blend, const Vector2 corners[4], const Vector2 uv[4],
            const SDL_Color colors[4]);
  // The same quad with texture coordinates that run past 0..1 (scrolled or tiled
  // materials): split where the coordinates cross whole numbers, so the texture
  // repeats on every renderer.
  void WrappedQuad(SDL_Texture* texture, BlendMode blend, const Vector2 corners[4], Vector2 uvMin,
                   Vector2 uvMax, const SDL_Color colors[4]);
  void Flush();

  int drawCalls = 0;
  int triangles = 0;

 private:
  static constexpr float kMaxPiece = 256;
  void SplitTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth);
  bool CopyQuad(SDL_Texture* texture, BlendMode blend, const Vector2 corners[4], const Vector2 uv[4],
                const SDL_Color colors[4]);
  bool TurnedCopy(SDL_Texture* texture, BlendMode blend, const Vector2 corners[4], const Vector2 uv[4],
                  const SDL_Color colors[4]);
  bool FillQuad(BlendMode blend, const Vector2 corners[4], const SDL_Color colors[4]);
  Vector3 _origin, _ax, _ay;
  float _cx = 0, _cy = 0, _ppu = 1;
  int _width = 0, _height = 0;
  Color _light = Color::white();
  bool _lit = true;
  // Set while the pieces of one tiled quad are queued: they go through the triangle filler,
  // whose shared edges leave no seam between them.
  bool _tiling = false;
  bool _clearOwed = false;
  SDL_Color _clearColor{};
  SDL_Texture* _texture = nullptr;
  BlendMode _blend = BlendMode::Alpha;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
};

}  // namespace Engine
