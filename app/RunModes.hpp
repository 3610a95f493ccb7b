// The executable's modes, one function each, as main runs them after
// reading the command line. Each returns the process's exit code and prints
// what the executable prints (standard output, errors on standard error).
//
//   switch (line.mode) {
//       case CommandLine::Mode::Status: return RunStatus(line);
//       case CommandLine::Mode::Scenario: return RunScenario(line);
//       case CommandLine::Mode::Play: return RunPlay(line);
//   }
//
// The window front end is loaded only by a mode that opens a window
// (WindowLoader): a headless start maps no SDL library.
#pragma once

#include "app/CommandLine.hpp"

namespace fp {

struct WindowFrontEnd;
class GameRun;

// A player's saved state as JSON; 0 when found, 1 when not.
int RunStatus(const CommandLine& line);
// The scenario's own exit codes (ScenarioRunner); with a screenshot asked,
// the frame a passed scenario left is drawn through the window front end.
int RunScenario(const CommandLine& line);
// Starts the game (3 when it cannot start) and plays it in a window, or
// headless when asked, when no window can open here or when the window
// front end cannot be loaded (a --screenshot then fails with 1).
int RunPlay(const CommandLine& line);
// The started run's --frames at the fixed step, by the automatic player
// with --autoplay, then a summary line of the run.
int RunHeadless(GameRun& run, const CommandLine& line);
// The started run in a window until it closes, or the --screenshot.
int RunWindowed(GameRun& run, const CommandLine& line, const WindowFrontEnd& window);

}  // namespace fp
