// Playthroughs of Brindle Breakout on the headless backend with its real
// pictures and a clock the test controls. Each runs in its own process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/levels.h"
#include "games/breakout/physics.h"
#include "platform/pads.h"
#include "tests/breakout/breakout_script.h"

namespace brindle::breakout_test {
namespace {

using namespace breakout;

const char* const kPassed = "playthrough passed";

class BreakoutPlaythrough : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Moves the paddle (through the pointer) so that the ball meets it off
// centre, aimed at the first brick left, and keeps it there while the ball
// rides the paddle. Frames of 1/60 s.
void autopilot(Play& play) {
  const PlayState& p = play.game().play;
  play.setNextFrameTime(1.0 / 60.0);
  double target = 0;
  for (int32_t cell = 0; cell < kBrickRows * kBrickColumns; ++cell) {
    const Brick& b = p.bricks[cell / kBrickColumns][cell % kBrickColumns];
    if (b.hitsLeft > 0) {
      const Rect r = brickRect(cell / kBrickColumns, cell % kBrickColumns);
      target = r.x + r.width / 2.0;
      break;
    }
  }
  const double aim = std::clamp((target - p.ball.x) / 320.0, -0.7, 0.7);
  const double x = p.ball.x - aim * (kPaddleWidth / 2.0 + kBallRadius);
  play.movePointer(static_cast<int32_t>(std::lround(x)), 300);
}

TEST_F(BreakoutPlaythrough, OpensItsWindowOnTheTitleWithThePictureCursor) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    if (play.frame == 1) {
      const HeadlessBackend& b = play.backend;
      play.expect(b.title == "Brindle Breakout", "title is \"" + b.title + "\"");
      play.expect(b.screenModeCalls.size() == 1 && b.screenModeCalls[0].width == 640 &&
                      b.screenModeCalls[0].height == 480 && b.screenModeCalls[0].flags == 4,
                  "not a 640 x 480 window of flags 4");
      play.expect(play.inScene(s.scenes.title), "not on the title");
      play.expect(!b.pointerVisible, "the system pointer shows");
      play.expect(engine().cursorShown && engine().cursorImage == &s.pictures.cursor,
                  "no picture cursor over the title");
      play.expect(s.pictures.bricks.height == 9 * kBrickHeight, "brick sheet not loaded");
      play.press(kKeyEscape);
    }
  }), ::testing::ExitedWithCode(0), kPassed);
}

TEST_F(BreakoutPlaythrough, EnterOnTheTitleStartsAGameWithTheCursorHiddenAndTheTuneAndMMutes) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    switch (play.frame) {
      case 2: play.press(kKeyEnter); break;
      case 3: play.press(kKeyM); break;
      case 4:
        play.expect(muted() != kFalse, "M did not mute");
        play.press(kKeyM);
        play.expect(play.inScene(s.scenes.play), "Enter did not start a game");
        play.expect(!engine().cursorShown, "the cursor shows in play");
        play.expect(tunePlaying() != kFalse, "no tune in play");
        play.expect(s.play.score == 0 && s.play.lives == 3 && s.play.level == 1 &&
                        s.play.bricksLeft == 60,
                    "not a fresh game");
        play.expect(s.play.ball.onPaddle != kFalse, "the ball is not waiting on the paddle");
        break;
      case 5:
        play.expect(muted() == kFalse, "M did not unmute");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }), ::testing::ExitedWithCode(0), kPassed);
}

