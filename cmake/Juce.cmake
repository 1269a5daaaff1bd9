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

add_subdirectory("${QX_JUCE_DIR}" "${CMAKE_BINARY_DIR}/juce" EXCLUDE_FROM_ALL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(QX_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisenc vorbisfile ogg libjpeg libpng zlib)
