// velk-render for node: emscripten takes its standard streams for terminals whatever they are.
// Told the truth, the show writes its end screen in code page 437 to a file or a pipe and keeps
// its progress line for a terminal, as the native velk-render does.
Module.onRuntimeInitialized = () => {
  const tty = require('tty');
  for (const fd of [0, 1, 2]) FS.streams[fd].tty = tty.isatty(fd);
};
