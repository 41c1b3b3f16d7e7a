# Shared build helpers: one static library per source folder, one test program per tst_*.cpp.

set(JOV_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# jov_add_library(<target> [DIR <folder>] [DEPS <targets>...])
# Takes every .cpp/.h of the folder (not its sub-folders), so adding a unit needs no edit here.
function(jov_add_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${ARG_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  target_compile_options(${target} PRIVATE ${JOV_WARNINGS})
endfunction()

# A test whose outcome may depend on the account that runs it (it asks who runs it, takes rights
# away, gives files to other owners, runs parts of itself or the programs as another account, or
# mounts) gets the label "account" beside its own: CI runs as root, and runs those tests once more
# as an ordinary account (.ci/account-tests), so that a case that needs root without saying so
# fails there.
# The sources are read when CMake configures the build: a test that starts to use one of these
# calls gets the label at the next configure. The label is added once the folder's list is read
# to its end, after any labels the folder sets for the test itself.
set(JOV_ACCOUNT_PATTERN
    "geteuid|getuid|chown|chmod|setPermissions|unprivileged\\.h|stoppedmount\\.h|TestAccount")
function(jov_account_label name)
  foreach(src ${ARGN})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${path})
      file(READ ${path} text)
      if(text MATCHES "${JOV_ACCOUNT_PATTERN}")
        cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST [[${name}]] APPEND
                                                 PROPERTY LABELS account)")
        return()
      endif()
    endif()
  endforeach()
endfunction()

# jov_add_test(<name> SOURCES <files> LIBS <targets> LABEL <layer> [GUI] [TIMEOUT s] [ENV k=v...])
# Every test runs under Qt's offscreen platform (96 dpi, no scaling) with a bounded time; widget
# tests save their pictures under build/screens (JOV_SCREENS_DIR), and every test reads the
# project's registry of the ODBC drivers beside the programs (ODBCSYSINI), also when ctest runs by
# hand. The support library gives each test its own home, data folder, temp folder and program
# folder.
function(jov_add_test name)
  cmake_parse_arguments(ARG "GUI" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(JOV_ASAN_WINDOW_TESTS)
    # Instrumented code runs about twice as long.
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 2")
  endif()
  if(JOV_ASAN_WINDOW_TESTS AND ((NOT ARG_GUI AND NOT ARG_LABEL STREQUAL "programs")
                                 OR name IN_LIST JOV_ASAN_PENDING))
    # The sanitizer build runs the window tests only (and the test that drives the instrumented
    # programs as processes); the others stay a target that other lists may name, but are neither
    # built nor run there.
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE jov_test_support_gui)
  else()
    target_link_libraries(${name} PRIVATE jov_test_support)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # The test's own sources build without optimisation: they are thin, and on a small machine their
  # optimised build took most of the time. The code under test keeps the build type's flags.
  target_compile_options(${name} PRIVATE ${JOV_WARNINGS} -O0)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  jov_account_label(${name} ${ARG_SOURCES})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    LABELS "${ARG_LABEL}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_ENABLE_HIGHDPI_SCALING=0;QT_SCALE_FACTOR=1;JOV_PROGRAM_FOLDER=${JOV_BIN_DIR};ODBCSYSINI=${JOV_BIN_DIR};JOV_SOURCE_DIR=${PROJECT_SOURCE_DIR};JOV_TESTDATA_DIR=${JOV_TESTDATA_DIR};JOV_SCREENS_DIR=${CMAKE_BINARY_DIR}/screens;${ARG_ENV}")
  if(JOV_ASAN_WINDOW_TESTS)
    string(REPLACE "@TEST@" "${name}" env "${JOV_SANITIZER_ENV}")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${env})
  endif()
endfunction()

# Every sanitizer report ends the test program with a failure: an address error at once, undefined
# behaviour at once (also built so), and a leak at its end. Leaks inside the system's libraries
# (Qt, fontconfig, X, the database clients) are suppressed by library in tests/support/lsan.supp;
# a leak of our own code is never. The reports, also those of child processes, are written to
# <build folder>/sanitizer/<test>.<process id>, where scripts/test finds them even when a test
# passed on its second run; undefined behaviour is told on the test's output instead (the
# compiler's separate runtime for it ignores log_path beside the address checker), where
# scripts/test finds it in ctest's log of every run. Allocations keep their whole stack (also through Qt, which is built
# without frame pointers), so that a suppression of a Qt function matches Qt's own blocks only.
# The runtime of this compiler (GCC 12) watches __tls_get_addr, and when a thread-local block of a
# library loaded at run time (the embedded Firebird engine's plugins) happens to start 16 bytes
# into a page, it takes the two words before the block for the header an old C library put there
# and records them as the block's range: the leak checker's tracer then scans that made-up range
# and dies at the test's end ("Tracer caught signal 11"). Today's C library allocates those blocks
# on the heap and keeps them in the thread's vector, where the leak checker finds them (and what
# they point to) without the watch, so it is switched off. JOV_ASAN_LEAKS=OFF leaves the leak
# check out.
set(JOV_SANITIZER_LOG ${CMAKE_BINARY_DIR}/sanitizer/@TEST@)
if(JOV_ASAN_LEAKS)
  set(jov_detect_leaks 1)
else()
  set(jov_detect_leaks 0)
