#include "art/render3d.h"

#include <algorithm>
#include <cmath>

#include "art/detmath.h"

namespace art {

namespace {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit
};

// Consecutive spheres under one bounding sphere, so most rays skip them all at once.
struct Group {
    Sphere bound;
    size_t first;
    size_t end;
};

constexpr size_t groupSize = 5;

std::vector<Group> groupSpheres(const std::vector<Sphere>& spheres)
{
    std::vector<Group> groups;
    for (size_t first = 0; first < spheres.size(); first += groupSize) {
        const size_t end = std::min(spheres.size(), first + groupSize);
        Group g{{{0, 0, 0}, 0, {0, 0, 0}}, first, end};
        for (size_t i = first; i < end; ++i)
            g.bound.centre = g.bound.centre + spheres[i].centre * (1.0 / double(end - first));
        for (size_t i = first; i < end; ++i) {
            const Vec3 d = spheres[i].centre - g.bound.centre;
            g.bound.radius = std::max(g.bound.radius, std::sqrt(dot(d, d)) + spheres[i].radius);
        }
        groups.push_back(g);
    }
    return groups;
}

// Distance along the ray to the sphere's near side, or a negative number.
double hitSphere(const Ray& ray, const Sphere& s)
{
    const Vec3 oc = ray.origin - s.centre;
    const double b = dot(oc, ray.direction);
    const double c = dot(oc, oc) - s.radius * s.radius;
    const double disc = b * b - c;
    if (disc < 0)
        return -1;
    return -b - std::sqrt(disc);
}

// Squared distance from the centre of s to the ray's line, and how far along the ray it lies.
double passDistance2(Vec3 origin, Vec3 direction, const Sphere& s, double& along)
{
    const Vec3 toCentre = s.centre - origin;
    along = dot(toCentre, direction);
    const Vec3 off = toCentre - direction * along;
    return dot(off, off);
}

class Tracer {
public:
    Tracer(const World& world) : world(world), groups(groupSpheres(world.spheres)) {}

    size_t groupCount() const { return groups.size(); }
    const Sphere& groupBound(size_t g) const { return groups[g].bound; }

    // The colour seen along the ray; only the groups flagged in `candidates` can be hit.
    Vec3 trace(const Ray& ray, const std::vector<char>& candidates) const
    {
        const Sphere* nearest = nullptr;
        double distance = 1e30;
        for (size_t k = 0; k < groups.size(); ++k) {
            if (!candidates[k])
                continue;
            const Group& g = groups[k];
            double along = 0;
            if (passDistance2(ray.origin, ray.direction, g.bound, along) >= g.bound.radius * g.bound.radius ||
                along < -g.bound.radius)
                continue;
            for (size_t i = g.first; i < g.end; ++i) {
                const double t = hitSphere(ray, world.spheres[i]);
                if (t > 1e-6 && t < distance) {
                    distance = t;
                    nearest = &world.spheres[i];
                }
            }
        }
        Vec3 colour{0, 0, 0};
        if (nearest) {
            const Vec3 p = ray.origin + ray.direction * distance;
            const Vec3 n = (p - nearest->centre) * (1 / nearest->radius);
            const double diffuse = std::max(0.0, dot(n, world.towardsLight)) * lightAt(p, nearest);
            const Vec3 reflected = ray.direction - n * (2 * dot(ray.direction, n));
            const double facing = dot(reflected, world.towardsLight);
            const double highlight = facing > 0.5 && diffuse > 0 ? 0.7 * power(facing, 40) : 0;
            // A touch of light from the floor below fills the shadowed side.
            const double fill = 0.12 + 0.08 * std::max(0.0, -n.y);
            colour = nearest->colour * (fill + 1.05 * diffuse) + Vec3{1, 1, 1} * highlight;
        } else if (ray.direction.y < -1e-6) {
            distance = -ray.origin.y / ray.direction.y;
            const Vec3 p = ray.origin + ray.direction * distance;
            const long cx = long(std::floor(p.x / world.checkerSize));
            const long cz = long(std::floor(p.z / world.checkerSize));
            const Vec3 base = (cx + cz) % 2 == 0 ? world.floorLight : world.floorDark;
            colour = base * (0.2 + 0.8 * world.towardsLight.y * lightAt(p, nullptr));
        } else {
            return colour;
        }
        // Fog: 1 / (1 + f + f^2 / 2) follows e^-f closely over the scene's depths, for less work.
        const double f = distance / world.fogDistance;
        return colour * (1 / (1 + f + 0.5 * f * f));
    }

private:
    // How much light reaches point p: each sphere near the shadow ray takes some away, softly,
    // with a penumbra that widens with the distance to the occluder.
    double lightAt(Vec3 p, const Sphere* self) const
    {
        double light = 1;
        for (const Group& g : groups) {
            double along = 0;
            const double reach = g.bound.radius * 1.6;
            if (passDistance2(p, world.towardsLight, g.bound, along) >= reach * reach || along <= 0)
                continue;
            for (size_t i = g.first; i < g.end; ++i) {
                const Sphere& s = world.spheres[i];
                if (&s == self)
                    continue;
                const double off2 = passDistance2(p, world.towardsLight, s, along);
                const double edge = (1.0 + 0.08 * along) * s.radius;
                if (along > 0 && off2 < edge * edge)
                    light *= smoothstep(0.75 * s.radius, edge, std::sqrt(off2));
            }
        }
        return light;
    }

