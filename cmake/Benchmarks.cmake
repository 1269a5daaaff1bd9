# Google Benchmark timings; speed targets live here, not in the tests.
if(QX_SANITIZE)
    return()
endif()
find_package(benchmark REQUIRED)
file(GLOB QX_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(qx_bench ${QX_BENCH_SOURCES})
qx_use_plugin_code(qx_bench)
target_link_libraries(qx_bench PRIVATE benchmark::benchmark)