endif()
set(JOV_SANITIZER_ENV
  "ASAN_OPTIONS=halt_on_error=1:detect_leaks=${jov_detect_leaks}:exitcode=1:fast_unwind_on_malloc=0:intercept_tls_get_addr=0:log_path=${JOV_SANITIZER_LOG}"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=${JOV_SANITIZER_LOG}")

# jov_add_tests_in_dir(LIBS <targets> LABEL <layer> [GUI])
# One test program per tst_*.cpp of the current folder.
function(jov_add_tests_in_dir)
  cmake_parse_arguments(ARG "GUI" "LABEL" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    if(ARG_GUI)
      jov_add_test(${name} SOURCES ${src} LIBS ${ARG_LIBS} LABEL ${ARG_LABEL} GUI)
    else()
      jov_add_test(${name} SOURCES ${src} LIBS ${ARG_LIBS} LABEL ${ARG_LABEL})
    endif()
  endforeach()
endfunction()

# Copies the delivered files beside the programs at build time (the programs find them in their folder).
function(jov_copy_data_dir src dst)
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${src}/*)
  set(outputs)
  foreach(f ${data_files})
    file(RELATIVE_PATH rel ${src} ${f})
    add_custom_command(OUTPUT ${dst}/${rel}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${dst}/${rel}
      DEPENDS ${f})
    list(APPEND outputs ${dst}/${rel})
  endforeach()
  add_custom_target(jov_data ALL DEPENDS ${outputs})
endfunction()

# The camera photos and reference tables that the tests and benchmarks read are part of the
# checkout (tests/data; JOV_TESTDATA_DIR names another copy).
if(NOT JOV_TESTDATA_DIR)
  set(JOV_TESTDATA_DIR ${PROJECT_SOURCE_DIR}/tests/data)
endif()

# jov_sanitized_objects(<out var> <sanitizer> <name> SOURCES <files> INCS <folders> LIBS <targets>)
# An object library of those sources under the sanitizer, made once and shared by every sanitized
# test that instruments them (a source folder is compiled once per sanitizer, not once per test).
# The first test that asks for it gives the include folders and libraries it compiles against.
function(jov_sanitized_objects out sanitizer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;INCS;LIBS" ${ARGN})
  string(MAKE_C_IDENTIFIER "jov_${sanitizer}san_${name}" key)
  if(NOT TARGET ${key})
    add_library(${key} OBJECT ${ARG_SOURCES})
    target_include_directories(${key} PRIVATE ${ARG_INCS})
    target_compile_options(${key} PRIVATE ${JOV_WARNINGS} -fsanitize=${sanitizer} -fno-omit-frame-pointer -O1 -g)
    target_link_libraries(${key} PRIVATE ${ARG_LIBS} Qt6::Core GTest::gtest GTest::gmock Threads::Threads)
    set_target_properties(${key} PROPERTIES AUTOMOC ON)
  endif()
  set(${out} ${key} PARENT_SCOPE)
endfunction()

# jov_add_sanitized_test(<name> SANITIZER <thread|address> SOURCES <files> DIRS <source folders> LIBS <targets>)
# Builds the test together with the sources of the named folders under a sanitizer, so that the code
# under test is instrumented too (only the tests that need it: sanitizer builds are slow). The
# folders' objects and the test support are shared between the sanitized tests.
function(jov_add_sanitized_test name)
  cmake_parse_arguments(ARG "" "SANITIZER;LABEL" "SOURCES;DIRS;LIBS" ${ARGN})
  if(NOT JOV_SANITIZE)
    return()
  endif()
  set(incs ${PROJECT_SOURCE_DIR}/tests/support)
  foreach(dir ${ARG_DIRS})
    list(APPEND incs ${PROJECT_SOURCE_DIR}/${dir})
  endforeach()
  jov_sanitized_objects(support ${ARG_SANITIZER} tests_support
    SOURCES ${PROJECT_SOURCE_DIR}/tests/support/testmain.cpp ${PROJECT_SOURCE_DIR}/tests/support/testenv.cpp
            ${PROJECT_SOURCE_DIR}/tests/support/unprivileged.cpp
    INCS ${incs} LIBS ${ARG_LIBS})
  set(objects ${support})
  foreach(dir ${ARG_DIRS})
    file(GLOB dir_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    jov_sanitized_objects(dir_objects ${ARG_SANITIZER} ${dir} SOURCES ${dir_srcs} INCS ${incs} LIBS ${ARG_LIBS})
    list(APPEND objects ${dir_objects})
  endforeach()
  # The runtime layer reads access lists through libacl, as its library does.
  if("platform/runtime" IN_LIST ARG_DIRS)
    list(APPEND ARG_LIBS acl)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${incs})
  target_compile_options(${name} PRIVATE ${JOV_WARNINGS} -fsanitize=${ARG_SANITIZER} -fno-omit-frame-pointer -O1 -g)
  target_link_options(${name} PRIVATE -fsanitize=${ARG_SANITIZER})
  target_link_libraries(${name} PRIVATE ${objects} ${ARG_LIBS} Qt6::Core GTest::gtest GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC ON)
  add_test(NAME ${name} COMMAND ${name})
  jov_account_label(${name} ${ARG_SOURCES})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS "${ARG_LABEL};sanitizer"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JOV_PROGRAM_FOLDER=${JOV_BIN_DIR};ODBCSYSINI=${JOV_BIN_DIR};TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan.supp;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()
