# Loads the built VST3 and LV2 bundles through JUCE's own hosting classes, as a host would.
juce_add_console_app(qx_host_check PRODUCT_NAME "QX Host Check")
target_sources(qx_host_check PRIVATE tests/host/HostCheck.cpp)
# The VST3 interfaces, to switch processing off and on as a host does.
target_include_directories(qx_host_check SYSTEM PRIVATE "${QX_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")
target_compile_definitions(qx_host_check PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0)
target_link_libraries(qx_host_check PRIVATE
    juce::juce_audio_processors
    juce::juce_recommended_config_flags
    PkgConfig::QX_SYSTEM_CODECS
    GTest::gtest)
add_dependencies(qx_host_check QXRoom_VST3 QXRoom_LV2)

add_test(NAME HostCheck
    COMMAND qx_host_check
        --vst3 "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
        --lv2 "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")

# The built LV2 in a real host's windows: jalv's GTK3 and Qt5 front ends under Xvfb with a window manager.
add_test(NAME JalvWindows
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/host/jalv-windows.sh"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
set_tests_properties(JalvWindows PROPERTIES ENVIRONMENT "QX_TEST_OUT=${CMAKE_BINARY_DIR}/test-output" TIMEOUT 600)

# A VST3 host with real desktop windows, driven from a script (tests/host/host-windows.sh).
juce_add_console_app(qx_window_host PRODUCT_NAME "QX Window Host")
target_sources(qx_window_host PRIVATE tests/host/WindowHost.cpp)
target_compile_definitions(qx_window_host PRIVATE
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0)
target_link_libraries(qx_window_host PRIVATE
    juce::juce_audio_processors
    juce::juce_recommended_config_flags
    PkgConfig::QX_SYSTEM_CODECS)
add_dependencies(qx_window_host QXRoom_VST3)

# The built VST3 in that host's windows: open, scale, close, several at once, a close mid-drag. (JUCE's LV2 host
# embeds through a window of its own that openbox sometimes catches first, leaving an empty window: a fault of
# that host, so the LV2 is tried in real windows by jalv instead.)
add_test(NAME HostWindowsVST3
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/host/host-windows.sh" "$<TARGET_FILE:qx_window_host>"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
set_tests_properties(HostWindowsVST3 PROPERTIES ENVIRONMENT "QX_TEST_OUT=${CMAKE_BINARY_DIR}/test-output" TIMEOUT 600)

# The built LV2 binary loaded directly, with block lengths as 4- and 8-byte integers (Audacity passes 8).
add_executable(qx_lv2_options tests/host/Lv2Options.cpp)
target_include_directories(qx_lv2_options SYSTEM PRIVATE
    "${QX_JUCE_DIR}/modules/juce_audio_processors/format_types/LV2_SDK/lv2")
target_link_libraries(qx_lv2_options PRIVATE GTest::gtest ${CMAKE_DL_LIBS})
add_dependencies(qx_lv2_options QXRoom_LV2)
add_test(NAME Lv2Options
    COMMAND qx_lv2_options "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>"
        "$<TARGET_FILE:QXRoom_LV2>")

# The built LV2 and its editor held directly, as an LV2 host holds them (control ports, ui:parent,
# instance-access, ui:touch): what the editor writes to the host, under a display of its own.
add_executable(qx_lv2_editor_host tests/host/Lv2EditorHost.cpp)
target_include_directories(qx_lv2_editor_host SYSTEM PRIVATE
    "${QX_JUCE_DIR}/modules/juce_audio_processors/format_types/LV2_SDK/lv2")
find_package(X11 REQUIRED)
target_link_libraries(qx_lv2_editor_host PRIVATE GTest::gtest X11::X11 ${CMAKE_DL_LIBS})
add_dependencies(qx_lv2_editor_host QXRoom_LV2)
add_test(NAME Lv2EditorHost
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/host/lv2-editor-host.sh" "$<TARGET_FILE:qx_lv2_editor_host>"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>" "$<TARGET_FILE:QXRoom_LV2>")
set_tests_properties(Lv2EditorHost PROPERTIES TIMEOUT 330)

# The built LV2 in Ardour 7, headless: the automation controls show the plug-in's values from the start.
add_test(NAME ArdourValues
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/host/ardour-values.sh"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
set_tests_properties(ArdourValues PROPERTIES TIMEOUT 180)

# The built LV2 with Debian's command-line tools: lv2_validate, and lv2file rendering a file.
add_test(NAME Lv2CommandLine
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/host/lv2-command-line.sh"
        "$<GENEX_EVAL:$<TARGET_PROPERTY:QXRoom_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
set_tests_properties(Lv2CommandLine PROPERTIES TIMEOUT 120)

set_tests_properties(HostCheck Lv2Options ArdourValues Lv2CommandLine PROPERTIES ENVIRONMENT "${QX_NO_DISPLAY}")