TEST_F(BreakoutPlaythrough, AClickOnPlayStartsAGameAndAClickOnQuitEndsTheProgram) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    switch (play.frame) {
      case 2: play.movePointer(320, 228); break;  // over Play
      case 3:
        play.expect(s.titlePlay.hover != kFalse, "Play is not lit under the pointer");
        play.click();
        break;
      case 6:
        play.expect(play.inScene(s.scenes.play), "the click did not start a game");
        play.press(kKeyP);
        break;
      case 8: play.press(kKeyP); break;  // pause: back to play
      case 10:
        play.expect(play.inScene(s.scenes.play), "P in pause did not play on");
        play.press(kKeyEscape);
        break;
      case 12: play.press(kKeyY); break;
      case 14:
        play.expect(play.inScene(s.scenes.title), "yes did not lead to the title");
        play.movePointer(320, 336);  // over Quit
        break;
      case 16: play.click(); break;
      default: break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

TEST_F(BreakoutPlaythrough, AScriptedPaddleClearsASeededLevelAndTheNextBegins) {
  EXPECT_EXIT(
      {
        BreakoutOptions options = selfServingOptions();
        options.levels = {"..........\n..r....s..\n..........\n.....g....\n"};
        playAndExit(options, [](Play& play) {
          const BreakoutState& s = play.game();
          if (play.frame == 2) play.press(kKeyEnter);
          if (!play.inScene(s.scenes.play)) {
            if (play.frame > 10) play.fail("play ended");
            return;
          }
          autopilot(play);
          static bool levelTwo = false;
          if (s.play.level == 2 && !levelTwo) {
            levelTwo = true;
            // One red (70), the silver twice (50 + 50), one green (40).
            play.expect(s.play.score == 210, "score " + std::to_string(s.play.score));
            play.expect(s.play.bricksLeft == 3, "level 2 not laid out");
            play.expect(s.play.ball.onPaddle != kFalse, "level 2 does not start on a serve");
            play.expect(s.play.ball.speed == levelSpeed(2), "level 2 is not faster");
            play.expect(s.decor.clearedLevel == 1, "the banner does not say level 1 was cleared");
          }
          if (levelTwo && s.play.ball.onPaddle == kFalse && s.decor.bannerShown == kFalse) {
            play.expect(s.decor.clearedLevel == 0, "the cleared level is still said after the serve");
            engineQuit(kTrue);
          }
        }, 30000);
      },
      ::testing::ExitedWithCode(0), kPassed);
}

TEST_F(BreakoutPlaythrough, LosingEveryBallEndsTheGameAndLeadsBackToTheTitle) {
  EXPECT_EXIT(playAndExit(selfServingOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    play.setNextFrameTime(1.0 / 60.0);
    static int32_t overAt = 0;
    if (play.frame == 2) play.press(kKeyEnter);
    if (play.inScene(s.scenes.play)) {
      // The paddle waits at the left; every serve rides it there, and as
      // soon as the ball is up the paddle leaves for the far right.
      play.movePointer(s.play.ball.onPaddle != kFalse ? 60 : 600, 300);
    }
    if (play.inScene(s.scenes.gameOver) && overAt == 0) {
      overAt = play.frame;
      play.expect(s.play.lives == 0, "game over with lives left");
      play.expect(engine().cursorShown, "no cursor on the game-over screen");
      play.expect(tunePlaying() == kFalse, "the tune plays on after the game");
      play.press(kKeyEnter);  // too soon: still the game-over screen
    }
    if (overAt != 0 && play.frame == overAt + 5) {
      play.expect(play.inScene(s.scenes.gameOver), "the game-over screen went at once");
    }
    // The game earned a place: initials, kept with Enter, then Enter again.
    if (overAt != 0 && play.frame == overAt + 50) {
      play.expect(s.initials.open != kFalse, "no initials asked for a first score");
      play.type("kid");
      play.press(kKeyEnter);
    }
    if (overAt != 0 && play.frame == overAt + 60) {
      play.expect(s.initials.open == kFalse && s.highScores.entries.size() == 1 &&
                      s.highScores.entries[0].initials == "KID",
                  "the initials were not kept");
      play.press(kKeyEscape);
    }
    if (overAt != 0 && play.frame == overAt + 63) {
      play.expect(play.inScene(s.scenes.title), "game over did not lead to the title");
      play.expect(s.lastScore == s.play.score, "the title does not know the last score");
      engineQuit(kTrue);
    }
  }, 5000), ::testing::ExitedWithCode(0), kPassed);
}

