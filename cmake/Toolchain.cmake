# ccache when present, and the sanitizer build used by CI.
find_program(QX_CCACHE ccache)
if(QX_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${QX_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${QX_CCACHE})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

if(QX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
