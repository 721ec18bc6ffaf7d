// The seventh scene: a small looping tunnel animation drawn as a field of dots, under balls that
// appear in step with the song, shrink away and brighten whatever lies below them.
#pragma once

#include <cstdint>

#include "anim/flc.h"

constexpr int ballCount = 64;
// Sixteen 5x5 dot sprites, 25 bytes each, cut from "balls.pcx".
constexpr int ballSpriteCount = 16;
constexpr int ballSpriteSide = 5;
constexpr int ballSpriteBytes = ballSpriteSide * ballSpriteSide;
// "bigball.pcx": 128 rows of 128 bytes, 0 transparent.
constexpr int bigBallSide = 128;
constexpr int bigBallBytes = bigBallSide * bigBallSide;
// Balls start at most this large and shrink by 2, so they only ever take the even sizes 2..256.
constexpr int ballLargestSize = 256;
// The big ball at each of those sizes, squares of 2, 4, ... 256 one after another.
constexpr int ballScalesBytes = 4 * 128 * 129 * 257 / 6;
// The animation's 64x40 cells, one sprite each, cover the 320x200 frame.
constexpr int ballsCellColumns = 64;
constexpr int ballsCellRows = 40;

struct Ball {
    uint8_t active;  // 1 while the ball lives, 0 when the record is free
    int32_t x;       // centre column, 10..309
    int32_t y;       // centre row, 10..189
    int32_t size;    // side of the scaled ball in pixels; falls by 2 per refresh
};

// The balls outlive the scene: the preparation frees every record but never moves nextBall, the
// record the next ball takes (0..63).
extern Ball ballTable[ballCount];
extern int32_t nextBall;

// The width x height rectangle at (x, y) of source, rows stride bytes apart, packed into destination.
void cutBlock(int32_t x, int32_t y, int32_t width, int32_t height, int32_t stride, const uint8_t* source,
              uint8_t* destination);
// A packed width x height block of source into destination at (x, y); 0 is copied like any value.
void putBlock(int32_t x, int32_t y, int32_t width, int32_t height, int32_t stride, uint8_t* destination,
              const uint8_t* source);
// The sourceWidth x sourceHeight sprite scaled to width x height (0 or more), centred on (centreX,
// centreY) and added to destination inside the inclusive clip rectangle: source 0 adds nothing,
// sums above 191 become 191.
void addScaledSprite(int32_t centreX, int32_t centreY, int32_t sourceWidth, int32_t sourceHeight, int32_t width,
                     int32_t height, int32_t clipLeft, int32_t clipTop, int32_t clipRight, int32_t clipBottom,
                     int32_t stride, uint8_t* destination, const uint8_t* source);
// A ball of the given size in record nextBall, whether that ball still lives or not, at a random
// centre: x from the first draw of the generator, y from the second.
void spawnBall(int32_t size);
// One refresh: every live ball shrinks by 2 and its record is freed once the size reaches 0.
void ballsAge();
// Once per pass: the balls of song row row's event, unless that row was the last event's.
void ballsSpawnEvents(uint32_t row, int32_t& lastEventRow);
// The dot layer: one sprite per cell of the 320x200 target, number (cell value >> 2). Cells the
// animation lacks (none opened, or under 64x40) show sprite 0, a larger one shows its top-left
// 64x40, and values above 63 show sprite 15.
void ballsDrawDots(uint8_t* target, const uint8_t* sprites, const FlcAnimation* animation);
// The big ball scaled to every even size 2..256 (with addScaledSprite), into ballScalesBytes bytes.
void ballsScaleBall(const uint8_t* ball, uint8_t* scales);
// Every live ball, in table order, added onto the 320x200 target: from its prescaled square when
// its size has one, otherwise scaled from ball itself.
void ballsDrawBalls(uint8_t* target, const uint8_t* ball, const uint8_t* scales);

// Loading: the sprites, the big ball and its palette, the animation opened; the balls freed.
void ballsPrepare();
// Seeds the generator, then dots and balls until song position 15 or Esc; then released.
void ballsRun();
void ballsRelease();

// For tests: whether any of the scene's buffers is held.
bool ballsHoldsBuffers();