TEST_F(BreakoutPlaythrough, EscapeInPlayAsksFirstAndOnlyYesLeavesForTheTitle) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    static int64_t stepsAtQuestion = 0;
    play.setNextFrameTime(1.0 / 60.0);
    switch (play.frame) {
      case 2: play.press(kKeyEnter); break;
      case 40: play.press(kKeyEscape); break;
      case 42:
        play.expect(play.inScene(s.scenes.play), "Escape left play without asking");
        play.expect(s.prompt.open != kFalse, "no question");
        play.expect(engine().cursorShown, "no cursor over the question");
        stepsAtQuestion = s.play.steps;
        break;
      case 80:
        play.expect(s.play.steps == stepsAtQuestion, "the game ran on under the question");
        // Leaving for the title from anywhere is vetoed while unanswered.
        switchScene(s.scenes.title);
        play.expect(play.inScene(s.scenes.play), "the leave was not vetoed");
        play.press(kKeyN);
        break;
      case 82:
        play.expect(s.prompt.open == kFalse, "no did not close the question");
        play.expect(!engine().cursorShown, "the cursor stays after no");
        break;
      case 90:
        play.expect(s.play.steps > stepsAtQuestion && s.play.steps < stepsAtQuestion + 20,
                    "the game does not play on at its pace after no");
        play.press(kKeyEscape);
        break;
      case 92: play.movePointer(225, 278); break;  // over Yes
      case 93: play.click(); break;
      case 96:
        play.expect(play.inScene(s.scenes.title), "a click on yes did not leave");
        play.expect(tunePlaying() == kFalse, "the tune plays on the title");
        play.press(kKeyEscape);  // on the title: ends the program
        break;
      default: break;
    }
  }, 200), ::testing::ExitedWithCode(0), kPassed);
}

TEST_F(BreakoutPlaythrough, PauseStopsThePhysicsResumesWithoutCatchingUpAndComesWithFocusLoss) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    static Ball ballAtPause;
    static int64_t stepsAtPause = 0;
    play.setNextFrameTime(1.0 / 60.0);
    switch (play.frame) {
      case 2: play.press(kKeySpace); break;  // Space on the title starts a game
      case 4: play.press(kKeySpace); break;  // and in play serves
      case 30:
        play.expect(s.play.ball.onPaddle == kFalse, "the ball was not served");
        play.press(kKeyP);
        break;
      case 31:
        play.expect(play.inScene(s.scenes.pause), "P did not pause");
        ballAtPause = s.play.ball;
        stepsAtPause = s.play.steps;
        break;
      case 300:
        play.expect(s.play.steps == stepsAtPause && s.play.ball.x == ballAtPause.x &&
                        s.play.ball.y == ballAtPause.y,
                    "the ball moved during the pause");
        play.press(kKeyP);
        break;
      case 302:
        // 4.5 s went by in the pause; one 1/60 s frame of play followed.
        play.expect(play.inScene(s.scenes.play), "P did not resume");
        play.expect(s.play.steps - stepsAtPause <= 3, "the pause was caught up");
        play.queue(kFocusLost);
        break;
      case 304:
        play.expect(play.inScene(s.scenes.pause), "losing the focus did not pause");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }, 400), ::testing::ExitedWithCode(0), kPassed);
}

