# Shared build rules: one library per source folder, tests discovered by file name.

set(OSTREL_WARNINGS -Wall -Wextra)

# --- Toolchain: ccache, lld -------------------------------------------------------------------

# ccache, with the settings that let it cache compiles that use the precompiled headers (without
# pch_defines and time_macros it refuses every one of them) and let a clone in another folder hit
# what this one stored: paths under the source folder are hashed relative to it, and the working
# folder is left out of the hash (objects taken from another clone's compile keep that clone's
# paths in their debug information). include_file_mtime/ctime: the precompiled header is written
# moments before the compiles that use it, which ccache would otherwise not trust as unchanged.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(_ccache env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
  set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
endif()

# clang writes the absolute paths of its inputs into a precompiled header, so the header of one
# clone differs from another's, and ccache, which hashes the header a compile uses, would miss
# every compile of another clone. The headers are therefore compiled through a wrapper that writes
# beside each one a checksum of what it is made of (its arguments with the folders left out and the
# contents of every file it read, from its dependency file), which ccache hashes in its place
# (CCACHE_PCH_EXTSUM). The checksum is removed before the header is compiled, so none outlives it.
set(OSTREL_PCH_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
if(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(_sum ${CMAKE_BINARY_DIR}/pch-with-checksum.sh)
  file(CONFIGURE OUTPUT ${_sum} @ONLY CONTENT [[
#!/bin/sh
# Written by cmake/Ostrel.cmake: compiles a precompiled header, then writes its checksum beside it.
out=
dep=
prev=
for arg; do
    case "$prev" in
        -o) out="$arg" ;;
        -MF) dep="$arg" ;;
    esac
    prev="$arg"
done
rm -f "$out.sum"
"$@" || exit $?
case "$out" in
    *.pch) ;;
    *) exit 0 ;;
esac
[ -n "$dep" ] && [ -f "$dep" ] || { echo "$0: no dependency file for $out" >&2; exit 1; }
{
    printf '%s\n' "$@" | sed -e 's|@CMAKE_BINARY_DIR@|<build>|g' -e 's|@CMAKE_SOURCE_DIR@|<source>|g'
    sed -e 's/^[^:]*: *//' -e 's/\\$//' "$dep" | tr ' ' '\n' | grep -v '^$' | while read -r file; do
        cat "$file" || exit 1
    done
} | sha256sum >"$out.sum.new" && mv "$out.sum.new" "$out.sum"
]])
  file(CHMOD ${_sum} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  list(INSERT _ccache 1 CCACHE_PCH_EXTSUM=1)
  # A compile loads the header by its precompiled file alone: CMake also names the header's own
  # path, which ccache would hash as it stands (absolute) and so miss in another clone.
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
  set(OSTREL_PCH_LAUNCHER ${_sum} ${_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_ccache})
  set(CMAKE_C_COMPILER_LAUNCHER ${_ccache})
endif()

# lld links in a fraction of the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld OSTREL_HAVE_LLD)
if(OSTREL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Every test program links the whole of our libraries with their debug information: written as it
# stands the build folder took more than 6 GB, enough to fill a nearly full disk halfway through a
# link (the linker then dies of a bus error). Compressed, the programs take less than half as much;
# gdb reads the compressed sections as they are.
check_linker_flag(CXX -Wl,--compress-debug-sections=zlib OSTREL_HAVE_COMPRESSED_DEBUG)
if(OSTREL_HAVE_COMPRESSED_DEBUG)
  add_link_options(-Wl,--compress-debug-sections=zlib)
endif()

# --- moc ----------------------------------------------------------------------------------------

# moc reads every header that a scanned file includes, to learn its macros, and CMake hands it the
# compiler's own include folders too: moc then read the whole C++ library for each header and test
# it scanned, which cost about as much as compiling them. Our classes need only Qt's macros, so moc
# runs through a wrapper that drops the compiler's folders (the generated code is the same; an
# include moc cannot find it skips, as it does today for the headers of the other libraries, and
# the compiler still fails on a header that is really missing).
option(OSTREL_LEAN_MOC "Run moc without the compiler's own include folders" ON)
get_target_property(_moc Qt6::moc IMPORTED_LOCATION)
if(OSTREL_LEAN_MOC AND _moc AND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  set(_drop ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  list(TRANSFORM _drop REPLACE "(.+)" "\"-I\\1\"")
  list(JOIN _drop " | " _drop)
  set(OSTREL_MOC ${CMAKE_BINARY_DIR}/moc-without-system-headers.sh)
  file(CONFIGURE OUTPUT ${OSTREL_MOC} @ONLY CONTENT [[
#!/bin/sh
# Written by cmake/Ostrel.cmake: runs moc without the compiler's own include folders.
for arg; do
    shift
    case "$arg" in
        @_drop@) ;;
        *) set -- "$@" "$arg" ;;
    esac
done
exec "@_moc@" "$@"
]])
  file(CHMOD ${OSTREL_MOC} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

  # Every target of the project uses the wrapper: set once all of them exist, at the end of the
  # top-level CMakeLists.txt.
  function(ostrel_use_moc_wrapper dir)
    get_directory_property(_targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
    foreach(_target ${_targets})
      get_target_property(_automoc ${_target} AUTOMOC)
      if(_automoc)
        set_property(TARGET ${_target} PROPERTY AUTOMOC_EXECUTABLE ${OSTREL_MOC})
      endif()
    endforeach()
    get_directory_property(_subdirs DIRECTORY ${dir} SUBDIRECTORIES)
    foreach(_subdir ${_subdirs})
      ostrel_use_moc_wrapper(${_subdir})
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ostrel_use_moc_wrapper ${CMAKE_SOURCE_DIR})
endif()

# --- Precompiled headers ------------------------------------------------------------------------

# Every target sees the same Qt modules, so that one precompiled header serves them all
# (a precompiled header is only reused under identical definitions and options).
add_library(ostrel_qt INTERFACE)
target_link_libraries(ostrel_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Network)

set(OSTREL_PCH_HEADERS
  <QString> <QStringList> <QVariant> <QList> <QHash> <QMap> <QDate> <QDateTime>
  <QObject> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton> <QVBoxLayout> <QHBoxLayout>
  <memory> <vector> <functional> <stdexcept>)

# Precompiled Qt headers, built once and reused by every library and the client.
add_library(ostrel_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(ostrel_pch PUBLIC ostrel_qt)
target_compile_options(ostrel_pch PRIVATE ${OSTREL_WARNINGS})
target_precompile_headers(ostrel_pch PUBLIC ${OSTREL_PCH_HEADERS})
# clang stamps a precompiled header with the time it was written, and ccache will not trust one
# that carries a stamp.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(OSTREL_PCH_OPTIONS -Xclang -fno-pch-timestamp)
endif()
target_compile_options(ostrel_pch PRIVATE ${OSTREL_PCH_OPTIONS})
set_target_properties(ostrel_pch PROPERTIES CXX_COMPILER_LAUNCHER "${OSTREL_PCH_LAUNCHER}")
set_target_properties(ostrel_pch PROPERTIES AUTOMOC OFF)

option(OSTREL_UNITY_BUILD "Compile each library's sources in batches" ON)
set(OSTREL_UNITY_BATCH 8 CACHE STRING "Sources per batch of a library's unity build")

# ostrel_write_batches(NAME): the unity build of a library (UNITY_BUILD, UNITY_BUILD_BATCH_SIZE and
# SKIP_UNITY_BUILD_INCLUSION as CMake knows them), with batch files written here: CMake's own
# include the sources by their absolute paths, so that a clone in another folder would miss ccache
# on every batch. These include them by a path relative to the batch file, which ccache sees the
# same in every clone.
function(ostrel_write_batches name)
  get_target_property(_unity ${name} UNITY_BUILD)
  if(NOT _unity)
    return()
  endif()
  get_target_property(_size ${name} UNITY_BUILD_BATCH_SIZE)
  get_target_property(_sources ${name} SOURCES)
  set(_batched)
  foreach(_src ${_sources})
    get_source_file_property(_skip ${_src} SKIP_UNITY_BUILD_INCLUSION)
    if(_src MATCHES "\\.cpp$" AND NOT _skip)
      list(APPEND _batched ${_src})
    endif()
  endforeach()
  set(_index 0)
  list(LENGTH _batched _left)
  while(_left GREATER 0)
    if(_left GREATER _size)
      list(SUBLIST _batched 0 ${_size} _files)
      list(SUBLIST _batched ${_size} -1 _batched)
    else()
      set(_files ${_batched})
      set(_batched)
    endif()
    set(_text "// Written by cmake/Ostrel.cmake: a batch of ${name}'s sources, compiled as one.\n")
    foreach(_src ${_files})
      file(RELATIVE_PATH _rel ${CMAKE_CURRENT_BINARY_DIR} ${_src})
      string(APPEND _text "#include \"${_rel}\"\n")
    endforeach()
    set(_batch ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${_index}.cpp)
    file(CONFIGURE OUTPUT ${_batch} CONTENT "${_text}")
    set_source_files_properties(${_files} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${name} PRIVATE ${_batch})
    math(EXPR _index "${_index} + 1")
    list(LENGTH _batched _left)
  endwhile()
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
endfunction()

# ostrel_library(NAME DEPS...): a static library from every .cpp/.h in the current folder
# (sub-folders holding their own CMakeLists.txt are separate libraries).
function(ostrel_library name)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB _cpp CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _cpp)
    # A folder whose units have not landed yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${OSTREL_WARNINGS})
  target_link_libraries(${name} PUBLIC ostrel_qt ${ARGN})
  target_precompile_headers(${name} REUSE_FROM ostrel_pch)
  # The moc step of a Ninja build reruns only when a file it read before changes, so it would
  # never see a header added to the folder. It reads every source of the target, this generated
  # list of them too, which is rewritten only when the glob above finds another set of files.
  string(REPLACE ";" "\n// " _list "${_src}")
  set(_listFile ${CMAKE_CURRENT_BINARY_DIR}/${name}_sources.h)
  file(CONFIGURE OUTPUT ${_listFile} CONTENT "// Sources of ${name}:\n// ${_list}\n")
  target_sources(${name} PRIVATE ${_listFile})
  if(OSTREL_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OSTREL_UNITY_BATCH})
    # Once the library's CMakeLists.txt has marked the files that compile alone.
    # (The name is spelled out now: a deferred call's arguments are read when it runs.)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL ostrel_write_batches [[${name}]])")
  endif()
endfunction()

# --- Tests and benchmarks -----------------------------------------------------------------------

# The test programs' own code needs no full debug information: line tables (-g1) still give a
# failing test's backtrace its file and line, and the libraries under test keep theirs.
option(OSTREL_LIGHT_TESTS "Compile the test programs with -Og -g1" ON)
set(OSTREL_TEST_OPTIONS)
if(OSTREL_LIGHT_TESTS)
  set(OSTREL_TEST_OPTIONS -Og -g1)
endif()

# Qt's test module defines the test's build and source folder per target for QFINDTESTDATA,
# which the tests do not use (they find the project's files through OSTREL_SOURCE_DIR): a
# definition that differs per target would keep one precompiled header from serving them all.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

# The tests' precompiled header: the Qt headers above plus QtTest, which alone is most of a test
# file's compile.
add_library(ostrel_testpch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(ostrel_testpch PUBLIC ostrel_qt Qt6::Test)
target_compile_options(ostrel_testpch PRIVATE ${OSTREL_WARNINGS} ${OSTREL_TEST_OPTIONS} ${OSTREL_PCH_OPTIONS})
target_precompile_headers(ostrel_testpch PUBLIC ${OSTREL_PCH_HEADERS} <QtTest>)
set_target_properties(ostrel_testpch PROPERTIES AUTOMOC OFF CXX_COMPILER_LAUNCHER "${OSTREL_PCH_LAUNCHER}")

# ostrel_moc_unit_without_pch(TARGET): a test's or benchmark's moc output is included by its own
# source, so the target's moc compilation unit stays empty; loading the precompiled header (some
# hundred megabytes) for it would cost more than compiling it.
function(ostrel_moc_unit_without_pch target)
  get_target_property(_bin ${target} BINARY_DIR)
  set_source_files_properties(${_bin}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# ostrel_tests(LIBS...): every tst_*.cpp in the current folder becomes one Qt Test executable
# registered with CTest, linked with the given libraries and the shared test support.
# The time limits of the tests only catch a test that hangs, never a slow machine: they are set from
# the slowest run measured beside three busy processes per core (the whole suite at once, one job per
# core), with room of several times over. There the slowest program took about 100 s
# (ledgers_tst_registerlife), the slowest server copy about 210 s (ledgers_tst_registerlife_server)
# and the slowest copy on a display about 90 s; a program's limit is 600 s, a server copy's 900 s,
# a copy on a display's 900 s. Qt Test's own limit of one test function is raised with them, so that
# a function as long as its whole program still reports its end.
function(ostrel_tests)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(_t ${_tests})
    get_filename_component(_n ${_t} NAME_WE)
    get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(_target ${_dir}_${_n})
    add_executable(${_target} ${_t})
    target_compile_options(${_target} PRIVATE ${OSTREL_WARNINGS} ${OSTREL_TEST_OPTIONS})
    target_link_libraries(${_target} PRIVATE ostrel_qt ostrel_testsupport ${ARGN} Qt6::Test)
    target_precompile_headers(${_target} REUSE_FROM ostrel_testpch)
    ostrel_moc_unit_without_pch(${_target})
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OSTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QTEST_FUNCTION_TIMEOUT=600000"
      TIMEOUT 600)
  endforeach()
endfunction()

# A second run of the named test programs on a display of their own with a window manager
# (tests/support/with-display.sh: Xvfb, twm, Qt's xcb platform), CTest's "<name>_xcb" copies. There
# the window manager decides which window is active and where the keyboard goes, which the
# offscreen platform never does. Skipped where Xvfb or twm is not installed.
function(ostrel_display_tests)
  foreach(_target ${ARGN})
    ostrel_display_test_functions(${_target})
  endforeach()
endfunction()

# The same for some test functions of one program only ("<name>_xcb"), where the others read what
# only the offscreen platform gives alike on every machine (its fonts' widths).
# Their waits end when what they wait for comes (tests/support/WindowWait.h), however long a busy
# machine takes; the limits here only catch a test that hangs: the slowest copy took 90 s beside three
# busy processes per core, and a function that fails at one wait's ceiling (2 min) still reports.
function(ostrel_display_test_functions _target)
  add_test(NAME ${_target}_xcb
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with-display.sh $<TARGET_FILE:${_target}> ${ARGN})
  ostrel_display_test_properties(${_target}_xcb "")
endfunction()

# What every copy on a display has; `_engine` names the database engine when it is not the
# embedded file.
function(ostrel_display_test_properties _name _engine)
  set(_environment "OSTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR};QTEST_FUNCTION_TIMEOUT=600000")
  if(_engine)
    string(APPEND _environment ";OSTREL_TEST_ENGINE=${_engine}")
  endif()
  set_tests_properties(${_name} PROPERTIES
    ENVIRONMENT "${_environment}"
    LABELS display
    SKIP_RETURN_CODE 77
    TIMEOUT 900)
endfunction()

# Test functions that need both: keys typed through the window system while the database server
# holds a statement ("<name>_server_xcb"); skipped where either is missing.
function(ostrel_display_server_test_functions _target)
  add_test(NAME ${_target}_server_xcb
           COMMAND sh -c "[ -n \"$OSTREL_TEST_SERVER\" ] || exit 77; exec \"$@\""
                   sh ${CMAKE_SOURCE_DIR}/tests/support/with-display.sh $<TARGET_FILE:${_target}> ${ARGN})
  ostrel_display_test_properties(${_target}_server_xcb server)
endfunction()

# A second run of the named test programs on the database server: their fixtures (TestDatabase,
# DataModuleFixture) then open a fresh server database with the stand-in schema
# (OSTREL_TEST_ENGINE=server). scripts/test.sh starts the server and names it in
# OSTREL_TEST_SERVER; without it these runs are skipped. Every server copy of the run shares the
# one server, so a copy that takes half a minute alone takes two under the whole run's load.
function(ostrel_server_tests)
  foreach(_target ${ARGN})
    add_test(NAME ${_target}_server
             COMMAND sh -c "[ -n \"$OSTREL_TEST_SERVER\" ] || exit 77; exec \"$0\"" $<TARGET_FILE:${_target}>)
    set_tests_properties(${_target}_server PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;OSTREL_SOURCE_DIR=${CMAKE_SOURCE_DIR};OSTREL_TEST_ENGINE=server;QTEST_FUNCTION_TIMEOUT=900000"
      SKIP_RETURN_CODE 77
      TIMEOUT 900)
  endforeach()
endfunction()
