#pragma once
// Fuzz targets: each takes one input and runs it through a reader of outside data the
// way the game does, checking what must hold whatever the input (a violation prints
// what broke and aborts). libFuzzer programs call them (FuzzMain.cpp, `make fuzz`);
// fuzz_replay_tests runs every committed corpus input and every crash found through
// them in ordinary builds.
#include <cstddef>
#include <cstdint>

namespace FuzzTargets {

// An --input script, parsed and played for a few seconds with a select-like command
// that puts steps in front of the rest.
int InputScript(const uint8_t* data, size_t size);
// prefs.json as found at start: read, changed, saved and read again.
int PrefsLoad(const uint8_t* data, size_t size);
// The saved "GameData" record: parsed, written back, and merged with the build's
// content, an ad watched and a remote table.
int GameRecord(const uint8_t* data, size_t size);
// The remote-config overrides as a fetch brings them, read through every accessor, the
// ads table merged into a record.
int RemoteConfig(const uint8_t* data, size_t size);

struct Target {
  const char* name;  // also the folder of its corpus and crashes
  int (*run)(const uint8_t*, size_t);
};
inline constexpr Target kTargets[] = {
    {"input_script", &InputScript},
    {"prefs_load", &PrefsLoad},
    {"game_record", &GameRecord},
    {"remote_config", &RemoteConfig},
};

// Aborts with `what` when `ok` is false: libFuzzer keeps the input as a crash.
void Check(bool ok, const char* what);

}  // namespace FuzzTargets
