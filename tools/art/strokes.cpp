/*
 * Measures how far a point lies from shapes built of straight segments, and turns elliptical arcs
 * into such segments so that one distance test serves both.
 */
#include "art/strokes.h"

#include <cmath>

#include "art/detmath.h"

namespace art {

namespace {

double segmentDistance(Point a, Point b, Point p)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // A segment of zero length has no direction to project on, so t stays 0 and the distance is to
    // a.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = clamp01(t);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

double strokeDistance(const std::vector<Polyline>& strokes, Point p)
{
    // Also the result when no polyline has two points.
    double best = 1e9;
    for (const Polyline& line : strokes)
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const double d = segmentDistance(line[i], line[i + 1], p);
            if (d < best)
                best = d;
        }
    return best;
}

Polyline arc(Point centre, double radiusX, double radiusY, double from, double to, int segments)
{
    Polyline line;
    // Both ends are included: 48 segments give 49 points.
    for (int i = 0; i <= segments; ++i) {
        const double a = from + (to - from) * i / segments;
        line.push_back({centre.x + radiusX * cosine(a), centre.y + radiusY * sine(a)});
    }
    return line;
}

}  // namespace art
