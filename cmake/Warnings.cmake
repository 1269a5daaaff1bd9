# Every target built from the project's own sources treats a warning in them as an error.
foreach(target QXRoom qx_room_au qx_tests qx_analysis qx_artwork_pictures qx-room-render qx-artwork qx_tool_tests
               qx_bench qx_host_check)
    if(TARGET ${target})
        qx_strict(${target})
    endif()
endforeach()
