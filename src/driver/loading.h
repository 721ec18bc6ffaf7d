// The loading screen and the preparation of every scene behind it.
#pragma once

// Entry 1 green, the loading picture decoded and its first half drawn.
void loadingScreenBegin();
// The second half, then every scene's preparation with a progress dot after each of the first nine.
void prepareScenes();
// The picture's buffer freed and the screen cleared.
void loadingScreenEnd();
