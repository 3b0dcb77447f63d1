# Compiles SOURCE once with DIRTLINE_GIVE_MACRO=1 (must succeed) and once without (must fail with
# EXPECTED in the compiler's output), so that the test fails if the guard stops working and also
# if the source breaks for an unrelated reason.
foreach(give 1 0)
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${INCLUDE} -DDIRTLINE_GIVE_MACRO=${give} ${SOURCE}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(give EQUAL 1 AND NOT result EQUAL 0)
    message(FATAL_ERROR "the control build with the macro failed:\n${out}")
  endif()
  if(give EQUAL 0)
    if(result EQUAL 0)
      message(FATAL_ERROR "a subclass without its own DIRTLINE_COMPONENT line was accepted")
    endif()
    string(FIND "${out}" "${EXPECTED}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the build failed, but not with \"${EXPECTED}\":\n${out}")
    endif()
  endif()
endforeach()
