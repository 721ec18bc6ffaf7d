// One generator per entry of the show's data; each is a pure function of nothing.
#pragma once

#include "art/picture.h"

namespace art {

Picture loaderPicture();      // "loader.pcx": the loading band, seen through the default palette
Picture smokePicture();       // "smokir.pcx": seven letter tiles over a ramp from black
Picture revealPicture();      // "greippi.pcx": the wobbling reveal's picture
Picture zoomPicture();        // "glimso.pcx": 640x460, seen from one point to the whole
Picture zoomBackground();     // "glimbk.pcx": the frame around the zoom window
Picture ringsPicture();       // "ympyrb.pcx": ring ramp at 0, 3, .., 45; a picture for the mirror
Picture lensMaskPicture();    // "lenscirc.pcx": the lens disc
Picture lensPicture();        // "lens.pcx": fine detail for the magnifier
Picture tunnelTexture();      // "tub.pcx": 256x256, tiles both ways
Picture ballSprites();        // "balls.pcx": sixteen 5x5 dots from empty to full
Picture bigBallPicture();     // "bigball.pcx": the additive ball, brightness ramp over 0..191
Palette ballsPalette();       // the balls' brightness ramp over 0..191, white above
// The big ball's light at a point (nx, ny) of its disc, nx² + ny² < 1: 0.18..1.
double ballLight(double nx, double ny);
Picture gridTexture();        // "krid.pcx": 128x128, tiles both ways
Picture greetingsPicture();   // "greets.pcx": fifteen greetings of 78x10
Animation minitunAnimation(); // "minitun.flc": 64x40 tunnel, values 0..63, loops
Animation anim3dAnimation();  // "3d.scn": 144x90 rendered animation over a palette of ramps

}  // namespace art