// The keyboard moves the paddle in play at its speed, the arrows and A / D
// alike, and a held key's repeats do not speed it up; the ball waiting to be
// served rides along.
TEST_F(BreakoutPlaythrough, ArrowKeysAndADMoveThePaddleAndTheWaitingBall) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    static double startX = 0;
    play.setNextFrameTime(1.0 / 60.0);
    const double quarterSecond = 0.25 * kKeyPaddleSpeed;
    auto near = [&](double want) {
      return std::fabs(s.play.paddle.x - want) <= kKeyPaddleSpeed / 60.0 + 1e-6;
    };
    const std::string at = "paddle at " + std::to_string(s.play.paddle.x);
    switch (play.frame) {
      case 2: play.press(kKeyEnter); break;
      case 4:
        startX = s.play.paddle.x;
        play.press(kKeyRight);
        break;
      case 10: play.queue(kKeyRepeat, kKeyRight); break;
      case 19: play.release(kKeyRight); break;
      case 22:
        play.expect(near(startX + quarterSecond), at + " after a quarter second of Right");
        play.expect(s.play.ball.onPaddle != kFalse && s.play.ball.x == s.play.paddle.x,
                    "the waiting ball did not ride the paddle");
        play.press(kKeyA);
        break;
      case 37: play.release(kKeyA); break;
      case 40:
        play.expect(near(startX), at + " after a quarter second of A");
        play.press(kKeyLeft);
        break;
      case 55: play.release(kKeyLeft); break;
      case 58:
        play.expect(near(startX - quarterSecond), at + " after a quarter second of Left");
        play.press(kKeyD);
        break;
      case 73: play.release(kKeyD); break;
      case 76:
        play.expect(near(startX), at + " after a quarter second of D");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }, 200), ::testing::ExitedWithCode(0), kPassed);
}

// The real loop at four rates, the game left to itself after Enter (the
// serves set to come by themselves, the paddle stays): at every fixed step that all
// runs reach at a frame's end, ball, score and lives are the same, and the
// game ends at the same step with the same score. Each rate runs in a
// process of its own and writes what it saw to a file.
TEST_F(BreakoutPlaythrough, TheRealLoopPlaysTheSameGameAtAnyLoopRate) {
  const double rates[] = {30.0, 60.0, 144.0, 1000.0};
  std::vector<std::string> files;
  for (double rate : rates) {
    const std::string file =
        ::testing::TempDir() + "breakout_rate_" + std::to_string(int(rate)) + ".txt";
    files.push_back(file);
    const BreakoutOptions options = selfServingOptions();
    EXPECT_EXIT(playAndExit(options, [rate, file](Play& play) {
      const BreakoutState& s = play.game();
      static FILE* out = nullptr;
      play.setNextFrameTime(1.0 / rate);
      if (play.frame == 2) play.press(kKeyEnter);
      if (play.inScene(s.scenes.play) || play.inScene(s.scenes.gameOver)) {
        if (!out) out = std::fopen(file.c_str(), "w");
        const PlayState& p = s.play;
        std::fprintf(out, "%lld %.17g %.17g %d %d\n", static_cast<long long>(p.steps), p.ball.x,
                     p.ball.y, p.score, p.lives);
      }
      if (play.inScene(s.scenes.gameOver)) {
        std::fclose(out);
        engineQuit(kTrue);
      }
    }, 120000), ::testing::ExitedWithCode(0), kPassed) << rate << " Hz";
  }
  // Step -> what a frame ending at that step showed, per rate.
  std::vector<std::map<long long, std::string>> seen(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::ifstream in(files[i]);
    std::string line;
    while (std::getline(in, line)) seen[i][std::stoll(line)] = line;
    ASSERT_FALSE(seen[i].empty()) << files[i];
    std::remove(files[i].c_str());
  }
  int32_t compared = 0;
  for (const auto& [step, line] : seen[0]) {
    bool everywhere = true;
    for (size_t i = 1; i < seen.size(); ++i) everywhere &= seen[i].count(step) > 0;
    if (!everywhere) continue;
    ++compared;
    for (size_t i = 1; i < seen.size(); ++i)
      ASSERT_EQ(seen[i][step], line) << rates[i] << " Hz against " << rates[0] << " Hz";
  }
  EXPECT_GT(compared, static_cast<int32_t>(seen[0].size() * 9 / 10));  // nearly every 30 Hz frame
  // The last line is the game-over frame: the same step, score and no lives.
  for (size_t i = 1; i < seen.size(); ++i)
    EXPECT_EQ(seen[i].rbegin()->second, seen[0].rbegin()->second) << rates[i] << " Hz";
  EXPECT_EQ(seen[0].rbegin()->second.back(), '0');
}