    const World& world;
    std::vector<Group> groups;
};

}  // namespace

Vec3 normalised(Vec3 v) { return v * (1 / std::sqrt(dot(v, v))); }

std::vector<Vec3> render(const World& world, const View& view, int width, int height, int samples)
{
    const Vec3 forward = normalised(view.target - view.eye);
    const Vec3 right = normalised(cross(forward, {0, 1, 0}));
    const Vec3 up = cross(right, forward);
    const Tracer tracer(world);
    std::vector<Vec3> image(size_t(width) * height);
    // The screen shows the picture at twice its size on 4:3, so a pixel is 1.2 times as tall
    // as it is wide, like every pixel of the 320x200 mode.
    const double aspect = 1.2;
    // Where each group can appear in the image, in pixels, with a generous margin: a group in
    // front of the eye covers at most its angular radius around its centre's projection.
    struct Extent {
        double left, right, top, bottom;
    };
    std::vector<Extent> extents;
    for (size_t g = 0; g < tracer.groupCount(); ++g) {
        const Sphere& b = tracer.groupBound(g);
        const Vec3 c = b.centre - view.eye;
        const double z = dot(c, forward);
        Extent e{-1e9, 1e9, -1e9, 1e9};
        if (z > b.radius * 1.05) {
            const double spread = view.focal * b.radius / std::sqrt(z * z - b.radius * b.radius) * 1.6;
            const double u = view.focal * dot(c, right) / z, v = view.focal * dot(c, up) / z;
            e = {(u - spread) * height + width / 2.0 - 1, (u + spread) * height + width / 2.0 + 1,
                 height / 2.0 - (v + spread * 1.2) * height / aspect - 1,
                 height / 2.0 - (v - spread * 1.2) * height / aspect + 1};
        }
        extents.push_back(e);
    }
    std::vector<char> candidates(tracer.groupCount());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            for (size_t g = 0; g < extents.size(); ++g)
                candidates[g] = x >= extents[g].left && x <= extents[g].right && y >= extents[g].top &&
                                y <= extents[g].bottom;
            Vec3 sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const double u = (x + (sx + 0.5) / samples - width / 2.0) / height;
                    const double v = (height / 2.0 - y - (sy + 0.5) / samples) / height * aspect;
                    const Vec3 direction = normalised(forward * view.focal + right * u + up * v);
                    sum = sum + tracer.trace({view.eye, direction}, candidates);
                }
            image[size_t(y) * width + x] = sum * (1.0 / (samples * samples));
        }
    return image;
}

}  // namespace art
