// What a player meets around play: a ball that waits for its serve, a score
// that counts when a game is given up, Alt+Enter and the highlighted button
// on the title, quitting from pause, and a sign that the sound is off. Each
// runs the whole game headless in a process of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "games/breakout/controls.h"
#include "games/breakout/drawing.h"
#include "games/breakout/game_sounds.h"
#include "engine/image/pixel_access.h"
#include "platform/pads.h"
#include "tests/breakout/breakout_script.h"

namespace brindle::breakout_test {
namespace {

using namespace breakout;

const char* const kPassed = "playthrough passed";

class BreakoutMenus : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The pixels of `box`, row by row.
std::vector<uint32_t> pixelsOf(const Image& image, const Rect& box) {
  std::vector<uint32_t> pixels;
  for (int32_t y = box.y; y < box.y + box.height; ++y)
    for (int32_t x = box.x; x < box.x + box.width; ++x) pixels.push_back(getPixel(image, {x, y}));
  return pixels;
}

// How many of two equal-sized pixel lists differ.
int32_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int32_t count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) count += a[i] != b[i];
  return count;
}

TEST_F(BreakoutMenus, AnIdlePlayersBallWaitsOnThePaddleForAsLongAsItTakes) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    play.setNextFrameTime(1.0 / 60.0);
    if (play.frame == 2) play.press(kKeyEnter);
    if (play.frame == 2 + 60 * 60) {  // a minute later
      play.expect(play.inScene(s.scenes.play), "play ended by itself");
      play.expect(s.play.lives == kStartLives, "a life was lost while nobody played");
      play.expect(s.play.ball.onPaddle != kFalse, "the ball served itself");
      play.press(kKeySpace);
    }
    if (play.frame == 2 + 60 * 60 + 2) {
      play.expect(s.play.ball.onPaddle == kFalse, "Space did not serve");
      engineQuit(kTrue);
    }
  }, 4000), ::testing::ExitedWithCode(0), kPassed);
}

// A game given up through the question counts as played: the band showed
// its score as the best, so the title keeps it and a lower score later is
// no new best; a higher one is.
TEST_F(BreakoutMenus, AGameGivenUpKeepsItsScoreAsTheBest) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    BreakoutState& s = play.game();
    play.setNextFrameTime(1.0 / 60.0);
    static int32_t games = 0, overAt = 0;
    const int32_t f = play.frame;
    if (f == 2) play.press(kKeyEnter);
    if (f == 4) s.play.score = 120;
    if (f == 6) play.press(kKeyEscape);
    if (f == 8) play.press(kKeyY);
    if (f == 10) {
      play.expect(play.inScene(s.scenes.title), "yes did not lead to the title");
      play.expect(s.highScore == 120 && s.lastScore == 120, "the given-up score was lost");
      play.press(kKeyEnter);
    }
    // Each later game ends with one life and the ball dropped past the paddle.
    if (f > 10 && play.inScene(s.scenes.play) && s.play.steps == 0 && games < 2) {
      games += 1;
      s.play.score = games == 1 ? 20 : 130;  // bricks hit on the way add to it
      s.play.lives = 1;
      play.press(kKeySpace);
    }
    if (f > 10 && play.inScene(s.scenes.play)) play.movePointer(s.play.ball.x < 320 ? 600 : 40, 300);
    if (play.inScene(s.scenes.gameOver) && overAt == 0) {
      overAt = f;
      if (games == 1) {
        play.expect(s.lastScore >= 20 && s.lastScore < 120 && s.highScore == 120,
                    "the best moved down");
        play.expect(s.lastScoreWasBest == kFalse, "a lower score called a new best");
      } else {
        play.expect(s.lastScore >= 130 && s.highScore == s.lastScore, "a higher score is not the best");
        play.expect(s.lastScoreWasBest != kFalse, "a higher score not called a new best");
      }
    }
    // Both finished games earn a place in the table (the given-up one took none).
    if (overAt != 0 && f == overAt + 50) {
      play.type(games == 1 ? "zed" : "abc");
      play.press(kKeyEnter);
    }
    if (overAt != 0 && f == overAt + 60) play.press(kKeyEscape);
    if (overAt != 0 && f == overAt + 62) {
      play.expect(play.inScene(s.scenes.title), "game over did not lead to the title");
      overAt = 0;
      if (games == 2) {
        play.expect(s.highScores.entries.size() == 2 && s.highScores.entries[0].initials == "ABC" &&
                        s.highScores.entries[1].initials == "ZED",
                    "the table is not the two finished games, best first");
        engineQuit(kTrue);
      }
      else play.press(kKeyEnter);
    }
  }, 20000), ::testing::ExitedWithCode(0), kPassed);
}

