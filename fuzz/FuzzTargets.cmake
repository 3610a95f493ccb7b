# The fuzz targets, each as frogpet_fuzz_target(NAME SOURCE DEPS...): its
# corpus is fuzz/corpus/NAME. The caller defines frogpet_fuzz_target: a
# libFuzzer binary in the fuzz build (fuzz/CMakeLists.txt), a replay of the
# corpus as a test in the ordinary one (tests/fuzz/CMakeLists.txt).

# The bridge's entry for host commands.
frogpet_fuzz_target(appmsg AppMsgFuzz.cpp frogpet_host)
# The "RefreshInsect" id list.
frogpet_fuzz_target(refreshinsect RefreshInsectFuzz.cpp frogpet_game)
# The weight table of a game-data row and the draw over it.
frogpet_fuzz_target(weights WeightsFuzz.cpp frogpet_game)
# Object templates and scene files.
frogpet_fuzz_target(template TemplateFuzz.cpp frogpet_host frogpet_engine)
# Animation clips.
frogpet_fuzz_target(clip ClipFuzz.cpp frogpet_engine)
# A game-data file built from the input, installed or packaged.
frogpet_fuzz_target(gamedata GameDataFuzz.cpp frogpet_game frogpet_data)
# Scenario files of the headless runner.
frogpet_fuzz_target(scenario ScenarioFuzz.cpp frogpet_app)
