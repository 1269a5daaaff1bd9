# What the tools share with the tests: the sound measures (decay, ringing, loudness), and the artwork's
# scenes and cut-outs.
add_library(qx_analysis STATIC tools/analysis/Decay.cpp tools/analysis/Ringing.cpp tools/analysis/Loudness.cpp
            tools/analysis/EchoDensity.cpp)
qx_use_plugin_code(qx_analysis)
add_library(qx_artwork_pictures STATIC tools/artwork/PhotoCamera.cpp tools/artwork/Cutouts.cpp tools/artwork/SceneFile.cpp
    tools/artwork/Logo.cpp)
qx_use_plugin_code(qx_artwork_pictures)
qx_sanitize(qx_analysis)
qx_sanitize(qx_artwork_pictures)

# The offline renderer, the product's command-line face.
add_executable(qx-room-render
    tools/render/Main.cpp
    tools/render/Options.cpp
    tools/render/Renderer.cpp
    tools/render/Plot.cpp
    tools/render/InputFile.cpp
    tools/render/Int32Wav.cpp)
qx_use_plugin_code(qx-room-render)
target_link_libraries(qx-room-render PRIVATE qx_analysis)

if(NOT QX_SANITIZE)
    add_executable(qx_tool_tests tests/Main.cpp tests/tools/RenderCommandTest.cpp)
    qx_use_plugin_code(qx_tool_tests)
    target_link_libraries(qx_tool_tests PRIVATE GTest::gtest)
    target_compile_definitions(qx_tool_tests PRIVATE QX_RENDER_PATH="$<TARGET_FILE:qx-room-render>")
    add_dependencies(qx_tool_tests qx-room-render)
    gtest_discover_tests(qx_tool_tests DISCOVERY_TIMEOUT 60)
endif()

# The artwork generator; scripts/artwork.sh runs it to refresh resources/.
add_executable(qx-artwork tools/artwork/Main.cpp)
qx_use_plugin_code(qx-artwork)
target_link_libraries(qx-artwork PRIVATE qx_artwork_pictures)
