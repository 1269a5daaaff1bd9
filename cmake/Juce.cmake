# JUCE 8.0.6 from Debian's source package, unpacked by scripts/setup.sh into a cache outside the clone.
# Debian strips the bundled codecs, so the system ones are linked through pkg-config.
if(DEFINED ENV{QX_CACHE})
    set(QX_CACHE_DIR "$ENV{QX_CACHE}")
else()
    set(QX_CACHE_DIR "$ENV{HOME}/.cache/qx-room")
endif()
set(QX_JUCE_DIR "${QX_CACHE_DIR}/juce-8.0.6" CACHE PATH "Unpacked JUCE 8.0.6 source")

if(NOT EXISTS "${QX_JUCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "JUCE not found in ${QX_JUCE_DIR}: run scripts/setup.sh first")
endif()

# The unpacked JUCE must carry exactly our patches (scripts/juce-patches), as scripts/setup.sh records them.
file(GLOB QX_JUCE_PATCHES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/scripts/juce-patches/*.patch")
set(QX_PATCH_SUMS "")
foreach(patch IN LISTS QX_JUCE_PATCHES)
    file(SHA256 "${patch}" sum)
    string(APPEND QX_PATCH_SUMS "${sum}\n")
endforeach()
string(SHA256 QX_PATCH_SET "${QX_PATCH_SUMS}")
set(QX_PATCH_STAMP "${QX_JUCE_DIR}/.patched")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QX_PATCH_STAMP}")
file(STRINGS "${QX_PATCH_STAMP}" QX_APPLIED_SET LIMIT_COUNT 1)
if(NOT QX_APPLIED_SET STREQUAL QX_PATCH_SET)
    message(FATAL_ERROR "JUCE in ${QX_JUCE_DIR} lacks this tree's patches: run scripts/setup.sh first")
endif()

add_subdirectory("${QX_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(QX_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libjpeg libpng zlib)
