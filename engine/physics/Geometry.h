#pragma once
// Plane geometry the colliders and the buoyancy effector need before anything reaches
// Box2D: cleaning point loops, convex pieces, hulls and areas cut by a surface line.
#include <vector>

#include "engine/core/Math.h"

namespace Engine::PhysicsDetail {

using Loop = std::vector<Vector2>;

float SignedArea(const Loop& pts);
// Drops points closer than `weld` to the previous one (the loop closes) and points on
// a straight line through their neighbours. Leaves the loop counter-clockwise.
void CleanLoop(Loop& pts, float weld);
bool IsConvex(const Loop& ccw);
// Convex pieces of a simple counter-clockwise loop, each of at most maxVertices points.
// False when the loop is not simple enough to cut (self-crossing).
bool ConvexPieces(const Loop& ccw, int maxVertices, std::vector<Loop>& out);
// Counter-clockwise hull without collinear points.
Loop ConvexHull(Loop pts);
// Removes the points that add least area until at most maxVertices remain.
void ReduceConvex(Loop& ccw, int maxVertices);
// A convex loop Box2D will take: 3..maxVertices points, edges longer than weld, area
// above minArea.
bool IsUsableConvex(const Loop& ccw, int maxVertices, float weld, float minArea);

// Area and centroid of the part of a convex polygon below the line y = surface.
void SubmergedPolygon(const Vector2* pts, int count, float surface, float& area, Vector2& centroid);
void SubmergedCircle(Vector2 center, float radius, float surface, float& area, Vector2& centroid);

}  // namespace Engine::PhysicsDetail
