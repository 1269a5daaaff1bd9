# ccache when present, and the sanitizer build used by CI.
find_program(QX_CCACHE ccache)
if(QX_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${QX_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QX_CCACHE})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

set(QX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g)
if(QX_SANITIZE)
    add_link_options(-fsanitize=address,undefined)
endif()

# The project's own source files of a target: inside the source tree, not generated into the build tree, so
# not JUCE's modules or the embedded pictures.
function(qx_own_sources target out)
    get_target_property(sources ${target} SOURCES)
    set(own "")
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
        string(FIND "${path}" "${CMAKE_SOURCE_DIR}/" inSource)
        string(FIND "${path}" "${CMAKE_BINARY_DIR}/" inBuild)
        if(inSource EQUAL 0 AND NOT inBuild EQUAL 0)
            list(APPEND own "${path}")
        endif()
    endforeach()
    set(${out} "${own}" PARENT_SCOPE)
endfunction()

# Instruments the project's own sources of a target; JUCE's modules stay uninstrumented, which keeps the
# sanitizer build affordable on two cores.
function(qx_sanitize target)
    if(NOT QX_SANITIZE)
        return()
    endif()
    qx_own_sources(${target} own)
    set_property(SOURCE ${own} DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY COMPILE_OPTIONS ${QX_SANITIZER_FLAGS})
endfunction()

# A warning in the project's own sources is an error; JUCE's modules keep their own warnings.
function(qx_strict target)
    qx_own_sources(${target} own)
    set_property(SOURCE ${own} DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY COMPILE_OPTIONS -Wshadow -Werror)
endfunction()
