# The plug-in: VST3, LV2 and Standalone here, the Audio Unit on macOS.
set(QX_LV2_URI "urn:quarrow-audio:qx-room")

juce_add_plugin(QXRoom
    COMPANY_NAME "Quarrow Audio"
    COMPANY_WEBSITE "https://quarrow.audio"
    PRODUCT_NAME "QX Room"
    BUNDLE_ID audio.quarrow.qxroom
    PLUGIN_NAME "QX Room"
    DESCRIPTION "Room-microphone simulator"
    VERSION ${QX_VERSION}
    PLUGIN_MANUFACTURER_CODE Qrrw
    PLUGIN_CODE QxRm
    FORMATS VST3 LV2 Standalone AU
    AU_EXPORT_PREFIX QX_RoomAU
    AU_MAIN_TYPE kAudioUnitType_Effect
    VST3_CATEGORIES Fx Reverb
    LV2URI "${QX_LV2_URI}"
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

if(TARGET QXRoom_LV2)
    # Debian's JUCE patch would otherwise fall back to the plug-in name, which is no URI.
    target_compile_definitions(QXRoom_LV2 PRIVATE JucePlugin_LV2URI="${QX_LV2_URI}")
    # After JUCE's own helper (added by juce_add_plugin, so it runs first) has written the manifest.
    add_custom_command(TARGET QXRoom_LV2 POST_BUILD
        COMMAND "${CMAKE_COMMAND}" "-Dmanifest=$<TARGET_FILE_DIR:QXRoom_LV2>/manifest.ttl"
            -P "${CMAKE_SOURCE_DIR}/cmake/Lv2Manifest.cmake"
        VERBATIM)
endif()

target_sources(QXRoom PRIVATE
    plugin/Entry.cpp
    plugin/Processor.cpp
    plugin/Parameters.cpp
    plugin/State.cpp
    plugin/StateFormat.cpp
    engine/Geometry.cpp
    engine/InputHistory.cpp
    engine/BlockDriver.cpp
    engine/EarlyReflections.cpp
    engine/Scattering.cpp
    engine/Tail.cpp
    engine/Damping.cpp
    engine/Colouring.cpp
    engine/WidthCrush.cpp
    shared/presets/Presets.cpp
    shared/presets/PresetTable.cpp
    shared/presets/PresetFiles.cpp
    shared/presets/FlatXml.cpp
    shared/presets/UserPresets.cpp
    shared/presets/PresetBar.cpp
    shared/presets/EditHistory.cpp
    shared/presets/EditingLoop.cpp
    shared/presets/ScaledEditor.cpp
    shared/host/HostWindow.cpp
    shared/host/HostKeyboard.cpp
    shared/look/Look.cpp
    shared/look/Typeface.cpp
    shared/look/FocusRing.cpp
    shared/editor/Editor.cpp
    shared/editor/EditorControls.cpp
    shared/editor/Knob.cpp
    shared/editor/ButtonsAndSelectors.cpp
    shared/editor/KeyboardFocus.cpp
    shared/editor/MeterElement.cpp
    shared/editor/EditorLayout.cpp
    shared/editor/EditorPaint.cpp
    shared/editor/EditorTimer.cpp
    shared/editor/EditorMouse.cpp
    shared/editor/TypedValue.cpp
    shared/editor/ValueField.cpp
    shared/editor/ContextMenu.cpp
    shared/editor/NeonBackdrop.cpp
    room/RoomPanel.cpp
    room/RoomCamera.cpp
    room/RoomViewLayout.cpp
    room/RoomViewPaint.cpp
    room/RoomViewMouse.cpp
    room/RoomViewDescription.cpp
    room/RoomFallbacks.cpp
    room/RoomEditor.cpp)

target_include_directories(QXRoom PUBLIC ${CMAKE_SOURCE_DIR})

# The audio stages never read errno; without it, loops that take square roots vectorise.
set_property(SOURCE engine/BlockDriver.cpp engine/EarlyReflections.cpp engine/Scattering.cpp engine/Tail.cpp engine/Colouring.cpp
    engine/WidthCrush.cpp engine/InputHistory.cpp APPEND PROPERTY COMPILE_OPTIONS -fno-math-errno)
# The files that work in lane values, whose helpers are all forced inline (engine/Lanes.h): GCC's note on
# passing such values across targets is off here (and for one test, cmake/Tests.cmake) only.
set_property(SOURCE engine/EarlyReflections.cpp engine/Tail.cpp engine/InputHistory.cpp
    APPEND PROPERTY COMPILE_OPTIONS -Wno-psabi)

target_compile_definitions(QXRoom PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_REPORT_APP_USAGE=0)

# Text from outside (sessions, preset files) is parsed by expat, never by JUCE's XmlDocument.
find_package(EXPAT REQUIRED)

target_link_libraries(QXRoom
    PRIVATE
        EXPAT::EXPAT
        juce::juce_audio_utils
        juce::juce_dsp
        PkgConfig::QX_SYSTEM_CODECS
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Programs built on the plug-in's code (tests, benchmarks, tools) see JUCE as the plug-in does.
function(qx_use_plugin_code target)
    target_link_libraries(${target} PRIVATE QXRoom PkgConfig::QX_SYSTEM_CODECS)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:QXRoom,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:QXRoom,COMPILE_DEFINITIONS>)
endfunction()