// Compares each play frame's screen with a full redraw of the state it was
// drawn from: the state at the end of the frame before. Frames in which the
// score band changed are left out (the band is drawn before the state it
// shows), and so are those of a shaking field, which a still redraw is not.
struct StaleCheck {
  PlayState drawnFrom;
  PlayDecor decorBefore;
  HudShown hudBefore;
  int32_t compared = 0;

  // Whether this frame was compared (a difference is a failure of `play`).
  bool compare(Play& play) {
    const BreakoutState& s = play.game();
    if (s.hudShown.score != hudBefore.score || s.hudShown.lives != hudBefore.lives ||
        s.hudShown.level != hudBefore.level || decorBefore.shakeSeconds > 0)
      return false;
    const std::string difference = fieldDifference(play, drawnFrom, decorBefore);
    if (!difference.empty()) play.fail(difference);
    compared += 1;
    return true;
  }
  void remember(const BreakoutState& s) {
    drawnFrom = s.play;
    decorBefore = s.decor;
    hudBefore = s.hudShown;
  }
};

// With power-ups falling, a wide paddle and several balls at once, play
// still redraws only what changed and leaves nothing stale.
TEST_F(BreakoutPlaythrough, PowerUpsAndMultiballLeaveNothingStale) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    BreakoutState& s = play.game();
    static StaleCheck check;
    static int32_t manyBalls = 0, falling = 0;
    if (play.frame == 2) play.press(kKeyEnter);
    if (!play.inScene(s.scenes.play)) return;
    if (play.frame == 4) play.press(kKeySpace);
    if (play.frame > 4 && check.compare(play)) {
      if (!check.drawnFrom.extraBalls.empty()) manyBalls += 1;
      if (!check.drawnFrom.powerUps.empty()) falling += 1;
    }
    check.remember(s);
    // Power-ups put above the paddle here are part of the next frame's state:
    // the screen shows them from the frame after.
    if (play.frame == 30 || play.frame == 200) {
      for (int32_t kind : {kPowerMultiball, kPowerWide, kPowerMultiball})
        s.play.powerUps.push_back(PowerUp{kind, s.play.paddle.x, kPaddleTop - 40.0 * (kind + 1)});
    }
    autopilot(play);
    if (play.frame == 900) {
      const RedrawMeter& m = s.meter;
      const double perFrame = static_cast<double>(m.pixels) / m.frames / (640.0 * 480.0);
      play.expect(check.compared > 500,
                  "only " + std::to_string(check.compared) + " frames compared");
      play.expect(manyBalls > 100 && falling > 20, "too few frames with several balls or power-ups");
      play.expect(perFrame < 0.10, "a frame redraws " + std::to_string(perFrame * 100) +
                                       "% of the screen on average");
      std::fprintf(stderr, "with multiball, play redrew %.2f%% of the screen per frame\n",
                   perFrame * 100);
      engineQuit(kTrue);
    }
  }, 2000), ::testing::ExitedWithCode(0), kPassed);
}

// A spark at the top of its flight stays in the same whole pixels for a few
// frames while it fades: each of those frames shows it as faded as it is.
TEST_F(BreakoutPlaythrough, ASparkFadingInPlaceIsDrawnAgain) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    BreakoutState& s = play.game();
    static StaleCheck check;
    static int32_t withSpark = 0;
    if (play.frame == 2) play.press(kKeyEnter);
    if (!play.inScene(s.scenes.play)) return;
    if (play.frame > 4 && check.compare(play) && !check.decorBefore.particles.empty())
      withSpark += 1;
    check.remember(s);
    play.setNextFrameTime(1.0 / 60.0);
    // Below the bricks and away from the waiting ball; the next frame draws it.
    if (play.frame == 10) s.decor.particles.push_back(Particle{200.0, 300.0, 0.0, 0.0, 0.0, 5});
    if (play.frame == 40) {
      play.expect(withSpark > 5, "the spark was compared in too few frames");
      engineQuit(kTrue);
    }
  }, 200), ::testing::ExitedWithCode(0), kPassed);
}

