// The page's side of the paced presentation: on every animation frame while the show's clock
// runs, the show chooses the picture for it (velkPaint), as the window does at each display
// refresh; the display's rate is that of the frames themselves, the median of their gaps.
'use strict';

function createVelkPacing() {
  let running = false;
  let last = 0;
  const gaps = [];

  function frame(time) {
    if (!running) return;
    if (last) {
      gaps.push(time - last);
      if (gaps.length > 31) gaps.shift();
    }
    last = time;
    const sorted = [...gaps].sort((a, b) => a - b);
    const hz = sorted.length ? 1000 / sorted[sorted.length >> 1] : 60;
    if (typeof Module._velkPaint === 'function') Module._velkPaint(hz);
    requestAnimationFrame(frame);
  }

  return {
    start() {
      if (running) return;
      running = true;
      last = 0;
      gaps.length = 0;
      requestAnimationFrame(frame);
    },
    stop() {
      running = false;
    },
  };
}
