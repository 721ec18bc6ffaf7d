// Letters and shapes as thick strokes: distance to polylines, shaded like round tubes.
#pragma once

#include <vector>

namespace art {

struct Point {
    double x;
    double y;
};

using Polyline = std::vector<Point>;

// Distance from p to the nearest segment of any polyline.
double strokeDistance(const std::vector<Polyline>& strokes, Point p);
// An elliptical arc from angle `from` to `to` (radians, y downwards), as a polyline.
Polyline arc(Point centre, double radiusX, double radiusY, double from, double to, int segments);

}  // namespace art
