// The eighth scene: a tiling texture seen through a grid of control points whose projection
// divides by the distance to a wandering centre; the scale snaps back on every fourth song row.
#pragma once

#include <cstdint>

constexpr int gridTextureSide = 128;
constexpr int gridTextureBytes = gridTextureSide * gridTextureSide;
// 40 x 24 control points, 8 pixels apart; the 39 x 23 cells cover columns 4..315, rows 8..191.
constexpr int gridPointColumns = 40;
constexpr int gridPointRows = 24;
constexpr int gridPointCount = gridPointColumns * gridPointRows;
constexpr int gridCellSize = 8;
constexpr int gridCellsLeft = 4;
constexpr int gridCellsTop = 8;

// A control point's texture column u and row v.
struct GridVertex {
    int32_t u;
    int32_t v;
};

// The distortion's centre lies at grid offset (-a, -b).
struct GridCentre {
    float a;
    float b;
};

// One refresh: the scale rises by 0.5 and time by 1; on a row that is a multiple of 4 the
// scale is held at 2.0.
void gridUpdate(float& gridScale, int32_t& gridTime, uint32_t row);
// The centre at time gridTime, each coordinate rounded to single precision.
GridCentre gridCentre(int32_t gridTime);
// The 960 control points, row by row, for a centre and a scale (at most 2^23, which
// gridUpdate never passes).
void gridBuildVertices(GridVertex* vertices, GridCentre centre, float gridScale);
// The inclusive rectangle left..right, top..bottom of the 320x200 frame, interpolated in 16.16
// fixed point between the texture coordinates of its corners; the texture wraps both ways.
void fillGridCell(uint8_t* frame, const uint8_t* texture, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, GridVertex topLeft, GridVertex topRight, GridVertex bottomLeft,
                  GridVertex bottomRight);
// Every cell between the control points; the border of the frame is left as it is.
void gridDraw(uint8_t* frame, const uint8_t* texture, const GridVertex* vertices);

// Loading: the texture and palette of "krid.pcx"; no colour register written.
void gridPrepare();
// Frame, screen and palette set up, then the grid until song position 17 or Esc; then it frees
// everything, the texture and palette as well.
void gridRun();
// Frees whatever the scene holds: the end of gridRun, and for timing gridPrepare alone.
void gridRelease();

// For tests: whether any of the scene's buffers is held.
bool gridHoldsBuffers();
