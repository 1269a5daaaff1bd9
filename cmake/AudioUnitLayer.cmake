# The Audio Unit entry points, as a shared library a test can dlopen on a platform with no Audio Unit host.
add_library(qx_room_au SHARED plugin/AudioUnitLayer.cpp)
set_target_properties(qx_room_au PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
qx_use_plugin_code(qx_room_au)
