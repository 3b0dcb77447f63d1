# The browser build, configured by tools/setup-web.sh under emcmake: the game as WebAssembly with
# its data packed beside it, and the page that serves it (build-web/site/). SDL2 and Bullet come
# built for WebAssembly from DIRTLINE_WEB_PREFIX, with copies of the header-only libraries;
# the system's include folder must stay out, or em++ takes glibc's headers for its own.
set(DIRTLINE_WEB_PREFIX "" CACHE PATH "SDL2, Bullet and header-only libraries built for WebAssembly")
if(NOT EXISTS "${DIRTLINE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "DIRTLINE_WEB_PREFIX has no libSDL2.a: configure through tools/setup-web.sh")
endif()
set(prefix "${DIRTLINE_WEB_PREFIX}")
set(site "${CMAKE_BINARY_DIR}/site")
set(fonts /usr/share/fonts/truetype/dejavu)

# The linker's optimiser is a node program that needs Debian's acorn module.
find_path(DIRTLINE_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT DIRTLINE_NODE_MODULES)
  message(FATAL_ERROR "node's acorn module was not found (Debian package node-acorn)")
endif()
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${DIRTLINE_NODE_MODULES}")

file(GLOB_RECURSE DIRTLINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
add_library(dirtline_lib STATIC ${DIRTLINE_SOURCES})
target_include_directories(dirtline_lib PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_include_directories(dirtline_lib SYSTEM PUBLIC ${prefix}/include ${prefix}/include/SDL2 ${prefix}/include/bullet)
# Without -msimd128: this compiler's vectoriser turned a read of a stack temporary into a vector load
# placed after a call that reuses the temporary's slot (a car's forward direction came out wrong),
# so the same seed raced differently here than on the desktop.
target_compile_options(dirtline_lib PUBLIC -fexceptions)
target_compile_options(dirtline_lib PRIVATE -Wall -Wextra -Wpedantic -Wno-deprecated-experimental-coroutine)
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/core/FloatMath.cpp PROPERTIES COMPILE_OPTIONS -ffp-contract=off)
target_compile_definitions(dirtline_lib PUBLIC DIRTLINE_SOURCE_DATA_DIR="/data")
target_link_libraries(dirtline_lib PUBLIC
  ${prefix}/lib/libSDL2.a ${prefix}/lib/libBulletDynamics.a ${prefix}/lib/libBulletCollision.a ${prefix}/lib/libLinearMath.a)
target_link_options(dirtline_lib PUBLIC -fexceptions -lopenal -lidbfs.js
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1 "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_dirtline_page_key','_dirtline_page_text','_dirtline_page_find','_dirtline_page_hidden','_dirtline_page_gl_restored','_malloc','_free']")

add_executable(dirtline ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(dirtline PRIVATE dirtline_lib)
set_target_properties(dirtline PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
file(GLOB_RECURSE DIRTLINE_DATA_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
set_property(TARGET dirtline APPEND PROPERTY LINK_DEPENDS ${DIRTLINE_DATA_FILES})
target_link_options(dirtline PRIVATE
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")

# The page around the game: its start-up script, the install manifest, icons; then the offline
# worker, written with the hash of every file it keeps.
file(GLOB DIRTLINE_PAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/site/*)
add_custom_target(dirtline_page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory "${site}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DIRTLINE_PAGE_FILES} "${site}"
  # The install prompt's pictures: fetched by the browser when it offers the install, never kept offline.
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/web/screenshots" "${site}/screenshots"
  DEPENDS ${DIRTLINE_PAGE_FILES})
set(kept_files dirtline.js dirtline.wasm dirtline.data)
foreach(file IN LISTS DIRTLINE_PAGE_FILES)
  get_filename_component(name "${file}" NAME)
  list(APPEND kept_files "${name}")
endforeach()
# Then each of them, and the worker, compressed beside it for the server (tools/browser.py) to send.
find_program(DIRTLINE_NODE node REQUIRED)
set(compressed "${kept_files}")
list(TRANSFORM compressed PREPEND "${site}/")
string(REPLACE ";" "," kept_files "${kept_files}")
add_custom_command(OUTPUT "${site}/sw.js"
  COMMAND ${CMAKE_COMMAND} "-DSITE=${site}" "-DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js" "-DFILES=${kept_files}"
    -P "${PROJECT_SOURCE_DIR}/web/StampWorker.cmake"
  COMMAND "${DIRTLINE_NODE}" "${PROJECT_SOURCE_DIR}/web/precompress.js" ${compressed} "${site}/sw.js"
  DEPENDS dirtline dirtline_page $<TARGET_FILE:dirtline> ${DIRTLINE_PAGE_FILES}
    "${PROJECT_SOURCE_DIR}/web/sw.js" "${PROJECT_SOURCE_DIR}/web/StampWorker.cmake"
    "${PROJECT_SOURCE_DIR}/web/precompress.js"
  VERBATIM)
add_custom_target(dirtline_worker ALL DEPENDS "${site}/sw.js")

# The tests are compiled too (not run): they must stay inside what this compiler and library accept.
find_path(DIRTLINE_WEB_GTEST gtest/gtest.h PATHS ${prefix}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(DIRTLINE_WEB_GTEST)
  file(GLOB_RECURSE DIRTLINE_TEST_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.cpp)
  # Not test sources: tests/build/ holds a file that must fail to compile, tests/data/ fixture trees.
  list(FILTER DIRTLINE_TEST_SOURCES EXCLUDE REGEX "/tests/(build|data)/")
  list(FILTER DIRTLINE_TEST_SOURCES EXCLUDE REGEX "/tools/soundgen/")
  add_library(dirtline_tests_compiled OBJECT ${DIRTLINE_TEST_SOURCES})
  target_link_libraries(dirtline_tests_compiled PRIVATE dirtline_lib)
  target_include_directories(dirtline_tests_compiled PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR})
  target_compile_options(dirtline_tests_compiled PRIVATE -O0 -Wno-deprecated-experimental-coroutine)  # checked, never run
  target_compile_definitions(dirtline_tests_compiled PRIVATE DIRTLINE_TEST_DATA_DIR="/tests/data"
    DIRTLINE_TEST_SCRATCH_DIR="/tmp" DIRTLINE_FUZZ_DIR="/fuzz" DIRTLINE_EXECUTABLE="dirtline")
endif()