// Play redraws only what changed, and what it redraws is right: the screen
// equals a full redraw of what the frame drew from, frame after frame.
TEST_F(BreakoutPlaythrough, PlayRedrawsASmallPartOfTheScreenAndLeavesNothingStale) {
  EXPECT_EXIT(playAndExit(selfServingOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    static StaleCheck check;
    static int32_t flashesSeen = 0, bannersSeen = 0;
    if (play.frame == 2) play.press(kKeyEnter);
    if (!play.inScene(s.scenes.play)) return;
    if (play.frame > 4 && check.compare(play)) {
      if (!check.decorBefore.flashes.empty()) flashesSeen += 1;
      if (check.decorBefore.bannerShown) bannersSeen += 1;
    }
    check.remember(s);
    autopilot(play);
    if (play.frame == 1500) {
      const RedrawMeter& m = s.meter;
      const double perFrame = static_cast<double>(m.pixels) / m.frames / (640.0 * 480.0);
      play.expect(check.compared > 1000,
                  "only " + std::to_string(check.compared) + " frames compared");
      play.expect(flashesSeen > 0 && bannersSeen > 0, "no brick flash or serve banner compared");
      play.expect(s.play.bricksLeft < 60, "no brick broken");
      play.expect(perFrame < 0.05, "a frame redraws " + std::to_string(perFrame * 100) +
                                       "% of the screen on average");
      std::fprintf(stderr, "play redrew %.2f%% of the screen per frame over %lld frames\n",
                   perFrame * 100, static_cast<long long>(m.frames));
      engineQuit(kTrue);
    }
  }, 2000), ::testing::ExitedWithCode(0), kPassed);
}

// The loudest sample of the next `frames` frames the audio output gives.
float loudness(Play& play, int32_t frames) {
  float peak = 0;
  for (float sample : play.backend.pullAudio(frames)) peak = std::max(peak, std::fabs(sample));
  return peak;
}