// Alt+Enter starts nothing but full screen, F11 switches back; Down twice lights Quit, and Enter then quits, as
// a click on it would; Up lights the button above.
TEST_F(BreakoutMenus, TheTitlesKeysTakeTheHighlightedButtonAndIgnoreAltEnter) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    switch (play.frame) {
      case 2:
        play.press(kKeyLeftAlt);
        play.press(kKeyEnter);
        break;
      case 5:
        play.expect(play.inScene(s.scenes.title), "Alt+Enter started a game");
        play.expect(play.backend.fullScreenToggles == 1 && s.settings.fullScreen != kFalse,
                    "Alt+Enter did not switch to full screen");
        play.press(kKeyF11);
        play.release(kKeyEnter);
        play.release(kKeyLeftAlt);
        play.press(kKeyDown);
        play.press(kKeyDown);
        break;
      case 7:
        play.expect(play.backend.fullScreenToggles == 2 && s.settings.fullScreen == kFalse,
                    "F11 did not switch back");
        break;
      case 10:
        play.expect(s.titleQuit.hover != kFalse && s.titlePlay.hover == kFalse &&
                        s.titleSettings.hover == kFalse,
                    "Down twice did not light Quit");
        play.press(kKeyUp);
        break;
      case 12:
        play.expect(s.titleSettings.hover != kFalse && s.titleQuit.hover == kFalse,
                    "Up did not light Settings");
        play.press(kKeyDown);
        break;
      case 14: play.press(kKeyEnter); break;
      case 17: play.fail("Enter on Quit did not end the program"); break;
      default:
        if (play.frame > 2) play.expect(!play.inScene(s.scenes.play), "a game started");
        break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

// Escape in pause asks, as in play: no plays on, yes leaves for the title.
TEST_F(BreakoutMenus, EscapeInPauseAsksWhetherToQuit) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    switch (play.frame) {
      case 2: play.press(kKeyEnter); break;
      case 4: play.press(kKeyP); break;
      case 6:
        play.expect(play.inScene(s.scenes.pause), "P did not pause");
        play.press(kKeyEscape);
        break;
      case 8:
        play.expect(play.inScene(s.scenes.play) && s.prompt.open != kFalse,
                    "Escape in pause did not ask");
        play.press(kKeyN);
        break;
      case 10:
        play.expect(play.inScene(s.scenes.play) && s.prompt.open == kFalse, "no did not play on");
        play.press(kKeyP);
        break;
      case 12: play.queue(kPadButtonPress, kPadBack); break;
      case 14:
        play.expect(s.prompt.open != kFalse, "the pad's Back in pause did not ask");
        play.press(kKeyY);
        break;
      case 16:
        play.expect(play.inScene(s.scenes.title), "yes did not lead to the title");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

// The pause menu: Enter takes Resume when nothing is lit; Down and Enter
// restart (the game given up still counts for the best); a click on Quit
// leaves for the title.
TEST_F(BreakoutMenus, ThePauseMenuResumesRestartsAndQuits) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    BreakoutState& s = play.game();
    static int64_t steps = 0;
    play.setNextFrameTime(1.0 / 60.0);
    switch (play.frame) {
      case 2: play.movePointer(40, 440); break;  // away from every button
      case 3: play.press(kKeyEnter); break;
      case 5:
        play.press(kKeySpace);
        s.play.score = 77;
        break;
      case 20: play.press(kKeyP); break;
      case 22:
        play.expect(play.inScene(s.scenes.pause), "P did not pause");
        steps = s.play.steps;
        play.press(kKeyEnter);
        break;
      case 24:
        play.expect(play.inScene(s.scenes.play) && s.play.steps >= steps &&
                        s.play.steps <= steps + 3 && s.play.ball.onPaddle == kFalse,
                    "Enter in pause did not resume the same game");
        play.press(kKeyP);
        break;
      case 26:
        play.press(kKeyDown);
        play.press(kKeyEnter);
        break;
      case 29:
        play.expect(s.pauseRestart.hover != kFalse || play.inScene(s.scenes.play),
                    "Down did not light Restart");
        play.expect(play.inScene(s.scenes.play) && s.play.score == 0 &&
                        s.play.lives == kStartLives && s.play.ball.onPaddle != kFalse,
                    "Restart did not begin a new game");
        play.expect(s.highScore >= 77, "the restarted game's score was lost");
        play.press(kKeyP);
        break;
      case 31: play.movePointer(320, 380); break;  // over Quit
      case 33: play.click(); break;
      case 36:
        play.expect(play.inScene(s.scenes.title), "a click on Quit did not lead to the title");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

// A game without a place in the table ends on Play again and Title: Enter
// takes Play again, a fresh game.
TEST_F(BreakoutMenus, GameOverOffersToPlayAgain) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    BreakoutState& s = play.game();
    static int32_t overAt = 0;
    play.setNextFrameTime(1.0 / 60.0);
    if (play.frame == 2) play.press(kKeyEnter);
    if (play.frame == 4) {
      for (int32_t i = 0; i < kHighScoreCount; ++i) addHighScore(s.highScores, "TOP", 999999);
      s.play.lives = 1;
      play.press(kKeySpace);
    }
    if (play.inScene(s.scenes.play) && overAt == 0)
      play.movePointer(s.play.ball.x < 320 ? 600 : 40, 300);
    if (play.inScene(s.scenes.gameOver) && overAt == 0) {
      overAt = play.frame;
      play.expect(s.initials.open == kFalse, "initials asked without a place");
    }
    if (overAt != 0 && play.frame == overAt + 50) play.press(kKeyEnter);
    if (overAt != 0 && play.frame == overAt + 53) {
      play.expect(play.inScene(s.scenes.play) && s.play.lives == kStartLives && s.play.score == 0,
                  "Enter on game over did not play again");
      engineQuit(kTrue);
    }
  }, 3000), ::testing::ExitedWithCode(0), kPassed);
}

