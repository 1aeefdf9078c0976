# The bare SDL2 page that bench/web_measure.mjs measures beside the app: the same SDL2 library,
# compiler and link flags, none of the app. Built only when asked for (bench/web_measure.sh).
set(VORN_WEB_FLOOR ${CMAKE_BINARY_DIR}/floor)
add_executable(vorn_web_floor EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/web_floor.cpp)
target_link_libraries(vorn_web_floor PRIVATE PkgConfig::SDL2 vorn_warnings)
set_target_properties(vorn_web_floor PROPERTIES OUTPUT_NAME web_floor SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VORN_WEB_FLOOR})
target_link_options(vorn_web_floor PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
                    -sINITIAL_MEMORY=67108864 -sDYNAMIC_EXECUTION=0 -sEXIT_RUNTIME=0)
foreach(f index.html floor.js)
  add_custom_command(TARGET vorn_web_floor POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/${f}
                             ${VORN_WEB_FLOOR}/${f} VERBATIM)
endforeach()
