# Unit tests over the processor's classes, and a host check of the built bundles.
enable_testing()
find_package(GTest REQUIRED)

file(GLOB_RECURSE QX_UNIT_TEST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/plugin/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/shared/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/shared/*/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/room/*.cpp
    ${CMAKE_SOURCE_DIR}/tests/resources/*.cpp)

# The real-time test replaces operator new, which the sanitizers' own allocator must not share.
if(QX_SANITIZE)
    list(FILTER QX_UNIT_TEST_SOURCES EXCLUDE REGEX "RealTimeTest\\.cpp$")
endif()

add_executable(qx_tests tests/Main.cpp tests/Fixture.cpp tests/StandInWindow.cpp ${QX_UNIT_TEST_SOURCES})
# It calls the gliding reads' lane kernels directly (see engine/Lanes.h on this note).
set_property(SOURCE tests/engine/InputHistoryTest.cpp APPEND PROPERTY COMPILE_OPTIONS -Wno-psabi)
target_include_directories(qx_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
qx_use_plugin_code(qx_tests)
target_link_libraries(qx_tests PRIVATE qx_analysis qx_artwork_pictures GTest::gtest GTest::gmock ${CMAKE_DL_LIBS})
add_dependencies(qx_tests qx_room_au)
target_compile_definitions(qx_tests PRIVATE QX_AU_LIBRARY="$<TARGET_FILE:qx_room_au>"
    QX_SAVED_FILES_DIR="${CMAKE_SOURCE_DIR}/tests/fuzz/seeds")

include(GoogleTest)
# Tests that load the plug-in without a display of their own are given one no X server has: JUCE falls back to
# ":0.0" when DISPLAY is unset, where a real-window test running alongside may have its Xvfb, and the test's
# process then dies with that server (Ardour's headless check did, and an undo test, of an X error, in most full
# runs). "unix:" keeps the X library to the local socket: a bare ":4242" falls back to TCP port 10242, where
# another process may listen. The unit tests get it as a property of its own: a list in ENVIRONMENT reaches the
# discovered tests as its first entry only.
set(QX_NO_DISPLAY "DISPLAY=unix:4242")
gtest_discover_tests(qx_tests DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QX_TEST_OUT=${CMAKE_BINARY_DIR}/test-output"
    ENVIRONMENT_MODIFICATION "DISPLAY=set:unix:4242")

# The LV2 manifest script over sample manifests of every platform's form.
add_test(NAME Lv2ManifestScript
    COMMAND "${CMAKE_COMMAND}" "-Dscript=${CMAKE_SOURCE_DIR}/cmake/Lv2Manifest.cmake"
        "-Dwork=${CMAKE_BINARY_DIR}/test-output/lv2-manifest" -P "${CMAKE_SOURCE_DIR}/tests/cmake/Lv2ManifestTest.cmake")

if(NOT QX_SANITIZE)
    include(cmake/HostCheck.cmake)
    include(cmake/Fuzz.cmake)
endif()

qx_sanitize(QXRoom)
qx_sanitize(qx_room_au)
qx_sanitize(qx_tests)
