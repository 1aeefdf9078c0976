# The bare SDL start-up floor that bench/startup.sh compares the app with.
add_executable(sdl_floor ${CMAKE_CURRENT_LIST_DIR}/sdl_floor.cpp)
target_include_directories(sdl_floor PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(sdl_floor PRIVATE PkgConfig::SDL2 vorn_warnings)