// A pause, or the window losing the focus, holds the tune's place: play
// goes on with it from there, not from its first sample.
TEST_F(BreakoutPlaythrough, ThePauseHoldsTheTunesPlace) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    static int64_t atPause = 0;
    switch (play.frame) {
      case 2: play.press(kKeyEnter); break;
      case 4:
        loudness(play, 48000);  // a second of the tune
        play.press(kKeyP);
        break;
      case 6:
        play.expect(play.inScene(s.scenes.pause), "P did not pause");
        atPause = tunePosition();
        play.expect(atPause > 10000, "the tune did not play");
        play.expect(loudness(play, 4800) == 0.0f, "the tune is heard in the pause");
        play.press(kKeyP);
        break;
      case 8:
        loudness(play, 4800);
        // A tenth of the second heard before the pause.
        play.expect(tunePosition() > atPause && tunePosition() < atPause + atPause / 4,
                    "the tune did not go on from where it was: " +
                        std::to_string(tunePosition()) + " after " + std::to_string(atPause));
        play.queue(kFocusLost);
        break;
      case 10:
        play.expect(play.inScene(s.scenes.pause), "losing the focus did not pause");
        atPause = tunePosition();
        play.press(kKeyP);
        break;
      case 12:
        loudness(play, 4800);
        play.expect(tunePosition() > atPause && tunePosition() < atPause + atPause / 4,
                    "the tune started again after the focus came back");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

// Sound as a user hears it: the tune in play, nothing on the title, nothing
// while muted. The headless output is pulled as a device would.
TEST_F(BreakoutPlaythrough, TheTunePlaysInPlayAndStopsOnTheTitleAndMMutesIt) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    switch (play.frame) {
      case 2:
        play.expect(loudness(play, 2048) == 0.0f, "sound on the title");
        play.press(kKeyEnter);
        break;
      case 4:
        play.expect(play.backend.audioOpenCalls == 1, "no audio output opened");
        loudness(play, 1024);  // the block in which the tune started
        play.expect(loudness(play, 4800) > 0.02f, "the tune is not heard in play");
        play.press(kKeyM);
        break;
      case 6:
        loudness(play, 1024);
        play.expect(loudness(play, 4800) == 0.0f, "heard while muted");
        play.press(kKeyM);
        break;
      case 8:
        loudness(play, 1024);
        play.expect(loudness(play, 4800) > 0.02f, "still silent after M again");
        play.press(kKeyEscape);
        break;
      case 10: play.press(kKeyY); break;
      case 12:
        play.expect(play.inScene(s.scenes.title), "not on the title");
        loudness(play, 1024);
        play.expect(loudness(play, 4800) == 0.0f, "the tune plays on on the title");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

// A whole round with a pad only: A starts, the stick and the d-pad move the
// paddle, A serves, Start pauses and resumes, Back asks, B says no, Back and
// A say yes, and Back on the title ends the program.
TEST_F(BreakoutPlaythrough, APadAlonePlaysTheWholeRound) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    static double paddleBefore = 0;
    play.setNextFrameTime(1.0 / 60.0);
    auto button = [&](int32_t b) {
      play.queue(kPadButtonPress, b, 0, 0);
      play.queue(kPadButtonRelease, b, 0, 0);
    };
    switch (play.frame) {
      case 2: play.queue(kPadConnected, 0, 0, 0); break;
      case 3: button(kPadA); break;
      case 6:
        play.expect(play.inScene(s.scenes.play), "A did not start a game");
        paddleBefore = s.play.paddle.x;
        play.queue(kPadAxisMotion, kPadLeftX, 32767, 0);  // full right
        break;
      case 16:
        play.expect(s.play.paddle.x > paddleBefore + 50, "the stick did not move the paddle");
        play.queue(kPadAxisMotion, kPadLeftX, 0, 0);
        break;
      case 18:
        paddleBefore = s.play.paddle.x;
        play.queue(kPadButtonPress, kPadLeft, 0, 0);
        break;
      case 28:
        play.queue(kPadButtonRelease, kPadLeft, 0, 0);
        break;
      case 30:
        play.expect(s.play.paddle.x < paddleBefore - 50, "the d-pad did not move the paddle");
        play.expect(s.play.ball.onPaddle != kFalse, "served before A");
        button(kPadA);
        break;
      case 33:
        play.expect(s.play.ball.onPaddle == kFalse, "A did not serve");
        button(kPadStart);
        break;
      case 36:
        play.expect(play.inScene(s.scenes.pause), "Start did not pause");
        button(kPadStart);
        break;
      case 39:
        play.expect(play.inScene(s.scenes.play), "Start did not resume");
        button(kPadBack);
        break;
      case 42:
        play.expect(s.prompt.open != kFalse, "Back did not ask");
        button(kPadB);
        break;
      case 45:
        play.expect(s.prompt.open == kFalse && play.inScene(s.scenes.play), "B did not play on");
        button(kPadBack);
        break;
      case 48: button(kPadA); break;
      case 51:
        play.expect(play.inScene(s.scenes.title), "A on the question did not leave");
        button(kPadBack);  // on the title: ends the program
        break;
      default: break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

TEST_F(BreakoutPlaythrough, AMissingDataFolderEndsWithStatus1AndOneLine) {
  EXPECT_EXIT(
      {
        BreakoutOptions options = testOptions();
        options.dataDir = "/nonexistent";
        playAndExit(options, [](Play&) {}, 10);
      },
      ::testing::ExitedWithCode(1), "cannot read /nonexistent/images/background.png");
}

}  // namespace
}  // namespace brindle::breakout_test
