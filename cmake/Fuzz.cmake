# A libFuzzer target for the readers of sessions and preset files. libFuzzer is clang's, so the target is built
# by clang apart from the rest, from the few plain-C++ files it needs, under ASan and UBSan; ctest runs it a fixed
# number of times from a small corpus of real states and presets.
find_program(QX_CLANGXX NAMES clang++ REQUIRED)
set(QX_FUZZER "${CMAKE_BINARY_DIR}/fuzz/qx-state-fuzzer")
set(QX_FUZZ_SOURCES
    "${CMAKE_SOURCE_DIR}/tests/fuzz/StateFuzz.cpp"
    "${CMAKE_SOURCE_DIR}/plugin/StateFormat.cpp"
    "${CMAKE_SOURCE_DIR}/shared/presets/FlatXml.cpp")
add_custom_command(OUTPUT "${QX_FUZZER}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/fuzz"
    COMMAND "${QX_CLANGXX}" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
        -Wall -Wextra -Werror "-I${CMAKE_SOURCE_DIR}" ${QX_FUZZ_SOURCES} ${EXPAT_LIBRARIES} -o "${QX_FUZZER}"
    DEPENDS ${QX_FUZZ_SOURCES} "${CMAKE_SOURCE_DIR}/plugin/StateFormat.h" "${CMAKE_SOURCE_DIR}/shared/presets/FlatXml.h"
    COMMENT "Building the state and preset fuzzer with clang"
    VERBATIM)
add_custom_target(qx_state_fuzzer ALL DEPENDS "${QX_FUZZER}")

add_test(NAME StateFuzz
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/fuzz/run-fuzz.sh" "${QX_FUZZER}" "${CMAKE_SOURCE_DIR}/tests/fuzz/seeds"
        "${CMAKE_BINARY_DIR}/test-output/fuzz" 300000)
set_tests_properties(StateFuzz PROPERTIES TIMEOUT 900)
