// The page's audio: the show's samples (16-bit stereo, interleaved) queued back to back on Web
// Audio, and the count of samples the listener has heard, which the show's clock follows.
'use strict';

// Made on a click: browsers start audio only after a gesture. Null when the browser has none.
function createVelkAudio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  let context;
  try {
    // The rate the show mixes at natively, so that the song's samples are the same.
    context = new Context({ sampleRate: 44100, latencyHint: 'interactive' });
  } catch (e) {
    return null;
  }
  // The sound passes an analyser on its way out: anyone may look at what is playing.
  const analyser = context.createAnalyser();
  analyser.fftSize = 2048;
  analyser.connect(context.destination);

  // A run is queued audio without a gap: its first sample and the context time it plays at.
  const lead = 0.02;
  let nextTime = 0;
  let queued = 0;
  let runSample = 0;
  let runTime = 0;
  const sources = new Set();

  // The context time being heard now, output latency included.
  function heardTime() {
    const stamp = context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    if (stamp && stamp.contextTime > 0) {
      const since = (performance.now() - stamp.performanceTime) / 1000;
      return Math.min(stamp.contextTime + Math.max(0, since), context.currentTime);
    }
    return context.currentTime - (context.outputLatency || context.baseLatency || 0);
  }

  return {
    context,
    analyser,
    rate: () => (context.state === 'closed' ? 0 : context.sampleRate),
    start() {
      context.resume();
    },
    // Suspended, the context's clock stands still with its queue: what is heard resumes from there.
    pause(on) {
      if (on) context.suspend();
      else context.resume();
    },
    stop() {
      for (const source of sources) source.stop();
      sources.clear();
      context.suspend();
    },
    // Seconds queued beyond what is playing now.
    ahead: () => Math.max(0, nextTime - context.currentTime),
    queue(samples) {
      const frames = samples.length / 2;
      const buffer = context.createBuffer(2, frames, context.sampleRate);
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
      for (let i = 0; i < frames; ++i) {
        left[i] = samples[2 * i] / 32768;
        right[i] = samples[2 * i + 1] / 32768;
      }
      if (nextTime < context.currentTime + lead) {
        // The queue ran dry (or this is the first block): a new run starts a little ahead.
        nextTime = context.currentTime + lead;
        runSample = queued;
        runTime = nextTime;
      }
      const source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(analyser);
      source.onended = () => sources.delete(source);
      source.start(nextTime);
      sources.add(source);
      nextTime += frames / context.sampleRate;
      queued += frames;
    },
    // Samples heard since the first block; below the run's start while a new run waits to play.
    heard: () => runSample + (heardTime() - runTime) * context.sampleRate,
  };
}