// M shows: the score band in play, and the title, say the sound is off, and
// stop saying so when M turns it on again.
TEST_F(BreakoutMenus, MutedSoundIsShownOnTheTitleAndInTheScoreBand) {
  EXPECT_EXIT(playAndExit(testOptions(), [](Play& play) {
    const BreakoutState& s = play.game();
    static std::vector<uint32_t> titleHeard, bandHeard;
    const Rect titleLine{200, 452, 240, 20};
    const Rect bandSign{140, 8, 100, 20};
    switch (play.frame) {
      case 2:
        titleHeard = pixelsOf(s.canvas, titleLine);
        play.press(kKeyM);
        break;
      case 4:
        play.expect(muted() != kFalse, "M did not mute");
        play.expect(differing(pixelsOf(s.canvas, titleLine), titleHeard) > 50,
                    "the title does not show the sound off");
        play.press(kKeyM);
        break;
      case 6:
        play.expect(differing(pixelsOf(s.canvas, titleLine), titleHeard) == 0,
                    "the title still shows the sound off");
        play.press(kKeyEnter);
        break;
      case 8:
        bandHeard = pixelsOf(s.hud, bandSign);
        play.press(kKeyM);
        break;
      case 10: {
        play.expect(differing(pixelsOf(s.hud, bandSign), bandHeard) > 50,
                    "the score band does not show the sound off");
        int32_t stale = 0;
        for (int32_t y = 0; y < kHudHeight; ++y)
          for (int32_t x = 0; x < kScreenWidth; ++x)
            stale += play.backend.pixel(x, y) != getPixel(s.hud, {x, y});
        play.expect(stale == 0, "the band on the screen is not the one drawn");
        play.press(kKeyM);
        break;
      }
      case 12:
        play.expect(differing(pixelsOf(s.hud, bandSign), bandHeard) == 0,
                    "the score band still shows the sound off");
        engineQuit(kTrue);
        break;
      default: break;
    }
  }, 100), ::testing::ExitedWithCode(0), kPassed);
}

// Runs forked at each playthrough (the default death-test style), so that
// the folder the parent chose and filled is the one every run meets.
class BreakoutSavedData : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ::testing::TempDir() + "breakout_saved_" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
};

