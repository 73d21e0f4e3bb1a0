// The narrow interface a platform implements to show the game: draw calls on a logical canvas,
// and the sounds the game starts. Implemented by the SDL2 front-end and by a software canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// A picture: premultiplied ARGB32 pixels (0xAARRGGBB), row by row.
struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
using SpritePtr = std::shared_ptr<const Sprite>;

enum class TextAlign { Left, Center, Right };

class IRenderBackend {
 public:
  virtual ~IRenderBackend() = default;
  // Starts a frame that draws the whole canvas: cleared to opaque black first.
  virtual void BeginFrame() = 0;
  // Whether the canvas keeps the last frame's pixels, so that a frame may redraw parts of it.
  [[nodiscard]] virtual bool Retains() const { return false; }
  // Starts a frame that redraws only these rectangles (whole canvas units; only asked of a
  // backend that Retains()): they are cleared to opaque black and clip what is drawn until
  // EndFrame, and the rest of the canvas keeps the last frame's pixels.
  virtual void BeginRegions(std::span<const Rect> /*rects*/) { BeginFrame(); }
  // The base layer: a backend may keep a picture of a frame's bottom layers (the calls that
  // come before the first one that changes: backgrounds, frames, still labels), drawn once and
  // copied in wherever a later frame redraws, instead of drawing those calls again.
  [[nodiscard]] virtual bool CachesBase() const { return false; }
  // The calls until EndBase draw the base picture, whole, over opaque black.
  virtual void BeginBase() {}
  virtual void EndBase() {}
  // Copies the base picture into the frame's rectangles (called after BeginRegions).
  virtual void DrawBase() {}
  virtual void DrawSprite(const Sprite& sprite, Rect dst, float alpha) = 0;
  // lineWidth 0 fills the rectangle; radius rounds its corners.
  virtual void DrawRect(Rect r, Color c, float radius, float lineWidth) = 0;
  virtual void DrawText(std::string_view utf8, Rect box, float size, Color c, TextAlign align, bool bold) = 0;
  virtual void DrawLine(Vec2 a, Vec2 b, float width, Color c) = 0;
  // Arc from angle a0 to a1 in radians, clockwise from the top (0 = twelve o'clock).
  virtual void DrawArc(Vec2 centre, float radius, float a0, float a1, float width, Color c) = 0;
  virtual void EndFrame() = 0;
  virtual bool SavePng(const std::string& path) = 0;
};

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  virtual void Play(const std::string& clip, bool loop, int channelHint) = 0;
  virtual void Stop(int channelHint) = 0;
  // The global listener volume, 0 to 1, applied to everything playing and to come.
  virtual void SetMasterVolume(float volume) = 0;
};

}  // namespace engine
