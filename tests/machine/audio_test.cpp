/*
 * Checks that the audio output mixes its sources only while a sink is set and has them skip
 * otherwise, so a source's place in time moves on either way. One counting source goes through an
 * unheard, a heard and another unheard stretch of a single timeline.
 */
#include "machine/audio.h"

#include <gtest/gtest.h>

#include <vector>

namespace zef {
namespace {

// Remembers the spans it was asked for, mixed or skipped.
struct SpanSource : AudioSource {
  // Adds to the buffer, which holds left and right in turn, so two values a frame.
  void Render(uint64_t first, size_t frames, int32_t* mix) override {
    rendered += frames;
    for (size_t i = 0; i < frames * 2; ++i) mix[i] += 100;
    next = first + frames;
  }
  void Skip(uint64_t first, size_t frames) override {
    skipped += frames;
    next = first + frames;
  }
  uint64_t rendered = 0, skipped = 0, next = 0;
};

TEST(AudioOutput, MixesOnlyWhileASinkListensAndKeepsOneTimeline) {
  AudioOutput out;
  SpanSource source;
  out.AddSource(&source);
  out.RenderUntil(100000);  // nobody listens
  EXPECT_EQ(source.rendered, 0u);
  EXPECT_EQ(source.skipped, AudioOutput::FrameAt(100000));

  std::vector<int16_t> heard;
  out.SetSink([&heard](const int16_t* stereo, size_t frames) { heard.insert(heard.end(), stereo, stereo + frames * 2); });
  out.RenderUntil(200000);
  EXPECT_EQ(source.rendered, AudioOutput::FrameAt(200000) - AudioOutput::FrameAt(100000));
  EXPECT_EQ(heard.size(), source.rendered * 2);
  EXPECT_EQ(heard.front(), 100);

  out.SetSink(nullptr);
  out.RenderUntil(250000);
  EXPECT_EQ(source.next, AudioOutput::FrameAt(250000));
  EXPECT_EQ(out.rendered_frames(), AudioOutput::FrameAt(250000));
  out.RenderUntil(250000);  // nothing new
  // Two unheard stretches add up here; the repeated time brought no new frames.
  EXPECT_EQ(source.skipped, AudioOutput::FrameAt(250000) - AudioOutput::FrameAt(200000) + AudioOutput::FrameAt(100000));
}

}  // namespace
}  // namespace zef
