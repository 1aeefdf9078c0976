# Fails when building the app target alone, as ./run does, would leave out an asset that the app
# loads at run time. Run with -DNINJA=... -DBUILD_DIR=... -DTARGET=vorn.
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands ${TARGET}
                OUTPUT_VARIABLE commands
                ERROR_VARIABLE errors
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the build graph of ${TARGET}: ${errors}")
endif()
# What makes each asset: the sounds and their list, the baked pictures, the copied names.
foreach(maker "make-sounds.sh" "art_bake" "content/names.tsv")
  string(FIND "${commands}" "${maker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "building ${TARGET} alone does not run ${maker}: the app would start without it")
  endif()
endforeach()