// A game finished with initials; the next run of the program finds it in
// the table and as the best on the title.
TEST_F(BreakoutSavedData, HighScoresSurviveARestart) {
  EXPECT_EXIT(
      {
        keepSavedDataIn(folder);
        playAndExit(testOptions(), [](Play& play) {
          BreakoutState& s = play.game();
          play.setNextFrameTime(1.0 / 60.0);
          static int32_t overAt = 0;
          if (play.frame == 2) play.press(kKeyEnter);
          if (play.frame == 4) {
            s.play.score = 4200;
            s.play.lives = 1;
            play.press(kKeySpace);
          }
          if (play.inScene(s.scenes.play)) play.movePointer(s.play.ball.x < 320 ? 600 : 40, 300);
          if (play.inScene(s.scenes.gameOver) && overAt == 0) overAt = play.frame;
          if (overAt != 0 && play.frame == overAt + 50) {
            play.type("amy");
            play.press(kKeyEnter);
          }
          if (overAt != 0 && play.frame == overAt + 60) engineQuit(kTrue);
        }, 3000);
      },
      ::testing::ExitedWithCode(0), kPassed);
  std::ifstream saved(folder + "/brindle-breakout/scores");
  std::string header, line;
  std::getline(saved, header);
  std::getline(saved, line);
  EXPECT_EQ(header, "brindle-breakout scores 1");
  EXPECT_EQ(line.substr(0, 4), "AMY ");
  const int32_t score = std::stoi(line.substr(4));
  EXPECT_GE(score, 4200);

  EXPECT_EXIT(
      {
        keepSavedDataIn(folder);
        playAndExit(testOptions(), [score](Play& play) {
          const BreakoutState& s = play.game();
          if (play.frame == 2) {
            play.expect(s.highScores.entries.size() == 1 &&
                            s.highScores.entries[0].initials == "AMY" &&
                            s.highScores.entries[0].score == score,
                        "the table did not come back");
            play.expect(s.highScore == score, "the title's best is not the saved one");
            engineQuit(kTrue);
          }
        }, 100);
      },
      ::testing::ExitedWithCode(0), kPassed);
}

// Settings chosen on the settings screen (from the title) are kept and come
// back at the next start: the window opens full screen, the paddle answers
// to the key chosen for it.
TEST_F(BreakoutSavedData, SettingsAreChosenKeptAndTakenAtTheNextStart) {
  EXPECT_EXIT(
      {
        keepSavedDataIn(folder);
        playAndExit(testOptions(), [](Play& play) {
          const BreakoutState& s = play.game();
          const int32_t keys[] = {kKeyDown, kKeyEnter,                  // Settings
                                  kKeyLeft, kKeyLeft,                   // music 8 -> 6
                                  kKeyDown, kKeyRight,                  // effects stay 10
                                  kKeyDown, kKeyEnter,                  // full screen on
                                  kKeyDown, kKeyDown, kKeyEnter, 0x24,  // left key: J
                                  kKeyEscape};                          // back, kept
          if (play.frame == 2)
            for (int32_t key : keys) play.press(key);
          if (play.frame == 6)
            play.expect(play.inScene(s.scenes.settings), "Settings did not open");
          if (play.frame == 20) {
            play.expect(play.inScene(s.scenes.title), "Escape did not go back to the title");
            play.expect(s.settings.musicVolume == 6 && s.settings.effectsVolume == 10 &&
                            s.settings.fullScreen != kFalse && s.settings.keyLeft == 0x24,
                        "the settings were not changed");
            engineQuit(kTrue);
          }
        }, 100);
      },
      ::testing::ExitedWithCode(0), kPassed);
  EXPECT_EXIT(
      {
        keepSavedDataIn(folder);
        playAndExit(testOptions(), [](Play& play) {
          const BreakoutState& s = play.game();
          if (play.frame == 1) {
            const auto& calls = play.backend.screenModeCalls;
            play.expect(!calls.empty() && (calls[0].flags & kScreenFullScreen) != 0,
                        "the window did not open full screen");
            play.expect(s.settings.musicVolume == 6 && s.settings.keyLeft == 0x24,
                        "the settings did not come back");
            play.press(kKeyEnter);
          }
          if (play.frame == 3) play.queue(kKeyPress, 0x24);
          if (play.frame == 4) {
            play.expect(s.controls.keyLeft != kFalse, "the chosen key does not move the paddle");
            engineQuit(kTrue);
          }
        }, 100);
      },
      ::testing::ExitedWithCode(0), kPassed);
}

// A table file out of shape is set aside with one line, and play goes on
// from an empty table; it is replaced at the next kept score.
TEST_F(BreakoutSavedData, AScoresFileOutOfShapeIsIgnoredWithOneLine) {
  std::filesystem::create_directories(folder + "/brindle-breakout");
  std::ofstream(folder + "/brindle-breakout/scores") << "brindle-breakout scores 1\nAMY lots\n";
  EXPECT_EXIT(
      {
        keepSavedDataIn(folder);
        playAndExit(testOptions(), [](Play& play) {
          const BreakoutState& s = play.game();
          if (play.frame == 2) {
            play.expect(s.highScores.entries.empty() && s.highScore == 0, "a table was read");
            engineQuit(kTrue);
          }
        }, 100);
      },
      ::testing::ExitedWithCode(0),
      "brindle_breakout: ignoring the high scores: line 2 is not initials and a score\n"
      "playthrough passed");
}

}  // namespace
}  // namespace brindle::breakout_test
