// A small ray caster for the 3D animation: shaded spheres over a checkered floor under one
// light, with soft shadows, distance fog and supersampling, in linear RGB 0..1.
#pragma once

#include <vector>

namespace art {

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalised(Vec3 v);

struct Sphere {
    Vec3 centre;
    double radius;
    Vec3 colour;  // diffuse colour, 0..1
};

struct View {
    Vec3 eye;
    Vec3 target;
    double focal;  // image-plane distance in units of the image height
};

struct World {
    std::vector<Sphere> spheres;
    Vec3 towardsLight;      // unit vector
    Vec3 floorLight;        // the two floor colours (the floor is the plane y = 0)
    Vec3 floorDark;
    double checkerSize;
    double fogDistance;     // light falls to 1/e over this distance
};

// width * height colours, each the mean of samples x samples rays through the pixel.
std::vector<Vec3> render(const World& world, const View& view, int width, int height, int samples);

}  // namespace art
