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

# Instruments the project's own sources of a target; JUCE's modules stay uninstrumented, which keeps the
# sanitizer build affordable on two cores.
function(qx_sanitize target)
    if(NOT QX_SANITIZE)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
        if(path MATCHES "^${CMAKE_SOURCE_DIR}/" AND NOT path MATCHES "/build")
            set_property(SOURCE "${path}" DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY COMPILE_OPTIONS ${QX_SANITIZER_FLAGS})
        endif()
    endforeach()
endfunction()
